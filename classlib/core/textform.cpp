#include <kiv/core/textform.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include <kiv/core/charsets.h>
#include <kiv/core/classicform.h>
#include <kiv/core/formencoding.h>
#include <kiv/core/valuestream.h>

namespace kiv {

namespace {
// Both directions recurse once per level, so this also bounds the stack. The tests are Depth >
// MaxDepth with the outermost level at 0, so level 64 still passes and level 65 is refused.
constexpr int MaxDepth = 64; // nesting of objects and lists a description may have
constexpr std::string_view Bom = "\xEF\xBB\xBF";

bool IsAsciiAlpha(char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}
bool IsDigit(char C) {
  return C >= '0' && C <= '9';
}
// Letters outside ASCII are letters too: any byte of a UTF-8 sequence starts or continues a name.
bool IsIdentStart(char C) {
  return IsAsciiAlpha(C) || C == '_' || static_cast<unsigned char>(C) >= 0x80;
}
bool IsIdentChar(char C) {
  return IsIdentStart(C) || IsDigit(C);
}
int HexDigit(char C) {
  if (IsDigit(C)) return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}
bool StartsWithBom(std::string_view S) {
  return S.substr(0, Bom.size()) == Bom;
}
bool IsBlank(char C) {
  return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}
// The line that the end of Text is on: CR LF, LF and CR alone each end one.
int LastLine(std::string_view Text) {
  int Line = 1;
  for (size_t I = 0; I < Text.size(); ++I)
    if (Text[I] == '\r' || (Text[I] == '\n' && (I == 0 || Text[I - 1] != '\r'))) ++Line;
  return Line;
}

// Reads [B, E) as a floating-point number of type F, correctly rounded once to F's precision and
// independent of the program's locale; false when it is out of F's range. Numbers below the
// normal range (which from_chars reports as out of range) are read by strtod and its kin in the C
// locale, and kept unless they fall to zero.
template <class F> bool ParseFloat(const char *B, const char *E, F &V) {
  std::from_chars_result R = std::from_chars(B, E, V);
  // The number must take up the whole range; a partly read one counts as a failure.
  if (R.ptr != E) return false;
  if (R.ec == std::errc()) return std::isfinite(V);
  if (R.ec != std::errc::result_out_of_range) return false;
  // Made once, on the first number that needs it, and kept for the life of the program.
  static const locale_t C = newlocale(LC_ALL_MASK, "C", nullptr);
  // The strto functions need a terminating zero, which [B, E) does not promise.
  std::string S(B, E);
  F W;
  // Each type has its own function because reading a float by way of a double would round twice.
  if constexpr (std::is_same_v<F, float>)
    W = strtof_l(S.c_str(), nullptr, C);
  else if constexpr (std::is_same_v<F, double>)
    W = strtod_l(S.c_str(), nullptr, C);
  else
    W = strtold_l(S.c_str(), nullptr, C);
  // Overflow comes back as infinity and underflow as zero. A zero written as such never gets here,
  // since from_chars reads it without an error. V is set only on success.
  if (!std::isfinite(W) || W == 0) return false;
  V = W;
  return true;
}

// Reads from the stream's current position until Read returns zero or less.
std::string ReadAll(TStream *Input) {
  std::string Text;
  char Buf[8192];
  for (int32_t N; (N = Input->Read(Buf, sizeof Buf)) > 0;) Text.append(Buf, static_cast<size_t>(N));
  return Text;
}

// The keyword that opens an object, and the filer flags it stands for.
struct TObjectKeyword {
  std::string_view Word;
  uint8_t Flags;
};
// Shared by the parser and TestStreamFormat. TTextParser::ObjectKeyword first tests for the
// initials 'o' and 'i', so a keyword with another initial needs that test widened as well.
constexpr TObjectKeyword ObjectKeywords[] = {
    {"object", 0}, {"inherited", ffInherited}, {"inline", ffInline}};

// ---------------------------------------------------------------------------------------------
// Text to binary.
class TTextParser {
public:
  TTextParser(std::string Text, TStream *Output, TTextLines *Lines)
      : FText(std::move(Text)), FOut(Output), FOutput(Output), FStart(Output->Position()),
        FLines(Lines) {
    // Old editors ended a file with a Ctrl-Z: there, and only there, it ends the text.
    size_t Last = FText.find_last_not_of(" \t\r\n");
    if (Last != std::string::npos && FText[Last] == '\x1A') FText.resize(Last);
  }

  // A description is exactly one root object, with nothing but blanks after its 'end'. Output is
  // written during parsing, so an error can leave part of a description in it.
  void Run() {
    FOut.WriteSignature();
    ParseObject(0);
    SkipBlanks();
    if (FPos < FText.size()) Error("text after the final 'end': " + Found());
  }

private:
  // Control characters in what a message quotes are shown escaped: raw, they would cut it short
  // or act on a terminal.
  [[noreturn]] void Error(std::string_view What) const {
    throw EReadError(Format("Invalid form description at line %s: %s",
                            {std::to_string(FLine), EscapeControls(What)}));
  }

