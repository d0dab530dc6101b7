// The value tokens of a binary form description, apart from what they mean to components.
//
// Layout: the signature "KVF1", then one object:
//   object   = [prefix] class-name:short name:short { property } 0 { object } 0
//   prefix   = 0xFF flags:byte [position:int32]   flags: ffInherited 1, ffChildPos 2 (a position
//                                                 follows), ffInline 4
//   property = name:short value
//   value    = vaList { value } vaNull | vaInt int32 | vaString uint32-count bytes
//            | vaIdent short | vaFalse | vaTrue | vaBinary uint32-count bytes
//            | vaSet { short } 0 | vaCollection { item } vaNull | vaInt64 int64
//            | vaExtended 10 bytes | vaSingle 4 bytes | vaCurrency int64 | vaDate 8 bytes
//            | vaUTF8String uint32-count bytes
//   item     = [vaInt int32] vaList { property } 0
// A short string is one length byte and that many bytes; numbers are little-endian. Names and
// identifiers are UTF-8. A vaString holds one byte per character (codes 0 to 255); any other
// string is a vaUTF8String, whose lone surrogates (from `#N` codes) take three bytes each. An
// extended is the 80-bit floating-point format: a 64-bit significand with its integer bit, then
// 15 bits of biased exponent and the sign; a single and a date are IEEE binary32 and binary64; a
// currency counts ten-thousandths. The prefix comes first in an object only when it has flags,
// so a class name is at most 254 bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <kiv/core/export.h>
#include <kiv/core/streams.h>

namespace kiv {

// The tag of a value in the binary form, which says what follows it.
enum class KIV_CORE_API TValueType : uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt = 2,
  vaString = 3,
  vaIdent = 4,
  vaFalse = 5,
  vaTrue = 6,
  vaBinary = 7,
  vaSet = 8,
  vaCollection = 9,
  vaInt64 = 10,
  vaExtended = 11,
  vaSingle = 12,
  vaCurrency = 13,
  vaDate = 14,
  vaUTF8String = 15,
};

// An object's filer flags: inherited from an ancestor's description, placed at a position among
// its siblings, an inline frame.
//@{
// An object's filer flags: inherited from an ancestor's description, placed at a position among
// its siblings, an inline frame.
inline constexpr uint8_t ffInherited = 1;
inline constexpr uint8_t ffChildPos = 2;
inline constexpr uint8_t ffInline = 4;
//@}
// The byte that opens an object's flags.
inline constexpr uint8_t ObjectPrefix = 0xFF;

// The four bytes that open a binary description.
inline constexpr char FormSignature[4] = {'K', 'V', 'F', '1'};

// Where the tokens of a description converted into this form lie in the one it was made of:
// pairs of offsets, in this form and in that one, in order.
using TOffsetMap = std::vector<std::pair<size_t, size_t>>;

// Reads tokens from bytes in memory; every read is bounds-checked and a malformed description
// fails with EReadError naming the byte offset.
class KIV_CORE_API TValueReader {
public:
  // A reader of the Size bytes at Data, from their start.
  TValueReader(const uint8_t *Data, size_t Size) : FData(Data), FSize(Size) {}

  // The offset of the next byte to read.
  size_t Position() const { return FPos; }
  void Seek(size_t Pos) { FPos = Pos < FSize ? Pos : FSize; } // back to a place read before
  // The bytes.
  const uint8_t *Data() const { return FData; }
  // Whether every byte has been read.
  bool AtEnd() const { return FPos >= FSize; }
  // Reads FormSignature; other bytes fail.
  void ReadSignature();

  // Reads a value's tag.
  TValueType ReadValue();
  TValueType NextValue() const; // without consuming it
  // Reads a string of at most 255 bytes, stored after its length byte (a name, a class name).
  std::string_view ReadShortStr();
  bool NextIsEnd() const { return FPos < FSize && FData[FPos] == 0; } // an empty short string
  void ReadEnd();                                                     // consumes that 0
  // Where an object starts: its flags (0 for none) and, with ffChildPos, its Position.
  uint8_t ReadObjectPrefix(int32_t &Position);
  //@{
  // Reads the integer of a vaInt or vaInt64 whose tag was just read.
  int32_t ReadIntData();
  int64_t ReadInt64Data();
  //@}
  std::string_view ReadStrData(); // the bytes of a vaString or a vaUTF8String
  // The characters of a vaString or vaUTF8String whose tag was just read, in UTF-8.
  std::string ReadTextData(TValueType Type);
  // Reads the bytes of a vaBinary whose tag was just read.
  std::span<const uint8_t> ReadBinaryData();
  //@{
  // Reads the number of a vaExtended, vaSingle or vaDate whose tag was just read.
  long double ReadExtendedData();
  float ReadSingleData();
  double ReadDateData();
  //@}
  // Reads past the next value, tag and all (a list or a collection with what it holds).
  void SkipValue();
  // Messages name offsets into the description these bytes were converted from.
  void MapOffsets(const TOffsetMap *Offsets) { FOffsets = Offsets; }

  // Fails with EReadError: What, at the offset being read.
  [[noreturn]] void Error(std::string_view What) const;

private:
  const uint8_t *Need(size_t Count);
  uint64_t ReadU64();
  const uint8_t *FData;
  size_t FSize;
  size_t FPos = 0;
  int FDepth = 0;
  const TOffsetMap *FOffsets = nullptr;
};

// Writes tokens of the binary form to a stream.
class KIV_CORE_API TValueWriter {
public:
  // A writer to Stream, at its position.
  explicit TValueWriter(TStream *Stream) : FStream(Stream) {}

  // Writes FormSignature.
  void WriteSignature();
  // Writes a value's tag.
  void WriteValue(TValueType Type);
  void WriteShortStr(std::string_view S); // at most 255 bytes
  // Writes the 0 that ends a list of properties or of objects.
  void WriteEnd() { WriteByte(0); }
  void WriteObjectPrefix(uint8_t Flags, int32_t Position); // nothing when Flags is 0
  // Writes a vaInt.
  void WriteInt(int32_t Value);
  void WriteInteger(int64_t Value);  // a vaInt when it fits, else a vaInt64
  void WriteStr(std::string_view S); // a vaString of these bytes
  // A string of characters (UTF-8): a vaString when every one is below 256, else a vaUTF8String.
  void WriteText(std::string_view S);
  // Writes a vaIdent.
  void WriteIdent(std::string_view S);
  // Writes a vaBinary of these bytes.
  void WriteBinary(std::span<const uint8_t> Data);
  // Writes vaTrue or vaFalse.
  void WriteBool(bool Value) { WriteValue(Value ? TValueType::vaTrue : TValueType::vaFalse); }
  //@{
  // Writes a vaExtended, vaSingle, vaCurrency or vaDate.
  void WriteExtended(long double Value);
  void WriteSingle(float Value);
  void WriteCurrency(int64_t TenThousandths);
  void WriteDate(double Value);
  //@}
  void WriteRaw(std::span<const uint8_t> Bytes); // tokens already encoded

private:
  void WriteByte(uint8_t B) { FStream->WriteBuffer(&B, 1); }
  void WriteU32(uint32_t V);
  void WriteU64(uint64_t V);
  TStream *FStream;
};

} // namespace kiv
