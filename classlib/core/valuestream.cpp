/*
 * Decodes and encodes the tagged tokens of a binary form description. On the reading side
 * everything goes through one cursor, FPos, which Need checks and advances. ReadValue takes the
 * tag, and the caller then picks the Read…Data call or ReadShortStr that fits it, while SkipValue
 * makes that choice itself and recurses into lists. Strings and binary data come back as views
 * into the caller's buffer, so that buffer must outlive them. The writer emits the same layout
 * straight to its stream.
 */
#include <kiv/core/valuestream.h>

#include <cstring>

namespace kiv {

void TValueReader::Error(std::string_view What) const {
  throw EReadError(Format("Invalid form description at byte %s: %s", {std::to_string(FPos), What}));
}

const uint8_t *TValueReader::Need(size_t Count) {
  // FPos never exceeds FSize, so the subtraction cannot wrap; FPos + Count could, for a huge
  // Count.
  if (Count > FSize - FPos) Error("unexpected end of data");
  const uint8_t *P = FData + FPos;
  FPos += Count;
  return P;
}

void TValueReader::ReadSignature() {
  if (FSize < sizeof FormSignature || std::memcmp(FData, FormSignature, sizeof FormSignature) != 0)
    Error("not a binary form description");
  // Sets the position outright instead of advancing it, so this belongs before any other read.
  FPos = sizeof FormSignature;
}

TValueType TValueReader::ReadValue() {
  uint8_t Tag = *Need(1);
  if (Tag > static_cast<uint8_t>(TValueType::vaSet)) {
    // Steps back so that the error names the offset of the tag itself.
    --FPos;
    Error(Format("unknown value type %s", {std::to_string(Tag)}));
  }
  return static_cast<TValueType>(Tag);
}

TValueType TValueReader::NextValue() const {
  if (FPos >= FSize) Error("unexpected end of data");
  uint8_t Tag = FData[FPos];
  if (Tag > static_cast<uint8_t>(TValueType::vaSet))
    Error(Format("unknown value type %s", {std::to_string(Tag)}));
  return static_cast<TValueType>(Tag);
}

std::string_view TValueReader::ReadShortStr() {
  uint8_t Len = *Need(1);
  return {reinterpret_cast<const char *>(Need(Len)), Len};
}

void TValueReader::ReadEnd() {
  if (*Need(1) != 0) {
    --FPos;
    Error("end marker expected");
  }
}

int32_t TValueReader::ReadIntData() {
  const uint8_t *P = Need(4);
  // Least significant byte first: 2C 01 00 00 gives 300, FF FF FF FF gives -1.
  return static_cast<int32_t>(static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 |
                              static_cast<uint32_t>(P[2]) << 16 |
                              static_cast<uint32_t>(P[3]) << 24);
}

std::string_view TValueReader::ReadStrData() {
  // Unsigned, so a count with the top bit set is a huge length that Need checks, not a negative
  // one.
  auto Len = static_cast<uint32_t>(ReadIntData());
  return {reinterpret_cast<const char *>(Need(Len)), Len};
}

std::span<const uint8_t> TValueReader::ReadBinaryData() {
  auto Len = static_cast<uint32_t>(ReadIntData());
  return {Need(Len), Len};
}

void TValueReader::SkipValue() {
  switch (ReadValue()) {
  case TValueType::vaNull:
  case TValueType::vaFalse:
  case TValueType::vaTrue: break;
  case TValueType::vaList:
    // Lists nest; a hostile description must not exhaust the stack.
    if (++FDepth > 64) Error("lists nested too deeply");
    while (NextValue() != TValueType::vaNull) SkipValue();
    // Consumes the closing vaNull, which therefore cannot be a list element.
    ReadValue();
    // Only lists still open count: siblings do not add up, and a 65th level fails.
    --FDepth;
    break;
  case TValueType::vaInt: ReadIntData(); break;
  case TValueType::vaString: ReadStrData(); break;
  case TValueType::vaIdent: ReadShortStr(); break;
  case TValueType::vaBinary: ReadBinaryData(); break;
  // At the end of the data NextIsEnd is false, so ReadShortStr raises the error and the loop
  // cannot spin.
  case TValueType::vaSet:
    while (!NextIsEnd()) ReadShortStr();
    ReadEnd();
    break;
  }
}

void TValueWriter::WriteSignature() {
  FStream->WriteBuffer(FormSignature, sizeof FormSignature);
}

void TValueWriter::WriteValue(TValueType Type) {
  WriteByte(static_cast<uint8_t>(Type));
}

void TValueWriter::WriteShortStr(std::string_view S) {
  // The length must fit its single byte.
  if (S.size() > 255) throw EWriteError(Format("Name too long: %s", {S.substr(0, 64)}));
  WriteByte(static_cast<uint8_t>(S.size()));
  FStream->WriteBuffer(S.data(), static_cast<int32_t>(S.size()));
}

void TValueWriter::WriteU32(uint32_t V) {
  uint8_t B[4] = {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8),
                  static_cast<uint8_t>(V >> 16), static_cast<uint8_t>(V >> 24)};
  FStream->WriteBuffer(B, 4);
}

void TValueWriter::WriteInt(int32_t Value) {
  WriteValue(TValueType::vaInt);
  WriteU32(static_cast<uint32_t>(Value));
}

void TValueWriter::WriteStr(std::string_view S) {
  WriteValue(TValueType::vaString);
  WriteU32(static_cast<uint32_t>(S.size()));
  FStream->WriteBuffer(S.data(), static_cast<int32_t>(S.size()));
}

void TValueWriter::WriteIdent(std::string_view S) {
  WriteValue(TValueType::vaIdent);
  WriteShortStr(S);
}

void TValueWriter::WriteBinary(std::span<const uint8_t> Data) {
  WriteValue(TValueType::vaBinary);
  WriteU32(static_cast<uint32_t>(Data.size()));
  FStream->WriteBuffer(Data.data(), static_cast<int32_t>(Data.size()));
}

} // namespace kiv