  void SkipBlanks() {
    for (; FPos < FText.size(); ++FPos) {
      char C = FText[FPos];
      if (C == '\r' || (C == '\n' && (FPos == 0 || FText[FPos - 1] != '\r')))
        ++FLine;
      else if (C != ' ' && C != '\t' && C != '\n')
        break;
    }
  }
  char Peek() {
    SkipBlanks();
    return FPos < FText.size() ? FText[FPos] : '\0';
  }
  bool AtEnd() {
    SkipBlanks();
    return FPos >= FText.size();
  }
  // What stands at the current place, for a message.
  std::string Found() {
    if (AtEnd()) return "found the end of the text";
    // A word, or one character; whole characters either way.
    size_t End = FPos;
    char32_t C;
    do {
      if (!NextCodePoint(FText, End, C)) ++End;
    } while (IsIdentChar(FText[FPos]) && End < FText.size() && End - FPos < 40 &&
             IsIdentChar(FText[End]));
    return "found '" + FText.substr(FPos, End - FPos) + "'";
  }
  void Expect(char C, std::string_view Where) {
    if (Peek() != C)
      Error(Format("'%s' expected %s, %s", {std::string_view(&C, 1), Where, Found()}));
    ++FPos;
  }
  // An identifier, with dots when Dotted (a property path such as Font.Height).
  std::string Ident(std::string_view What, bool Dotted = false) {
    SkipBlanks();
    if (FPos >= FText.size() || !IsIdentStart(FText[FPos]))
      Error(Format("%s expected, %s", {What, Found()}));
    size_t Start = FPos;
    while (FPos < FText.size() &&
           (IsIdentChar(FText[FPos]) || (Dotted && FText[FPos] == '.' && FPos + 1 < FText.size() &&
                                         IsIdentStart(FText[FPos + 1]))))
      ++FPos;
    if (FPos - Start > 255) Error(Format("%s longer than 255 bytes", {What}));
    return FText.substr(Start, FPos - Start);
  }
  // The keyword Word at the current place; a property that happens to share its name (one
  // followed by '=' or '.') is not it.
  bool IsKeyword(std::string_view Word) {
    SkipBlanks();
    if (FText.size() - FPos < Word.size() ||
        !SameText(std::string_view(FText).substr(FPos, Word.size()), Word))
      return false;
    size_t After = FPos + Word.size();
    if (After < FText.size() && IsIdentChar(FText[After])) return false;
    while (After < FText.size() && (FText[After] == ' ' || FText[After] == '\t')) ++After;
    return After >= FText.size() || (FText[After] != '=' && FText[After] != '.');
  }
  const TObjectKeyword *ObjectKeyword() {
    // Most lines start a property: only an 'o' or an 'i' can start a keyword here.
    char C = static_cast<char>(Peek() | 0x20);
    if (C != 'o' && C != 'i') return nullptr;
    for (const TObjectKeyword &K : ObjectKeywords)
      if (IsKeyword(K.Word)) return &K;
    return nullptr;
  }

  // Writes the prefix, class name, name, properties, an end mark, child objects and a second end
  // mark. Properties must come before the first child: once a child has been read, only another
  // object or 'end' is accepted.
  void ParseObject(int Depth) {
    if (Depth > MaxDepth) Error("objects nested too deeply");
    const TObjectKeyword *K = ObjectKeyword();
    if (!K) Error("'object', 'inherited' or 'inline' expected, " + Found());
    // Taken before the prefix is written and with the blanks already skipped, so the mark holds
    // the prefix's offset in the binary and the keyword's place in the text.
    size_t Marked = Mark(FLine);
    FPos += K->Word.size();
    // Whether the first identifier is the name or the class is known only once a ':' does or does
    // not follow. The binary has the class first, so both are collected before either is written.
    std::string Name, ClassName = Ident("a name or a class name");
    if (Peek() == ':') {
      ++FPos;
      Name = std::move(ClassName);
      ClassName = Ident("the class name of " + Name);
    }
    if (ClassName.size() > 254) Error("class name " + ClassName + " longer than 254 bytes");
    uint8_t Flags = K->Flags;
    int32_t Position = 0;
    if (Peek() == '[') {
      ++FPos;
      // The flag tells a reader of the binary that a position was given; without it Position stays
      // 0.
      Flags |= ffChildPos;
      Position = ParseInt32("the position of " + ObjectName(Name, ClassName));
      Expect(']', "after the position of " + ObjectName(Name, ClassName));
    }
    FOut.WriteObjectPrefix(Flags, Position);
    FOut.WriteShortStr(ClassName);
    FOut.WriteShortStr(Name);
    while (!ObjectKeyword() && !IsKeyword("end")) {
      if (AtEnd()) Error("'end' of " + ObjectName(Name, ClassName) + " expected, " + Found());
      ParseProperty(Depth);
    }
    // Closes the property list, even an empty one. The WriteEnd at the bottom closes the list of
    // children, so an object with neither still gets two end marks.
    FOut.WriteEnd();
    while (ObjectKeyword()) ParseObject(Depth + 1);
    if (!IsKeyword("end"))
      Error("'end' of " + ObjectName(Name, ClassName) + " expected, " + Found());
    FPos += 3;
    SpanEnds(Marked);
    FOut.WriteEnd();
  }
  static std::string ObjectName(const std::string &Name, const std::string &ClassName) {
    return Name.empty() ? "the " + ClassName : Name;
  }

  void ParseProperty(int Depth) {
    // Blanks go first so that the mark gets the line and place of the name, not those of the
    // blanks before it.
    SkipBlanks();
    size_t Marked = Mark(FLine);
    std::string Prop = Ident("a property name", true);
    Expect('=', "after " + Prop);
    FOut.WriteShortStr(Prop);
    ParseValue(Depth, Prop);
    SpanEnds(Marked);
  }

