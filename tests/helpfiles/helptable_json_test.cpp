// Help tables as JSON and for people: the round trip over the shipped forms gives every byte
// back, texts change code page on the way, and JSON that is not a table is refused with its
// place.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "formtest.h"
#include "kivtest.h"
#include <kiv/helpfiles/formhelptables.h>
#include <kiv/helpfiles/helptable_json.h>

using namespace kiv;
using kivtest::ErrorOf;

namespace {

std::string Shipped(const std::string &Name) {
  TMemoryStream S;
  S.LoadFromFile(std::string(KIV_SOURCE_DIR) + "/resources/" + Name);
  return kivtest::Contents(S);
}

// A form whose one help component has these entries (JSON), made through the JSON reader.
std::string FormWith(const std::string &Entries) {
  TFormHelpTables Tables("object F: TForm1\n  object KivHelp1: TKivHelp\n  end\nend\n");
  SetHelpTablesFromJson(Tables, "{\"KivHelp1\": [" + Entries + "]}");
  return Tables.Description();
}

TEST(HelpTableJson, RoundTripsOverTheShippedFormsGiveEveryByteBack) {
  for (const char *Name : {"kivhdem1.kfm", "kivhdem2.kfm", "kivhdem3.kfm"}) {
    for (bool Binary : {false, true}) {
      SCOPED_TRACE(std::string(Name) + (Binary ? " (binary)" : ""));
      std::string Original = Shipped(Name);
      if (Binary) Original = kivtest::TextToBinary(Original);
      TFormHelpTables Read(Original);
      ASSERT_EQ(Read.Count(), 1);
      std::string Json = HelpTablesToJson(Read);
      TFormHelpTables Set(Original);
      SetHelpTablesFromJson(Set, Json);
      EXPECT_EQ(Set.Description(), Original);
      // A change and its undoing: the first changes only the table, the second gives the
      // original back.
      std::string Changed = Json;
      Changed.replace(Changed.find("\"text\": \"") + 9, 0, "New: ");
      SetHelpTablesFromJson(Set, Changed);
      std::string Written = Set.Description();
      EXPECT_NE(Written, Original);
      EXPECT_EQ(HelpTablesToJson(TFormHelpTables(Written)), Changed);
      TFormHelpTables Again(Written);
      SetHelpTablesFromJson(Again, Json);
      EXPECT_EQ(Again.Description(), Original);
    }
  }
}

TEST(HelpTableJson, WhatTheJsonHolds) {
  // Stored texts are in the Western code page: curly quotes, the euro sign and its unassigned
  // bytes (control codes of their value) come out as UTF-8 and go back as the same bytes.
  TFormHelpTables Tables("object KivHelp1: TKivHelp\nend\n");
  TKivHelpText *T = Tables.Table(0);
  T->AddObject("A", TKivHelpData::Create("\x93Hi\x94 \x80\x81\r\n\xE9", 7));
  T->Add("NoEntry");
  T->AddObject("NoText", TKivHelpData::Create(nullptr));
  TKivHelpData *Odd = TKivHelpData::Create("");
  Odd->ReservedWord = 5;
  Odd->ReservedByte = 0;
  T->AddObject("Reserved", Odd);
  std::string Json = HelpTablesToJson(Tables);
  EXPECT_EQ(Json,
            "{\n"
            "  \"KivHelp1\": [\n"
            "    {\n"
            "      \"name\": \"A\",\n"
            "      \"contextId\": 7,\n"
            "      \"text\": \"\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x82\xAC\xC2\x81\\r\\n\xC3\xA9\"\n"
            "    },\n"
            "    {\n"
            "      \"name\": \"NoEntry\",\n"
            "      \"entry\": false\n"
            "    },\n"
            "    {\n"
            "      \"name\": \"NoText\",\n"
            "      \"contextId\": 0,\n"
            "      \"text\": null\n"
            "    },\n"
            "    {\n"
            "      \"name\": \"Reserved\",\n"
            "      \"contextId\": 0,\n"
            "      \"text\": \"\",\n"
            "      \"reservedWord\": 5,\n"
            "      \"reservedByte\": 0\n"
            "    }\n"
            "  ]\n"
            "}\n");
  THelpTables Back = HelpTablesFromJson(Json);
  ASSERT_EQ(Back.size(), 1u);
  EXPECT_TRUE(SameHelpTable(*Back[0].second, *T));
  // Into a description and out again, the reserved fields too.
  std::string Written = Tables.Description();
  TFormHelpTables Fresh("object KivHelp1: TKivHelp\nend\n");
  SetHelpTablesFromJson(Fresh, Json);
  EXPECT_EQ(Fresh.Description(), Written);
  EXPECT_TRUE(SameHelpTable(*TFormHelpTables(Written).Table(0), *T));
  // Left out, the context id is 0 and the text null; entries are as the component makes them.
  THelpTables Short = HelpTablesFromJson(
      R"({"X": [{"name": "A"}, {"name": "B", "text": "<b>B</b>", "richText": true}], "W": []})");
  ASSERT_EQ(Short.size(), 2u);
  EXPECT_EQ(Short[0].first, "X"); // in the order given
  auto *E = static_cast<TKivHelpData *>(Short[0].second->Objects(0));
  EXPECT_EQ(E->Text, nullptr);
  EXPECT_EQ(E->ContextId, 0);
  EXPECT_EQ(E->ReservedByte, 1);
  EXPECT_EQ(E->ReservedWord, 0);
  EXPECT_FALSE(E->RichText);
  // Rich text, for a Qt program's popup.
  EXPECT_TRUE(static_cast<TKivHelpData *>(Short[0].second->Objects(1))->RichText);

  EXPECT_EQ(HelpTablesForPeople(Tables), "KivHelp1: 4 entries\n"
                                         "\n"
                                         "A  context id 7\n"
                                         "  | \xE2\x80\x9CHi\xE2\x80\x9D \xE2\x82\xAC\xC2\x81\n"
                                         "  | \xC3\xA9\n"
                                         "\n"
                                         "NoEntry\n"
                                         "  (no entry)\n"
                                         "\n"
                                         "NoText  context id 0\n"
                                         "  (no text)\n"
                                         "\n"
                                         "Reserved  context id 0  reserved 5, 0\n"
                                         "  (empty text)\n");
}

TEST(HelpTableJson, FormsWithoutOrWithSeveralHelpComponents) {
  TFormHelpTables None("object F: TForm1\n  Caption = 'x'\nend\n");
  EXPECT_EQ(HelpTablesToJson(None), "{}\n");
  EXPECT_EQ(HelpTablesForPeople(None), "No help component.\n");
  // A frame's components are its own: its help component may share a name with the form's,
  // and the paths tell them apart.
  TFormHelpTables Two("object F: TForm1\n  object KivHelp1: TKivHelp\n  end\n"
                      "  inline Frame1: TFrame1\n    object KivHelp1: TKivHelp\n    end\n"
                      "  end\nend\n");
  EXPECT_EQ(HelpTablesToJson(Two), "{\n  \"F/KivHelp1\": [],\n  \"F/Frame1/KivHelp1\": []\n}\n");
  SetHelpTablesFromJson(Two, R"({"Frame1/KivHelp1": [{"name": "A", "text": "a"}]})");
  EXPECT_EQ(Two.Table(1)->Count(), 1);
  EXPECT_EQ(Two.Table(0)->Count(), 0);
  EXPECT_EQ(ErrorOf<EHelpTableJson>([&] { SetHelpTablesFromJson(Two, R"({"KivHelp1": []})"); }),
            "KivHelp1: the description has several help components of this name (F/KivHelp1, "
            "F/Frame1/KivHelp1): name one by its path");
}

// "Массив" in cp1251, and as UTF-8.
const std::string Cp1251Word = "\xCC\xE0\xF1\xF1\xE8\xE2";
const std::string Utf8Word = "\xD0\x9C\xD0\xB0\xD1\x81\xD1\x81\xD0\xB8\xD0\xB2";

// A table in another code page: UTF-8 in the JSON, its own bytes in the description, whichever
// says which code page that is: the component, the fallback, or the JSON itself.
TEST(HelpTableJson, TextsGoThroughTheTablesCodePage) {
  const std::string Head = "object F: TForm1\n  object KivHelp1: TKivHelp\n";
  const std::string Entries = "[\n    {\n      \"name\": \"A\",\n      \"contextId\": 3,\n"
                              "      \"text\": \"" +
                              Utf8Word + "\"\n    }\n  ]";
  // The component names it: the JSON says so, and gives the bytes back.
  TFormHelpTables Own(Head + "    CodePage = 'cp1251'\n  end\nend\n");
  Own.Table(0)->AddObject("A", TKivHelpData::Create(Cp1251Word.c_str(), 3));
  const std::string OwnForm = Own.Description();
  const std::string OwnJson = HelpTablesToJson(TFormHelpTables(OwnForm));
  EXPECT_EQ(OwnJson, "{\n  \"F/KivHelp1\": {\n    \"codePage\": \"cp1251\",\n    \"entries\": " +
                         std::regex_replace(Entries, std::regex("\n"), "\n  ") + "\n  }\n}\n");
  TFormHelpTables Back(OwnForm);
  SetHelpTablesFromJson(Back, OwnJson);
  EXPECT_EQ(Back.Description(), OwnForm);
  EXPECT_EQ(HelpTablesForPeople(Back),
            "F/KivHelp1: 1 entry, code page cp1251\n\nA  context id 3\n  | " + Utf8Word + "\n");

  // The fallback: the same JSON without its code page, the same bytes; a changed table is
  // written naming it, before its texts.
  const std::string Plain = "{\n  \"F/KivHelp1\": " + Entries + "\n}\n";
  TFormHelpTables Fallback(Head + "  end\nend\n");
  Fallback.SetFallbackCodePage(TCodePage("cp1251"));
  SetHelpTablesFromJson(Fallback, Plain);
  EXPECT_EQ(Fallback.Description(), OwnForm);
  EXPECT_EQ(HelpTablesToJson(Fallback), Plain);
  TFormHelpTables Unchanged(Head + "  end\nend\n");
  Unchanged.SetFallbackCodePage(TCodePage("cp1251"));
  EXPECT_EQ(Unchanged.Description(), Head + "  end\nend\n");

  // The JSON names it: the component takes it, and "" takes it away again.
  TFormHelpTables Named(Head + "  end\nend\n");
  SetHelpTablesFromJson(Named, OwnJson);
  EXPECT_EQ(Named.Description(), OwnForm);
  SetHelpTablesFromJson(Named, R"({"KivHelp1": {"codePage": "", "entries": [{"name": "A",
                                   "contextId": 3, "text": "caf\u00e9"}]}})");
  TFormHelpTables Western(Named.Description());
  EXPECT_EQ(Western.CodePage(0), "");
  EXPECT_STREQ(static_cast<TKivHelpData *>(Western.Table(0)->Objects(0))->Text, "caf\xE9");
  EXPECT_EQ(Named.Description().find("CodePage"), std::string::npos);

  // Bytes that the code page has no character for: the JSON, which must give them back, refuses
  // them; the form for people shows what it can.
  TFormHelpTables Bad(Head + "    CodePage = 'cp932'\n  end\nend\n");
  Bad.Table(0)->AddObject("A", TKivHelpData::Create("\x83\x7D\x83"));
  EXPECT_EQ(ErrorOf<EHelpTableJson>([&] { HelpTablesToJson(Bad); }),
            "F/KivHelp1, entry 1 (A): the text has bytes that cp932 has no character for, at "
            "byte 2");
  EXPECT_EQ(HelpTablesForPeople(Bad), "F/KivHelp1: 1 entry, code page cp932\n\nA  context id "
                                      "0\n  | \xE3\x83\x9E\xEF\xBF\xBD\n");
  // A description naming a code page that there is none of is refused where it is read.
  EXPECT_EQ(
      ErrorOf<EReadError>([&] { TFormHelpTables(Head + "    CodePage = 'x'\n  end\nend\n"); }),
      "F/KivHelp1: CodePage: Unknown code page 'x'");
}

