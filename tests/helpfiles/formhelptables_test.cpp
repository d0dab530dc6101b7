// Help tables found in a description's own bytes and replaced there: where the new HelpText
// lines go, that nothing else changes, and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "formtest.h"
#include "kivtest.h"
#include <kiv/core/charsets.h>
#include <kiv/help/kivhelp.h>
#include <kiv/helpfiles/formhelptables.h>

using namespace kiv;
using kivtest::ErrorOf;

namespace {

std::string Hex(const TKivHelpText &T) {
  TMemoryStream S;
  const_cast<TKivHelpText &>(T).WriteHelpData(&S);
  std::string H = kivtest::ToHex(kivtest::Contents(S));
  std::erase(H, ' ');
  return H;
}

// The table of one entry "A" (text "Hi", context id 7), and its HelpData as the text form
// writes it, at an indentation.
std::unique_ptr<TKivHelpText> TableA() {
  auto T = std::make_unique<TKivHelpText>();
  T->AddObject("A", TKivHelpData::Create("Hi", 7));
  return T;
}
std::string DataA(const std::string &Pad) {
  return "HelpText.HelpData = {\n" + Pad + "  " + Hex(*TableA()) + "}";
}
std::string NamesA(const std::string &Pad) {
  return "HelpText.Strings = (\n" + Pad + "  'A')";
}

std::string Set(const std::string &Description, const TKivHelpText *Table,
                const char *Component = "KivHelp1") {
  TFormHelpTables Tables(Description);
  CopyHelpTable(*Table, *Tables.Table(Tables.IndexOf(Component)));
  return Tables.Description();
}

TEST(FormHelpTables, WhereTheTableGoesInText) {
  auto A = TableA();
  TKivHelpText Empty;
  TKivHelpText B; // A's name, another text
  B.AddObject("A", TKivHelpData::Create("Ho", 7));
  const std::string Head = "object F: TForm1\n  Caption = 'x'\n";
  const std::string Old = "    HelpText.Strings = (\n      'Z')\n"
                          "    HelpText.HelpData = {\n      0100000000}\n";
  struct TCase {
    const char *What;
    std::string Before;
    const TKivHelpText *Table;
    std::string After;
  } Cases[] = {
      {"replacing names and entries, in their places",
       Head + "  object KivHelp1: TKivHelp\n" + Old + "    Color = clWhite\n  end\nend\n", A.get(),
       Head + "  object KivHelp1: TKivHelp\n    " + NamesA("    ") + "\n    " + DataA("    ") +
           "\n    Color = clWhite\n  end\nend\n"},
      {"the same names: only the entries change",
       Head + "  object KivHelp1: TKivHelp\n    " + NamesA("    ") + "\n    " + DataA("    ") +
           "\n  end\nend\n",
       &B,
       Head + "  object KivHelp1: TKivHelp\n    " + NamesA("    ") +
           "\n    HelpText.HelpData = {\n      " + Hex(B) + "}\n  end\nend\n"},
      {"no table before: first among the properties",
       Head + "  object KivHelp1: TKivHelp\n    Color = clWhite\n  end\nend\n", A.get(),
       Head + "  object KivHelp1: TKivHelp\n    " + NamesA("    ") + "\n    " + DataA("    ") +
           "\n    Color = clWhite\n  end\nend\n"},
      {"no properties at all: before the 'end', one step in",
       Head + "  object KivHelp1: TKivHelp\n  end\nend\n", A.get(),
       Head + "  object KivHelp1: TKivHelp\n    " + NamesA("    ") + "\n    " + DataA("    ") +
           "\n  end\nend\n"},
      {"the root itself, with its own indentation of tabs",
       "object KivHelp1: TKivHelp\n\tColor = clWhite\nend\n", A.get(),
       "object KivHelp1: TKivHelp\n\t" + NamesA("\t") + "\n\t" + DataA("\t") +
           "\n\tColor = clWhite\nend\n"},
      {"an empty table: no names, and the entries the component always writes",
       Head + "  object KivHelp1: TKivHelp\n" + Old + "  end\nend\n", &Empty,
       Head + "  object KivHelp1: TKivHelp\n    HelpText.HelpData = {\n      0000}\n  end\nend\n"},
      {"a list of names given twice: the last one's place",
       Head + "  object KivHelp1: TKivHelp\n    HelpText.Strings = (\n      'Q')\n" + Old +
           "  end\nend\n",
       A.get(),
       Head + "  object KivHelp1: TKivHelp\n    " + NamesA("    ") + "\n    " + DataA("    ") +
           "\n  end\nend\n"},
      {"entries before the names go after them, where they read",
       Head + "  object KivHelp1: TKivHelp\n    HelpText.HelpData = {\n      0000}\n" +
           "    HelpText.Strings = (\n      'Z')\n  end\nend\n",
       A.get(),
       Head + "  object KivHelp1: TKivHelp\n    " + NamesA("    ") + "\n    " + DataA("    ") +
           "\n  end\nend\n"},
      {"properties sharing a line: only the table's text changes",
       Head + "  object KivHelp1: TKivHelp\n    Tag = 1 HelpText.Strings = ('Z') Color = 2\n" +
           "  end\nend\n",
       &Empty,
       Head + "  object KivHelp1: TKivHelp\n    Tag = 1 HelpText.HelpData = {\n      0000} " +
           "Color = 2\n  end\nend\n"},
      {"entries given twice and no names: the names in the first one's place",
       Head + "  object KivHelp1: TKivHelp\n    HelpText.HelpData = {\n      0000}\n" +
           "    Color = 2\n    HelpText.HelpData = {\n      0000}\n  end\nend\n",
       A.get(),
       Head + "  object KivHelp1: TKivHelp\n    " + NamesA("    ") + "\n    Color = 2\n    " +
           DataA("    ") + "\n  end\nend\n"},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.What);
    EXPECT_EQ(Set(C.Before, C.Table), C.After);
    // What it wrote reads as the table it was given.
    TFormHelpTables Back(C.After);
    EXPECT_TRUE(SameHelpTable(*Back.Table(Back.IndexOf("KivHelp1")), *C.Table));
  }
}

