/*
 * Converts form descriptions between the classic TPF0 encoding and the library's own binary form,
 * token by token and without building a tree of objects. TClassicReader checks the input by hand
 * and writes through a TValueWriter into a memory buffer; TClassicWriter pulls tokens from a
 * TValueReader and appends bytes to a string. Both hold their whole result until the description
 * has been read to its end, so a failure leaves the output stream as it was. The code page must be
 * settled before strings can be converted: going to classic, BinaryCharset looks it up in advance,
 * while coming from classic a second reading follows when the root names another page.
 */
#include <kiv/core/classicform.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include <kiv/core/charsets.h>
#include <kiv/core/formencoding.h>

namespace kiv {

namespace {
// The root object and the outermost list are both depth 0 and the test is for more than 64, so 65
// levels pass. Objects and lists are counted apart, and the limit keeps the recursion from using
// up the stack on hostile nesting.
constexpr int MaxDepth = 64;                             // of objects and of lists, as in our form
constexpr uint8_t ResourceStart[3] = {0xFF, 0x0A, 0x00}; // an entry of type RCDATA (10)
// A class name's length byte and a prefix stand in the same place, told apart by the top four
// bits: 239 is 0xEF and still a length, 240 is 0xF0 and a prefix.
constexpr uint8_t PrefixMark = 0xF0;

// The classic form's value tags.
enum TClassicTag : uint8_t {
  // Zero also ends lists, collections, sets, property runs and objects, which is why it cannot
  // stand as a value.
  cvNull = 0,
  cvList = 1,
  cvInt8 = 2,
  cvInt16 = 3,
  cvInt32 = 4,
  cvExtended = 5,
  cvString = 6,
  cvIdent = 7,
  cvFalse = 8,
  cvTrue = 9,
  cvBinary = 10,
  cvSet = 11,
  cvLString = 12,
  cvNil = 13,
  cvCollection = 14,
  cvSingle = 15,
  cvCurrency = 16,
  cvDate = 17,
  cvWString = 18,
  cvInt64 = 19,
  cvUTF8String = 20,
  cvDouble = 21,
};

// Shared by both directions, so that a nil turned into an identifier on reading is found again on
// writing.
constexpr std::string_view NilIdent = "nil";

// At counts from the start of the input, resource header included, not from the signature.
[[noreturn]] void Fail(size_t At, std::string_view What) {
  throw EReadError(Format("Invalid form description at byte %s: %s", {std::to_string(At), What}));
}

// ---------------------------------------------------------------------------------------------
// Classic to ours, token by token.
class TClassicReader {
public:
  TClassicReader(const uint8_t *Data, size_t Size, TOffsetMap *Offsets, const TCodePage &Page)
      : FData(Data), FSize(Size), FOut(&FBuffer), FOffsets(Offsets), FPage(Page) {}

  // The code page that the root's Font.Charset names, when it names one.
  std::optional<std::string_view> Charset() const { return FCharset; }

  // Reads the whole description into our form, which Write then gives.
  void Run() {
    // One byte is enough to choose: the signature starts with T, so 0xFF can only open a header,
    // and ReadHeader then insists on the other two bytes.
    if (FSize >= 1 && FData[0] == ResourceStart[0]) ReadHeader();
    size_t At = FPos;
    if (std::memcmp(Need(4), ClassicSignature, 4) != 0)
      Fail(At, "a resource without a form description (no TPF0)");
    FOut.WriteSignature();
    ReadObject(0);
    // The description has to fill the input exactly; trailing bytes, even zeros, are an error.
    if (FPos < FSize) Fail(FPos, "data after the end of the description");
  }
  void Write(TStream *Output) {
    Output->WriteBuffer(FBuffer.Memory(), static_cast<int32_t>(FBuffer.Size()));
  }

private:
  // Takes Count bytes and moves past them. FPos never exceeds FSize, so the subtraction cannot
  // wrap, whereas FPos + Count could overflow for a huge count read from the data.
  const uint8_t *Need(size_t Count) {
    if (Count > FSize - FPos) Fail(FSize, "unexpected end of data");
    const uint8_t *P = FData + FPos;
    FPos += Count;
    return P;
  }
  uint8_t Byte() { return *Need(1); }
  // Looks without consuming. The loops that stop on a zero rely on it: once Peek has returned, a
  // byte is known to be there and a bare ++FPos may step over it.
  uint8_t Peek() {
    if (FPos >= FSize) Fail(FSize, "unexpected end of data");
    return FData[FPos];
  }
  // Little-endian: the loop starts at the last byte and shifts it up, so E8 03 gives 0x03E8, 1000.
  // The result is not sign-extended; callers cast it to the signed type of the right width.
  uint64_t Unsigned(size_t Bytes) {
    const uint8_t *P = Need(Bytes);
    uint64_t V = 0;
    for (size_t I = Bytes; I-- > 0;) V = V << 8 | P[I];
    return V;
  }
  uint32_t Count() { return static_cast<uint32_t>(Unsigned(4)); }
  std::string_view Bytes(size_t N) { return {reinterpret_cast<const char *>(Need(N)), N}; }
  std::string_view ShortStr() { return Bytes(Byte()); }

