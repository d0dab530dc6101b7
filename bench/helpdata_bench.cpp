// HelpData throughput against memcpy of the same bytes, and heap allocations per entry read.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <kiv/core/streams.h>
#include <kiv/help/kivhelpp.h>

using namespace kiv;

namespace {
// Raised by the replaced operator new below, but only while Counting is true, so a benchmark can
// count the allocations of one chosen call.
std::atomic<long> Allocations{0};
bool Counting = false;
} // namespace

// Replaces the global operator for the whole program. A zero size asks malloc for 1 byte, because
// malloc(0) may return null, and null here must mean failure.
void *operator new(size_t Size) {
  if (Counting) ++Allocations;
  if (void *P = std::malloc(Size ? Size : 1)) return P;
  throw std::bad_alloc();
}
// Forwards to the single-object form, so an array allocation is counted once, not twice.
void *operator new[](size_t Size) {
  return operator new(Size);
}
void *operator new(size_t Size, const std::nothrow_t &) noexcept {
  if (Counting) ++Allocations;
  return std::malloc(Size ? Size : 1);
}
void *operator new[](size_t Size, const std::nothrow_t &T) noexcept {
  return operator new(Size, T);
}
// All the replaced forms of new take their memory from malloc, so every form of delete has to give
// it back with free.
void operator delete(void *P) noexcept {
  std::free(P);
}
void operator delete[](void *P) noexcept {
  std::free(P);
}
void operator delete(void *P, size_t) noexcept {
  std::free(P);
}
void operator delete[](void *P, size_t) noexcept {
  std::free(P);
}

namespace {
// A table's slot count is 16-bit, so 100 000 entries take several tables.
constexpr int Tables = 4;
// Must stay within int16_t (32767), the type of the count that Blocks() writes; 4 tables of 25000
// make the 100 000 entries.
constexpr int PerTable = 25000;

// Mixed texts: short, 255, 256 and 4 KB characters.
std::string TextFor(int I) {
  static const size_t Lengths[] = {40, 255, 256, 4096};
  return std::string(Lengths[I % 4], static_cast<char>('a' + I % 26));
}

// Built on the first call and kept until the process ends; the benchmarks share these streams and
// must not delete them.
std::vector<TMemoryStream *> &Blocks() {
  static std::vector<TMemoryStream *> B = [] {
    std::vector<TMemoryStream *> Result;
    for (int T = 0; T < Tables; ++T) {
      // Written by hand in the stored layout, so the benchmark does not depend on the writer.
      auto *S = new TMemoryStream();
      auto Put = [&](const void *P, int N) { S->WriteBuffer(P, N); };
      int16_t Count = PerTable;
      Put(&Count, 2);
      for (int I = 0; I < PerTable; ++I) {
        std::string Text = TextFor(I);
        // An entry takes 10 bytes plus L. Entry 0 has 40 characters, so L is 41 with the
        // terminating zero, and the entry fills 51 bytes.
        uint8_t Present = 1, Reserved = 1;
        uint16_t Word = 0, L = static_cast<uint16_t>(Text.size() + 1);
        int32_t Id = I;
        Put(&Present, 1);
        Put(&Word, 2);
        Put(&L, 2);
        Put(Text.c_str(), L);
        Put(&Reserved, 1);
        Put(&Id, 4);
      }
      Result.push_back(S);
    }
    return Result;
  }();
  return B;
}

// The stored blocks carry no names, so the tables get their PerTable names here, before any
// reading. The caller deletes the tables.
std::vector<TKivHelpText *> MakeTables() {
  std::vector<TKivHelpText *> Result;
  for (int T = 0; T < Tables; ++T) {
    auto *Table = new TKivHelpText();
    for (int I = 0; I < PerTable; ++I) Table->Add("Control" + std::to_string(I));
    Result.push_back(Table);
  }
  return Result;
}

void ReadAll(std::vector<TKivHelpText *> &Tables) {
  for (size_t T = 0; T < Tables.size(); ++T) {
    // A new stream for each pass reads from the block's start; the block's own position, left at
    // its end by the writing, plays no part.
    TCustomMemoryStream In(Blocks()[T]->Memory(), Blocks()[T]->Size());
    Tables[T]->ReadHelpData(&In);
  }
}

int64_t TotalBytes() {
  int64_t N = 0;
  for (TMemoryStream *S : Blocks()) N += S->Size();
  return N;
}

void BM_HelpDataRead(benchmark::State &State) {
  auto Tables = MakeTables();
  // The same tables are read into again, so from the second pass on they already hold entries.
  for (auto _ : State) ReadAll(Tables);
  State.SetBytesProcessed(State.iterations() * TotalBytes());
  for (auto *T : Tables) delete T;
}

void BM_HelpDataWrite(benchmark::State &State) {
  auto Tables = MakeTables();
  ReadAll(Tables);
  TMemoryStream Out;
  // Sized before the timed loop, so that growing the buffer does not count as writing.
  Out.SetSize(TotalBytes());
  for (auto _ : State) {
    // Each pass overwrites the same bytes instead of appending.
    Out.SetPosition(0);
    for (TKivHelpText *T : Tables) T->WriteHelpData(&Out);
  }
  State.SetBytesProcessed(State.iterations() * TotalBytes());
  for (auto *T : Tables) delete T;
}

void BM_Memcpy(benchmark::State &State) {
  std::vector<uint8_t> Out(static_cast<size_t>(TotalBytes()));
  for (auto _ : State) {
    size_t At = 0;
    for (TMemoryStream *S : Blocks()) {
      std::memcpy(Out.data() + At, S->Memory(), static_cast<size_t>(S->Size()));
      At += static_cast<size_t>(S->Size());
    }
    // Keeps the compiler from dropping copies whose result nobody reads.
    benchmark::DoNotOptimize(Out.data());
  }
  State.SetBytesProcessed(State.iterations() * TotalBytes());
}

// Allocations for one entry read, for a short text and for a long one.
void BM_AllocsPerEntry(benchmark::State &State) {
  size_t Length = static_cast<size_t>(State.range(0));
  TMemoryStream Slot;
  std::string Text(Length, 'x');
  uint16_t Word = 0, L = static_cast<uint16_t>(Length + 1);
  uint8_t Reserved = 1;
  int32_t Id = 0;
  // The entry starts at Word, without the presence byte that precedes it in a table.
  Slot.WriteBuffer(&Word, 2);
  Slot.WriteBuffer(&L, 2);
  Slot.WriteBuffer(Text.c_str(), L);
  Slot.WriteBuffer(&Reserved, 1);
  Slot.WriteBuffer(&Id, 4);
  long Count = 0;
  for (auto _ : State) {
    TCustomMemoryStream In(Slot.Memory(), Slot.Size());
    Allocations = 0;
    // Counting covers this one call, leaving out the stream's construction and the delete.
    Counting = true;
    TKivHelpData *E = TKivHelpData::CreateFromStream(&In);
    Counting = false;
    Count = Allocations;
    delete E;
  }
  State.counters["allocs"] = static_cast<double>(Count);
}
} // namespace

BENCHMARK(BM_HelpDataRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HelpDataWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllocsPerEntry)->Arg(255)->Arg(4096)->Iterations(1);
BENCHMARK_MAIN();
