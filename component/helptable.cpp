#include <kiv/help/helptable.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include <kiv/core/filer.h>
#include <kiv/core/scopeexit.h>
#include <kiv/core/streams.h>

namespace kiv {

TClass TKivHelpData::StaticClass() {
  static const TClassInfo Info("TKivHelpData", TObject::StaticClass(), nullptr);
  return &Info;
}
TClass TKivHelpText::StaticClass() {
  static const TClassInfo Info("TKivHelpText", TStringList::StaticClass(), nullptr);
  return &Info;
}

namespace {
THelpEntryGoing EntryGoing = nullptr;

// The plain read: as many of Count bytes as the stream still has, nothing raised on a short
// transfer. It asks again after a partial answer, since a stream may hand out a few bytes at a
// time while more are there.
int32_t ReadUpTo(TStream *Stream, void *Buffer, int32_t Count) {
  auto *Out = static_cast<uint8_t *>(Buffer);
  int32_t Total = 0;
  while (Total < Count) {
    int32_t Got = Stream->Read(Out + Total, Count - Total);
    if (Got <= 0) break;
    Total += Got;
  }
  return Total;
}

// The plain write, likewise: as many of Count bytes as the stream takes, nothing raised when it
// takes fewer, but asked again after a partial answer so that no byte is dropped in the middle.
void WriteUpTo(TStream *Stream, const void *Buffer, int32_t Count) {
  auto *In = static_cast<const uint8_t *>(Buffer);
  int32_t Total = 0;
  while (Total < Count) {
    int32_t Put = Stream->Write(In + Total, Count - Total);
    if (Put <= 0) break;
    Total += Put;
  }
}

// Where a slot is read from, through the plain read: a stream, or a block in memory read in
// place (what the form reader hands over). Take moves as many of N bytes as there are; Need
// moves all N or fails with the stream's read error.
struct TStreamSource {
  TStream *Stream;
  size_t Take(void *Out, size_t N) {
    return static_cast<size_t>(ReadUpTo(Stream, Out, static_cast<int32_t>(N)));
  }
  void Need(void *Out, size_t N) { Stream->ReadBuffer(Out, static_cast<int32_t>(N)); }
  // Up to N bytes of a text into Out: how many were there, and in Length the text's up to the
  // first NUL (all of them when there is none).
  size_t TakeText(char *Out, size_t N, size_t &Length) {
    size_t Got = Take(Out, N);
    const void *Nul = std::memchr(Out, 0, Got);
    Length = Nul ? static_cast<size_t>(static_cast<const char *>(Nul) - Out) : Got;
    return Got;
  }
};

struct TBlockSource {
  const uint8_t *At, *End;
  size_t Take(void *Out, size_t N) {
    N = std::min(N, static_cast<size_t>(End - At));
    if (N) std::memcpy(Out, At, N);
    At += N;
    return N;
  }
  void Need(void *Out, size_t N) {
    if (Take(Out, N) < N) throw EReadError(SysMsg::ReadError);
  }
  // The same, the NUL looked for where the text lies, so that only the text is copied, from
  // the cache.
  size_t TakeText(char *Out, size_t N, size_t &Length) {
    N = std::min(N, static_cast<size_t>(End - At));
    const void *Nul = N ? std::memchr(At, 0, N) : nullptr;
    Length = Nul ? static_cast<size_t>(static_cast<const uint8_t *>(Nul) - At) : N;
    if (Length) std::memcpy(Out, At, Length);
    At += N;
    return N;
  }
};

// A little-endian number of Bytes (at most 4); what is missing reads as zero bytes.
template <class TSource> uint32_t TakeLE(TSource &In, size_t Bytes) {
  uint8_t Raw[4] = {};
  In.Take(Raw, Bytes);
  return Raw[0] | uint32_t(Raw[1]) << 8 | uint32_t(Raw[2]) << 16 | uint32_t(Raw[3]) << 24;
}
template <> uint32_t TakeLE(TBlockSource &In, size_t Bytes) {
  uint32_t V = 0;
  const size_t N = std::min(Bytes, static_cast<size_t>(In.End - In.At));
  for (size_t I = 0; I < N; ++I) V |= uint32_t(In.At[I]) << (8 * I);
  In.At += N;
  return V;
}

template <class T> void WriteLE(TStream *Stream, T Value, bool Exact) {
  uint8_t Raw[sizeof(T)];
  auto V = static_cast<std::make_unsigned_t<T>>(Value);
  for (size_t I = 0; I < sizeof(T); ++I) Raw[I] = static_cast<uint8_t>(V >> (8 * I));
  if (Exact)
    Stream->WriteBuffer(Raw, sizeof(T));
  else
    WriteUpTo(Stream, Raw, sizeof(T));
}
} // namespace

const TCodePage &WesternCodePage() {
  static const TCodePage Western;
  return Western;
}

std::string HelpTextToUtf8(const char *Text, const TCodePage &CodePage) {
  if (!Text) return {};
  std::string_view Rest(Text);
  std::string Out, Part;
  size_t BadAt = 0;
  if (CodePage.ToUtf8(Rest, Part)) return Part;
  // A piece at a time, so that a long text of bad bytes costs no more than a good one: what
  // converts up to each bad byte, then U+FFFD for it. A failure within a character's length of a
  // piece's end may be the piece cutting a character: the next piece starts there instead.
  constexpr size_t Piece = 256, LongestCharacter = 4;
  while (!Rest.empty()) {
    const std::string_view P = Rest.substr(0, Piece);
    if (CodePage.ToUtf8(P, Part, &BadAt)) {
      Out += Part;
      Rest.remove_prefix(P.size());
      continue;
    }
    if (CodePage.ToUtf8(P.substr(0, BadAt), Part)) Out += Part;
    const bool Cut = P.size() < Rest.size() && BadAt + LongestCharacter >= P.size();
    if (!Cut) Out += "\xEF\xBF\xBD";
    Rest.remove_prefix(Cut ? BadAt : BadAt + 1);
  }
  return Out;
}

std::string HelpEntryText(const TKivHelpData *Entry, const TCodePage &CodePage) {
  if (!Entry || !Entry->Text) return {};
  return Entry->Utf8 ? std::string(Entry->Text) : HelpTextToUtf8(Entry->Text, CodePage);
}

void SetHelpEntryGoing(THelpEntryGoing Hook) {
  EntryGoing = Hook;
}

// ---------------------------------------------------------------------------------------------
void *TKivHelpData::operator new(size_t Size, TRoom Room) {
  return CheckedAlloc([&] { return ::operator new[](Size + Room.Bytes); });
}

void TKivHelpData::operator delete(void *Block) noexcept {
  ::operator delete[](Block);
}

void TKivHelpData::operator delete(void *Block, TRoom) noexcept {
  ::operator delete[](Block);
}

TKivHelpData *TKivHelpData::Make(size_t Room) {
  auto *Entry = new (TRoom{Room}) TKivHelpData();
  Entry->FRoom = Room;
  return Entry;
}

template <class TSource> TKivHelpData *TKivHelpData::ReadFrom(TSource &In) {
  auto Word = static_cast<uint16_t>(TakeLE(In, 2));
  // TextLength: the text and its NUL; none when 0.
  uint32_t Length = TakeLE(In, 2);
  std::unique_ptr<TKivHelpData> Entry(Make(Length));
  Entry->ReservedWord = Word;
  if (Length) {
    char *Text = Entry->Room();
    // Up to the first NUL; a text cut short or missing its NUL keeps what was read, never more.
    size_t Chars = 0;
    In.TakeText(Text, Length, Chars);
    if (Chars < Length) {
      Text[Chars] = '\0';
      Entry->Text = Text;
    } else {
      // All of TextLength and no NUL: one byte more than the room.
      Entry->Text = new (std::nothrow) char[Chars + 1];
      if (!Entry->Text) throw EOutOfMemory();
      std::memcpy(Entry->Text, Text, Chars);
      Entry->Text[Chars] = '\0';
    }
  }
  Entry->ReservedByte = static_cast<uint8_t>(TakeLE(In, 1));
  Entry->ContextId = static_cast<int32_t>(TakeLE(In, 4));
  return Entry.release();
}

TKivHelpData *TKivHelpData::CreateFromStream(TStream *Stream) {
  TStreamSource In{Stream};
  return ReadFrom(In);
}

TKivHelpData *TKivHelpData::Create(const char *Text, int32_t ContextId) {
  TKivHelpData *Entry = Make(Text ? std::strlen(Text) + 1 : 0);
  if (Text) Entry->Text = static_cast<char *>(std::memcpy(Entry->Room(), Text, Entry->FRoom));
  Entry->ReservedByte = 1; // as every stored table has it
  Entry->ContextId = ContextId;
  return Entry;
}

TKivHelpData *TKivHelpData::CreateCopy(const TKivHelpData *Source) {
  TKivHelpData *Entry = Create(Source->Text, Source->ContextId);
  Entry->ReservedByte = Source->ReservedByte;
  Entry->Utf8 = Source->Utf8;
  Entry->RichText = Source->RichText;
  return Entry;
}

TKivHelpData::~TKivHelpData() {
  if (EntryGoing) EntryGoing(this);
  if (Text != Room()) delete[] Text;
}

void TKivHelpData::SetText(const char *NewText) {
  if (NewText == Text) return;
  char *Old = Text != Room() ? Text : nullptr;
  if (!NewText) {
    Text = nullptr;
  } else if (size_t Size = std::strlen(NewText) + 1; Size <= FRoom) {
    Text = static_cast<char *>(std::memmove(Room(), NewText, Size));
  } else {
    char *Heap = new (std::nothrow) char[Size];
    if (!Heap) throw EOutOfMemory();
    Text = static_cast<char *>(std::memcpy(Heap, NewText, Size));
  }
  delete[] Old;
}

void TKivHelpData::SaveToStream(TStream *Stream) const {
  size_t Length = Text ? std::strlen(Text) + 1 : 0;
  // TextLength is 16 bits: a longer text would be stored cut and read back wrong.
  if (Length > 0xFFFF) throw EWriteError("Help text too long to store");
  const uint8_t Head[4] = {static_cast<uint8_t>(ReservedWord),
                           static_cast<uint8_t>(ReservedWord >> 8), static_cast<uint8_t>(Length),
                           static_cast<uint8_t>(Length >> 8)};
  WriteUpTo(Stream, Head, sizeof Head);
  if (Length) WriteUpTo(Stream, Text, static_cast<int32_t>(Length));
  auto Id = static_cast<uint32_t>(ContextId);
  const uint8_t Tail[5] = {ReservedByte, static_cast<uint8_t>(Id), static_cast<uint8_t>(Id >> 8),
                           static_cast<uint8_t>(Id >> 16), static_cast<uint8_t>(Id >> 24)};
  WriteUpTo(Stream, Tail, sizeof Tail);
}

// ---------------------------------------------------------------------------------------------
TKivHelpText::~TKivHelpText() {
  for (int I = 0; I < Count(); ++I) delete Entry(I);
}

TKivHelpData *TKivHelpText::Entry(int Index) const {
  // Only entries are the table's own; any other object that code stored here is left alone.
  TObject *Obj = Objects(Index);
  return Is<TKivHelpData>(Obj) ? static_cast<TKivHelpData *>(Obj) : nullptr;
}

void TKivHelpText::DefineProperties(TFiler *Filer) {
  TStringList::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "HelpData", [this](TStream *S) { ReadHelpData(S); }, [this](TStream *S) { WriteHelpData(S); },
      true);
}