  // Notes that the token written next comes from the current place.
  void Mark() {
    if (!FOffsets) return;
    // A pair is the offset in our form, then the offset in the classic data, so Mark has to be
    // called before the token is read and before it is written. A collection item without a
    // position marks the same place twice, and the comparison drops the second pair.
    std::pair<size_t, size_t> M(static_cast<size_t>(FBuffer.Size()), FPos);
    if (FOffsets->empty() || FOffsets->back() != M) FOffsets->push_back(M);
  }

  // FF 0A 00, the name, the flags, the size of what follows.
  void ReadHeader() {
    size_t At = FPos;
    if (std::memcmp(Need(3), ResourceStart, 3) != 0) Fail(At, "not a form description");
    // Skips the resource name up to and including its zero; Byte fails if the data ends first.
    while (Byte() != 0) {}
    Need(2);
    size_t SizeAt = FPos;
    uint32_t Size = Count();
    // The size must match to the byte, so a resource with further entries behind this one is
    // refused as well as a truncated one.
    if (Size != FSize - FPos)
      Fail(SizeAt, Format("the resource header gives %s bytes, %s follow it",
                          {std::to_string(Size), std::to_string(FSize - FPos)}));
  }

  // A position: an integer of 8, 16 or 32 bits.
  int32_t Integer(std::string_view What) {
    size_t At = FPos;
    switch (Byte()) {
    // The cast to the narrow type restores the sign before widening: the byte FF becomes -1, and
    // 18 FC becomes 0xFC18, which is -1000. An int64 is not accepted here.
    case cvInt8: return static_cast<int8_t>(Unsigned(1));
    case cvInt16: return static_cast<int16_t>(Unsigned(2));
    case cvInt32: return static_cast<int32_t>(Unsigned(4));
    default: Fail(At, Format("%s expected", {What}));
    }
  }

  void ReadObject(int Depth) {
    if (Depth > MaxDepth) Fail(FPos, "objects nested too deeply");
    Mark();
    uint8_t Flags = 0;
    int32_t Position = 0;
    // For example F2 02 05 is a prefix with flag 2 and the position 5, itself a tagged integer. F8
    // fails, as 8 is no known flag.
    if ((Peek() & PrefixMark) == PrefixMark) {
      Flags = Byte() & 0x0F;
      if (Flags & ~(ffInherited | ffChildPos | ffInline))
        Fail(FPos - 1, Format("unknown object flags %s", {std::to_string(Flags)}));
      if (Flags & ffChildPos) Position = Integer("the object's position");
    }
    FOut.WriteObjectPrefix(Flags, Position);
    Mark();
    FOut.WriteShortStr(ShortStr());
    Mark();
    FOut.WriteShortStr(ShortStr());
    // Set only after the prefix and names, and cleared before the children, so that a child's
    // Font.Charset is not taken for the root's.
    FRoot = Depth == 0;
    ReadProperties(0);
    FRoot = false;
    while (Peek() != 0) ReadObject(Depth + 1);
    Mark();
    FOut.WriteEnd();
    ++FPos;
  }

