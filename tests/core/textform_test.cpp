// The classic text form in full: collections, characters of any code, floating-point numbers,
// hex and 64-bit integers, inherited and inline objects with their positions, byte order marks,
// names outside ASCII; each read into the binary form and written back without changing a value,
// and every refusal naming what it refused and where.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "formtest.h"
#include "kivtest.h"
#include <kiv/core/charsets.h>
#include <kiv/core/textform.h>
#include <kiv/core/valuestream.h>

using namespace kiv;

using namespace kivtest;
using namespace std::string_literals;

namespace {

// The first property of a one-object description: its value's type and the value reader placed
// after the type.
struct TFirstValue {
  // Must stay declared above R: members are built in order of declaration, and R is given the
  // address and size of the bytes held here.
  std::string Binary;
  TValueReader R;
  TValueType Type;
  // Text must hold at least one property, because the steps below run straight into its name and
  // value type. An object without properties would have its end marker read as a name.
  explicit TFirstValue(const std::string &Text)
      : Binary(TextToBinary(Text)),
        R(reinterpret_cast<const uint8_t *>(Binary.data()), Binary.size()) {
    // The reads follow the order of the binary form, so none can be left out or moved. For "object
    // F: TF" with a property S they pass the signature, an optional prefix with flags and
    // position, then the short strings TF, F and S, which leaves the type byte next.
    R.ReadSignature();
    int32_t Position;
    R.ReadObjectPrefix(Position);
    R.ReadShortStr();
    R.ReadShortStr();
    R.ReadShortStr();
    Type = R.ReadValue();
  }
};

// The type has to be passed on because a string is stored under one of two tokens, one byte per
// character or UTF-8, and the bytes alone don't tell which. The result is UTF-8 either way: #233
// is stored as the single byte E9 and comes back as C3 A9.
std::string StringValue(const std::string &Text) {
  TFirstValue V(Text);
  return V.R.ReadTextData(V.Type);
}

// Text forms that convert to binary and back: to themselves when Canonical is empty, else to
// Canonical, which must convert to the same binary form as the input.
struct TRoundTrip {
  const char *What;
  std::string Input;
  std::string Canonical;
};

// Some values that change their spelling: #128512 is U+1F600 and comes back as its two UTF-16
// halves, #55357#56832. $FFFFFFFF stays 4294967295 and does not turn into -1. The c suffix keeps
// four decimals, so 1.23455c becomes 1.2346c. The number near 3.6e-4951 is the smallest the
// extended format holds, so the single digit of 4e-4951 is enough to find it again. In the last
// entry 63 letters put the pair at units 64 and 65, and the line is broken after the pair, not
// inside it.
const TRoundTrip RoundTrips[] = {
    {"collections, empty and not, items with positions, nested and holding lists",
     "object F: TF\n"
     "  Panels = <\n"
     "    item\n"
     "      Width = 50\n"
     "    end\n"
     "    item\n"
     "    end>\n"
     "  Empty = <>\n"
     "  Columns = <\n"
     "    item [3]\n"
     "      Title.Caption = 'A'\n"
     "      Sub = <\n"
     "        item\n"
     "          X = 1\n"
     "        end>\n"
     "      Items = (\n"
     "        'a'\n"
     "        'b')\n"
     "    end>\n"
     "end\n",
     ""},
    {"character codes above 255, surrogate pairs and lone surrogates",
     "object F: TF\n"
     "  Caption = #1055#1088#1080'!'#65306\n"
     "  Pair = #55357#57237\n"
     "  Lone = #55357'x'#57237\n"
     "  Hex = #$41#$44F\n"
     "  Astral = #128512\n"
     "end\n",
     "object F: TF\n"
     "  Caption = #1055#1088#1080'!'#65306\n"
     "  Pair = #55357#57237\n"
     "  Lone = #55357'x'#57237\n"
     "  Hex = 'A'#1103\n"
     "  Astral = #55357#56832\n"
     "end\n"},
    {"floating-point numbers, with each suffix, in the extended range",
     "object F: TF\n"
     "  A = 0.01\n"
     "  B = 12.000000000000000000\n"
     "  C = 1e3\n"
     "  D = -1.5E-7\n"
     "  E = 64.252009999999990000\n"
     "  F = 1e4000\n"
     "  G = 0.1s\n"
     "  H = 2.5d\n"
     "  I = 12.3456c\n"
     "  J = -0.5c\n"
     "  K = 3c\n"
     "  L = -0.0\n"
     "  M = 3.6451995318824746025e-4951\n"
     "  N = 922337203685477.5807c\n"
     "  O = -922337203685477.5808c\n"
     "  P = 1.23455c\n"
     "  Q = 2e3c\n"
     "  R = 1414634686152601239552.0\n"
     "end\n",
     "object F: TF\n"
     "  A = 0.01\n"
     "  B = 12.0\n"
     "  C = 1000.0\n"
     "  D = -1.5e-07\n"
     "  E = 64.25200999999999\n"
     "  F = 1e+4000\n"
     "  G = 0.1s\n"
     "  H = 2.5d\n"
     "  I = 12.3456c\n"
     "  J = -0.5c\n"
     "  K = 3c\n"
     "  L = -0.0\n"
     "  M = 4e-4951\n"
     "  N = 922337203685477.5807c\n"
     "  O = -922337203685477.5808c\n"
     "  P = 1.2346c\n"
     "  Q = 2000c\n"
     "  R = 1414634686152601239552.0\n"
     "end\n"},
    {"hex integers keep their values; 64-bit integers",
     "object F: TF\n"
     "  A = $FF\n"
     "  B = $FFFFFFFF\n"
     "  C = -$80000000\n"
     "  D = 9999999999\n"
     "  E = -9223372036854775808\n"
     "  F = $7FFFFFFFFFFFFFFF\n"
     "end\n",
     "object F: TF\n"
     "  A = 255\n"
     "  B = 4294967295\n"
     "  C = -2147483648\n"
     "  D = 9999999999\n"
     "  E = -9223372036854775808\n"
     "  F = 9223372036854775807\n"
     "end\n"},
    {"inherited and inline objects, at the top and nested, with positions",
     "inherited F: TF\n"
     "  inherited A: TA [0]\n"
     "  end\n"
     "  inline Frame1: TFrame1 [2]\n"
     "    inherited B: TB\n"
     "      Tag = 1\n"
     "    end\n"
     "  end\n"
     "  object C: TC [-1]\n"
     "  end\n"
     "end\n",
     ""},
    {"an inline object at the top, properties named like keywords",
     "inline F: TF\n"
     "  Object = 1\n"
     "  End = 2\n"
     "  Item.Inline = 3\n"
     "end\n",
     ""},
    {"a byte order mark and CR LF line ends",
     "\xEF\xBB\xBFobject F: TF\r\n  Caption = 'x'\r\nend\r\n",
     "object F: TF\n  Caption = 'x'\nend\n"},
    {"names with letters outside ASCII",
     "object tblPre\xC3\xA7oDeCusto: TBCDField\n  Field.Pre\xC3\xA7o = Pre\xC3\xA7o\nend\n", ""},
    {"raw UTF-8 inside quotes, as some writers leave it, comes out as one #N per character",
     "object F: TF\n  Caption = '\xD0\xA2\xD0\xB0\xD0\xB9\xD0\xBC\xD0\xB5\xD1\x80 "
     "caf\xC3\xA9'\nend\n",
     "object F: TF\n  Caption = #1058#1072#1081#1084#1077#1088' caf'#233\nend\n"},
    {"a description that is not UTF-8 is read as the Western code page",
     "object F: TF\n  Caption = 'caf\xE9 \x96 \x80'\nend\n",
     "object F: TF\n  Caption = 'caf'#233' '#8211' '#8364\nend\n"},
    {"a surrogate pair is not broken across lines",
     "object F: TF\n  S = '" + std::string(63, 'x') + "'#55357#57237'y'\nend\n",
     "object F: TF\n  S = '" + std::string(63, 'x') + "'#55357#57237 +\n    'y'\nend\n"},
};

TEST(TextForm, EveryConstructConvertsBothWaysWithoutChangingAValue) {
  for (const TRoundTrip &C : RoundTrips) {
    SCOPED_TRACE(C.What);
    std::string Binary = TextToBinary(C.Input);
    std::string Text = BinaryToText(Binary);
    // An empty Canonical stands for the input itself, so a description that needs no change of
    // spelling is written only once in the table.
    EXPECT_EQ(Text, C.Canonical.empty() ? C.Input : C.Canonical);
    // This is the check that the value survived: the rewritten text may differ from the input, but
    // it must give the same bytes. Without it a wrong Canonical could match a wrong writer
    // unnoticed.
    EXPECT_EQ(TextToBinary(Text), Binary);
    EXPECT_EQ(BinaryToText(TextToBinary(Text)), Text);
  }
}

TEST(TextForm, StringsHoldCharactersNotBytes) {
  const std::string Privet = "\xD0\x9F\xD1\x80\xD0\xB8"; // "При", U+041F U+0440 U+0438
  EXPECT_EQ(StringValue("object F: TF\n  S = #1055#1088#1080\nend"), Privet);
  EXPECT_EQ(StringValue("object F: TF\n  S = '" + Privet + "'\nend"), Privet);
  // A code is a character, not a byte: 233 is U+00E9, which takes two bytes in UTF-8.
  EXPECT_EQ(StringValue("object F: TF\n  S = #233\nend"), "\xC3\xA9");
  EXPECT_EQ(StringValue("object F: TF\n  S = #55357#57237\nend"), "\xF0\x9F\x9E\x95"); // U+1F795
  // A lone surrogate stays what it was, in three bytes.
  EXPECT_EQ(StringValue("object F: TF\n  S = #55357\nend"), "\xED\xA0\xBD");
  // The s suffix gives the expected string its length of two. As a plain literal it would end at
  // the zero and compare as empty.
  EXPECT_EQ(StringValue("object F: TF\n  S = #0'a'\nend"), "\0a"s);

  // Valid UTF-8 as a whole is read as UTF-8; one byte that is not makes the whole description
  // the Western code page, its UTF-8-looking pairs included.
  EXPECT_EQ(StringValue("object F: TF\n  S = 'caf\xC3\xA9'\nend"), "caf\xC3\xA9");
  // The lone E9 in T changes how S is read: its bytes C3 and A9 become the two characters U+00C3
  // and U+00A9, and each of them takes two bytes in UTF-8.
  EXPECT_EQ(StringValue("object F: TF\n  S = 'caf\xC3\xA9'\n  T = '\xE9'\nend"),
            "caf\xC3\x83\xC2\xA9");
  // Byte 80 is the euro sign and 9F is U+0178. Bytes 81 and 8D have no character in the code page
  // and pass through as U+0081 and U+008D, so that no byte is lost.
  EXPECT_EQ(StringValue("object F: TF\n  S = '\x80\x81\x8D\x9F\xFF'\nend"),
            "\xE2\x82\xAC\xC2\x81\xC2\x8D\xC5\xB8\xC3\xBF");
  EXPECT_EQ(TextFormToUtf8("\xEF\xBB\xBFobject"), "object");
  // ED A0 BD would be a surrogate written as UTF-8, which strict UTF-8 forbids. The text therefore
  // counts as Western, and the three bytes become three characters.
  EXPECT_EQ(TextFormToUtf8("object \xED\xA0\xBD"), "object \xC3\xAD\xC2\xA0\xC2\xBD");

  // Strings of characters below 256 keep the binary token they always had, one byte each; the
  // others are stored as UTF-8.
  EXPECT_EQ(TFirstValue("object F: TF\n  S = 'caf'#233\nend").Type, TValueType::vaString);
  // 256 is the first code that no longer fits one byte, so it marks the border between the two
  // tokens.
  EXPECT_EQ(TFirstValue("object F: TF\n  S = #256\nend").Type, TValueType::vaUTF8String);
}

TEST(TextForm, TextStartsWithAnyObjectKeywordAfterAByteOrderMark) {
  auto Format = [](const std::string &S) {
    return TestStreamFormat(reinterpret_cast<const uint8_t *>(S.data()), S.size());
  };
  for (const char *Text : {"object F: TF end", "  \r\nINHERITED F: TF end", "inline F: TF end",
                           "\xEF\xBB\xBFobject F: TF end", "\xEF\xBB\xBF\n inherited F: TF end"})
    EXPECT_EQ(Format(Text), TStreamOriginalFormat::sofText) << Text;
  for (const char *Text : {"objection", "\xEF\xBB object", "item", ""})
    EXPECT_EQ(Format(Text), TStreamOriginalFormat::sofUnknown) << Text;
  // UTF-16 only with its byte order mark.
  for (bool Big : {false, true}) {
    const std::string Bom = Big ? "\xFE\xFF" : "\xFF\xFE";
    EXPECT_EQ(Format(Bom + Utf8ToUtf16(" \r\n\tinherited F: TF end", Big)),
              TStreamOriginalFormat::sofText);
    for (const char *Text : {"objection", "object\xC3\xA9", "item"})
      EXPECT_EQ(Format(Bom + Utf8ToUtf16(Text, Big)), TStreamOriginalFormat::sofUnknown) << Text;
    EXPECT_EQ(Format(Utf8ToUtf16("object F: TF end", Big)), TStreamOriginalFormat::sofUnknown);
  }
  EXPECT_EQ(Format("KVF1"), TStreamOriginalFormat::sofBinary);
}

TEST(TextForm, FloatingPointNumbersKeepTheirValueExactly) {
  // Read once, correctly rounded, into the 80-bit extended format; written back with the fewest
  // digits that read as the same number, so that every later conversion keeps the same bits.
  const char *Numbers[] = {"0.1",
                           "0.01",
                           "64.252009999999990000",
                           "1.7976931348623157e308",
                           "1e4000",
                           "-0.0",
                           "123456789012345678.9",
                           "0.30000000000000000001",
                           "1.18973149535723176502e+4932",
                           "3.6451995318824746025e-4951",
                           "41730.5722462732"};
  // Each number goes through three steps: its text is read into the binary form, the stored value
  // is compared with the C library's reading of the same digits, and the shortest text is read
  // back to the same bytes.
  for (const char *N : Numbers) {
    SCOPED_TRACE(N);
    long double Expected = std::strtold(N, nullptr); // the tests run in the C locale
    TFirstValue V("object F: TF\n  X = " + std::string(N) + "\nend");
    // A number without a suffix is stored as extended. ReadExtendedData below fits only that type,
    // so the test stops here on any other.
    ASSERT_EQ(V.Type, TValueType::vaExtended);
    long double Read = V.R.ReadExtendedData();
    EXPECT_EQ(Read, Expected);
    // -0.0 compares equal to 0.0, so the comparison above would not notice a lost sign.
    EXPECT_EQ(std::signbit(Read), std::signbit(Expected));
    std::string Text = BinaryToText(V.Binary);
    // Comparing bytes is stricter than comparing values: it also covers the sign of zero and the
    // token.
    EXPECT_EQ(TextToBinary(Text), V.Binary) << Text;
  }
  // The other precisions round to their own type once, not through another.
  TFirstValue S("object F: TF\n  X = 0.1s\nend");
  ASSERT_EQ(S.Type, TValueType::vaSingle);
  // 0.1f and 0.1 are different numbers, so this fails if the value is read at another precision
  // and not narrowed to the right single.
  EXPECT_EQ(S.R.ReadSingleData(), 0.1f);
  TFirstValue D("object F: TF\n  X = 0.1d\nend");
  // The d suffix selects the date type, whose value is a double, hence the comparison with a plain
  // 0.1.
  ASSERT_EQ(D.Type, TValueType::vaDate);
  EXPECT_EQ(D.R.ReadDateData(), 0.1);
}

TEST(TextForm, NewValueKindsHaveTheirOwnTokensAndTheOldOnesKeepTheirs) {
  // Each entry starts with the signature and ends with two zeros, one closing the properties and
  // one the child objects. FF opens a prefix whose flags are 1 for inherited, 2 for a position and
  // 4 for inline, so 03 is followed by a four-byte position. Integers are little-endian:
  // 4294967295 is too big for token 02 and takes the eight bytes of 0A. 1.5 is the mantissa
  // C000000000000000 with the exponent 3FFF. In the collection, 09 opens the list, 01 starts an
  // item, an integer before the 01 is its position, and 00 ends the item and then the list.
  const std::pair<std::string, std::string> Cases[] = {
      {"inherited A: TX [3]\nend", "4B564631 FF 03 03000000 02 5458 01 41 00 00"},
      {"inline A: TX\nend", "4B564631 FF 04 02 5458 01 41 00 00"},
      {"object TX\n  S = 'a'#233\nend", "4B564631 02 5458 00 01 53 03 02000000 61E9 00 00"},
      {"object TX\n  S = #1055\nend", "4B564631 02 5458 00 01 53 0F 02000000 D09F 00 00"},
      {"object TX\n  I = 4294967295\nend", "4B564631 02 5458 00 01 49 0A FFFFFFFF00000000 00 00"},
      {"object TX\n  I = -2147483648\nend", "4B564631 02 5458 00 01 49 02 00000080 00 00"},
      {"object TX\n  F = 1.5\nend", "4B564631 02 5458 00 01 46 0B 00000000000000C0 FF3F 00 00"},
      {"object TX\n  C = <\n    item\n      A = 1\n    end\n    item [2]\n    end>\nend",
       "4B564631 02 5458 00 01 43 09 01 0141 02 01000000 00 02 02000000 01 00 00 00 00"},
  };
  for (const auto &[Text, Hex] : Cases) {
    SCOPED_TRACE(Text);
    // The expected hex is grouped by hand for reading. Passing it through FromHex and ToHex gives
    // both sides the same spacing.
    EXPECT_EQ(ToHex(TextToBinary(Text)), ToHex(FromHex(Hex)));
  }
}

TEST(TextForm, RefusalsNameTheConstructAndTheLine) {
  const std::string Head = "object Form1: TForm1\n";
  const std::pair<std::string, std::string> Cases[] = {
      {"", "at line 1: 'object', 'inherited' or 'inline' expected, found the end of the text"},
      {"\n\nform F: TF\nend",
       "at line 3: 'object', 'inherited' or 'inline' expected, found 'form'"},
      {"\xEF\xBB\xBF\n{ a comment }",
       "at line 2: 'object', 'inherited' or 'inline' expected, found '{'"},
      {Head + "  Panels = <\n    Width = 1\n  >\nend",
       "at line 3: 'item' or '>' expected in the collection Panels, found 'Width'"},
      {Head + "  Panels = <\n    item\n      Width = 1\n  >\nend",
       "at line 5: a property name expected, found '>'"},
      {Head + "  Panels = <\n    item\n      Width = 1\n",
       "at line 5: 'end' of an item of Panels expected, found the end of the text"},
      {Head + "  Panels = <\n    item [x]\n    end>\nend",
       "at line 3: the position of an item of Panels expected, found 'x'"},
      {Head + "  object Panel1: TPanel [0\n  end\nend",
       "at line 3: ']' expected after the position of Panel1, found 'end'"},
      {Head + "  inherited Panel1: TPanel [99999999999]\n  end\nend",
       "at line 2: integer out of range in the position of Panel1"},
      {Head + "  inline Frame1: 5\n  end\nend",
       "at line 2: the class name of Frame1 expected, found '5'"},
      {Head + "  Caption = 'ok'\n  object Button1: TButton\n  end\n  Tag = 1\nend",
       "at line 5: 'end' of Form1 expected, found 'Tag'"},
      {Head + "  Increment = 0.01x\nend", "at line 2: a malformed number in Increment: 0.01x"},
      {Head + "  Caption = #55357#99999999\nend",
       "at line 2: character code above #1114111 in Caption"},
      {Head + "  object X: T" + std::string(254, 'x') + "\n  end\nend",
       "at line 2: class name T" + std::string(254, 'x') + " longer than 254 bytes"},
      // What a message quotes shows control characters and DEL escaped, a backslash as it is,
      // and a long word cut between characters.
      {Head + "  Caption = \0\nend"s, "at line 2: a value of Caption expected, found '\\x00'"},
      {Head + "  \x1B[2J = 1\nend", "at line 2: a property name expected, found '\\x1B'"},
      {Head + "  Tag = \x7F\nend", "at line 2: a value of Tag expected, found '\\x7F'"},
      {Head + "  Cap\xC2\x9Btion = \\\nend",
       "at line 2: a value of Cap\\x9Btion expected, found '\\'"},
      {Head + "  Items = <\n    " + std::string(39, 'x') + "\xC3\xA9x\n  >\nend",
       "at line 3: 'item' or '>' expected in the collection Items, found '" + std::string(39, 'x') +
           "\xC3\xA9'"},
      // UTF-16 without its byte order mark is not taken for UTF-16.
      {Utf8ToUtf16("object F: TF\nend", true),
       "at line 1: 'object', 'inherited' or 'inline' expected, found '\\x00'"},
      // A Ctrl-Z ends the text only at its very end.
      {Head + "\x1A  Tag = 1\nend", "at line 2: a property name expected, found '\\x1A'"},
      {Head + "end\n\x1A\x1A\n", "at line 3: text after the final 'end': found '\\x1A'"},
      {Head + "  Tag = 1\n\x1A", "at line 3: 'end' of Form1 expected, found the end of the text"},
      // CR LF, LF and CR alone each end one line; a line break in a string is none of its text.
      {"object F: TF\r  Tag = 1\r  Caption = )\rend\r",
       "at line 3: a value of Caption expected, found ')'"},
      {"object F: TF\r\n  A = 1\r  B = 2\n  C = 3\r\r\n  D = )\nend",
       "at line 6: a value of D expected, found ')'"},
      {Head + "  S = 'a\rb'\nend", "at line 2: unterminated string in S"},
      // A binary value without its '}' names the word that came instead of it.
      {Head + "  Data = {0A0B\nend",
       "at line 3: '}' expected to close the binary value of Data, found 'end'"},
      {Head + "  Data = {\n    0A0B\n  Caption = 'x'\nend",
       "at line 4: '}' expected to close the binary value of Data, found 'Caption'"},
      {Head + "  Items = <\n    item\n      Data = {00\n    end>\nend",
       "at line 5: '}' expected to close the binary value of Data, found 'end'"},
      {Head + "  Data = {0A0B",
       "at line 2: '}' expected to close the binary value of Data, found the end of the text"},
      {Head + "  Data = {0A0B)\nend",
       "at line 2: hex digit or '}' expected in the binary value of Data, found ')'"},
      {Head + "  Data = {0A 0G}\nend",
       "at line 2: hex digit or '}' expected in the binary value of Data, found 'G'"},
  };
  for (const auto &[Text, Where] : Cases) {
    SCOPED_TRACE(Text);
    EXPECT_EQ(ErrorOf<EReadError>([&T = Text] { TextToBinary(T); }),
              "Invalid form description " + Where);
  }
}

// Old editors ended a file with a Ctrl-Z.
TEST(TextForm, ACtrlZAtTheVeryEndIsIgnored) {
  const std::string Binary = TextToBinary("object F: TF\nend\n");
  for (const char *Text : {"object F: TF\nend\x1A", "object F: TF\nend\n\x1A",
                           "object F: TF\r\nend \x1A\r\n", "object F: TF\nend\n\n\x1A \n\n"})
    EXPECT_EQ(ToHex(TextToBinary(Text)), ToHex(Binary)) << ToHex(Text);
}

const std::string Utf16LEBom = "\xFF\xFE", Utf16BEBom = "\xFE\xFF";

TEST(TextForm, Utf16DescriptionsAreReadByTheirByteOrderMark) {
  const std::string Text = "object F: TF\n  Caption = 'caf\xC3\xA9 \xF0\x9F\x98\x80'\nend\n";
  const std::string Binary = TextToBinary(Text);
  for (bool Big : {false, true}) {
    SCOPED_TRACE(Big ? "big endian" : "little endian");
    const std::string Utf16 = (Big ? Utf16BEBom : Utf16LEBom) + Utf8ToUtf16(Text, Big);
    EXPECT_EQ(TextFormEncoding(Utf16),
              Big ? TTextFormEncoding::Utf16BE : TTextFormEncoding::Utf16LE);
    EXPECT_EQ(TestStreamFormat(reinterpret_cast<const uint8_t *>(Utf16.data()), Utf16.size()),
              TStreamOriginalFormat::sofText);
    EXPECT_EQ(TextFormToUtf8(Utf16), Text);
    EXPECT_EQ(ToHex(TextToBinary(Utf16)), ToHex(Binary));

    // Malformed UTF-16 is refused, naming the line and the byte.
    EXPECT_EQ(ErrorOf<EReadError>([&] { TextToBinary(Utf16 + "\n"); }),
              "Invalid form description at line 4: a UTF-16 text description with an odd number "
              "of bytes (" +
                  std::to_string(Utf16.size() + 1) + ")");
    const std::string Before = "object F: TF\r\n  S = '";
    const std::string Lone = (Big ? Utf16BEBom : Utf16LEBom) + Utf8ToUtf16(Before, Big) +
                             (Big ? "\xD8\x3D" : "\x3D\xD8") + Utf8ToUtf16("'\nend", Big);
    EXPECT_EQ(ErrorOf<EReadError>([&] { TextToBinary(Lone); }),
              "Invalid form description at line 2: a UTF-16 text description with a lone "
              "surrogate at byte " +
                  std::to_string(2 + 2 * Before.size()));
  }
  // Which encoding the bytes are in, for those who map offsets in the UTF-8 form back to them.
  const std::pair<std::string, TTextFormEncoding> Encodings[] = {
      {"object", TTextFormEncoding::Utf8},
      {"", TTextFormEncoding::Utf8},
      {"\xEF\xBB\xBFobject 'caf\xC3\xA9'", TTextFormEncoding::Utf8Bom},
      {"object 'caf\xE9'", TTextFormEncoding::CodePage},
      {"\xEF\xBB\xBFobject 'caf\xE9'", TTextFormEncoding::CodePage},
      {"\xFF\xFE", TTextFormEncoding::Utf16LE},
  };
  for (const auto &[Bytes, Encoding] : Encodings)
    EXPECT_EQ(TextFormEncoding(Bytes), Encoding) << ToHex(Bytes);
  EXPECT_EQ(TextFormToUtf8("\xEF\xBB\xBFobject 'caf\xE9'"), "object 'caf\xC3\xA9'");
}

TEST(TextForm, HostileBinaryWithTheNewTokensFailsCleanly) {
  const std::string Head = "KVF1\x02TF\x01"
                           "F"s;
  const std::pair<std::string, std::string> Cases[] = {
      {"KVF1\xFF\x08\x02TF\0\0\0"s, "at byte 5: unknown object flags 8"},
      {"KVF1\xFF\x05\x02TF\0\0\0"s, "at byte 6: an object both inherited and inline"},
      {"KVF1\xFF\x02\x01\0"s, "at byte 6: unexpected end of data"},
      {Head + "\x01X\x0B\0\0\0\0\0\0\0\x80\xFF\x7F\0\0"s,
       "at byte 12: a floating-point number that is not finite"},
      {Head + "\x01X\x0C\0\0\x80\x7F\0\0"s,
       "at byte 12: a floating-point number that is not finite"},
      {Head + "\x01X\x0F\x02\0\0\0\xC3\x28\0\0"s, "at byte 12: a UTF-8 string that is not UTF-8"},
      {Head + "\x01X\x09\x02\0\0\0\0\0\0"s, "at byte 18: collection item expected"},
      {Head + "\x01X\x10\0\0"s, "at byte 11: unknown value type 16"},
  };
  for (const auto &[Binary, Where] : Cases) {
    SCOPED_TRACE(ToHex(Binary));
    EXPECT_EQ(ErrorOf<EReadError>([&B = Binary] { BinaryToText(B); }),
              "Invalid form description " + Where);
  }
  std::string Deep = Head + "\x01X"s;
  for (int I = 0; I < 100; ++I) Deep += "\x09\x01\x01X"s;
  EXPECT_EQ(ErrorOf<EReadError>([&] { BinaryToText(Deep); }),
            "Invalid form description at byte " + std::to_string(Head.size() + 2 + 4 * 65 + 1) +
                ": lists nested too deeply");
}

TEST(Charsets, Utf8AndTheWesternCodePage) {
  EXPECT_TRUE(IsUtf8("plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
  // In order: a lead byte without its continuation, two overlong forms of '/', a surrogate, a code
  // above U+10FFFF, a sequence cut short, and a continuation byte with no lead.
  for (const char *Bad :
       {"\xE9", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\xBD", "\xF4\x90\x80\x80", "\xC3", "\x80"})
    EXPECT_FALSE(IsUtf8(Bad)) << ToHex(Bad);
  std::string Latin;
  EXPECT_TRUE(Utf8ToLatin1("caf\xC3\xA9\xC3\xBF", Latin));
  EXPECT_EQ(Latin, "caf\xE9\xFF");
  // C4 80 is U+0100, the first character past the single-byte range.
  EXPECT_FALSE(Utf8ToLatin1("\xC4\x80", Latin));
  // Here byte 80 is the control character U+0080, while the Western code page on the next line
  // makes it the euro sign. The two conversions can't be swapped.
  EXPECT_EQ(Latin1ToUtf8("\x80\xE9"), "\xC2\x80\xC3\xA9");
  EXPECT_EQ(Cp1252ToUtf8("\x80\x96\xE9"), "\xE2\x82\xAC\xE2\x80\x93\xC3\xA9");
  // Back to the Western code page: every byte as Cp1252ToUtf8 gives it, and a character it has
  // no byte for (or malformed UTF-8) refused where it stands, the output left as it was.
  std::string All;
  // The counter is an int because one of a single byte could never reach 256 to end the loop.
  for (int B = 1; B < 256; ++B) All += static_cast<char>(B);
  std::string Cp = "kept";
  EXPECT_TRUE(Utf8ToCp1252(Cp1252ToUtf8(All), Cp));
  EXPECT_EQ(Cp, All);
  size_t BadAt = 0;
  // The offset counts bytes of the UTF-8 input, not characters: the euro sign converts and takes
  // three bytes, so the U+0080 after it is refused at 3. The first pair spells out its type
  // because the list's element type is deduced from it.
  for (auto [Text, At] : {std::pair<std::string, size_t>{"ab\xD0\x9F", 2},
                          {"\xE2\x82\xAC\xC2\x80", 3},
                          {"x\xC3", 1},
                          {"\xED\xA0\x80", 0}}) {
    // Set again for each case, so that the check at the end of the loop tells whether this very
    // call touched the output.
    Cp = "kept";
    EXPECT_FALSE(Utf8ToCp1252(Text, Cp, &BadAt)) << ToHex(Text);
    EXPECT_EQ(BadAt, At) << ToHex(Text);
    EXPECT_EQ(Cp, "kept");
  }
}

} // namespace

namespace {

// Where each object and property lies: its line, and its text from keyword to 'end' or from
// name to the end of its value, in the text's UTF-8 form (after the byte order mark).
TEST(TextForm, MarksSayWhereEachObjectAndPropertyLies) {
  const std::string Text = "\xEF\xBB\xBF"
                           "object A: TA\n"
                           "  P = (\n"
                           "    'x')  Q = 1\n"
                           "  inherited B: TB [2]\n"
                           "    Caption = 'caf\xC3\xA9'\n"
                           "  end\n"
                           "end\n";
  TMemoryStream In, Out;
  kivtest::Load(In, Text);
  TTextLines Lines;
  ObjectTextToBinary(&In, &Out, &Lines);
  // Spans count from the start of this form, which lacks the three bytes of the mark. Cutting from
  // Text would shift every piece by three.
  std::string Utf8 = TextFormToUtf8(Text);
  std::vector<std::pair<int, std::string>> Got;
  // Marks and Spans run in parallel, one entry each per object or property, and the loop indexes
  // both with the same number.
  ASSERT_EQ(Lines.Spans.size(), Lines.Marks.size());
  for (size_t I = 0; I < Lines.Marks.size(); ++I) {
    auto [B, E] = Lines.Spans[I];
    // A span gives its first byte and the one after its last, so the difference is its length.
    Got.emplace_back(Lines.Marks[I].second, Utf8.substr(B, E - B));
  }
  EXPECT_EQ(Got, (std::vector<std::pair<int, std::string>>{
                     {1, Utf8.substr(0, Utf8.size() - 1)},
                     {2, "P = (\n    'x')"},
                     {3, "Q = 1"},
                     {4, "inherited B: TB [2]\n    Caption = 'caf\xC3\xA9'\n  end"},
                     {5, "Caption = 'caf\xC3\xA9'"}}));
}

// Each line end counts once, whichever it is, and a UTF-16 description has the same marks, its
// spans in its UTF-8 form.
TEST(TextForm, MarksCountCrLfLfAndCrAloneAsOneLineEndEach) {
  const std::string Text = "object A: TA\r\n  P = 1\r  Q = 2\n\r\n  object B: TB\r  end\rend\r\n";
  for (const std::string &Bytes : {Text, Utf16LEBom + Utf8ToUtf16(Text, false)}) {
    SCOPED_TRACE(ToHex(Bytes.substr(0, 4)));
    TMemoryStream In, Out;
    kivtest::Load(In, Bytes);
    TTextLines Lines;
    ObjectTextToBinary(&In, &Out, &Lines);
    std::vector<std::pair<int, std::string>> Got;
    for (size_t I = 0; I < Lines.Marks.size(); ++I) {
      auto [B, E] = Lines.Spans[I];
      Got.emplace_back(Lines.Marks[I].second, Text.substr(B, E - B));
    }
    EXPECT_EQ(Got, (std::vector<std::pair<int, std::string>>{{1, Text.substr(0, Text.size() - 2)},
                                                             {2, "P = 1"},
                                                             {3, "Q = 2"},
                                                             {5, "object B: TB\r  end"}}));
  }
}

// Every byte comes back from its character; a character the code page has no byte for (among
// them U+0080, whose byte stands for the euro sign) is refused and named.
TEST(Charsets, BackToTheWesternCodePage) {
  std::string All;
  for (int B = 1; B < 256; ++B) All += static_cast<char>(B);
  std::string Bytes;
  char32_t Bad = 0;
  // The offset is optional and left out here. The last argument receives the refused character.
  ASSERT_TRUE(Utf8ToCp1252(Cp1252ToUtf8(All), Bytes, nullptr, &Bad));
  EXPECT_EQ(Bytes, All);
  // Malformed input has no character to name, so the lone E9 is reported as U+FFFD, the
  // replacement character.
  const std::pair<const char *, char32_t> Refused[] = {
      {"ok \xD0\x96", 0x416}, {"\xC2\x80", 0x80}, {"\xF0\x9F\x98\x80", 0x1F600}, {"\xE9", 0xFFFD}};
  for (const auto &[Text, Char] : Refused) {
    Bytes = "kept";
    EXPECT_FALSE(Utf8ToCp1252(Text, Bytes, nullptr, &Bad)) << ToHex(Text);
    EXPECT_EQ(Bad, Char) << ToHex(Text);
    EXPECT_EQ(Bytes, "kept");
  }
}

// UTF-16 in either byte order, surrogate pairs for the characters above U+FFFF; malformed
// UTF-16 refused where it goes wrong, the output left as it was.
TEST(Charsets, Utf16) {
  const std::string Utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  const std::string Le = FromHex("4100 E900 AC20 3DD8 00DE"),
                    Be = FromHex("0041 00E9 20AC D83D DE00");
  EXPECT_EQ(ToHex(Utf8ToUtf16(Utf8, false)), ToHex(Le));
  EXPECT_EQ(ToHex(Utf8ToUtf16(Utf8, true)), ToHex(Be));
  std::string Out;
  ASSERT_TRUE(Utf16ToUtf8(Le, false, Out));
  EXPECT_EQ(Out, Utf8);
  ASSERT_TRUE(Utf16ToUtf8(Be, true, Out));
  EXPECT_EQ(Out, Utf8);
  ASSERT_TRUE(Utf16ToUtf8(FromHex("0000 FEFF"), true, Out));
  EXPECT_EQ(Out, "\0\xEF\xBB\xBF"s);
  // Malformed UTF-8 and lone surrogates, which UTF-16 cannot hold, become U+FFFD.
  EXPECT_EQ(ToHex(Utf8ToUtf16("\xE9x\xED\xA0\xBD", true)), "FF FD 00 78 FF FD FF FD FF FD");
  const std::pair<std::string, size_t> Bad[] = {
      {"0041 00", 2},        // an odd number of bytes
      {"0041 D83D", 2},      // a high surrogate at the end
      {"D83D 0041", 0},      // a high surrogate without its low one
      {"0041 DE00 0041", 2}, // a low surrogate alone
      {"DE00 00", 0},        // whichever comes first
  };
  for (const auto &[Hex, At] : Bad) {
    Out = "kept";
    size_t BadAt = 99;
    EXPECT_FALSE(Utf16ToUtf8(FromHex(Hex), true, Out, &BadAt)) << Hex;
    EXPECT_EQ(BadAt, At) << Hex;
    EXPECT_EQ(Out, "kept");
  }
}

TEST(Charsets, EscapeControlsShowsWhatATerminalWouldObey) {
  const std::pair<std::string, std::string> Cases[] = {
      {"plain caf\xC3\xA9 \xE2\x82\xAC", "plain caf\xC3\xA9 \xE2\x82\xAC"},
      {"a\0b\tc\r\n"s, "a\\x00b\\x09c\\x0D\\x0A"},
      {"\x1B[2J\x7F", "\\x1B[2J\\x7F"},
      {"\xC2\x85\xC2\x9B\xC2\xA0", "\\x85\\x9B\xC2\xA0"}, // C1 controls; no-break space is text
      {"\xE9 \xED\xA0\xBD \xC3", "\\xE9 \\xED\\xA0\\xBD \\xC3"}, // bytes that are not UTF-8
      {"C:\\x1B", "C:\\x1B"},                                    // a backslash stays as it is
  };
  for (const auto &[Text, Shown] : Cases) EXPECT_EQ(EscapeControls(Text), Shown) << ToHex(Text);
}

} // namespace
