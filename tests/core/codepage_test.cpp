#include <kiv/core/codepage.h>
#include <kiv/core/sysutils.h>

#include <gtest/gtest.h>

using namespace kiv;

namespace {

struct TCase {
  const char *CodePage;
  std::string Bytes; // in the code page
  std::string Utf8;
};

TEST(CodePage, ConvertsBothWaysThroughTheCLibrary) {
  const TCase Cases[] = {
      {"cp1251", "\xcc\xe0\xf1\xf1\xe8\xe2", "Массив"},
      {"CP932", "\x83\x65\x83\x58\x83\x67", "テスト"},
      {"gbk", "\xb3\xd4\xb7\xb9", "吃饭"},
      {"1250", "\x8a", "Š"},
      {"utf-8", "Массив", "Массив"},
      // The Western code page as the class library has it: an unassigned byte is its control.
      {"cp1252", "\x80\x81", "€\xc2\x81"},
      {"windows-1252", "caf\xe9", "café"},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.CodePage);
    TCodePage Page(C.CodePage);
    std::string Out;
    ASSERT_TRUE(Page.ToUtf8(C.Bytes, Out));
    EXPECT_EQ(Out, C.Utf8);
    ASSERT_TRUE(Page.FromUtf8(C.Utf8, Out));
    EXPECT_EQ(Out, C.Bytes);
  }
  EXPECT_TRUE(TCodePage("CP1252").IsWestern());
  EXPECT_EQ(TCodePage().Name(), "cp1252");
}

TEST(CodePage, SaysWhereBytesOrCharactersHaveNoCounterpart) {
  std::string Out = "kept";
  size_t At = 99;
  // 0x98 is unassigned in cp1251; a lead byte of cp932 cut off at the end.
  EXPECT_FALSE(TCodePage("cp1251").ToUtf8("ab\x98", Out, &At));
  EXPECT_EQ(At, 2u);
  EXPECT_FALSE(TCodePage("cp932").ToUtf8("ab\x83", Out, &At));
  EXPECT_EQ(At, 2u);
  EXPECT_FALSE(TCodePage("utf-8").ToUtf8("Ма\xe9", Out, &At));
  EXPECT_EQ(At, 4u);
  EXPECT_EQ(Out, "kept");
  char32_t Bad = 0;
  EXPECT_FALSE(TCodePage("cp1251").FromUtf8("ab吃", Out, &At, &Bad));
  EXPECT_EQ(At, 2u);
  EXPECT_EQ(Bad, U'吃');
  // A character whose bytes would read back as another: cp932's converter takes ¥ to \.
  EXPECT_FALSE(TCodePage("cp932").FromUtf8("テ¥", Out, &At, &Bad));
  EXPECT_EQ(At, 3u);
  EXPECT_EQ(Bad, U'¥');
  EXPECT_FALSE(TCodePage("gbk").FromUtf8("a\xff", Out, &At, &Bad));
  EXPECT_EQ(Bad, 0xFFFDu);
  EXPECT_THROW(TCodePage("cp1251").ToUtf8(std::string_view("\x98")), EConvertError);
}

TEST(CodePage, RefusesNamesWithoutAConverterOrWithoutAscii) {
  for (const char *Name : {"no-such-page", "", "UTF-16LE", "EBCDIC-US", "cp1252\n"}) {
    SCOPED_TRACE(Name);
    EXPECT_THROW(TCodePage{Name}, EConvertError);
  }
  try {
    TCodePage("x\x1b[2J");
  } catch (const EConvertError &E) {
    EXPECT_EQ(E.Message(), "Unknown code page 'x\\x1B[2J'");
  }
}

TEST(CodePage, FontCharsetsNameTheirCodePages) {
  EXPECT_EQ(CharsetCodePage(128), "cp932");
  EXPECT_EQ(CharsetCodePage("shiftjis_charset"), "cp932");
  EXPECT_EQ(CharsetCodePage("RUSSIAN_CHARSET"), "cp1251");
  EXPECT_EQ(CharsetCodePage(0), "cp1252");
  EXPECT_FALSE(CharsetCodePage("DEFAULT_CHARSET"));
  EXPECT_FALSE(CharsetCodePage(1));
  EXPECT_FALSE(CharsetCodePage(99));
  // Every code page named is one the C library converts.
  for (int V = 0; V < 256; ++V) {
    if (auto Name = CharsetCodePage(V)) {
      EXPECT_NO_THROW(TCodePage{*Name}) << *Name;
    }
  }
}

} // namespace