TEST(FormHelpTables, OtherBytesStayAsTheyWere) {
  auto A = TableA();
  // Line ends, a byte order mark and the Western code page around the table stay as they were;
  // the new lines take the description's line ends.
  std::string Crlf = "object KivHelp1: TKivHelp\r\n  Caption = 'caf\xE9'\r\nend\r\n";
  EXPECT_EQ(Set(Crlf, A.get()),
            "object KivHelp1: TKivHelp\r\n  HelpText.Strings = (\r\n    'A')\r\n"
            "  HelpText.HelpData = {\r\n    " +
                Hex(*A) + "}\r\n  Caption = 'caf\xE9'\r\nend\r\n");
  // Lone CRs end lines as well: what is put in, replaced or taken out, lines and all, is what
  // the same description with LFs gets, each LF a CR.
  std::string Lf = "object KivHelp1: TKivHelp\n  HelpText.HelpData = {\n    0000}\n"
                   "  HelpText.Strings = (\n    'Z')\n  Caption = 'x'\nend\n";
  auto Cr = [](std::string S) {
    std::replace(S.begin(), S.end(), '\n', '\r');
    return S;
  };
  EXPECT_EQ(Set(Cr(Lf), A.get()), Cr(Set(Lf, A.get())));
  // A UTF-16 description, either byte order, is changed as its characters and stays UTF-16.
  for (bool BigEndian : {false, true}) {
    const std::string Mark = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
    const std::string Wide = Mark + Utf8ToUtf16(Crlf, BigEndian);
    EXPECT_EQ(Set(Wide, A.get()), Mark + Utf8ToUtf16(Set(Crlf, A.get()), BigEndian));
    EXPECT_EQ(TFormHelpTables(Wide).Description(), Wide);
  }
  std::string Bom = "\xEF\xBB\xBFobject KivHelp1: TKivHelp\n  HelpText.Strings = (\n    'Z')\n"
                    "  Caption = 'caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D'\nend\n";
  EXPECT_EQ(Set(Bom, A.get()), "\xEF\xBB\xBFobject KivHelp1: TKivHelp\n  HelpText.Strings = (\n"
                               "    'A')\n  HelpText.HelpData = {\n    " +
                                   Hex(*A) +
                                   "}\n  Caption = 'caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D'\nend\n");
  std::string Cp1252 = "object F: TForm1\n  Caption = '\x93q\x94'\n  Hint = '\xE9'\n"
                       "  object KivHelp1: TKivHelp\n    HelpText.Strings = (\n      'Z')\n"
                       "  end\n  object L: TLabel\n    Caption = '\x80'\n  end\nend\n";
  EXPECT_EQ(Set(Cp1252, A.get()),
            "object F: TForm1\n  Caption = '\x93q\x94'\n  Hint = '\xE9'\n"
            "  object KivHelp1: TKivHelp\n    " +
                NamesA("    ") + "\n    " + DataA("    ") +
                "\n  end\n  object L: TLabel\n    Caption = '\x80'\n  end\nend\n");
  // The same table, however oddly written, keeps its bytes.
  std::string Odd = "object KivHelp1: TKivHelp\n  HelpText.Strings = ( 'A' )\n"
                    "  HelpText.HelpData = { 01000100 00030048 69000107 000000 }\nend\n";
  EXPECT_EQ(Set(Odd, A.get()), Odd);
  // A code page's bytes in a description otherwise UTF-8 (two characters of it) go with the
  // table's old names: what is left would read as UTF-8 but for a byte, so the description is
  // written whole in UTF-8 behind its mark, each character as it was read.
  std::string Mixed = "object F: TForm1\n  Caption = '\xD0\x9C\xD0\xB0\xE9'\n"
                      "  object KivHelp1: TKivHelp\n    HelpText.Strings = (\n      '\xE9\xE9')\n"
                      "  end\nend\n";
  const std::string Written = Set(Mixed, A.get());
  EXPECT_EQ(Written.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(Written.find("Caption = '\xC3\x90\xC5\x93\xC3\x90\xC2\xB0\xC3\xA9'"), std::string::npos)
      << Written;
  EXPECT_EQ(TFormHelpTables(Written).Description(), Written);
}

TEST(FormHelpTables, BinaryDescriptionsChangeOnlyTheTablesBytes) {
  auto A = TableA();
  std::string Text = "object F: TForm1\n  Caption = 'x'\n  object KivHelp1: TKivHelp\n"
                     "    HelpText.Strings = (\n      'Z')\n    HelpText.HelpData = {\n"
                     "      0100000000}\n    Color = clWhite\n  end\n  object KivHelp2: TKivHelp\n"
                     "  end\nend\n";
  std::string Binary = kivtest::TextToBinary(Text);
  // The same table: the same bytes. Another: what the text form would give, in binary.
  TKivHelpText Z;
  Z.Add("Z");
  EXPECT_EQ(Set(Binary, &Z), Binary);
  EXPECT_EQ(Set(Binary, A.get()), kivtest::TextToBinary(Set(Text, A.get())));
  EXPECT_EQ(Set(Binary, A.get(), "KivHelp2"),
            kivtest::TextToBinary(Set(Text, A.get(), "KivHelp2")));
  // A stored entry's reserved word, which assigning a table would lose, is no change.
  std::string Reserved =
      kivtest::TextToBinary("object KivHelp1: TKivHelp\n  HelpText.Strings = ('A')\n"
                            "  HelpText.HelpData = {010001050003004869000107000000}\nend\n");
  EXPECT_EQ(TFormHelpTables(Reserved).Description(), Reserved);
  TFormHelpTables Tables(Binary);
  EXPECT_TRUE(Tables.Binary());
  EXPECT_EQ(Tables.Count(), 2);
  EXPECT_EQ(Tables.IndexOf("KivHelp2"), 1);
  EXPECT_EQ(Tables.IndexOf("F"), -1);
}

TEST(FormHelpTables, ClassicDescriptionsChangeOnlyTheTablesBytesAndTheHeadersSize) {
  auto A = TableA();
  TKivHelpText None; // no names: the names go, the entries stay
  std::string Text = "object F: TForm1\n  Tag = 5\n  object KivHelp1: TKivHelp\n"
                     "    HelpText.Strings = (\n      'Z')\n    HelpText.HelpData = {\n"
                     "      0100000000}\n    Color = clWhite\n  end\n  object KivHelp2: TKivHelp\n"
                     "  end\nend\n";
  // Tag as an int16, which the classic writer would not write: bytes that only a change in
  // place keeps. The resource header's size counts the byte more.
  auto Odd = [](std::string Classic, bool Header) {
    size_t At = Classic.find("\x03Tag\x02\x05");
    Classic.replace(At + 4, 2, std::string("\x03\x05\x00", 3));
    if (Header) ++Classic[Classic.find("TPF0") - 4];
    return Classic;
  };
  for (bool Header : {true, false}) {
    SCOPED_TRACE(Header);
    std::string Classic =
        Odd(kivtest::BinaryToClassic(kivtest::TextToBinary(Text), Header), Header);
    TKivHelpText Z;
    Z.Add("Z");
    EXPECT_EQ(Set(Classic, &Z), Classic);
    for (const auto &[Table, Component] :
         {std::pair<const TKivHelpText *, const char *>{A.get(), "KivHelp1"},
          {A.get(), "KivHelp2"},
          {&None, "KivHelp1"}}) {
      SCOPED_TRACE(Component);
      std::string Changed = Set(Classic, Table, Component);
      EXPECT_EQ(kivtest::ToHex(Changed),
                kivtest::ToHex(Odd(kivtest::BinaryToClassic(
                                       kivtest::TextToBinary(Set(Text, Table, Component)), Header),
                                   Header)));
      TFormHelpTables Again(Changed);
      EXPECT_TRUE(Again.Classic());
      EXPECT_TRUE(SameHelpTable(*Again.Table(Again.IndexOf(Component)), *Table));
    }
  }
}

// Which objects hold a table and what each is called: one rule for every tool and the editor.
TEST(FormHelpTables, TablesAreTheHelpComponentsAndWhatStoresATableNamedByOwnerPath) {
  // A program's own descendant, registered: its class information is all that counts here.
  static const TClassInfo MyHelpInfo("TTestDerivedHelp", TKivHelp::StaticClass(), nullptr, {}, {},
                                     {});
  RegisterClass(&MyHelpInfo);
  const std::string Data = "    HelpText.Strings = ('A')\n    HelpText.HelpData = {0100000000}\n";
  const struct {
    std::string Text;
    std::vector<std::string> Names;
  } Cases[] = {
      // A registered class derived from the component, even without a table yet.
      {"object F: TForm1\n  object H: TTestDerivedHelp\n  end\nend\n", {"F/H"}},
      // Another program's descendant, read generically: it stores a table.
      {"object F: TForm1\n  object H: TMyOwnHelp\n" + Data +
           "  end\n  object B: TButton\n"
           "    Caption = 'x'\n  end\nend\n",
       {"F/H"}},
      // A frame's table is the frame's; a panel's nesting is the controls' parents only.
      {"object F: TForm1\n  object KivHelp1: TKivHelp\n  end\n  object P: TPanel\n"
       "    inline Frame1: TFrame1\n      object KivHelp1: TKivHelp\n      end\n"
       "      object Q: TPanel\n        object KivHelp2: TMyOwnHelp\n" +
           Data + "        end\n      end\n    end\n  end\nend\n",
       {"F/KivHelp1", "F/Frame1/KivHelp1", "F/Frame1/KivHelp2"}},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Text);
    for (const std::string &Form : {C.Text, kivtest::TextToBinary(C.Text)}) {
      TFormHelpTables T(Form);
      std::vector<std::string> Names;
      for (int I = 0; I < T.Count(); ++I) Names.push_back(T.Name(I));
      EXPECT_EQ(Names, C.Names);
    }
  }
  // A table is named by its path, its path below the form, or its own name where that is one.
  TFormHelpTables T(Cases[2].Text);
  const struct {
    const char *Name;
    int Index;
  } Lookups[] = {{"F/Frame1/KivHelp1", 1},
                 {"Frame1/KivHelp1", 1},
                 {"KivHelp2", 2},
                 {"KivHelp1", TFormHelpTables::AmbiguousName},
                 {"F/KivHelp1", 0},
                 {"Frame1", TFormHelpTables::NoTable},
                 {"", TFormHelpTables::NoTable}};
  for (const auto &L : Lookups) EXPECT_EQ(T.IndexOf(L.Name), L.Index) << L.Name;
  EXPECT_EQ(T.ComponentName(2), "KivHelp2");
  EXPECT_EQ(T.ClassName(2), "TMyOwnHelp");
  // The generic one's table reads and changes like any other, in its place.
  EXPECT_EQ(T.Table(2)->Count(), 1);
  T.Table(2)->SetStrings(0, "B");
  TFormHelpTables Back(T.Description());
  EXPECT_EQ(Back.Table(2)->Strings(0), "B");
  EXPECT_EQ(Back.Table(0)->Count(), 0);
}

