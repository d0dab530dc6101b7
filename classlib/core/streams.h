// Byte streams.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include <kiv/core/export.h>
#include <kiv/core/fileread.h>
#include <kiv/core/object.h>

namespace kiv {

// What a seek's offset counts from: the start, the position, or the end.
enum class KIV_CORE_API TSeekOrigin { soBeginning, soCurrent, soEnd };

// A sequence of bytes with a position, read and written from there.
class KIV_CORE_API TStream : public TObject {
  KIV_CLASS(TStream, TObject)

  //@{
  // Move up to Count bytes and say how many moved; a short transfer raises nothing.
  virtual int32_t Read(void *Buffer, int32_t Count) = 0;
  virtual int32_t Write(const void *Buffer, int32_t Count) = 0;
  //@}
  // Moves the position to Offset from Origin; the new position.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  //@{
  // Move exactly Count bytes, or fail with "Stream read error" / "Stream write error".
  void ReadBuffer(void *Buffer, int32_t Count);
  void WriteBuffer(const void *Buffer, int32_t Count);
  //@}
  int64_t CopyFrom(TStream *Source, int64_t Count); // Count 0: all of Source from its start

  //@{
  // The position, from the start.
  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, TSeekOrigin::soBeginning); }
  //@}
  // The size in bytes.
  virtual int64_t Size();
  // Makes the stream NewSize bytes long; a stream that cannot fails with EStreamError.
  virtual void SetSize(int64_t NewSize);
};

// A stream over bytes in memory that it does not own: reading only.
class KIV_CORE_API TCustomMemoryStream : public TStream {
  KIV_CLASS(TCustomMemoryStream, TStream)

  TCustomMemoryStream() = default;
  // A stream over the Size bytes at Data.
  TCustomMemoryStream(const void *Data, int64_t Size) { SetPointer(Data, Size); }

  int32_t Read(void *Buffer, int32_t Count) override;
  // Writes nothing: 0.
  int32_t Write(const void *Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return FSize; }
  // The bytes.
  const uint8_t *Memory() const { return FMemory; }

protected:
  // Puts the stream over the Size bytes at Data.
  void SetPointer(const void *Data, int64_t Size);
  //@{
  // The bytes, their count, and the position.
  uint8_t *FMemory = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
  //@}
};

// A growable stream in memory that owns its bytes.
class KIV_CORE_API TMemoryStream : public TCustomMemoryStream {
  KIV_CLASS(TMemoryStream, TCustomMemoryStream)

  TMemoryStream() = default;
  ~TMemoryStream() override;

  // Writes at the position, growing the stream as needed.
  int32_t Write(const void *Buffer, int32_t Count) override;
  // Grows or cuts the stream; the position stays within it.
  void SetSize(int64_t NewSize) override;
  // Frees the bytes: an empty stream at 0.
  void Clear();
  // The bytes, to change in place.
  uint8_t *Memory() { return FMemory; }
  // The whole of Source, from its start, at position 0.
  void LoadFromStream(TStream *Source);
  // The whole of a regular file of at most MaxSize bytes; ReadFileBytes (fileread.h) says what
  // it refuses.
  void LoadFromFile(const std::string &FileName, int64_t MaxSize = MaxFormFileSize);
  // Writes the bytes to the file, made or emptied first.
  void SaveToFile(const std::string &FileName);

private:
  void SetCapacity(int64_t NewCapacity);
  int64_t FCapacity = 0;
};

// How a file stream opens its file.
enum TFileMode : unsigned { fmOpenRead = 0, fmCreate = 1 };

// A stream over a file.
class KIV_CORE_API TFileStream : public TStream {
  KIV_CLASS(TFileStream, TStream)

  // fmOpenRead opens an existing file; fmCreate makes or empties one.
  TFileStream(const std::string &FileName, TFileMode Mode);
  ~TFileStream() override;

  int32_t Read(void *Buffer, int32_t Count) override;
  int32_t Write(const void *Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

private:
  std::FILE *FFile = nullptr;
};

} // namespace kiv