template <class TSource> void TKivHelpText::ReadSlots(TSource &In) {
  uint8_t Raw[2];
  In.Need(Raw, 2);
  auto SlotCount = static_cast<int16_t>(Raw[0] | Raw[1] << 8);
  // The entries replaced were made long before and are cold: each is fetched a few slots ahead
  // of its destruction, while the slots before it are read.
  constexpr int Ahead = 4;
  const int Names = Count();
  for (int I = 0; I < SlotCount; ++I) {
    if (I + Ahead < Names) __builtin_prefetch(Objects(I + Ahead));
    uint8_t Present = 0;
    In.Need(&Present, 1);
    if (!Present) continue;
    std::unique_ptr<TKivHelpData> New(TKivHelpData::ReadFrom(In));
    // A slot beyond the last name fails here, and its entry goes with New.
    TKivHelpData *Old = Entry(I);
    SetObjects(I, New.get());
    New.release();
    delete Old; // the table owned the entry it replaces
  }
}

void TKivHelpText::ReadHelpData(TStream *Stream) {
  // A block in memory, as the form reader hands it over, is read in place; the stream is left
  // where reading it through its Read would have left it.
  TClass C = Stream->ClassType();
  if (C != TCustomMemoryStream::StaticClass() && C != TMemoryStream::StaticClass()) {
    TStreamSource In{Stream};
    ReadSlots(In);
    return;
  }
  auto *Memory = static_cast<TCustomMemoryStream *>(Stream);
  const int64_t Size = Memory->Size(), At = std::min(Memory->Position(), Size);
  const uint8_t *Begin = Memory->Memory() + At;
  TBlockSource In{Begin, Memory->Memory() + Size};
  TScopeExit Moved([&] {
    if (In.At != Begin) Memory->SetPosition(In.At - Memory->Memory());
  });
  ReadSlots(In);
}