  // Chooses the kind of value by its first character. Lists and collections call back into this
  // method, directly or through ParseProperty, with Depth one higher; the count continues from the
  // depth of the object that holds the property.
  void ParseValue(int Depth, const std::string &Prop) {
    char C = Peek();
    if (C == '\'' || C == '#') return FOut.WriteText(ParseString(Prop));
    if (C == '-' || IsDigit(C) || C == '$') return ParseNumber(Prop);
    if (C == '(') {
      if (Depth > MaxDepth) Error("lists nested too deeply");
      ++FPos;
      // Elements follow one another with no count, and a vaNull marks the end, which is why a list
      // cannot hold a vaNull as an element.
      FOut.WriteValue(TValueType::vaList);
      while (Peek() != ')') {
        if (AtEnd()) Error("')' expected to close the list of " + Prop + ", " + Found());
        ParseValue(Depth + 1, Prop);
      }
      ++FPos;
      FOut.WriteValue(TValueType::vaNull);
      return;
    }
    if (C == '[') {
      ++FPos;
      FOut.WriteValue(TValueType::vaSet);
      if (Peek() != ']') {
        FOut.WriteShortStr(Ident("a set element of " + Prop));
        // After a comma an element is required, so [A,] is an error while [] is an empty set.
        while (Peek() == ',') {
          ++FPos;
          FOut.WriteShortStr(Ident("a set element of " + Prop));
        }
      }
      Expect(']', "to close the set of " + Prop);
      FOut.WriteEnd();
      return;
    }
    if (C == '{') return FOut.WriteBinary(ParseBinary(Prop));
    if (C == '<') return ParseCollection(Depth, Prop);
    if (IsIdentStart(C)) {
      std::string Word = Ident("a value", true);
      // True and False in any case become Booleans. The writer therefore refuses an identifier
      // spelled that way, as it would change its kind on the way back.
      if (SameText(Word, "True"))
        FOut.WriteBool(true);
      else if (SameText(Word, "False"))
        FOut.WriteBool(false);
      else
        FOut.WriteIdent(Word);
      return;
    }
    Error("a value of " + Prop + " expected, " + Found());
  }

  // < item ... end item ... end >, each item optionally with its position: item [N].
  void ParseCollection(int Depth, const std::string &Prop) {
    if (Depth > MaxDepth) Error("lists nested too deeply");
    ++FPos;
    FOut.WriteValue(TValueType::vaCollection);
    while (Peek() != '>') {
      if (!IsKeyword("item"))
        Error("'item' or '>' expected in the collection " + Prop + ", " + Found());
      FPos += 4;
      if (Peek() == '[') {
        ++FPos;
        // The position goes out as an ordinary integer ahead of the item's vaList; the writer
        // recognises it by finding a vaInt there.
        FOut.WriteInt(ParseInt32("the position of an item of " + Prop));
        Expect(']', "after the position of an item of " + Prop);
      }
      FOut.WriteValue(TValueType::vaList);
      while (!IsKeyword("end")) {
        if (AtEnd()) Error("'end' of an item of " + Prop + " expected, " + Found());
        ParseProperty(Depth + 1);
      }
      FPos += 3;
      FOut.WriteEnd();
    }
    ++FPos;
    FOut.WriteValue(TValueType::vaNull);
  }

  // A decimal or $hex integer that must fit 32 bits (object and item positions).
  int32_t ParseInt32(const std::string &What) {
    // Peek skips the blanks, and the test makes sure a number starts here, as ParseIntegerDigits
    // looks straight at FText[FPos].
    char C = Peek();
    if (C != '-' && C != '$' && !IsDigit(C)) Error(What + " expected, " + Found());
    bool Negative = false;
    int64_t V = ParseIntegerDigits(Negative);
    // $FFFFFFFF is 4294967295 here and is refused; it does not turn into -1.
    if (V < INT32_MIN || V > INT32_MAX) Error("integer out of range in " + What);
    return static_cast<int32_t>(V);
  }

  // The digits of an integer, decimal or after '$' hexadecimal, with an optional '-': its value,
  // whatever the base (a hex number is never taken as a bit pattern).
  int64_t ParseIntegerDigits(bool &Negative) {
    Negative = FText[FPos] == '-';
    if (Negative) ++FPos;
    int Base = 10;
    if (FPos < FText.size() && FText[FPos] == '$') {
      Base = 16;
      ++FPos;
    }
    uint64_t Value = 0;
    size_t Start = FPos;
    for (int D; FPos < FText.size() && (D = HexDigit(FText[FPos])) >= 0 && D < Base; ++FPos) {
      // This test keeps the multiplication from wrapping, the one after it catches the last digit.
      // In decimal the bound is 922337203685477580: with that value and a digit 9 the result is
      // 9223372036854775809, one above 2^63, and the second test refuses it.
      if (Value > (uint64_t{1} << 63) / Base) Error("integer out of range");
      Value = Value * Base + static_cast<uint64_t>(D);
      if (Value > (uint64_t{1} << 63)) Error("integer out of range");
    }
    if (FPos == Start) Error("digits expected");
    // A magnitude of 2^63 is allowed only with a minus sign, as the lowest int64_t. Negating in
    // unsigned arithmetic keeps that case from overflowing.
    if (!Negative && Value > uint64_t{INT64_MAX}) Error("integer out of range");
    return Negative ? static_cast<int64_t>(0 - Value) : static_cast<int64_t>(Value);
  }

