/*
 * Implements byte streams over memory and over C stdio files. The base class builds exact
 * transfers, copying and sizing from the virtual Read, Write and Seek, so a new kind of stream
 * needs little more than those three. The memory streams share one pointer, size and position; the
 * growable one adds a capacity and owns its block, which it alone reallocates and frees.
 */
#include <kiv/core/streams.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kiv {

// The static is built once, on the first call, after the parent's; later calls return the same
// address.
TClass TStream::StaticClass() {
  static const TClassInfo Info("TStream", TObject::StaticClass(), nullptr);
  return &Info;
}
TClass TCustomMemoryStream::StaticClass() {
  static const TClassInfo Info("TCustomMemoryStream", TStream::StaticClass(), nullptr);
  return &Info;
}
TClass TMemoryStream::StaticClass() {
  static const TClassInfo Info("TMemoryStream", TCustomMemoryStream::StaticClass(), nullptr);
  return &Info;
}
TClass TFileStream::StaticClass() {
  static const TClassInfo Info("TFileStream", TStream::StaticClass(), nullptr);
  return &Info;
}

void TStream::ReadBuffer(void *Buffer, int32_t Count) {
  // A negative count would skip the loop and pass for success.
  if (Count < 0) throw EReadError(SysMsg::ReadError);
  auto *Out = static_cast<uint8_t *>(Buffer);
  // A stream may hand out fewer bytes than asked for; only the end of its data is an error.
  while (Count > 0) {
    int32_t Got = Read(Out, Count);
    // Zero ends the loop too, since a stream at its end would otherwise be asked forever. Bytes
    // already moved stay consumed.
    if (Got <= 0) throw EReadError(SysMsg::ReadError);
    Out += Got;
    Count -= Got;
  }
}

void TStream::WriteBuffer(const void *Buffer, int32_t Count) {
  if (Count < 0) throw EWriteError(SysMsg::WriteError);
  auto *In = static_cast<const uint8_t *>(Buffer);
  while (Count > 0) {
    int32_t Put = Write(In, Count);
    if (Put <= 0) throw EWriteError(SysMsg::WriteError);
    In += Put;
    Count -= Put;
  }
}

// A nonzero Count copies from Source's current position, and a Source that runs short raises
// EReadError with the earlier blocks already written. For 20000 bytes the blocks are 8192, 8192
// and 3616.
int64_t TStream::CopyFrom(TStream *Source, int64_t Count) {
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  int64_t Result = Count;
  uint8_t Buffer[8192];
  while (Count > 0) {
    auto N = static_cast<int32_t>(std::min<int64_t>(Count, sizeof Buffer));
    Source->ReadBuffer(Buffer, N);
    WriteBuffer(Buffer, N);
    Count -= N;
  }
  return Result;
}

int64_t TStream::Size() {
  // Seeking to the end moves the position, so it is noted first and put back after.
  int64_t Pos = Seek(0, TSeekOrigin::soCurrent);
  int64_t End = Seek(0, TSeekOrigin::soEnd);
  Seek(Pos, TSeekOrigin::soBeginning);
  return End;
}

void TStream::SetSize(int64_t) {
  throw EStreamError("Stream size cannot be changed");
}

void TCustomMemoryStream::SetPointer(const void *Data, int64_t Size) {
  // The const is cast away only because the field is shared with the writable descendant; this
  // class's Write stores nothing.
  FMemory = static_cast<uint8_t *>(const_cast<void *>(Data));
  FSize = Size;
  FPosition = 0;
}

int32_t TCustomMemoryStream::Read(void *Buffer, int32_t Count) {
  if (Count <= 0 || FPosition >= FSize) return 0;
  auto N = static_cast<int32_t>(std::min<int64_t>(Count, FSize - FPosition));
  std::memcpy(Buffer, FMemory + FPosition, static_cast<size_t>(N));
  FPosition += N;
  return N;
}

int32_t TCustomMemoryStream::Write(const void *, int32_t) {
  return 0;
}

