// The code page of a description's 8-bit strings: named for the process, else its form's
// Font.Charset, else UTF-8 or the Western code page; UTF-8 damaged in a few places refused where
// it breaks; the classic binary form's strings read and written in the same code page.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "formtest.h"
#include "kivtest.h"
#include <kiv/core/classicform.h>
#include <kiv/core/formencoding.h>
#include <kiv/core/sysutils.h>
#include <kiv/core/textform.h>

using namespace kiv;
using namespace kivtest;
using namespace std::string_literals;

namespace {

// The process's code page, named for one test and put back after it.
class FormEncoding : public ::testing::Test {
protected:
  void TearDown() override { SetGivenFormCodePage(std::nullopt); }
};

const std::string Massiv1251 = "\xcc\xe0\xf1\xf1\xe8\xe2"; // Массив in cp1251
const std::string MassivCodes = "#1052#1072#1089#1089#1080#1074";

std::string Form(const std::string &Props) {
  return "object F: TF\n" + Props + "end\n";
}

TEST_F(FormEncoding, TextDescriptionsAreReadInTheCodePageTheySay) {
  struct TCase {
    const char *What;
    const char *Given; // the process's code page, or none
    std::string Bytes;
    std::string Caption; // as the text form writes it, or empty for a refusal
    const char *ReadAs;  // DescribeFormEncoding, or the refusal's message
  };
  const TCase Cases[] = {
      {"UTF-8", nullptr, Form("  X = 'Массив'\n"), MassivCodes, "UTF-8"},
      {"the root's Font.Charset", nullptr,
       Form("  X = '" + Massiv1251 + "'\n  Font.Charset = RUSSIAN_CHARSET\n"), MassivCodes,
       "cp1251 (its Font.Charset)"},
      {"the charset by its value", nullptr,
       Form("  Font.Charset = 204\n  X = '" + Massiv1251 + "'\n"), MassivCodes,
       "cp1251 (its Font.Charset)"},
      {"a child's charset is the child's", nullptr,
       "object F: TF\n  X = 'caf\xe9'\n  object C: TC\n    Font.Charset = RUSSIAN_CHARSET\n  "
       "end\nend\n",
       "'caf'#233", "cp1252 (not UTF-8)"},
      {"a charset that names no code page", nullptr,
       Form("  Font.Charset = DEFAULT_CHARSET\n  X = 'caf\xe9'\n"), "'caf'#233",
       "cp1252 (not UTF-8)"},
      {"named, over the charset", "gbk",
       Form("  X = '\xb3\xd4\xb7\xb9'\n  Font.Charset = RUSSIAN_CHARSET\n"), "#21507#39277",
       "gbk (named)"},
      {"named, over UTF-8", "cp1251", Form("  X = '\xd0\x9c'\n"), "#1056#1114", "cp1251 (named)"},
      {"a byte order mark, over the name", "cp1251", "\xef\xbb\xbf" + Form("  X = '\xd0\x9c'\n"),
       "#1052", "UTF-8 with a byte order mark"},
      {"UTF-8 but for one byte", nullptr,
       Form("  X = 'Мас\xe9ив'\n  Font.Charset = RUSSIAN_CHARSET\n"), "",
       "Invalid form description at line 2: byte 27 (0xE9) is not UTF-8, in a description that "
       "is UTF-8 elsewhere"},
      {"a byte the code page has no character for", nullptr,
       Form("  Font.Charset = RUSSIAN_CHARSET\n  X = 'a\x98'\n"), "",
       "Invalid form description at line 3: byte 55 (0x98) has no character in cp1251"},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.What);
    SetGivenFormCodePage(C.Given ? std::optional<TCodePage>(TCodePage(C.Given)) : std::nullopt);
    if (C.Caption.empty()) {
      try {
        TextToBinary(C.Bytes);
        ADD_FAILURE() << "read";
      } catch (const EReadError &E) {
        EXPECT_EQ(E.Message(), C.ReadAs);
      }
      continue;
    }
    EXPECT_EQ(DescribeFormEncoding(C.Bytes), C.ReadAs);
    const std::string Text = BinaryToText(TextToBinary(C.Bytes));
    EXPECT_NE(Text.find("  X = " + C.Caption + "\n"), std::string::npos) << Text;
  }
}

TEST_F(FormEncoding, ClassicStringsAreReadAndWrittenInTheFormsCodePage) {
  // "あい" in cp932, on a root that says SHIFTJIS_CHARSET after it, and on one that says nothing.
  const std::string Sjis = "\x06\x04\x82\xa0\x82\xa2"s;
  const std::string Charset = "\x0c"
                              "Font.Charset\x07\x10SHIFTJIS_CHARSET"s;
  const std::string Said = "TPF0\x02TF\x01"
                           "F\x01X"s +
                           Sjis + Charset + "\0\0"s;
  const std::string Unsaid = "TPF0\x02TF\x01"
                             "F\x01X"s +
                             Sjis + "\0\0"s;

  const std::string Text = BinaryToText(Said);
  EXPECT_NE(Text.find("X = #12354#12356\n"), std::string::npos) << Text;
  EXPECT_EQ(DescribeFormEncoding(Said), "cp932 (its Font.Charset)");
  EXPECT_EQ(BinaryToClassic(TextToBinary(Text), false), Said);

  // Unsaid, the Western code page, each byte a character of its own, and back the same.
  const std::string Western = BinaryToText(Unsaid);
  EXPECT_NE(Western.find("X = #8218#160#8218#162\n"), std::string::npos) << Western;
  EXPECT_EQ(BinaryToClassic(TextToBinary(Western), false), Unsaid);
  EXPECT_EQ(DescribeFormEncoding(Unsaid), "cp1252");

  // Named for the process: read and written in it.
  SetGivenFormCodePage(TCodePage("cp932"));
  const std::string Named = BinaryToText(Unsaid);
  EXPECT_NE(Named.find("X = #12354#12356\n"), std::string::npos) << Named;
  EXPECT_EQ(BinaryToClassic(TextToBinary(Named), false), Unsaid);
  EXPECT_EQ(DescribeFormEncoding(Unsaid), "cp932 (named)");
  // A character that the code page has no bytes for goes as a wide string.
  EXPECT_EQ(ToHex(BinaryToClassic(TextToBinary(Form("  X = #256\n")), false)),
            ToHex("TPF0\x02TF\x01"
                  "F\x01X\x12\x01\0\0\0\0\x01\0\0"s));
  // Bytes that it has no character for fail, naming where they are.
  try {
    BinaryToText("TPF0\x02TF\x01"
                 "F\x01X\x06\x01\x82\0\0"s);
    ADD_FAILURE() << "read";
  } catch (const EReadError &E) {
    EXPECT_EQ(E.Message(), "Invalid form description at byte 13: bytes that cp932 has no "
                           "character for");
  }
}

} // namespace