  // An integer, or a floating-point number: digits with a fraction or an exponent (0.01, 1e3,
  // 12.000000000000000000), or any number with the suffix s (single), c (currency) or d (date).
  void ParseNumber(const std::string &Prop) {
    // Finds out the kind of number first and converts afterwards. Decimal digits are only scanned
    // here, with no range check, because a long run of them may turn out to belong to a float.
    size_t Start = FPos;
    bool Negative = false;
    bool Hex = FText.compare(FPos, 1, "$") == 0 || FText.compare(FPos, 2, "-$") == 0;
    int64_t Int = 0;
    bool Float = false;
    if (Hex) {
      Int = ParseIntegerDigits(Negative);
    } else {
      // The digits first: a float's whole part may be larger than any integer.
      if (FText[FPos] == '-') ++FPos;
      size_t First = FPos;
      while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
      if (FPos == First) Error("digits expected");
      // The point counts only with a digit after it. "1." leaves the point unread, and the test
      // for a malformed number below reports it.
      if (FPos + 1 < FText.size() && FText[FPos] == '.' && IsDigit(FText[FPos + 1])) {
        Float = true;
        for (++FPos; FPos < FText.size() && IsDigit(FText[FPos]);) ++FPos;
      }
      if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
        size_t E = FPos + 1;
        if (E < FText.size() && (FText[E] == '+' || FText[E] == '-')) ++E;
        // An 'e' without digits, as in "1e+", is likewise left in place for the test below.
        if (E < FText.size() && IsDigit(FText[E])) {
          Float = true;
          for (FPos = E; FPos < FText.size() && IsDigit(FText[FPos]);) ++FPos;
        }
      }
    }
    std::string Digits = FText.substr(Start, FPos - Start);
    char Suffix = 0;
    // Hex numbers take no suffix, since C and D are digits there: $5C is 92. A suffix must also
    // end the word, so 5s is a single but 5sec is malformed.
    if (!Hex && FPos < FText.size() && std::strchr("sScCdD", FText[FPos]) &&
        (FPos + 1 >= FText.size() || !IsIdentChar(FText[FPos + 1])))
      Suffix = static_cast<char>(FText[FPos++] | 0x20);
    if (FPos < FText.size() && (IsIdentChar(FText[FPos]) || FText[FPos] == '.')) {
      size_t End = FPos;
      while (End < FText.size() && End - Start < 40 &&
             (IsIdentChar(FText[End]) || FText[End] == '.'))
        ++End;
      Error("a malformed number in " + Prop + ": " + FText.substr(Start, End - Start));
    }
    if (!Float && !Suffix) {
      // A decimal integer is read a second time from its start, now with the range check, and FPos
      // is then put back behind it.
      if (!Hex) {
        size_t End = FPos;
        FPos = Start;
        Int = ParseIntegerDigits(Negative);
        FPos = End;
      }
      return FOut.WriteInteger(Int);
    }
    const char *B = Digits.data(), *E = Digits.data() + Digits.size();
    // The type of V selects the precision, so the digits are rounded once, to the type that is
    // stored: 0.1s is read directly as a float.
    auto Parse = [&](auto &V) {
      if (!ParseFloat(B, E, V))
        Error("floating-point number out of range in " + Prop + ": " + Digits);
    };
    switch (Suffix) {
    case 's': {
      float V = 0;
      Parse(V);
      return FOut.WriteSingle(V);
    }
    case 'd': {
      double V = 0;
      Parse(V);
      return FOut.WriteDate(V);
    }
    case 'c': {
      int64_t Units = 0;
      if (!ParseCurrency(Digits, Units)) {
        // With an exponent: through the widest float, rounded to ten-thousandths.
        long double V = 0;
        Parse(V);
        long double R = std::round(V * 10000.0L);
        // The limit lies just under 2^63, about 9.223e18, so the conversion to int64_t is defined.
        // Written as a negated '<', the test also refuses an infinity from the multiplication. For
        // 1e3c, R is 10000000.
        if (!(std::fabs(R) < 9.2e18L)) Error("currency out of range in " + Prop + ": " + Digits);
        Units = static_cast<int64_t>(R);
      }
      return FOut.WriteCurrency(Units);
    }
    default: {
      long double V = 0;
      Parse(V);
      return FOut.WriteExtended(V);
    }
    }
  }

  // A plain decimal (digits, a point, digits) in ten-thousandths, exactly, a fifth decimal and
  // beyond rounding half away from zero; false for one with an exponent.
  bool ParseCurrency(const std::string &Digits, int64_t &Units) {
    // Works on the digits as text, with no floating point. For -12.34567 the whole part is 12 and
    // the fraction 34567; its fifth digit, 7, sets Up, the fraction is cut to 3456, V becomes
    // 123456 and then 123457, and Units is -123457.
    if (Digits.find_first_of("eE") != std::string::npos) return false;
    bool Negative = Digits[0] == '-';
    size_t Point = Digits.find('.');
    std::string Whole =
        Digits.substr(Negative, Point == std::string::npos ? std::string::npos : Point - Negative);
    std::string Fraction = Point == std::string::npos ? "" : Digits.substr(Point + 1);
    // Must be read before resize cuts the fraction to four digits. A shorter fraction is padded
    // instead: 5 becomes 5000.
    bool Up = Fraction.size() > 4 && Fraction[4] >= '5';
    Fraction.resize(4, '0');
    const uint64_t Max = uint64_t{INT64_MAX} + Negative; // the magnitude of INT64_MIN too
    uint64_t V = 0;
    for (char C : Whole + Fraction) {
      auto D = static_cast<uint64_t>(C - '0');
      // The same as asking whether V * 10 + D would exceed Max, but without computing a product
      // that could wrap.
      if (V > (Max - D) / 10) Error("currency out of range: " + Digits);
      V = V * 10 + D;
    }
    if (Up && V == Max) Error("currency out of range: " + Digits);
    V += Up;
    Units = Negative ? static_cast<int64_t>(0 - V) : static_cast<int64_t>(V);
    return true;
  }