  void ReadProperties(int ListDepth) {
    while (Peek() != 0) {
      Mark();
      std::string_view Name = ShortStr();
      FOut.WriteShortStr(Name);
      // Looks ahead at the value to learn the code page, then puts FPos back so that ReadValue
      // converts it like any other. RUSSIAN_CHARSET or the integer 204 gives cp1251; a charset
      // with no page of its own gives none. If the data ends after the name, ReadValue reports it.
      if (FRoot && ListDepth == 0 && SameText(Name, "Font.Charset") && FPos < FSize) {
        size_t At = FPos;
        if (FData[At] == cvIdent) {
          ++FPos;
          FCharset = CharsetCodePage(ShortStr());
        } else if (FData[At] == cvInt8 || FData[At] == cvInt16 || FData[At] == cvInt32) {
          FCharset = CharsetCodePage(Integer("an integer"));
        }
        FPos = At;
      }
      ReadValue(ListDepth);
    }
    Mark();
    FOut.WriteEnd();
    ++FPos;
  }

  void ReadValue(int ListDepth) {
    Mark();
    size_t At = FPos;
    uint8_t Tag = Byte();
    switch (Tag) {
    // The list loop stops at a zero before calling ReadValue, so this is reached only where a
    // property has no value.
    case cvNull: Fail(At, "value expected");
    case cvList:
    case cvCollection:
      if (ListDepth > MaxDepth) Fail(At, "lists nested too deeply");
      FOut.WriteValue(Tag == cvList ? TValueType::vaList : TValueType::vaCollection);
      while (Peek() != 0) {
        if (Tag == cvList) {
          ReadValue(ListDepth + 1);
          continue;
        }
        // A collection item: its position, then its properties.
        Mark();
        // The position is optional: an integer tag here can only be one, since the item proper
        // must open with a list tag.
        uint8_t Next = Peek();
        if (Next == cvInt8 || Next == cvInt16 || Next == cvInt32)
          FOut.WriteInt(Integer("the item's position"));
        Mark();
        if (Byte() != cvList) Fail(FPos - 1, "collection item expected");
        FOut.WriteValue(TValueType::vaList);
        ReadProperties(ListDepth + 1);
      }
      Mark();
      FOut.WriteValue(TValueType::vaNull);
      ++FPos;
      return;
    case cvInt8:
    case cvInt16:
    // Integer reads the tag itself, so the one already taken is given back first.
    case cvInt32: --FPos; return FOut.WriteInt(Integer("an integer"));
    case cvInt64: return FOut.WriteInteger(static_cast<int64_t>(Unsigned(8)));
    case cvExtended: return Raw(TValueType::vaExtended, 10);
    case cvSingle: return Raw(TValueType::vaSingle, 4);
    case cvCurrency: return Raw(TValueType::vaCurrency, 8);
    case cvDate: return Raw(TValueType::vaDate, 8);
    case cvDouble: {
      // Ours has no double: an extended holds every double exactly.
      double V = std::bit_cast<double>(Unsigned(8));
      // The offset is that of the number, one byte behind its tag.
      if (!std::isfinite(V)) Fail(At + 1, "a floating-point number that is not finite");
      return FOut.WriteExtended(V);
    }
    case cvString: return String(At, ShortStr());
    case cvLString: return String(At, Bytes(Count()));
    case cvWString: return FOut.WriteText(WideString());
    case cvUTF8String: {
      std::string_view S = Bytes(Count());
      if (!IsUtf8(S)) Fail(At + 1, "a UTF-8 string that is not UTF-8");
      return FOut.WriteText(S);
    }
    case cvIdent: return FOut.WriteIdent(ShortStr());
    // Our form has no nil value, so it travels as an identifier, which TClassicWriter turns back
    // into the nil tag.
    case cvNil: return FOut.WriteIdent(NilIdent);
    case cvFalse: return FOut.WriteBool(false);
    case cvTrue: return FOut.WriteBool(true);
    case cvBinary: {
      std::string_view B = Bytes(Count());
      return FOut.WriteBinary({reinterpret_cast<const uint8_t *>(B.data()), B.size()});
    }
    case cvSet:
      FOut.WriteValue(TValueType::vaSet);
      // Elements are short strings closed by a zero length, so an empty element name cannot occur
      // in a set.
      while (Peek() != 0) {
        Mark();
        FOut.WriteShortStr(ShortStr());
      }
      Mark();
      FOut.WriteEnd();
      ++FPos;
      return;
    default: Fail(At, Format("unknown value type %s", {std::to_string(Tag)}));
    }
  }