void TKivHelpText::WriteHelpData(TStream *Stream) {
  if (Count() > 32767) throw EWriteError("Too many names in a help table to store");
  WriteLE<int16_t>(Stream, static_cast<int16_t>(Count()), true);
  for (int I = 0; I < Count(); ++I) {
    TObject *Obj = Objects(I);
    uint8_t Present = Obj ? 1 : 0;
    Stream->WriteBuffer(&Present, 1);
    if (Present) As<TKivHelpData>(Obj)->SaveToStream(Stream);
  }
}

void TKivHelpText::AssignHelp(TStrings *Source) {
  if (!Source) TPersistent::Assign(nullptr); // the assignment error, with "nil"
  // Checked first, so that a source the table cannot copy leaves it as it was.
  for (int I = 0; I < Source->Count(); ++I) As<TKivHelpData>(Source->Objects(I));
  // Everything that can fail before the table changes is allocated here.
  std::vector<TKivHelpData *> Old; // sorted, for the look-ups below
  Old.reserve(static_cast<size_t>(Count()));
  std::vector<char> Kept(static_cast<size_t>(Count()), 0);
  std::vector<char> Own(static_cast<size_t>(Source->Count()), 0); // items holding the table's own
  // The old entries come out of the list first, or its Clear would destroy them.
  for (int I = 0; I < Count(); ++I)
    if (TKivHelpData *E = Entry(I)) {
      Old.push_back(E);
      TStringList::SetObjects(I, nullptr);
    }
  std::sort(Old.begin(), Old.end(), std::less<>());
  // A source may still refer to old entries (a plain list that took the table's references).
  // Such an entry stays the table's, at the source's item, once: destroying it would leave the
  // source with a dangling reference, and a copy would leave the original to no one.
  auto Reclaim = [&](int I) {
    auto *E = static_cast<TKivHelpData *>(Objects(I));
    auto It = std::lower_bound(Old.begin(), Old.end(), E, std::less<>());
    if (!E || It == Old.end() || *It != E || Kept[It - Old.begin()]) return;
    Kept[It - Old.begin()] = 1;
    Own[I] = 1;
  };
  // The old entries that no item took back are the table's alone, and go.
  auto DropOld = [&] {
    for (size_t I = 0; I < Old.size(); ++I)
      if (!Kept[I]) delete Old[I];
  };
  BeginUpdate();
  try {
    TStringList::Assign(Source);
    for (int I = 0; I < Count(); ++I) Reclaim(I);
    for (int I = 0; I < Count(); ++I)
      if (auto *E = static_cast<TKivHelpData *>(Objects(I)); E && !Own[I]) {
        TStringList::SetObjects(I, TKivHelpData::CreateCopy(E));
        Own[I] = 1;
      }
  } catch (...) {
    // Out of memory: the table keeps its own entries and lets go of the source's references.
    for (int I = 0; I < Count(); ++I) {
      if (!Own[I]) Reclaim(I);
      if (!Own[I]) TStringList::SetObjects(I, nullptr);
    }
    EndUpdate();
    DropOld();
    throw;
  }
  EndUpdate();
  DropOld();
}

void TKivHelpText::Assign(TPersistent *Source) {
  if (Is<TStrings>(Source))
    AssignHelp(static_cast<TStrings *>(Source));
  else
    TStringList::Assign(Source);
}

void TKivHelpText::Clear() {
  std::vector<std::unique_ptr<TKivHelpData>> Dropped;
  for (int I = 0; I < Count(); ++I) Dropped.emplace_back(Entry(I));
  TStringList::Clear();
}

void TKivHelpText::Delete(int Index) {
  std::unique_ptr<TKivHelpData> Dropped(Entry(Index));
  TStringList::Delete(Index);
}

} // namespace kiv