  // Quoted pieces and #N character codes (UTF-16 code units: a surrogate pair makes one
  // character), joined directly or with '+'.
  std::string ParseString(const std::string &Prop) {
    std::string S;
    // Lives outside the loop, so the two halves of a pair may stand on either side of a '+'. Flush
    // writes a half that found no partner by itself.
    char32_t High = 0; // a high surrogate waiting for its low half
    auto Flush = [&] {
      if (High) AppendUtf8(S, High);
      High = 0;
    };
    for (;;) {
      char C = Peek();
      if (C == '\'') {
        Flush();
        ++FPos;
        for (;;) {
          // A quoted piece must end on its own line. That also keeps FLine right, as this loop
          // does not go through SkipBlanks.
          if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r')
            Error("unterminated string in " + Prop);
          char Q = FText[FPos++];
          if (Q == '\'') {
            // Two quotes in a row are one quote in the text, so two quoted pieces can be joined
            // only with '+'.
            if (FPos < FText.size() && FText[FPos] == '\'') {
              S += '\'';
              ++FPos;
              continue;
            }
            break;
          }
          S += Q;
        }
      } else if (C == '#') {
        ++FPos;
        bool HexCode = FPos < FText.size() && FText[FPos] == '$';
        if (HexCode) ++FPos;
        int Base = HexCode ? 16 : 10;
        if (FPos >= FText.size() || HexDigit(FText[FPos]) < 0 || HexDigit(FText[FPos]) >= Base)
          Error("character code expected after # in " + Prop);
        uint32_t Code = 0;
        for (int D; FPos < FText.size() && (D = HexDigit(FText[FPos])) >= 0 && D < Base; ++FPos) {
          Code = Code * static_cast<uint32_t>(Base) + static_cast<uint32_t>(D);
          // Checked after each digit, so Code stays far below what 32 bits hold however many
          // digits follow.
          if (Code > 0x10FFFF) Error("character code above #1114111 in " + Prop);
        }
        if (Code >= 0xDC00 && Code <= 0xDFFF && High) {
          // For #55357#56832, that is 0xD83D and 0xDE00, this gives 0x10000 + 0xF400 + 0x200 =
          // 0x1F600.
          AppendUtf8(S, 0x10000 + ((High - 0xD800) << 10) + (Code - 0xDC00));
          High = 0;
        } else {
          Flush();
          if (Code >= 0xD800 && Code <= 0xDBFF)
            High = Code;
          else
            AppendUtf8(S, Code);
        }
      } else {
        break;
      }
      // Pieces follow one another directly, or across a '+' and line breaks.
      if (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) continue;
      // Blanks without a '+' end the string: in a list, 'A' 'B' are two elements, while 'A'#66 is
      // one. Peek may have moved FPos over blanks and line breaks by now, which is why SpanEnds
      // trims them.
      if (Peek() == '+') {
        ++FPos;
        char N = Peek();
        if (N != '\'' && N != '#') Error("string expected after '+' in " + Prop + ", " + Found());
        continue;
      }
      break;
    }
    Flush();
    return S;
  }

  std::vector<uint8_t> ParseBinary(const std::string &Prop) {
    ++FPos;
    std::vector<uint8_t> Bytes;
    if (size_t Close = FText.find('}', FPos); Close != std::string::npos)
      Bytes.reserve((Close - FPos) / 2);
    int High = -1;
    while (Peek() != '}') {
      // A run of digits at a time, a line of them in a block of thousands of bytes.
      size_t Run = FPos;
      for (int D; FPos < FText.size() && (D = HexDigit(FText[FPos])) >= 0; ++FPos) {
        if (High < 0)
          High = D;
        else {
          Bytes.push_back(static_cast<uint8_t>(High << 4 | D));
          High = -1;
        }
      }
      // Digits that run on into a letter are a word: a name when it begins with a letter (the
      // 'end' after a missing '}', say), else digits gone wrong.
      const bool Word = FPos < FText.size() && IsIdentChar(FText[FPos]);
      if (FPos >= FText.size() || (Word && IsIdentStart(FText[Run]))) {
        if (Word) FPos = Run;
        Error("'}' expected to close the binary value of " + Prop + ", " + Found());
      }
      if (Word || FPos == Run)
        Error("hex digit or '}' expected in the binary value of " + Prop + ", " + Found());
    }
    if (High >= 0) Error("odd number of hex digits in the binary value of " + Prop);
    ++FPos;
    return Bytes;
  }

  // Notes that what is written next begins on Line, at the current place of the text; the
  // index of the mark, for SpanEnds.
  size_t Mark(int Line) {
    if (!FLines) return 0;
    FLines->Marks.emplace_back(static_cast<size_t>(FOutput->Position() - FStart), Line);
    FLines->Spans.emplace_back(FPos, FPos);
    return FLines->Spans.size() - 1;
  }
  // Notes that what mark Marked began ends at the current place, before any blanks that
  // looking for more of a value skipped.
  void SpanEnds(size_t Marked) {
    if (!FLines) return;
    size_t End = FPos;
    while (End > FLines->Spans[Marked].first && IsBlank(FText[End - 1])) --End;
    FLines->Spans[Marked].second = End;
  }

  std::string FText;
  TValueWriter FOut;
  TStream *FOutput;
  int64_t FStart;
  TTextLines *FLines;
  size_t FPos = 0;
  int FLine = 1;
};

// ---------------------------------------------------------------------------------------------
// Binary to text.
class TTextWriter {
public:
  TTextWriter(const uint8_t *Data, size_t Size, TStream *Output, const TOffsetMap *Offsets)
      : FIn(Data, Size), FOut(Output) {
    FIn.MapOffsets(Offsets);
  }

  // Reads one root object and refuses data after it. The last Flush writes what WriteObject still
  // holds in the buffer.
  void Run() {
    FIn.ReadSignature();
    WriteObject(0);
    if (!FIn.AtEnd()) FIn.Error("data after the end of the description");
    Flush();
  }

private:
  void Put(std::string_view S) { FText += S; }
  void Indent(int Level) { FText.append(static_cast<size_t>(Level) * 2, ' '); }
  void Flush() {
    FOut->WriteBuffer(FText.data(), static_cast<int32_t>(FText.size()));
    FText.clear();
  }

