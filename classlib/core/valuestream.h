// The value tokens of a binary form description, apart from what they mean to components.
//
// Layout: the signature "KVF1", then one object:
//   object   = class-name:short name:short { property } 0 { object } 0
//   property = name:short value
//   value    = vaList { value } vaNull | vaInt int32 | vaString uint32-count bytes
//            | vaIdent short | vaFalse | vaTrue | vaBinary uint32-count bytes
//            | vaSet { short } 0
// A short string is one length byte and that many bytes; numbers are little-endian.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <kiv/core/streams.h>

namespace kiv {

enum class TValueType : uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt = 2,
  vaString = 3,
  vaIdent = 4,
  vaFalse = 5,
  vaTrue = 6,
  vaBinary = 7,
  vaSet = 8,
};

inline constexpr char FormSignature[4] = {'K', 'V', 'F', '1'};

// Reads tokens from bytes in memory; every read is bounds-checked and a malformed description
// fails with EReadError naming the byte offset.
class TValueReader {
public:
  TValueReader(const uint8_t *Data, size_t Size) : FData(Data), FSize(Size) {}

  size_t Position() const { return FPos; }
  bool AtEnd() const { return FPos >= FSize; }
  void ReadSignature();

  TValueType ReadValue();
  TValueType NextValue() const; // without consuming it
  std::string_view ReadShortStr();
  bool NextIsEnd() const { return FPos < FSize && FData[FPos] == 0; } // an empty short string
  void ReadEnd();                                                     // consumes that 0
  int32_t ReadIntData();
  std::string_view ReadStrData();
  std::span<const uint8_t> ReadBinaryData();
  void SkipValue();

  [[noreturn]] void Error(std::string_view What) const;

private:
  const uint8_t *Need(size_t Count);
  const uint8_t *FData;
  size_t FSize;
  size_t FPos = 0;
  int FDepth = 0;
};

class TValueWriter {
public:
  explicit TValueWriter(TStream *Stream) : FStream(Stream) {}

  void WriteSignature();
  void WriteValue(TValueType Type);
  void WriteShortStr(std::string_view S); // at most 255 bytes
  void WriteEnd() { WriteByte(0); }
  void WriteInt(int32_t Value);
  void WriteStr(std::string_view S);
  void WriteIdent(std::string_view S);
  void WriteBinary(std::span<const uint8_t> Data);
  void WriteBool(bool Value) { WriteValue(Value ? TValueType::vaTrue : TValueType::vaFalse); }

private:
  void WriteByte(uint8_t B) { FStream->WriteBuffer(&B, 1); }
  void WriteU32(uint32_t V);
  TStream *FStream;
};

} // namespace kiv
