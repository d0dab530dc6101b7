/*
 * Decodes and encodes the tokens of a binary form description. The reader moves one position over
 * bytes it does not own, and the views it returns point into those bytes. Its `Read...Data`
 * methods expect the tag to have been consumed by ReadValue. On bad content many reads first step
 * back, so that Error names where the offending piece starts. The writer mirrors this on a stream,
 * putting out a tag and then its payload, with integers split into bytes by WriteU32 and WriteU64.
 */
#include <kiv/core/valuestream.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include <kiv/core/charsets.h>

namespace kiv {

namespace {
// An exponent field of 16383 means 2^0.
constexpr int ExtendedBias = 16383;
// Counts lists and collections together, so the 65th level fails.
constexpr int MaxListDepth = 64;
} // namespace

// Uses FPos as it stands, so a caller that has read past the bad bytes must move back first. With
// offsets {(4,0), (10,25)}, position 10 reports 25 and position 9 reports 0; SIZE_MAX in the
// search key makes a token starting exactly at FPos count.
void TValueReader::Error(std::string_view What) const {
  size_t At = FPos;
  if (FOffsets && !FOffsets->empty()) {
    // The token that holds the place: the last one to begin at or before it.
    auto It = std::upper_bound(FOffsets->begin(), FOffsets->end(), std::pair(FPos, SIZE_MAX));
    // A place before the first token has no predecessor, so it takes the first token's offset.
    At = It == FOffsets->begin() ? FOffsets->front().second : std::prev(It)->second;
  }
  throw EReadError(Format("Invalid form description at byte %s: %s", {std::to_string(At), What}));
}

// FPos never exceeds FSize, so the subtraction cannot wrap, whereas FPos + Count could for a huge
// count where size_t has 32 bits. The position moves only after the check.
const uint8_t *TValueReader::Need(size_t Count) {
  if (Count > FSize - FPos) Error("unexpected end of data");
  const uint8_t *P = FData + FPos;
  FPos += Count;
  return P;
}

void TValueReader::ReadSignature() {
  if (FSize < sizeof FormSignature || std::memcmp(FData, FormSignature, sizeof FormSignature) != 0)
    Error("not a binary form description");
  FPos = sizeof FormSignature;
}

// The range check is what makes the cast valid, and it relies on vaUTF8String being the highest
// tag.
TValueType TValueReader::ReadValue() {
  uint8_t Tag = *Need(1);
  if (Tag > static_cast<uint8_t>(TValueType::vaUTF8String)) {
    --FPos;
    Error(Format("unknown value type %s", {std::to_string(Tag)}));
  }
  return static_cast<TValueType>(Tag);
}

TValueType TValueReader::NextValue() const {
  if (FPos >= FSize) Error("unexpected end of data");
  uint8_t Tag = FData[FPos];
  if (Tag > static_cast<uint8_t>(TValueType::vaUTF8String))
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

// 0xFF can open a prefix because class names stop at 254 bytes, so it is never their length byte.
// Flags of 0 are refused, since the writer then omits the prefix. At the end of the data this
// returns 0 and leaves the failure to the next read.
uint8_t TValueReader::ReadObjectPrefix(int32_t &Position) {
  Position = 0;
  if (FPos >= FSize || FData[FPos] != ObjectPrefix) return 0;
  ++FPos;
  uint8_t Flags = *Need(1);
  if (Flags == 0 || (Flags & ~(ffInherited | ffChildPos | ffInline)) != 0) {
    --FPos;
    Error(Format("unknown object flags %s", {std::to_string(Flags)}));
  }
  if (Flags & ffChildPos) Position = ReadIntData();
  return Flags;
}

// Assembled byte by byte, so the host's byte order does not matter: FE FF FF FF gives -2. The
// unsigned casts keep the top byte from being shifted into a sign bit.
int32_t TValueReader::ReadIntData() {
  const uint8_t *P = Need(4);
  return static_cast<int32_t>(static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 |
                              static_cast<uint32_t>(P[2]) << 16 |
                              static_cast<uint32_t>(P[3]) << 24);
}

uint64_t TValueReader::ReadU64() {
  const uint8_t *P = Need(8);
  uint64_t V = 0;
  for (int I = 7; I >= 0; --I) V = V << 8 | P[I];
  return V;
}

int64_t TValueReader::ReadInt64Data() {
  return static_cast<int64_t>(ReadU64());
}

// The count is taken as unsigned, so FF FF FF FF is a huge length that fails the bounds check, not
// -1.
std::string_view TValueReader::ReadStrData() {
  auto Len = static_cast<uint32_t>(ReadIntData());
  return {reinterpret_cast<const char *>(Need(Len)), Len};
}

// A vaString is widened from one byte per character; any other type is checked code point by code
// point and returned unchanged.
std::string TValueReader::ReadTextData(TValueType Type) {
  size_t Start = FPos;
  std::string_view Bytes = ReadStrData();
  if (Type == TValueType::vaString) return Latin1ToUtf8(Bytes);
  size_t Pos = 0;
  char32_t C;
  while (Pos < Bytes.size())
    if (!NextCodePoint(Bytes, Pos, C, true)) {
      FPos = Start;
      Error("a UTF-8 string that is not UTF-8");
    }
  return std::string(Bytes);
}

std::span<const uint8_t> TValueReader::ReadBinaryData() {
  auto Len = static_cast<uint32_t>(ReadIntData());
  return {Need(Len), Len};
}

// The value is the significand times 2^(exponent - 16383 - 63). For 1.0 the significand is 2^63
// and the exponent 16383, giving 2^63 * 2^-63.
long double TValueReader::ReadExtendedData() {
  size_t Start = FPos;
  uint64_t Significand = ReadU64();
  const uint8_t *P = Need(2);
  unsigned SignExp = P[0] | unsigned(P[1]) << 8;
  int Exp = static_cast<int>(SignExp & 0x7FFF);
  // An exponent field of all ones marks an infinity or a NaN.
  if (Exp == 0x7FFF) {
    FPos = Start;
    Error("a floating-point number that is not finite");
  }
  // Exponent field 0 holds denormals, which share the scale of field 1.
  long double V =
      std::ldexp(static_cast<long double>(Significand), (Exp == 0 ? 1 : Exp) - ExtendedBias - 63);
  return SignExp & 0x8000 ? -V : V;
}

float TValueReader::ReadSingleData() {
  float V = std::bit_cast<float>(static_cast<uint32_t>(ReadIntData()));
  if (!std::isfinite(V)) {
    FPos -= 4;
    Error("a floating-point number that is not finite");
  }
  return V;
}

double TValueReader::ReadDateData() {
  double V = std::bit_cast<double>(ReadU64());
  if (!std::isfinite(V)) {
    FPos -= 8;
    Error("a floating-point number that is not finite");
  }
  return V;
}

// Goes through the same readers as real use, so a malformed value fails here too. FDepth carries
// the nesting across the recursive calls.
void TValueReader::SkipValue() {
  TValueType T = ReadValue();
  switch (T) {
  case TValueType::vaNull:
  case TValueType::vaFalse:
  case TValueType::vaTrue: break;
  case TValueType::vaList:
  case TValueType::vaCollection:
    // Lists nest; a hostile description must not exhaust the stack.
    if (++FDepth > MaxListDepth) Error("lists nested too deeply");
    while (NextValue() != TValueType::vaNull) {
      if (T == TValueType::vaList) {
        SkipValue();
        continue;
      }
      // A collection item: its position, then its properties as a list of names and values.
      if (NextValue() == TValueType::vaInt) {
        ReadValue();
        ReadIntData();
      }
      // An item's vaList holds name and value pairs closed by a 0 byte, not bare values, so it is
      // walked here and not by a recursive call.
      if (ReadValue() != TValueType::vaList) {
        --FPos;
        Error("collection item expected");
      }
      while (!NextIsEnd()) {
        ReadShortStr();
        SkipValue();
      }
      ReadEnd();
    }
    // The loop only peeked at the closing vaNull; this consumes it.
    ReadValue();
    --FDepth;
    break;
  case TValueType::vaInt: ReadIntData(); break;
  case TValueType::vaString:
  case TValueType::vaUTF8String: ReadTextData(T); break;
  case TValueType::vaIdent: ReadShortStr(); break;
  case TValueType::vaBinary: ReadBinaryData(); break;
  case TValueType::vaSet:
    while (!NextIsEnd()) ReadShortStr();
    ReadEnd();
    break;
  case TValueType::vaInt64:
  case TValueType::vaCurrency: ReadInt64Data(); break;
  case TValueType::vaExtended: ReadExtendedData(); break;
  case TValueType::vaSingle: ReadSingleData(); break;
  case TValueType::vaDate: ReadDateData(); break;
  }
}

// ---------------------------------------------------------------------------------------------
void TValueWriter::WriteSignature() {
  FStream->WriteBuffer(FormSignature, sizeof FormSignature);
}

void TValueWriter::WriteValue(TValueType Type) {
  WriteByte(static_cast<uint8_t>(Type));
}

// The length must fit one byte; a longer string fails before anything is written.
void TValueWriter::WriteShortStr(std::string_view S) {
  if (S.size() > 255) throw EWriteError(Format("Name too long: %s", {S.substr(0, 64)}));
  WriteByte(static_cast<uint8_t>(S.size()));
  FStream->WriteBuffer(S.data(), static_cast<int32_t>(S.size()));
}

void TValueWriter::WriteObjectPrefix(uint8_t Flags, int32_t Position) {
  if (!Flags) return;
  WriteByte(ObjectPrefix);
  WriteByte(Flags);
  if (Flags & ffChildPos) WriteU32(static_cast<uint32_t>(Position));
}

void TValueWriter::WriteU32(uint32_t V) {
  uint8_t B[4] = {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8),
                  static_cast<uint8_t>(V >> 16), static_cast<uint8_t>(V >> 24)};
  FStream->WriteBuffer(B, 4);
}

void TValueWriter::WriteU64(uint64_t V) {
  WriteU32(static_cast<uint32_t>(V));
  WriteU32(static_cast<uint32_t>(V >> 32));
}

void TValueWriter::WriteInt(int32_t Value) {
  WriteValue(TValueType::vaInt);
  WriteU32(static_cast<uint32_t>(Value));
}

// 2147483647 becomes a vaInt of 5 bytes with its tag, 2147483648 a vaInt64 of 9.
void TValueWriter::WriteInteger(int64_t Value) {
  if (Value >= INT32_MIN && Value <= INT32_MAX) return WriteInt(static_cast<int32_t>(Value));
  WriteValue(TValueType::vaInt64);
  WriteU64(static_cast<uint64_t>(Value));
}

void TValueWriter::WriteStr(std::string_view S) {
  WriteValue(TValueType::vaString);
  WriteU32(static_cast<uint32_t>(S.size()));
  FStream->WriteBuffer(S.data(), static_cast<int32_t>(S.size()));
}

// "é" (C3 A9) becomes a vaString with the single byte E9; "€" is above 255 and stays three bytes
// in a vaUTF8String. ReadTextData reverses both.
void TValueWriter::WriteText(std::string_view S) {
  // ASCII, the common case, is the same bytes either way.
  if (std::all_of(S.begin(), S.end(), [](char C) { return static_cast<uint8_t>(C) < 0x80; }))
    return WriteStr(S);
  std::string Bytes;
  if (Utf8ToLatin1(S, Bytes)) return WriteStr(Bytes);
  WriteValue(TValueType::vaUTF8String);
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

// The inverse of ReadExtendedData. For 1.0, frexp gives F = 0.5 and E = 1, so the exponent field
// is 16383 and the significand 2^63. Both checks come before the first write, so a refused number
// leaves no partial token.
void TValueWriter::WriteExtended(long double Value) {
  if (!std::isfinite(Value)) throw EWriteError("A floating-point number that is not finite");
  uint64_t Significand = 0;
  unsigned Exp = 0;
  long double A = std::fabs(Value);
  // Zero keeps both fields 0; the sign is added later, so -0.0 survives.
  if (A != 0) {
    int E;
    long double F = std::frexp(A, &E); // A = F * 2^E, F in [0.5, 1)
    if (E - 1 + ExtendedBias >= 1) {
      Exp = static_cast<unsigned>(E - 1 + ExtendedBias);
      // F is at least 0.5, so scaling by 2^64 always sets bit 63, the explicit integer bit.
      Significand = static_cast<uint64_t>(std::ldexp(F, 64));
    } else { // below the normal range: a denormal, exponent field 0
      // Scales by 2^16445, undoing the 2^-16445 that the reader applies to exponent field 0.
      Significand = static_cast<uint64_t>(std::ldexp(A, ExtendedBias - 1 + 63));
    }
    if (Exp >= 0x7FFF) throw EWriteError("A floating-point number out of range");
  }
  WriteValue(TValueType::vaExtended);
  WriteU64(Significand);
  unsigned SignExp = Exp | (std::signbit(Value) ? 0x8000u : 0u);
  WriteByte(static_cast<uint8_t>(SignExp));
  WriteByte(static_cast<uint8_t>(SignExp >> 8));
}

void TValueWriter::WriteSingle(float Value) {
  WriteValue(TValueType::vaSingle);
  WriteU32(std::bit_cast<uint32_t>(Value));
}

// The amount arrives already scaled: 1.25 is passed as 12500.
void TValueWriter::WriteCurrency(int64_t TenThousandths) {
  WriteValue(TValueType::vaCurrency);
  WriteU64(static_cast<uint64_t>(TenThousandths));
}

void TValueWriter::WriteDate(double Value) {
  WriteValue(TValueType::vaDate);
  WriteU64(std::bit_cast<uint64_t>(Value));
}

// Adds no tag or count, so the bytes must be whole tokens for the stream to stay readable.
void TValueWriter::WriteRaw(std::span<const uint8_t> Bytes) {
  FStream->WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
}

} // namespace kiv