  void WriteObject(int Depth) {
    if (Depth > MaxDepth) FIn.Error("objects nested too deeply");
    int32_t Position;
    uint8_t Flags = FIn.ReadObjectPrefix(Position);
    // The text has room for one keyword only, so this combination could not be written down.
    if ((Flags & ffInline) && (Flags & ffInherited))
      FIn.Error("an object both inherited and inline");
    // The binary has the class name first and the text has it last, so both are read before either
    // is put out.
    std::string_view ClassName = FIn.ReadShortStr();
    std::string_view Name = FIn.ReadShortStr();
    CheckIdent(ClassName, false);
    Indent(Depth);
    Put(Flags & ffInline ? "inline " : Flags & ffInherited ? "inherited " : "object ");
    if (!Name.empty()) {
      CheckIdent(Name, false);
      Put(Name);
      Put(": ");
    }
    Put(ClassName);
    if (Flags & ffChildPos) {
      Put(" [");
      Put(std::to_string(Position));
      Put("]");
    }
    Put("\n");
    // Reads up to and including the end mark of the properties; what follows, up to the next end
    // mark, is child objects.
    WriteProperties(Depth + 1, 0);
    while (!FIn.NextIsEnd()) WriteObject(Depth + 1);
    FIn.ReadEnd();
    Indent(Depth);
    Put("end\n");
    // Tested after each object, so the buffer does not grow to the size of the whole description.
    if (FText.size() > 65536) Flush();
  }

  // Serves objects and collection items alike and consumes the end mark that closes them.
  void WriteProperties(int Level, int ListDepth) {
    while (!FIn.NextIsEnd()) {
      std::string_view Prop = FIn.ReadShortStr();
      CheckIdent(Prop, true);
      Indent(Level);
      Put(Prop);
      Put(" = ");
      WriteValue(Level, ListDepth);
      Put("\n");
    }
    FIn.ReadEnd();
  }

  // Names must read back as the same names.
  void CheckIdent(std::string_view S, bool Dotted) {
    bool Ok = !S.empty() && IsIdentStart(S[0]) && IsUtf8(S);
    for (size_t I = 0; Ok && I < S.size(); ++I)
      Ok = IsIdentChar(S[I]) ||
           (Dotted && S[I] == '.' && I + 1 < S.size() && IsIdentStart(S[I + 1]));
    if (!Ok) FIn.Error("a name that is not an identifier");
  }

  // Level is only the indentation; ListDepth counts the lists and collections around the value and
  // starts at 0 for each object.
  void WriteValue(int Level, int ListDepth) {
    TValueType T = FIn.ReadValue();
    switch (T) {
    case TValueType::vaNull: FIn.Error("value expected");
    case TValueType::vaList:
      if (ListDepth > MaxDepth) FIn.Error("lists nested too deeply");
      Put("(");
      while (FIn.NextValue() != TValueType::vaNull) {
        // The line break is more than layout: without a blank between them, the strings 'A' and
        // 'B' would read back as one string with a quote in it.
        Put("\n");
        Indent(Level + 1);
        WriteValue(Level + 1, ListDepth + 1);
      }
      FIn.ReadValue();
      Put(")");
      break;
    case TValueType::vaCollection:
      if (ListDepth > MaxDepth) FIn.Error("lists nested too deeply");
      Put("<");
      while (FIn.NextValue() != TValueType::vaNull) {
        Put("\n");
        Indent(Level + 1);
        Put("item");
        // An item's position, if it has one, is a vaInt standing before the vaList that opens the
        // item.
        if (FIn.NextValue() == TValueType::vaInt) {
          FIn.ReadValue();
          Put(" [");
          Put(std::to_string(FIn.ReadIntData()));
          Put("]");
        }
        if (FIn.ReadValue() != TValueType::vaList) FIn.Error("collection item expected");
        Put("\n");
        WriteProperties(Level + 2, ListDepth + 1);
        Indent(Level + 1);
        Put("end");
      }
      FIn.ReadValue();
      Put(">");
      break;
    case TValueType::vaInt: Put(std::to_string(FIn.ReadIntData())); break;
    case TValueType::vaInt64: Put(std::to_string(FIn.ReadInt64Data())); break;
    case TValueType::vaString:
    case TValueType::vaUTF8String: WriteString(FIn.ReadTextData(T), Level); break;
    case TValueType::vaIdent: {
      std::string_view Id = FIn.ReadShortStr();
      CheckIdent(Id, true);
      if (SameText(Id, "True") || SameText(Id, "False"))
        FIn.Error("an identifier that reads as a Boolean");
      Put(Id);
      break;
    }
    case TValueType::vaFalse: Put("False"); break;
    case TValueType::vaTrue: Put("True"); break;
    case TValueType::vaBinary: WriteBinary(FIn.ReadBinaryData(), Level); break;
    case TValueType::vaSet: {
      Put("[");
      bool First = true;
      while (!FIn.NextIsEnd()) {
        std::string_view Id = FIn.ReadShortStr();
        CheckIdent(Id, false);
        if (!First) Put(", ");
        Put(Id);
        First = false;
      }
      FIn.ReadEnd();
      Put("]");
      break;
    }
    case TValueType::vaExtended: WriteFloat(FIn.ReadExtendedData(), 0); break;
    case TValueType::vaSingle: WriteFloat(FIn.ReadSingleData(), 's'); break;
    case TValueType::vaDate: WriteFloat(FIn.ReadDateData(), 'd'); break;
    case TValueType::vaCurrency: WriteCurrency(FIn.ReadInt64Data()); break;
    }
  }

