// The classic binary form: each of its value tags and object prefixes read into the text form and
// written back as the classic writer writes them, its resource header, and every kind of bad
// input failing with its message and the offset in the file.
#include <gtest/gtest.h>

#include <string>

#include "formtest.h"
#include "kivtest.h"
#include <kiv/core/classicform.h>
#include <kiv/core/textform.h>

using namespace kiv;
using namespace kivtest;
using namespace std::string_literals;

namespace {

// Takes descriptions through BinaryToText, TextToBinary and BinaryToClassic, so that classic bytes
// become text and the text becomes classic bytes again. Most cases put one value into the same
// small object and compare the bytes as hex, so that a failure can be read. The false passed to
// BinaryToClassic leaves out the resource header, which has a test of its own. Offsets in the
// expected errors count from the first byte of the file, header included.
const std::string Signature = "TPF0";
// "object F: TF" with one property X, its value's tokens in between.
const std::string Head = Signature + "\x02TF\x01"s + "F\x01X";
// The first zero ends the property list, the second the list of children. The s suffix keeps both;
// a plain literal would end at the first.
const std::string Tail = "\0\0"s;

// The value's tag lands at byte 11: 4 bytes of signature, 3 for the class name, 2 for the object's
// name and 2 for the property's, length bytes included. The offsets expected for bad values rest
// on this.
std::string ClassicWith(const std::string &ValueHex) {
  return Head + FromHex(ValueHex) + Tail;
}

struct TValueCase {
  const char *What;
  const char *Hex;  // the value's tokens
  const char *Text; // its text form
  const char *Back; // the tokens that text gives back, when not the same
};

// Text does not record how wide an integer or string was, so the writer picks the shortest tag: 5
// held as 03 05 00 comes back as 02 05. Single, currency and date keep their tags through the
// suffixes s, c and d. A double has no suffix and so comes back as an extended.
const TValueCase ValueCases[] = {
    {"int8", "02 05", "5", nullptr},
    {"int8, negative", "02 80", "-128", nullptr},
    {"int16", "03 34 12", "4660", nullptr},
    {"int16 holding what an int8 holds", "03 05 00", "5", "02 05"},
    {"int32", "04 A0 86 01 00", "100000", nullptr},
    {"int32, the smallest", "04 00 00 00 80", "-2147483648", nullptr},
    {"int64", "13 00 00 00 00 01 00 00 00", "4294967296", nullptr},
    {"int64 holding what an int8 holds", "13 FF FF FF FF FF FF FF FF", "-1", "02 FF"},
    {"extended", "05 00 00 00 00 00 00 00 C0 FF 3F", "1.5", nullptr},
    {"single", "0F CD CC CC 3D", "0.1s", nullptr},
    {"currency", "10 98 3A 00 00 00 00 00 00", "1.5c", nullptr},
    {"date", "11 00 00 00 00 00 00 E0 3F", "0.5d", nullptr},
    {"double, which comes back as the extended of its value", "15 00 00 00 00 00 00 E0 3F", "0.5",
     "05 00 00 00 00 00 00 00 80 FE 3F"},
    {"short string", "06 03 61 62 63", "'abc'", nullptr},
    {"short string in the Western code page, an unassigned byte its control code",
     "06 06 82 A0 82 A2 41 81", "#8218#160#8218#162'A'#129", nullptr},
    {"wide string that the Western code page holds", "12 01 00 00 00 AC 20", "#8364", "06 01 80"},
    {"empty string", "06 00", "''", nullptr},
    {"long string that a short one holds", "0C 03 00 00 00 61 62 63", "'abc'", "06 03 61 62 63"},
    {"wide string", "12 01 00 00 00 1F 04", "#1055", nullptr},
    {"wide string of characters below 256", "12 02 00 00 00 61 00 E9 00", "'a'#233", "06 02 61 E9"},
    {"wide string with a surrogate pair", "12 02 00 00 00 3D D8 95 DF", "#55357#57237", nullptr},
    {"wide string with a lone surrogate", "12 01 00 00 00 3D D8", "#55357", nullptr},
    {"UTF-8 string, which comes back wide", "14 02 00 00 00 D0 9F", "#1055",
     "12 01 00 00 00 1F 04"},
    {"identifier", "07 08 61 6C 43 6C 69 65 6E 74", "alClient", nullptr},
    {"nil", "0D", "nil", nullptr},
    {"false", "08", "False", nullptr},
    {"true", "09", "True", nullptr},
    {"binary", "0A 03 00 00 00 01 02 FF", "{\n    0102FF}", nullptr},
    {"set", "0B 06 66 73 42 6F 6C 64 02 66 73 00", "[fsBold, fs]", nullptr},
    {"empty set", "0B 00", "[]", nullptr},
    {"list", "01 06 01 61 02 05 01 00 00", "(\n    'a'\n    5\n    ())", nullptr},
    {"collection, items with positions of each size and without",
     "0E 01 01 41 02 01 00 02 03 01 00 04 00 00 01 00 01 00 03 02 00 01 00 00",
     "<\n    item\n      A = 1\n    end\n    item [3]\n    end\n    item [65536]\n    end\n"
     "    item [2]\n    end>",
     "0E 01 01 41 02 01 00 02 03 01 00 04 00 00 01 00 01 00 02 02 01 00 00"},
};

TEST(ClassicForm, EveryValueTagReadsAsTextAndComesBackAsTheClassicWriterWritesIt) {
  for (const TValueCase &C : ValueCases) {
    SCOPED_TRACE(C.What);
    const std::string Classic = ClassicWith(C.Hex);
    const std::string Text = "object F: TF\n  X = "s + C.Text + "\nend\n";
    EXPECT_EQ(BinaryToText(Classic), Text);
    // Goes through the text instead of straight from Classic, so Back shows what the text alone
    // can carry.
    const std::string Back = BinaryToClassic(TextToBinary(Text), false);
    EXPECT_EQ(ToHex(Back), ToHex(ClassicWith(C.Back ? C.Back : C.Hex)));
  }
}

TEST(ClassicForm, ObjectPrefixesAndChildren) {
  // The low bits of the prefix byte are flags: 1 for inherited, 4 for inline, 2 for a position
  // that follows before the class name. They add up, so F3 is inherited with a position (03 00 01
  // is 256) and F6 inline with one (02 FF is -1). An object with an empty name is written without
  // the name and its colon.
  const std::pair<const char *, const char *> Cases[] = {
      {"F1 02 54 58 01 41 00 00", "inherited A: TX\nend\n"},
      {"F4 02 54 58 01 41 00 00", "inline A: TX\nend\n"},
      {"F2 02 03 02 54 58 01 41 00 00", "object A: TX [3]\nend\n"},
      {"F3 03 00 01 02 54 58 00 00 00", "inherited TX [256]\nend\n"},
      {"02 54 58 01 41 00 F6 02 FF 02 54 59 01 42 00 00 02 54 5A 00 00 00 00",
       "object A: TX\n  inline B: TY [-1]\n  end\n  object TZ\n  end\nend\n"},
  };
  for (const auto &[Hex, Text] : Cases) {
    SCOPED_TRACE(Text);
    const std::string Classic = Signature + FromHex(Hex);
    EXPECT_EQ(BinaryToText(Classic), Text);
    EXPECT_EQ(ToHex(BinaryToClassic(TextToBinary(Text), false)), ToHex(Classic));
  }
}

TEST(ClassicForm, StringsOfUpTo255BytesAreShortAndLongerOnesLong) {
  // 255 is the most that one length byte can hold, 256 the first to need the long form, and 70000
  // reaches into the third count byte.
  for (size_t Length : {255u, 256u, 70000u}) {
    SCOPED_TRACE(Length);
    const std::string Text = "object F: TF\n  X = '" + std::string(Length, 'x') + "'\nend";
    const std::string Classic = BinaryToClassic(TextToBinary(Text), false);
    // Each char() keeps the low eight bits, least significant byte first: 256 gives 00 01 00 00,
    // and 70000, which is 0x11170, gives 70 11 01 00. The fourth byte can be a fixed zero because
    // the lengths stay below 2 to the 24th.
    const std::string Count =
        Length <= 255 ? "\x06"s + char(Length)
                      : "\x0C"s + char(Length) + char(Length >> 8) + char(Length >> 16) + '\0';
    EXPECT_EQ(ToHex(Classic.substr(Head.size(), Count.size())), ToHex(Count));
    // Accounts for the whole output, so nothing was cut from the string or added around it.
    EXPECT_EQ(Classic.size(), Head.size() + Count.size() + Length + Tail.size());
    // Compared with the text from the other binary form, not with Text itself, since long strings
    // are wrapped when written.
    EXPECT_EQ(BinaryToText(Classic), BinaryToText(TextToBinary(Text)));
  }
}

TEST(ClassicForm, TheResourceHeaderNamesTheRootClassUpperCasedAndCountsTheBytes) {
  const std::string Text = "object Form1: TForm1\n  Tag = 1\nend\n";
  // The literal is split after \x05 because the F of Form1 would be read as another digit of the
  // escape. The sum is 4 + 7 + 6 + 4 + 2 + 2 = 25 bytes.
  const std::string Body = Signature + "\x06TForm1\x05"s + "Form1\x03Tag\x02\x01\0\0"s;
  // Those 25 bytes are the 0x19 in the four-byte count. Before it stand the class name with its
  // closing zero and the flags 0x1030, low byte first.
  const std::string Written = "\xFF\x0A\x00TFORM1\x00\x30\x10\x19\0\0\0"s + Body;
  // Without the second argument the header is written.
  EXPECT_EQ(ToHex(BinaryToClassic(TextToBinary(Text))), ToHex(Written));
  EXPECT_EQ(ToHex(BinaryToClassic(TextToBinary(Text), false)), ToHex(Body));

  TClassicHeader Header;
  size_t Size = 0;
  ASSERT_TRUE(ReadClassicHeader(reinterpret_cast<const uint8_t *>(Written.data()), Written.size(),
                                Header, &Size));
  EXPECT_EQ(Header.Name, "TFORM1");
  EXPECT_EQ(Header.Flags, 0x1030);
  // The length of the header alone: 3 + 7 + 2 + 4 = 16.
  EXPECT_EQ(Size, Written.size() - Body.size());
  // Data that starts with the signature has no header, which gives false and not an exception.
  EXPECT_FALSE(ReadClassicHeader(reinterpret_cast<const uint8_t *>(Body.data()), Body.size(),
                                 Header, &Size));

  // Read with it or without it, whatever its name and flags.
  const std::string Other = "\xFF\x0A\x00Some name\x00\x00\x00\x19\0\0\0"s + Body;
  // Other has a name in mixed case and no flags set, but its byte count still agrees with Body.
  for (const std::string &Classic : {Written, Body, Other}) {
    EXPECT_EQ(TestStreamFormat(reinterpret_cast<const uint8_t *>(Classic.data()), Classic.size()),
              TStreamOriginalFormat::sofClassic);
    EXPECT_EQ(BinaryToText(Classic), Text);
  }
  // A header given is written as it is.
  Header = {"MY NAME", 0x0030};
  TMemoryStream Out;
  const std::string Ours = TextToBinary(Text);
  // The namespace picks the library's function that writes to a stream. Name and flags come from
  // Header, while the count 0x19 is still that of the body.
  kiv::BinaryToClassic(reinterpret_cast<const uint8_t *>(Ours.data()), Ours.size(), &Out, &Header);
  EXPECT_EQ(ToHex(Contents(Out)), ToHex("\xFF\x0A\x00MY NAME\x00\x30\x00\x19\0\0\0"s + Body));
}

TEST(ClassicForm, BadInputFailsWithItsOffsetInTheFile) {
  // Seven bytes; with the four of the count after them, the body starts at byte 11.
  const std::string Header = "\xFF\x0A\x00X\x00\x30\x10"s;
  // Gives the true count, but fills only its lowest byte, so a body must stay below 256 bytes.
  auto Sized = [&](const std::string &Body) {
    return Header + char(Body.size()) + "\0\0\0"s + Body;
  };
  // For 12 FF FF FF 7F 41 00 the tag is byte 11, the count takes 12 to 15, and two bytes of data
  // and the two of Tail end the file at 20, the offset named. A bad identifier is reported once it
  // has been read: 07 03 and three characters from byte 11 end at 16. A number that is not finite
  // is reported where it begins, at 12.
  const std::pair<std::string, std::string> Cases[] = {
      {"\xFF\x0A"s, "at byte 2: unexpected end of data"},
      {Header + "\x05\0\0"s, "at byte 10: unexpected end of data"},
      {Header + "\x05\0\0\0TPF0\x02"s, "at byte 16: unexpected end of data"},
      {Header + "\x09\0\0\0TPF0\x02TX"s,
       "at byte 7: the resource header gives 9 bytes, 7 follow it"},
      {Sized("KVF1\x02TX\0\0\0"s), "at byte 11: a resource without a form description (no TPF0)"},
      {Signature + "\xF8\x02TX\0\0\0"s, "at byte 4: unknown object flags 8"},
      {Signature + "\xF2\x06\x01" + "A\x02TX\0\0\0"s, "at byte 5: the object's position expected"},
      {Signature + "\xF5\x02TX\0\0\0"s, "at byte 5: an object both inherited and inline"},
      {Signature + "\x02TX\0\0\0\0"s, "at byte 10: data after the end of the description"},
      {ClassicWith("16"), "at byte 11: unknown value type 22"},
      {ClassicWith("00"), "at byte 11: value expected"},
      {ClassicWith("0E 06 00"), "at byte 12: collection item expected"},
      {ClassicWith("14 02 00 00 00 C3 28"), "at byte 12: a UTF-8 string that is not UTF-8"},
      {ClassicWith("12 FF FF FF 7F 41 00"), "at byte 20: unexpected end of data"},
      {ClassicWith("0A FF FF FF FF"), "at byte 18: unexpected end of data"},
      {ClassicWith("15 00 00 00 00 00 00 F8 7F"),
       "at byte 12: a floating-point number that is not finite"},
      {ClassicWith("05 00 00 00 00 00 00 00 80 FF 7F"),
       "at byte 12: a floating-point number that is not finite"},
      {ClassicWith("07 03 61 20 62"), "at byte 16: a name that is not an identifier"},
      {ClassicWith("07 04 54 72 75 65"), "at byte 17: an identifier that reads as a Boolean"},
      {Signature + "\x02TF\x03" + "a b\0\0"s, "at byte 11: a name that is not an identifier"},
  };
  for (const auto &[Classic, Where] : Cases) {
    SCOPED_TRACE(ToHex(Classic));
    // The capture gives the name anew because a structured binding cannot itself be captured
    // before C++20.
    EXPECT_EQ(ErrorOf<EReadError>([&C = Classic] { BinaryToText(C); }),
              "Invalid form description " + Where);
  }

  // Nesting far deeper than any form: an error, not an exhausted stack.
  std::string Deep = Signature;
  // Each round adds 5 bytes: a class name, an empty object name and the end of the properties. The
  // list of children is left open, so the next object nests inside.
  for (int I = 0; I < 100000; ++I) Deep += "\x02TX\0\0"s;
  // 65 objects come before the offset named: 4 + 5 * 65 = 329.
  EXPECT_EQ(ErrorOf<EReadError>([&] { BinaryToText(Deep); }), "Invalid form description at byte " +
                                                                  std::to_string(4 + 5 * 65) +
                                                                  ": objects nested too deeply");
  std::string DeepList = Head;
  // Each byte opens a list as the first element of the one before it.
  for (int I = 0; I < 100000; ++I) DeepList += "\x01"s;
  // The same depth as for objects, at one byte a level: 11 + 65 = 76.
  EXPECT_EQ(ErrorOf<EReadError>([&] { BinaryToText(DeepList); }),
            "Invalid form description at byte " + std::to_string(Head.size() + 65) +
                ": lists nested too deeply");
}

} // namespace