int64_t TCustomMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t Base = Origin == TSeekOrigin::soBeginning ? 0
                 : Origin == TSeekOrigin::soCurrent ? FPosition
                                                    : FSize;
  // Only the low side is clamped. With 10 bytes and position 4, soCurrent with -6 gives 0, while
  // soEnd with 5 gives 15, where Read returns 0.
  FPosition = std::max<int64_t>(0, Base + Offset);
  return FPosition;
}

TMemoryStream::~TMemoryStream() {
  std::free(FMemory);
}

void TMemoryStream::SetCapacity(int64_t NewCapacity) {
  if (NewCapacity <= FCapacity) return;
  // Grow geometrically so that many small writes stay linear.
  int64_t Cap = std::max<int64_t>({NewCapacity, FCapacity + FCapacity / 2, 256});
  void *P = std::realloc(FMemory, static_cast<size_t>(Cap));
  // A failed realloc leaves the old block valid, so FMemory is replaced only after this check.
  if (!P) throw EOutOfMemory();
  FMemory = static_cast<uint8_t *>(P);
  FCapacity = Cap;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) NewSize = 0;
  // Cutting returns from here at once and keeps the block for later growth.
  SetCapacity(NewSize);
  FSize = NewSize;
  if (FPosition > FSize) FPosition = FSize;
}

int32_t TMemoryStream::Write(const void *Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  int64_t End = FPosition + Count;
  if (End > FCapacity) SetCapacity(End);
  std::memcpy(FMemory + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = End;
  // Overwriting inside the data keeps the size: 10 bytes at position 20 of 100 leave it at 100.
  if (End > FSize) FSize = End;
  return Count;
}

void TMemoryStream::Clear() {
  std::free(FMemory);
  FMemory = nullptr;
  FSize = FCapacity = FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream *Source) {
  Source->SetPosition(0);
  const int64_t N = Source->Size();
  // Sized up front because the loop reads straight into FMemory.
  SetSize(N);
  FPosition = 0;
  // A stream moves at most 2 GiB a call.
  for (int64_t Done = 0; Done < N;) {
    const auto Part = static_cast<int32_t>(std::min<int64_t>(N - Done, int64_t{1} << 30));
    Source->ReadBuffer(FMemory + Done, Part);
    Done += Part;
  }
}

void TMemoryStream::LoadFromFile(const std::string &FileName, int64_t MaxSize) {
  // Read before the stream is touched, so a refused file leaves the old contents.
  const std::string Bytes = ReadFileBytes(FileName, MaxSize);
  SetSize(static_cast<int64_t>(Bytes.size()));
  if (!Bytes.empty()) std::memcpy(FMemory, Bytes.data(), Bytes.size());
  FPosition = 0;
}

void TMemoryStream::SaveToFile(const std::string &FileName) {
  TFileStream F(FileName, fmCreate);
  for (int64_t Done = 0; Done < FSize;) {
    const auto Part = static_cast<int32_t>(std::min<int64_t>(FSize - Done, int64_t{1} << 30));
    F.WriteBuffer(FMemory + Done, Part);
    Done += Part;
  }
}

TFileStream::TFileStream(const std::string &FileName, TFileMode Mode) {
  FFile = std::fopen(FileName.c_str(), Mode == fmCreate ? "w+b" : "rb");
  if (!FFile) {
    // Taken at once, before another library call can change errno.
    std::string Why = std::strerror(errno);
    if (Mode == fmCreate)
      throw EFCreateError(Format("Cannot create file \"%s\": %s", {FileName, Why}));
    throw EFOpenError(Format("Cannot open file \"%s\": %s", {FileName, Why}));
  }
}

TFileStream::~TFileStream() {
  if (FFile) std::fclose(FFile);
}

int32_t TFileStream::Read(void *Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  // A short count at the end of the file is returned as is; ReadBuffer turns it into an error when
  // more was needed.
  return static_cast<int32_t>(std::fread(Buffer, 1, static_cast<size_t>(Count), FFile));
}

int32_t TFileStream::Write(const void *Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  return static_cast<int32_t>(std::fwrite(Buffer, 1, static_cast<size_t>(Count), FFile));
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int Whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
               : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                  : SEEK_END;
  std::fseek(FFile, static_cast<long>(Offset), Whence);
  return std::ftell(FFile);
}

} // namespace kiv