  // The shortest digits that read back as the same number in the precision it is stored in, so
  // that text and binary convert into one another without changing it; a number without a
  // suffix keeps a fraction or an exponent, or it would read back as an integer.
  template <class F> void WriteFloat(F Value, char Suffix) {
    char Buf[64];
    // Without a format argument, to_chars gives the shortest digits for the type of Value. The
    // single nearest to 0.1 gives 0.1; widened to a double first, it would give
    // 0.10000000149011612.
    std::to_chars_result R = std::to_chars(Buf, Buf + sizeof Buf, Value);
    std::string_view S(Buf, static_cast<size_t>(R.ptr - Buf));
    Put(S);
    if (Suffix)
      Put(std::string_view(&Suffix, 1));
    else if (S.find_first_of(".e") == std::string_view::npos)
      Put(".0");
  }

  void WriteCurrency(int64_t Units) {
    // Negated in unsigned arithmetic, so the lowest int64_t has a magnitude too. For -123400 units
    // A is 123400, the fraction 3400 loses its zeros, and the result is -12.34c.
    uint64_t A = Units < 0 ? 0 - static_cast<uint64_t>(Units) : static_cast<uint64_t>(Units);
    std::string Fraction = std::to_string(A % 10000);
    // Puts back the leading zeros that to_string drops: 5 units give 0005 and so 0.0005c.
    Fraction.insert(0, 4 - Fraction.size(), '0');
    while (!Fraction.empty() && Fraction.back() == '0') Fraction.pop_back();
    if (Units < 0) Put("-");
    Put(std::to_string(A / 10000));
    if (!Fraction.empty()) {
      Put(".");
      Put(Fraction);
    }
    Put("c");
  }

  // Printable ASCII in quotes, every other character as #N per UTF-16 code unit. Long strings
  // are broken after each line break and every 64 characters, so that help texts read as text
  // and diff line by line.
  void WriteString(std::string_view Utf8, int Level) {
    // The loop below would put out nothing at all for an empty string, leaving the property
    // without a value.
    if (Utf8.empty()) return Put("''");
    std::vector<char16_t> Units;
    Units.reserve(Utf8.size());
    size_t Pos = 0;
    for (char32_t C; NextCodePoint(Utf8, Pos, C, true);) {
      if (C < 0x10000) {
        Units.push_back(static_cast<char16_t>(C));
      } else {
        // The reverse of what ParseString does: 0x1F600 gives 0xD83D and 0xDE00.
        Units.push_back(static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10)));
        Units.push_back(static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF)));
      }
    }
    bool Quoted = false;
    size_t LineLen = 0;
    for (size_t I = 0; I < Units.size(); ++I) {
      char16_t C = Units[I];
      bool Plain = C >= 32 && C < 127;
      // Quoted tells whether a quote is open. The same character opens and closes, so one Put on
      // each change between plain and coded characters is enough.
      if (Plain != Quoted) {
        Put("'");
        Quoted = Plain;
      }
      if (Plain) {
        char Ch = static_cast<char>(C);
        Put(Ch == '\'' ? "''" : std::string_view(&Ch, 1));
      } else {
        Put("#");
        Put(std::to_string(C));
      }
      // Counts UTF-16 units of the value, not characters put out, so a line of #N codes is longer
      // than 64 columns.
      ++LineLen;
      bool LineBreak = C == '\n' && I > 0 && Units[I - 1] == '\r';
      // A surrogate pair stays on one line.
      bool PairGoesOn = C >= 0xD800 && C <= 0xDBFF && I + 1 < Units.size() &&
                        Units[I + 1] >= 0xDC00 && Units[I + 1] <= 0xDFFF;
      // Nothing is broken after the last unit, as a '+' needs a piece after it. The test is >= 64
      // because a pair held together may carry the count to 65.
      if (I + 1 < Units.size() && (LineBreak || LineLen >= 64) && !PairGoesOn) {
        if (Quoted) Put("'");
        Quoted = false;
        // Without the '+' the next line would be read as a new value.
        Put(" +\n");
        Indent(Level + 1);
        LineLen = 0;
      }
    }
    if (Quoted) Put("'");
  }

  void WriteBinary(std::span<const uint8_t> Data, int Level) {
    static const char Hex[] = "0123456789ABCDEF";
    Put("{");
    for (size_t I = 0; I < Data.size(); ++I) {
      // 32 bytes, or 64 digits, to a line. Empty data gives {}, which ParseBinary reads as no
      // bytes.
      if (I % 32 == 0) {
        Put("\n");
        Indent(Level + 1);
      }
      char Pair[2] = {Hex[Data[I] >> 4], Hex[Data[I] & 15]};
      Put({Pair, 2});
    }
    Put("}");
  }

  TValueReader FIn;
  TStream *FOut;
  std::string FText;
};
} // namespace

TStreamOriginalFormat TestStreamFormat(const uint8_t *Data, size_t Size) {
  if (Size >= sizeof FormSignature && std::memcmp(Data, FormSignature, sizeof FormSignature) == 0)
    return TStreamOriginalFormat::sofBinary;
  if (IsClassicForm(Data, Size)) return TStreamOriginalFormat::sofClassic;
  std::string_view S(reinterpret_cast<const char *>(Data), Size);
  std::string Head; // of a UTF-16 text: its first characters, any outside ASCII as 0x80
  if (TTextFormEncoding E = TextFormEncoding(S);
      E == TTextFormEncoding::Utf16LE || E == TTextFormEncoding::Utf16BE) {
    for (size_t I = 2; I + 1 < S.size() && Head.size() < 64; I += 2) {
      auto A = static_cast<uint8_t>(S[I]), B = static_cast<uint8_t>(S[I + 1]);
      unsigned Unit = E == TTextFormEncoding::Utf16BE ? A << 8 | B : B << 8 | A;
      Head += static_cast<char>(Unit < 0x80 ? Unit : 0x80);
    }
    S = Head;
  } else if (StartsWithBom(S)) {
    S.remove_prefix(Bom.size());
  }
  size_t I = 0;
  while (I < S.size() && IsBlank(S[I])) ++I;
  for (const TObjectKeyword &K : ObjectKeywords) {
    std::string_view Word = S.substr(I, K.Word.size());
    if (SameText(Word, K.Word) && (I + Word.size() >= S.size() || !IsIdentChar(S[I + Word.size()])))
      return TStreamOriginalFormat::sofText;
  }
  return TStreamOriginalFormat::sofUnknown;
}