  // A short or long string's bytes in the code page, as characters.
  void String(size_t At, std::string_view S) {
    std::string Utf8;
    size_t BadAt = 0;
    // BadAt counts within the string, so the tag and the length field are added to reach the
    // offset in the input. With the tag at 100 and the fourth byte bad, a short string gives 100 +
    // 1 + 1 + 3 = 105, a long one 100 + 1 + 4 + 3 = 108.
    if (!FPage.ToUtf8(S, Utf8, &BadAt))
      Fail(At + 1 + (FData[At] == cvLString ? 4 : 1) + BadAt,
           "bytes that " + FPage.Name() + " has no character for");
    FOut.WriteText(Utf8);
  }

  // The bytes of a number that both forms store alike; our reader checks them.
  void Raw(TValueType Type, size_t Size) {
    FOut.WriteValue(Type);
    // A second mark behind the type byte lets a complaint about the number itself be traced to its
    // own bytes.
    Mark();
    FOut.WriteRaw({Need(Size), Size});
  }

  // UTF-16 units in UTF-8, a lone surrogate kept in three bytes as a #N code keeps it.
  std::string WideString() {
    uint32_t Units = Count();
    // Checked by division before anything is multiplied or reserved, so an absurd count neither
    // overflows nor claims memory.
    if (Units > (FSize - FPos) / 2) Fail(FSize, "unexpected end of data");
    const uint8_t *P = Need(size_t{Units} * 2);
    std::string S;
    S.reserve(Units);
    for (uint32_t I = 0; I < Units; ++I) {
      char32_t C = P[2 * I] | char32_t{P[2 * I + 1]} << 8;
      if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Units) {
        char32_t Low = P[2 * I + 2] | char32_t{P[2 * I + 3]} << 8;
        if (Low >= 0xDC00 && Low <= 0xDFFF) {
          C = 0x10000 + ((C - 0xD800) << 10) + (Low - 0xDC00);
          ++I;
        }
      }
      AppendUtf8(S, C);
    }
    return S;
  }

  const uint8_t *FData;
  size_t FSize;
  size_t FPos = 0;
  // Must stay declared before FOut, which is constructed with its address.
  TMemoryStream FBuffer;
  TValueWriter FOut;
  TOffsetMap *FOffsets;
  // Held by reference: the page has to outlive the reader.
  const TCodePage &FPage;
  bool FRoot = false;
  // The view points into the constant charset table, so it stays valid after the reader is gone.
  std::optional<std::string_view> FCharset;
};

// ---------------------------------------------------------------------------------------------
// Ours to classic.
class TClassicWriter {
public:
  TClassicWriter(const uint8_t *Data, size_t Size, const TCodePage &Page)
      : FIn(Data, Size), FPage(Page) {}

  // RootClass receives the root's class name for the resource header. The result is moved out and
  // FIn is used up, so a writer serves for one call of Description or Value.
  std::string Description(std::string &RootClass) {
    FIn.ReadSignature();
    FOut.append(ClassicSignature, sizeof ClassicSignature);
    WriteObject(0, &RootClass);
    if (!FIn.AtEnd()) FIn.Error("data after the end of the description");
    return std::move(FOut);
  }

