// Byte streams.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include <kiv/core/export.h>
#include <kiv/core/fileread.h>
#include <kiv/core/object.h>

namespace kiv {

enum class KIV_CORE_API TSeekOrigin { soBeginning, soCurrent, soEnd };

class KIV_CORE_API TStream : public TObject {
  KIV_CLASS(TStream, TObject)

  // Move up to Count bytes and say how many moved; a short transfer raises nothing.
  virtual int32_t Read(void *Buffer, int32_t Count) = 0;
  virtual int32_t Write(const void *Buffer, int32_t Count) = 0;
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  // Move exactly Count bytes, or fail with "Stream read error" / "Stream write error".
  void ReadBuffer(void *Buffer, int32_t Count);
  void WriteBuffer(const void *Buffer, int32_t Count);
  int64_t CopyFrom(TStream *Source, int64_t Count); // Count 0: all of Source from its start

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, TSeekOrigin::soBeginning); }
  virtual int64_t Size();
  virtual void SetSize(int64_t NewSize);
};

// A stream over bytes in memory that it does not own: reading only.
class KIV_CORE_API TCustomMemoryStream : public TStream {
  KIV_CLASS(TCustomMemoryStream, TStream)

  TCustomMemoryStream() = default;
  TCustomMemoryStream(const void *Data, int64_t Size) { SetPointer(Data, Size); }

  int32_t Read(void *Buffer, int32_t Count) override;
  int32_t Write(const void *Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return FSize; }
  const uint8_t *Memory() const { return FMemory; }

protected:
  void SetPointer(const void *Data, int64_t Size);
  uint8_t *FMemory = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
};

// A growable stream in memory that owns its bytes.
class KIV_CORE_API TMemoryStream : public TCustomMemoryStream {
  KIV_CLASS(TMemoryStream, TCustomMemoryStream)

  TMemoryStream() = default;
  ~TMemoryStream() override;

  int32_t Write(const void *Buffer, int32_t Count) override;
  void SetSize(int64_t NewSize) override;
  void Clear();
  uint8_t *Memory() { return FMemory; }
  void LoadFromStream(TStream *Source);
  // The whole of a regular file of at most MaxSize bytes; ReadFileBytes (fileread.h) says what
  // it refuses.
  void LoadFromFile(const std::string &FileName, int64_t MaxSize = MaxFormFileSize);
  void SaveToFile(const std::string &FileName);

private:
  void SetCapacity(int64_t NewCapacity);
  int64_t FCapacity = 0;
};

enum TFileMode : unsigned { fmOpenRead = 0, fmCreate = 1 };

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