TStreamOriginalFormat TestStreamFormat(TStream *Stream) {
  int64_t Pos = Stream->Position();
  uint8_t Head[128]; // a keyword after some blanks, in UTF-16 too
  int32_t N = Stream->Read(Head, sizeof Head);
  Stream->SetPosition(Pos);
  return TestStreamFormat(Head, static_cast<size_t>(N < 0 ? 0 : N));
}

TTextFormEncoding TextFormEncoding(std::string_view Bytes) {
  if (Bytes.starts_with("\xFF\xFE")) return TTextFormEncoding::Utf16LE;
  if (Bytes.starts_with("\xFE\xFF")) return TTextFormEncoding::Utf16BE;
  bool Marked = StartsWithBom(Bytes);
  if (!IsUtf8(Bytes.substr(Marked ? Bom.size() : 0))) return TTextFormEncoding::CodePage;
  if (Marked) return TTextFormEncoding::Utf8Bom;
  // A code page named for the process is taken at its word, unless a mark says otherwise.
  return GivenFormCodePage() ? TTextFormEncoding::CodePage : TTextFormEncoding::Utf8;
}

TCodePage TextFormCodePage(std::string_view Bytes) {
  if (const TCodePage *Given = GivenFormCodePage()) return *Given;
  if (auto Name = TextFormCharsetCodePage(Bytes)) return TCodePage(*Name);
  return TCodePage();
}

std::string TextFormToUtf8(std::string Text) {
  switch (TTextFormEncoding E = TextFormEncoding(Text)) {
  case TTextFormEncoding::Utf8: return Text;
  case TTextFormEncoding::Utf8Bom: Text.erase(0, Bom.size()); return Text;
  case TTextFormEncoding::CodePage: {
    const size_t Start = StartsWithBom(Text) ? Bom.size() : 0;
    std::string_view Body = std::string_view(Text).substr(Start);
    // The byte by its place in the file and its value.
    auto Fail = [&](size_t At, const std::string &What) {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "0x%02X", static_cast<uint8_t>(Body[At]));
      throw EReadError(Format("Invalid form description at line %s: byte %s (%s) %s",
                              {std::to_string(LastLine(Body.substr(0, At))),
                               std::to_string(Start + At + 1), Hex, What}));
    };
    if (!GivenFormCodePage())
      if (std::optional<size_t> At = DamagedUtf8At(Body))
        Fail(*At, "is not UTF-8, in a description that is UTF-8 elsewhere");
    const TCodePage Page = TextFormCodePage(Text);
    std::string Utf8;
    size_t BadAt = 0;
    if (!Page.ToUtf8(Body, Utf8, &BadAt)) Fail(BadAt, "has no character in " + Page.Name());
    return Utf8;
  }
  case TTextFormEncoding::Utf16LE:
  case TTextFormEncoding::Utf16BE: {
    std::string_view Units = std::string_view(Text).substr(2);
    const bool BigEndian = E == TTextFormEncoding::Utf16BE;
    std::string Utf8;
    size_t BadAt = 0;
    if (Utf16ToUtf8(Units, BigEndian, Utf8, &BadAt)) return Utf8;
    // The line is counted in the good part before the fault.
    Utf16ToUtf8(Units.substr(0, BadAt), BigEndian, Utf8);
    const std::string Line = std::to_string(LastLine(Utf8));
    if (Units.size() % 2 && BadAt + 1 == Units.size())
      throw EReadError(Format("Invalid form description at line %s: a UTF-16 text description "
                              "with an odd number of bytes (%s)",
                              {Line, std::to_string(Text.size())}));
    throw EReadError(Format("Invalid form description at line %s: a UTF-16 text description "
                            "with a lone surrogate at byte %s",
                            {Line, std::to_string(BadAt + 2)}));
  }
  }
  return Text;
}

int TTextLines::LineAt(size_t Offset) const {
  // An offset before the first mark, such as one within the signature, gets the line of the first
  // object; with no marks the result is 0, which is no line, as lines count from 1. With marks
  // (10, 1) and (30, 2), offset 29 gives 1 and offset 30 gives 2.
  int Line = Marks.empty() ? 0 : Marks.front().second;
  for (const auto &[At, L] : Marks) {
    if (At > Offset) break;
    Line = L;
  }
  return Line;
}

// Marks are added to what Lines already holds, so pass an empty one for each conversion. Malformed
// text throws EReadError with the line reached.
void ObjectTextToBinary(TStream *Input, TStream *Output, TTextLines *Lines) {
  TTextParser(TextFormToUtf8(ReadAll(Input)), Output, Lines).Run();
}

void ObjectBinaryToText(TStream *Input, TStream *Output) {
  std::string Bytes = ReadAll(Input);
  const auto *Data = reinterpret_cast<const uint8_t *>(Bytes.data());
  if (!IsClassicForm(Data, Bytes.size()))
    return TTextWriter(Data, Bytes.size(), Output, nullptr).Run();
  TMemoryStream Ours;
  TOffsetMap Offsets;
  ClassicToBinary(Data, Bytes.size(), &Ours, &Offsets);
  TTextWriter(Ours.Memory(), static_cast<size_t>(Ours.Size()), Output, &Offsets).Run();
}

} // namespace kiv