  // Expects the tokens of exactly one value, with no signature in front.
  std::string Value() {
    WriteValue(0);
    if (!FIn.AtEnd()) FIn.Error("data after the value");
    return std::move(FOut);
  }

private:
  void Put(uint8_t B) { FOut += static_cast<char>(B); }
  // Low byte first. Negative numbers arrive converted to unsigned, whose low bytes are their two's
  // complement: -2 in one byte is FE.
  void PutUnsigned(uint64_t V, size_t Bytes) {
    for (size_t I = 0; I < Bytes; ++I) Put(static_cast<uint8_t>(V >> (8 * I)));
  }
  void PutBytes(std::string_view S) { FOut += S; }
  // S may have at most 255 bytes, since the length is cut to one byte without a check.
  void PutShortStr(std::string_view S) {
    Put(static_cast<uint8_t>(S.size()));
    PutBytes(S);
  }
  void PutInteger(int64_t V) {
    // The ranges are signed, so 127 is written as 02 7F but 128 needs 03 80 00. An object's
    // position is an int32_t and thus never reaches the int64 form, which the reader would refuse
    // as a position.
    if (V >= INT8_MIN && V <= INT8_MAX) {
      Put(cvInt8);
      PutUnsigned(static_cast<uint64_t>(V), 1);
    } else if (V >= INT16_MIN && V <= INT16_MAX) {
      Put(cvInt16);
      PutUnsigned(static_cast<uint64_t>(V), 2);
    } else if (V >= INT32_MIN && V <= INT32_MAX) {
      Put(cvInt32);
      PutUnsigned(static_cast<uint64_t>(V), 4);
    } else {
      Put(cvInt64);
      PutUnsigned(static_cast<uint64_t>(V), 8);
    }
  }
  // The bytes that FIn read since At, as they are.
  void PutRead(size_t At) {
    PutBytes({reinterpret_cast<const char *>(FIn.Data()) + At, FIn.Position() - At});
  }

  void WriteObject(int Depth, std::string *RootClass) {
    if (Depth > MaxDepth) FIn.Error("objects nested too deeply");
    int32_t Position;
    uint8_t Flags = FIn.ReadObjectPrefix(Position);
    // An object without flags gets no prefix at all and starts directly with its class name.
    if (Flags) {
      Put(PrefixMark | Flags);
      if (Flags & ffChildPos) PutInteger(Position);
    }
    std::string_view ClassName = FIn.ReadShortStr();
    // Its length byte would read as the prefix.
    if (ClassName.size() >= PrefixMark)
      throw EWriteError(Format("Class name too long for the classic form (%s bytes, at most 239)",
                               {std::to_string(ClassName.size())}));
    // Only the root's call passes a pointer; children pass null.
    if (RootClass) *RootClass = ClassName;
    PutShortStr(ClassName);
    PutShortStr(FIn.ReadShortStr());
    WriteProperties(0);
    while (!FIn.NextIsEnd()) WriteObject(Depth + 1, nullptr);
    FIn.ReadEnd();
    Put(0);
  }

  void WriteProperties(int ListDepth) {
    while (!FIn.NextIsEnd()) {
      PutShortStr(FIn.ReadShortStr());
      WriteValue(ListDepth);
    }
    FIn.ReadEnd();
    Put(0);
  }

  void WriteValue(int ListDepth) {
    TValueType T = FIn.ReadValue();
    // Just behind the type byte. The floating-point, currency and date cases read their number
    // only to move FIn past it, then copy the bytes from here, so no precision is lost in a
    // conversion.
    size_t At = FIn.Position();
    switch (T) {
    case TValueType::vaNull: FIn.Error("value expected");
    case TValueType::vaList:
    case TValueType::vaCollection:
      if (ListDepth > MaxDepth) FIn.Error("lists nested too deeply");
      Put(T == TValueType::vaList ? cvList : cvCollection);
      // Our lists end with a vaNull value rather than the end mark of properties and sets, hence
      // NextValue here and NextIsEnd there.
      while (FIn.NextValue() != TValueType::vaNull) {
        if (T == TValueType::vaList) {
          WriteValue(ListDepth + 1);
          continue;
        }
        if (FIn.NextValue() == TValueType::vaInt) {
          FIn.ReadValue();
          PutInteger(FIn.ReadIntData());
        }
        if (FIn.ReadValue() != TValueType::vaList) FIn.Error("collection item expected");
        Put(cvList);
        WriteProperties(ListDepth + 1);
      }
      FIn.ReadValue();
      Put(cvNull);
      return;
    case TValueType::vaInt: return PutInteger(FIn.ReadIntData());
    case TValueType::vaInt64: return PutInteger(FIn.ReadInt64Data());
    case TValueType::vaString:
    case TValueType::vaUTF8String: {
      std::string Utf8 = FIn.ReadTextData(T), Bytes;
      // The code page decides the kind of string: if a single character has no bytes in it, the
      // whole text goes out as UTF-16.
      if (FPage.FromUtf8(Utf8, Bytes)) return PutString(Bytes);
      return PutWideString(Utf8);
    }
    case TValueType::vaIdent: {
      std::string_view Id = FIn.ReadShortStr();
      // Exactly nil, as the classic form's reader gives it: any other spelling stays a name.
      if (Id == NilIdent) return Put(cvNil);
      Put(cvIdent);
      return PutShortStr(Id);
    }
    case TValueType::vaFalse: return Put(cvFalse);
    case TValueType::vaTrue: return Put(cvTrue);
    case TValueType::vaBinary: {
      std::span<const uint8_t> B = FIn.ReadBinaryData();
      Put(cvBinary);
      PutUnsigned(B.size(), 4);
      return PutBytes({reinterpret_cast<const char *>(B.data()), B.size()});
    }
    case TValueType::vaSet:
      Put(cvSet);
      while (!FIn.NextIsEnd()) PutShortStr(FIn.ReadShortStr());
      FIn.ReadEnd();
      return Put(0);
    case TValueType::vaExtended:
      FIn.ReadExtendedData();
      Put(cvExtended);
      return PutRead(At);
    case TValueType::vaSingle:
      FIn.ReadSingleData();
      Put(cvSingle);
      return PutRead(At);
    case TValueType::vaCurrency:
      FIn.ReadInt64Data();
      Put(cvCurrency);
      return PutRead(At);
    case TValueType::vaDate:
      FIn.ReadDateData();
      Put(cvDate);
      return PutRead(At);
    }
  }