TEST(FormHelpTables, Failures) {
  const std::string Head = "object KivHelp1: TKivHelp\n";
  struct TCase {
    std::string Description, Error;
  } Cases[] = {
      {Head + "  HelpText.Strings = 3\nend\n", "KivHelp1: HelpText.Strings: not a list of strings"},
      {Head + "  HelpText.Strings = (1)\nend\n",
       "KivHelp1: HelpText.Strings: not a list of strings"},
      {Head + "  HelpText.HelpData = 'x'\nend\n",
       "KivHelp1: HelpText.HelpData: not a binary value"},
      // Two slots for no names.
      {Head + "  HelpText.HelpData = {020001}\nend\n",
       "KivHelp1: HelpText.HelpData: List index out of bounds"},
      {Head + "  HelpText.Strings = (\n", "Invalid form description at line 3: ')' expected to "
                                          "close the list of HelpText.Strings, found the end of "
                                          "the text"},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Description);
    EXPECT_EQ(ErrorOf<EReadError>([&] { TFormHelpTables T(C.Description); }), C.Error);
  }
  // A text that would be stored cut names its entry, and nothing is made.
  TFormHelpTables Tables(Head + "end\n");
  std::string Long(65535, 'x');
  Tables.Table(0)->Add("A");
  Tables.Table(0)->AddObject("B", TKivHelpData::Create(Long.c_str()));
  EXPECT_EQ(ErrorOf<EWriteError>([&] { Tables.Description(); }),
            "KivHelp1, entry 2 (B): help text of 65535 bytes, too long to store (at most 65534)");
}

} // namespace