TEST(HelpTableJson, RefusalsNameThePlace) {
  const std::string Entry = R"({"KivHelp1": [{"name": "A", )";
  struct TCase {
    std::string Json, Error;
  } Cases[] = {
      {"{", "not JSON: parse error at line 1, column 2: syntax error while parsing object key - "
            "unexpected end of input; expected string literal"},
      {"{\"KivHelp1\": [\n  {\"name\": \"A\" \"text\": 1}]}",
       "not JSON: parse error at line 2, column 21: syntax error while parsing object - "
       "unexpected string literal; expected '}'"},
      {"{\"KivHelp1\": [{\"name\": \"\xE9\"}]}",
       "not JSON: parse error at line 1, column 26: syntax error while parsing value - invalid "
       "string: ill-formed UTF-8 byte; last read: '\"\xE9\"'"},
      {Entry + R"("contextId": 5e99999}]})", "not JSON: number overflow parsing '5e99999'"},
      {"[]", "an object with a member for each help component expected, found array"},
      {R"({"KivHelp1": 3})", "KivHelp1: an array of entries expected, found number"},
      {R"({"KivHelp1": [[]]})", "KivHelp1, entry 1: an object expected, found array"},
      {R"({"KivHelp1": [{"text": "x"}]})", "KivHelp1, entry 1: \"name\" (a string) expected"},
      {R"({"KivHelp1": [{"name": 1}]})", "KivHelp1, entry 1: \"name\" (a string) expected"},
      {R"({"KivHelp1": [{"name": "A"}, {"name": "B", "txt": "x"}]})",
       "KivHelp1, entry 2 (B): unknown key \"txt\""},
      {Entry + R"("contextId": 2147483648}]})",
       "KivHelp1, entry 1 (A): \"contextId\" is 2147483648, not a whole number from -2147483648 "
       "to 2147483647"},
      {Entry + R"("contextId": 18446744073709551615}]})",
       "KivHelp1, entry 1 (A): \"contextId\" is 18446744073709551615, not a whole number from "
       "-2147483648 to 2147483647"},
      {Entry + R"("contextId": 1.5}]})",
       "KivHelp1, entry 1 (A): \"contextId\" is 1.5, not a whole number from -2147483648 to "
       "2147483647"},
      {Entry + R"("contextId": "3"}]})",
       "KivHelp1, entry 1 (A): \"contextId\" is \"3\", not a whole number from -2147483648 to "
       "2147483647"},
      {Entry + R"("reservedByte": 256}]})",
       "KivHelp1, entry 1 (A): \"reservedByte\" is 256, not a whole number from 0 to 255"},
      {Entry + R"("reservedWord": -1}]})",
       "KivHelp1, entry 1 (A): \"reservedWord\" is -1, not a whole number from 0 to 65535"},
      {Entry + R"("text": 5}]})", "KivHelp1, entry 1 (A): \"text\" is a string or null, not 5"},
      {Entry + "\"text\": \"ok \xD0\x9F\"}]}",
       "KivHelp1, entry 1 (A): the text has '\xD0\x9F' (U+041F), which the Western code page "
       "(cp1252) cannot hold"},
      {Entry + R"("text": "a\u0000b"}]})",
       "KivHelp1, entry 1 (A): the text has a NUL character, which ends a stored text"},
      {Entry + "\"text\": \"" + std::string(65535, 'x') + "\"}]}",
       "KivHelp1, entry 1 (A): the text is 65535 bytes long, too long to store (at most 65534)"},
      {Entry + R"("entry": false, "text": null}]})",
       "KivHelp1, entry 1 (A): an entry marked \"entry\": false has nothing else"},
      {Entry + R"("entry": 0}]})", "KivHelp1, entry 1 (A): \"entry\" is true or false, not 0"},
      {Entry + R"("richText": "yes"}]})",
       "KivHelp1, entry 1 (A): \"richText\" is true or false, not \"yes\""},
      {R"({"KivHelp1": [{"name": "A"}, {"name": "B", "text": "<b>B</b>", "richText": true}]})",
       "KivHelp1, entry 2 (B): a form description stores plain texts only, not \"richText\""},
      {R"({"KivHelp1": [], "KivHelp1": []})", "the component KivHelp1 is given twice"},
      {Entry + R"("text": "a", "text": "b"}]})",
       "KivHelp1: the key \"text\" is given twice in one entry"},
      {R"({"KivHelp9": []})", "KivHelp9: the description has no help component of this name"},
      {R"({"KivHelp1": {"codePage": "cp9999", "entries": []}})",
       "KivHelp1: \"codePage\": Unknown code page 'cp9999'"},
      {R"({"KivHelp1": {"codePage": 1251, "entries": []}})",
       "KivHelp1: \"codePage\" is a string, not 1251"},
      {R"({"KivHelp1": {"codePage": "cp1251"}})", "KivHelp1: \"entries\" (an array) expected"},
      {R"({"KivHelp1": {"entries": [], "codepage": "cp1251"}})",
       "KivHelp1: unknown key \"codepage\""},
      {"{\"KivHelp1\": {\"codePage\": \"cp1251\", \"entries\": [{\"name\": \"A\", \"text\": "
       "\"\xC3\xA9\"}]}}",
       "KivHelp1, entry 1 (A): the text has '\xC3\xA9' (U+00E9), which cp1251 cannot hold"},
  };
  std::string Original = FormWith(R"({"name": "Kept", "text": "as it was"})");
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Json.substr(0, 80));
    TFormHelpTables Tables(Original);
    EXPECT_EQ(ErrorOf<EHelpTableJson>([&] { SetHelpTablesFromJson(Tables, C.Json); }), C.Error);
    EXPECT_EQ(Tables.Description(), Original);
  }
  // The most names a table stores, and one more.
  std::string Many;
  for (int I = 0; I < 32767; ++I) Many += std::string(I ? "," : "") + "{\"name\":\"N\"}";
  EXPECT_EQ(HelpTablesFromJson("{\"K\": [" + Many + "]}")[0].second->Count(), 32767);
  EXPECT_EQ(ErrorOf<EHelpTableJson>(
                [&] { HelpTablesFromJson("{\"K\": [" + Many + ",{\"name\":\"N\"}]}"); }),
            "K: 32768 entries, more than a table stores (32767)");
}

} // namespace