  // Bytes, one a character: short up to 255 of them, else long.
  void PutString(std::string_view Bytes) {
    // The length byte holds up to 255; a string of 256 bytes is written as 0C 00 01 00 00 and then
    // its bytes.
    if (Bytes.size() <= 255) {
      Put(cvString);
      return PutShortStr(Bytes);
    }
    Put(cvLString);
    PutUnsigned(Bytes.size(), 4);
    PutBytes(Bytes);
  }

  void PutWideString(std::string_view Utf8) {
    std::string Units;
    size_t Pos = 0;
    auto Unit = [&](char32_t U) {
      Units += static_cast<char>(U & 0xFF);
      Units += static_cast<char>(U >> 8);
    };
    // Reverses WideString: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D and
    // whose lower ten bits 0x200 give DE00.
    for (char32_t C; NextCodePoint(Utf8, Pos, C, true);) {
      if (C < 0x10000) {
        Unit(C);
      } else {
        Unit(0xD800 + ((C - 0x10000) >> 10));
        Unit(0xDC00 + ((C - 0x10000) & 0x3FF));
      }
    }
    Put(cvWString);
    // Units holds bytes, two for each unit, while the format counts units. The count is known only
    // after the loop, so the tag is written this late.
    PutUnsigned(Units.size() / 2, 4);
    PutBytes(Units);
  }

  TValueReader FIn;
  std::string FOut;
  const TCodePage &FPage;
};

// The code page that the root's Font.Charset names in our binary form, when it names one.
std::optional<std::string_view> BinaryCharset(const uint8_t *Data, size_t Size) {
  TValueReader In(Data, Size);
  // Signature, prefix, class name and object name have to be read in this order to arrive at the
  // properties. The loop ends with the root's own properties, so children are not searched.
  In.ReadSignature();
  int32_t Position;
  In.ReadObjectPrefix(Position);
  In.ReadShortStr();
  In.ReadShortStr();
  while (!In.NextIsEnd()) {
    std::string_view Name = In.ReadShortStr();
    if (!SameText(Name, "Font.Charset")) {
      In.SkipValue();
      continue;
    }
    if (In.NextValue() == TValueType::vaIdent) {
      In.ReadValue();
      return CharsetCodePage(In.ReadShortStr());
    }
    if (In.NextValue() == TValueType::vaInt) {
      In.ReadValue();
      return CharsetCodePage(In.ReadIntData());
    }
    // A Font.Charset of any other value type names no code page, and the search ends here.
    return std::nullopt;
  }
  return std::nullopt;
}
} // namespace

// A short input that is only the beginning of a header counts too, such as the two bytes FF 0A, so
// true does not mean that ReadClassicHeader will succeed. Empty input gives false without touching
// Data.
bool IsClassicForm(const uint8_t *Data, size_t Size) {
  if (Size >= sizeof ClassicSignature &&
      std::memcmp(Data, ClassicSignature, sizeof ClassicSignature) == 0)
    return true;
  // A resource header, or as much of one as there is.
  return Size > 0 && std::memcmp(Data, ResourceStart, std::min(Size, sizeof ResourceStart)) == 0;
}

bool ReadClassicHeader(const uint8_t *Data, size_t Size, TClassicHeader &Header,
                       size_t *HeaderSize) {
  if (Size < sizeof ResourceStart || std::memcmp(Data, ResourceStart, sizeof ResourceStart) != 0)
    return false;
  size_t Pos = sizeof ResourceStart;
  size_t End = Pos;
  while (End < Size && Data[End] != 0) ++End;
  // Behind the name come its zero, two bytes of flags and four of size, 7 in all. For TFORM1 the
  // name ends at 9 and the header is 16 bytes long. A name without a zero leaves End at Size and
  // fails here too. The size field's value is not compared with the data.
  if (End + 7 > Size) return false;
  Header.Name.assign(reinterpret_cast<const char *>(Data + Pos), End - Pos);
  Header.Flags = static_cast<uint16_t>(Data[End + 1] | Data[End + 2] << 8);
  if (HeaderSize) *HeaderSize = End + 7;
  return true;
}

void ClassicToBinary(const uint8_t *Data, size_t Size, TStream *Output, TOffsetMap *Offsets,
                     TCodePage *Read) {
  // A code page given for the process wins over the form's charset, and then one reading is
  // enough.
  const TCodePage *Given = GivenFormCodePage();
  TCodePage Page = Given ? *Given : TCodePage();
  // Offsets may hold entries from before; only those added by the first reading are dropped before
  // the second.
  const size_t Marked = Offsets ? Offsets->size() : 0;
  auto Reader = std::make_unique<TClassicReader>(Data, Size, Offsets, Page);
  Reader->Run();
  if (!Given && Reader->Charset()) {
    // The first reading uses the Western page, which has a character for each byte, so no short or
    // long string can stop it before the charset is known. A page that iconv does not know throws
    // EConvertError here.
    if (TCodePage Named(*Reader->Charset()); Named != Page) {
      // Its strings were read before the charset that says what they are: again, in its code page.
      Page = std::move(Named);
      if (Offsets) Offsets->resize(Marked);
      Reader = std::make_unique<TClassicReader>(Data, Size, Offsets, Page);
      Reader->Run();
    }
  }
  Reader->Write(Output);
  if (Read) *Read = Page;
}

void BinaryToClassic(const uint8_t *Data, size_t Size, TStream *Output,
                     const TClassicHeader *Header) {
  std::string RootClass;
  const TCodePage *Given = GivenFormCodePage();
  std::optional<std::string_view> Charset;
  // Looked up before writing starts, because strings may precede Font.Charset among the
  // properties.
  if (!Given) Charset = BinaryCharset(Data, Size);
  const TCodePage Page = Given ? *Given : Charset ? TCodePage(*Charset) : TCodePage();
  // The body is made before the header, which needs both the root's class name and the body's
  // length.
  std::string Body = TClassicWriter(Data, Size, Page).Description(RootClass);
  if (Header) {
    std::string Name = Header->Name;
    // Only ASCII letters are raised, so TForm1 becomes TFORM1 whatever the locale.
    if (Name.empty()) {
      Name = RootClass;
      for (char &C : Name)
        if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    }
    std::string Head(reinterpret_cast<const char *>(ResourceStart), sizeof ResourceStart);
    Head += Name;
    Head += '\0';
    Head += static_cast<char>(Header->Flags & 0xFF);
    Head += static_cast<char>(Header->Flags >> 8);
    // The count covers the body alone, signature included, which is what ReadHeader compares with
    // the bytes left after this field.
    for (int I = 0; I < 4; ++I) Head += static_cast<char>(Body.size() >> (8 * I));
    Output->WriteBuffer(Head.data(), static_cast<int32_t>(Head.size()));
  }
  Output->WriteBuffer(Body.data(), static_cast<int32_t>(Body.size()));
}

std::string ClassicValue(std::string_view Tokens, const TCodePage &Page) {
  return TClassicWriter(reinterpret_cast<const uint8_t *>(Tokens.data()), Tokens.size(), Page)
      .Value();
}

} // namespace kiv
