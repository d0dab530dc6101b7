// The help editor's document: the lines it lists for a form (controls, menu items, and the entries
// that name none of them), what each shows, editing with its refusals, and saving in place: byte
// for byte but for the table, through a file beside it, never over a file another program
// changed unless asked.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "formtest.h"
#include <kiv/core/fileread.h>
#include <kiv/core/helpfile.h>
#include <kiv/editor/helpdoc.h>
#include <kiv/helpfiles/formhelptables.h>

using namespace kiv;

using namespace kivtest;

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path &P) {
  std::ifstream In(P, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void Spill(const fs::path &P, const std::string &Bytes) {
  std::ofstream Out(P, std::ios::binary | std::ios::trunc);
  Out << Bytes;
}

// A form with a control of each kind of help, its table filled in code and put into the
// description as the editor would.
const char Base[] = R"(object Form1: TForm1
  Font.Height = -13
  Font.Name = 'Arial'
  object Button1: TButton
    HelpContext = 9
  end
  object GroupBox1: TGroupBox
    object Radio1: TRadioButton
    end
    object Radio2: TRadioButton
    end
  end
  object Edit1: TEdit
  end
  object Check1: TCheckBox
  end
  object Grid1: TThirdPartyGrid
    Width = 100
  end
  object Timer1: TThirdPartyTimer
    Interval = 5
  end
  object Menu1: TPopupMenu
    object Item1: TMenuItem
    end
  end
  object KivHelp1: TKivHelp
    Color = 255
    MaxWidth = 200
    MoreText = 'More...'
  end
end
)";

std::string Described(bool ParentFont = true) {
  TKivHelpText T;
  T.AddObject("Button1", TKivHelpData::Create("Presses the button.\r\nSecond line", 0));
  T.AddObject("Edit1", TKivHelpData::Create(nullptr, 3));
  T.AddObject("Radio1", TKivHelpData::Create(""));
  T.AddObject("GroupBox1", TKivHelpData::Create("Group help", 5));
  T.AddObject("Item1", TKivHelpData::Create("->Button1"));
  T.AddObject("Check1", TKivHelpData::Create("->Nobody"));
  T.AddObject("Gone", TKivHelpData::Create("old text"));
  T.AddObject("Button1", TKivHelpData::Create("second"));
  T.AddObject("Loop1", TKivHelpData::Create("->Loop2"));
  T.AddObject("Loop2", TKivHelpData::Create("->Loop1"));
  T.AddObject("Timer1", TKivHelpData::Create("Ticks"));
  T.AddObject("button1", TKivHelpData::Create("wrong case"));
  T.AddObject("Grid1", TKivHelpData::Create("->Common"));
  T.AddObject("Common", TKivHelpData::Create("A text that controls share"));
  TFormHelpTables Tables(Base);
  CopyHelpTable(T, *Tables.Table(0));
  std::string Text = Tables.Description();
  if (!ParentFont) {
    size_t At = Text.find("    Color = 255");
    Text.insert(At, "    ParentFont = False\n    Font.Name = 'Courier'\n");
  }
  return Text;
}

class HelpDoc : public ::testing::Test {
protected:
  void SetUp() override {
    std::string Templ = (fs::temp_directory_path() / "helpdoc-XXXXXX").string();
    ASSERT_NE(mkdtemp(Templ.data()), nullptr);
    Dir = Templ;
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Write(const std::string &Name, const std::string &Bytes) {
    fs::path P = Dir / Name;
    Spill(P, Bytes);
    return P;
  }
  std::unique_ptr<TKivHelpDocument> Open(const fs::path &P, const char *Help = "",
                                         const TCodePage &Fallback = WesternCodePage()) {
    auto D = std::make_unique<TKivHelpDocument>(P.string(), Fallback);
    D->Choose(Help);
    return D;
  }
  int Line(TKivHelpDocument &D, const char *Name) {
    int L = D.FindLine(Name);
    EXPECT_GE(L, 0) << Name;
    return L;
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> Names;
    for (const auto &E : fs::directory_iterator(Dir)) Names.push_back(E.path().filename());
    std::sort(Names.begin(), Names.end());
    return Names;
  }
  fs::path Dir;
};

TEST_F(HelpDoc, EveryControlAndMenuItemIsListedSortedWithEachOtherEntryMarked) {
  auto D = Open(Write("form.kfm", Described()));
  using K = TKivHelpLine;
  using S = TKivHelpState;
  struct TWant {
    const char *Name;
    K::TKind Kind;
    S State;
    const char *Summary;
  } Want[] = {
      {"Button1", K::Control, S::Text, "Presses the button. Second line"},
      {"Button1", K::Duplicate, S::Text, "second"},
      {"button1", K::Orphan, S::Text, "wrong case"},
      {"Check1", K::Control, S::Redirect, "->Nobody  (leads nowhere)"},
      {"Common", K::Shared, S::Text, "A text that controls share"},
      {"Edit1", K::Control, S::NoText, "(no text)"},
      {"Gone", K::Orphan, S::Text, "old text"},
      {"Grid1", K::Control, S::Redirect, "->Common"}, // another program's class, with a size
      {"GroupBox1", K::Control, S::Text, "Group help"},
      {"Item1", K::MenuItem, S::Redirect, "->Button1"},
      {"Loop1", K::Shared, S::Redirect, "->Loop2  (leads nowhere)"},
      {"Loop2", K::Shared, S::Redirect, "->Loop1  (leads nowhere)"},
      {"Radio1", K::Control, S::Empty, "(empty text)"},
      {"Radio2", K::Control, S::NoEntry, "(no help)"},
      {"Timer1", K::OtherComponent, S::Text, "Ticks"},
  };
  ASSERT_EQ(D->Lines().size(), std::size(Want));
  for (size_t I = 0; I < std::size(Want); ++I) {
    SCOPED_TRACE(Want[I].Name);
    const TKivHelpLine &L = D->Lines()[I];
    EXPECT_EQ(L.Name, Want[I].Name);
    EXPECT_EQ(L.Kind, Want[I].Kind);
    EXPECT_EQ(D->StateOf(static_cast<int>(I)), Want[I].State);
    EXPECT_EQ(D->Summary(static_cast<int>(I)), Want[I].Summary);
  }
  // Neither the menu nor the help component has a line of its own: they have no entry.
  EXPECT_EQ(D->FindLine("Menu1"), -1);
  EXPECT_EQ(D->FindLine("KivHelp1"), -1);
}

TEST_F(HelpDoc, EachLineSaysWhatItsPopupShowsAndWhereARedirectLeads) {
  auto D = Open(Write("form.kfm", Described()));
  struct TCase {
    const char *Name;
    const char *Says;
    const char *Shows; // nullptr: no popup
  } Cases[] = {
      {"Item1", "Redirect: shows the help of Button1 (Item1 -> Button1).",
       "Presses the button.\r\nSecond line"},
      {"Check1", "The redirect leads nowhere (Check1 -> Nobody has no text): no popup shows.",
       nullptr},
      {"Loop1",
       "Loop1 names no component of the form, but a redirect leads to it: a text that controls "
       "share. The redirect goes round (Loop1 -> Loop2 -> Loop1): no popup shows.",
       nullptr},
      {"Gone", "Gone names no component of the form: Remove deletes its entry. Its own text.",
       "old text"},
      {"Grid1", "Redirect: shows the help of Common (Grid1 -> Common).",
       "A text that controls share"},
      {"Radio2",
       "No help: the table has no entry for it. Help shows GroupBox1's help instead. Its last "
       "line opens help topic 5.",
       "Group help"},
      {"Button1", "Its own text. Its last line opens help topic 9.",
       "Presses the button.\r\nSecond line"},
      {"Edit1", "No help: the entry has no text.", nullptr},
      {"Radio1", "An empty text: the popup shows an empty box.", ""},
      {"Timer1",
       "Timer1 is neither a control nor a menu item: only a redirect reaches its "
       "entry. Its own text.",
       "Ticks"},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    int L = Line(*D, C.Name);
    EXPECT_EQ(D->Describe(L), C.Says);
    TKivHelpResolution R = D->Resolve(L);
    EXPECT_EQ(R.Entry ? HelpTextToUtf8(R.Entry->Text) : "none", C.Shows ? C.Shows : "none");
    EXPECT_EQ(D->Look(L).Text, C.Shows ? C.Shows : "");
  }
}

TEST_F(HelpDoc, ThePreviewTakesTheComponentsSettingsAndTheFormsFontOrItsOwn) {
  auto D = Open(Write("form.kfm", Described()));
  TKivPopupLook L = D->Look(Line(*D, "GroupBox1"));
  EXPECT_EQ(L.Color, 255);
  EXPECT_EQ(L.MaxWidth, 200);
  EXPECT_EQ(L.MoreText, "More...");
  EXPECT_TRUE(L.HasMore); // context id 5
  ASSERT_NE(L.Font, nullptr);
  EXPECT_EQ(L.Font->Name(), "Arial"); // the form's, kept from a class of another program
  EXPECT_EQ(L.Font->Height(), -13);
  // Button1's entry has no topic of its own: the button's help context gives it one.
  EXPECT_TRUE(D->Look(Line(*D, "Button1")).HasMore);
  EXPECT_FALSE(D->Look(Line(*D, "Radio1")).HasMore);
  auto Own = Open(Write("own.kfm", Described(false)));
  EXPECT_EQ(Own->Look(Own->FindLine("GroupBox1")).Font->Name(), "Courier");
  // A form of another program that gives no font has the default one, not the component's.
  auto Plain = Open(Write("plain.kfm", "object Form1: TForm1\n  object Button1: TButton\n  end\n"
                                       "  object KivHelp1: TKivHelp\n    Font.Name = 'Courier'\n"
                                       "  end\nend\n"));
  EXPECT_EQ(Plain->Look(Plain->FindLine("Button1")).Font->Name(), TFont().Name());
}

TEST_F(HelpDoc, EditingChangesTheEntryAndRefusesWhatCannotBeStored) {
  auto D = Open(Write("form.kfm", Described()));
  std::string Error;
  // A control without an entry gets one; the table changes.
  int R2 = Line(*D, "Radio2");
  EXPECT_TRUE(D->SetText(R2, "Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D", Error));
  EXPECT_EQ(D->StateOf(R2), TKivHelpState::Text);
  EXPECT_STREQ(D->EntryOf(R2)->Text, "Caf\xE9 \x93quoted\x94"); // stored in the code page
  EXPECT_EQ(D->TextOf(R2), "Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D");
  EXPECT_TRUE(D->Modified());
  // No text and an empty text are two states; an entry loses its text and keeps its id.
  int B = Line(*D, "GroupBox1");
  D->SetNoText(B);
  EXPECT_EQ(D->StateOf(B), TKivHelpState::NoText);
  EXPECT_EQ(D->ContextIdOf(B), 5);
  EXPECT_TRUE(D->SetText(B, "", Error));
  EXPECT_EQ(D->StateOf(B), TKivHelpState::Empty);
  // Refused, the entry as it was.
  struct TCase {
    std::string Text, Error;
  } Refused[] = {
      {"\xD0\x9F", "The text has \xD0\x9F (U+041F), which a help table cannot store: its texts "
                   "are in the Western code page (cp1252)"},
      {std::string("a\0b", 3), "The text has a NUL character, which a help table cannot store"},
      {std::string(70000, 'x'), "The text is too long to store: 70000 bytes, at most 65534"},
  };
  for (const TCase &C : Refused) {
    EXPECT_FALSE(D->SetText(B, C.Text, Error));
    EXPECT_EQ(Error, C.Error);
    EXPECT_EQ(D->StateOf(B), TKivHelpState::Empty);
  }
  EXPECT_TRUE(D->SetText(B, std::string(65534, 'y'), Error));
  // Put back as the file has it, the table is unchanged again.
  EXPECT_TRUE(D->SetText(B, "Group help", Error));
  D->Remove(R2);
  EXPECT_EQ(D->StateOf(Line(*D, "Radio2")), TKivHelpState::NoEntry);
  EXPECT_FALSE(D->Modified());
}

// A table in another code page, named by its component or by the fallback: its texts are
// edited as characters and saved as its bytes; bytes without a character show as U+FFFD and
// stay as they were unless their text is changed.
TEST_F(HelpDoc, TextsAreEditedAndSavedInTheTablesCodePage) {
  const std::string Word = "\xCC\xE0\xF1\xF1\xE8\xE2"; // "Массив" in cp1251
  const std::string Utf8Word = "\xD0\x9C\xD0\xB0\xD1\x81\xD1\x81\xD0\xB8\xD0\xB2";
  TFormHelpTables Tables(Base);
  TKivHelpText *T = Tables.Table(0);
  T->AddObject("Button1", TKivHelpData::Create(Word.c_str()));
  T->AddObject("Edit1", TKivHelpData::Create("a\x98"));
  const std::string Plain = Tables.Description();
  std::string Named = Plain;
  Named.insert(Named.find("    HelpText.Strings"), "    CodePage = 'cp1251'\n");
  for (bool ByFallback : {false, true}) {
    SCOPED_TRACE(ByFallback ? "the fallback" : "the component's own");
    const fs::path P = Write("form.kfm", ByFallback ? Plain : Named);
    auto D = Open(P, "", ByFallback ? TCodePage("cp1251") : WesternCodePage());
    EXPECT_EQ(D->CodePage().Name(), "cp1251");
    const int B = Line(*D, "Button1"), E = Line(*D, "Edit1"), R = Line(*D, "Radio1");
    EXPECT_EQ(D->TextOf(B), Utf8Word);
    EXPECT_EQ(D->Look(B).Text, Utf8Word);
    EXPECT_EQ(D->TextOf(E), "a\xEF\xBF\xBD");
    std::string Error;
    // The text as shown keeps its bytes; a character of the code page is stored in it, one
    // that it has none for is refused, U+FFFD among them.
    EXPECT_TRUE(D->SetText(E, D->TextOf(E), Error));
    EXPECT_STREQ(D->EntryOf(E)->Text, "a\x98");
    EXPECT_TRUE(D->SetText(R, Utf8Word + "!", Error));
    EXPECT_EQ(D->EntryOf(R)->Text, Word + "!");
    EXPECT_FALSE(D->SetText(R, "caf\xC3\xA9", Error));
    EXPECT_EQ(Error, "The text has \xC3\xA9 (U+00E9), which a help table cannot store: its texts "
                     "are in cp1251");
    EXPECT_FALSE(D->SetText(E, "a\xEF\xBF\xBD!", Error));
    EXPECT_EQ(Error, "The text has \xEF\xBF\xBD (U+FFFD), which a help table cannot store: its "
                     "texts are in cp1251; it stands for bytes that the code page has no "
                     "character for");
    ASSERT_EQ(D->Save(), TKivHelpDocument::Saved);
    // Saved naming its code page, the other entries byte for byte.
    TFormHelpTables Saved(Slurp(P));
    EXPECT_EQ(Saved.CodePage(0), "cp1251");
    T->AddObject("Radio1", TKivHelpData::Create((Word + "!").c_str()));
    EXPECT_TRUE(SameHelpTable(*Saved.Table(0), *T));
    T->Delete(T->Count() - 1);
    auto Again = Open(P);
    EXPECT_EQ(Again->TextOf(Line(*Again, "Radio1")), Utf8Word + "!");
  }
}

TEST_F(HelpDoc, AContextIdIsAWholeNumberInRange) {
  struct TCase {
    const char *Text;
    bool Ok;
    int32_t Id;
  } Cases[] = {
      {"42", true, 42},         {" 7 ", true, 7},
      {"0", true, 0},           {"2147483647", true, INT32_MAX},
      {"2147483648", false, 0}, {"-1", false, 0},
      {"abc", false, 0},        {"", false, 0},
      {"1e3", false, 0},        {"12345678901", false, 0},
      {"0x10", false, 0},       {"+5", false, 0},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Text);
    int32_t Id = -7;
    std::string Error;
    EXPECT_EQ(TKivHelpDocument::ParseContextId(C.Text, Id, Error), C.Ok);
    EXPECT_EQ(Id, C.Ok ? C.Id : -7);
    EXPECT_EQ(Error.empty(), C.Ok);
  }
  auto D = Open(Write("form.kfm", Described()));
  std::string Error;
  int G = Line(*D, "GroupBox1");
  EXPECT_FALSE(D->SetContextId(G, "12x", Error));
  EXPECT_EQ(Error, "The context id must be a whole number from 0 to 2147483647, not '12x'");
  EXPECT_EQ(D->ContextIdOf(G), 5);
  EXPECT_FALSE(D->Modified());
  EXPECT_TRUE(D->SetContextId(G, "77", Error));
  EXPECT_EQ(D->ContextIdOf(G), 77);
  // A control without an entry keeps a non-zero id in an entry without text.
  int R2 = Line(*D, "Radio2");
  EXPECT_TRUE(D->SetContextId(R2, "0", Error));
  EXPECT_EQ(D->EntryOf(R2), nullptr);
  EXPECT_TRUE(D->SetContextId(R2, "8", Error));
  EXPECT_EQ(D->StateOf(R2), TKivHelpState::NoText);
}

TEST_F(HelpDoc, RemovingAnEntryThatNamesNothingTakesItsLine) {
  auto D = Open(Write("form.kfm", Described()));
  const size_t Before = D->Lines().size();
  D->Remove(Line(*D, "Gone"));
  EXPECT_EQ(D->FindLine("Gone"), -1);
  EXPECT_EQ(D->Lines().size(), Before - 1);
  // The button's second entry goes; the button keeps its line and its first entry.
  D->Remove(static_cast<int>(Line(*D, "Button1") + 1));
  EXPECT_EQ(D->Lines().size(), Before - 2);
  EXPECT_EQ(D->TextOf(Line(*D, "Button1")), "Presses the button.\r\nSecond line");
  EXPECT_TRUE(D->Modified());
}

TEST_F(HelpDoc, SavingChangesOnlyTheTableInTheTextFormThroughAFileBesideIt) {
  const std::string Original = Slurp(std::string(KIV_SOURCE_DIR) + "/resources/kivhdem1.kfm");
  fs::path P = Write("kivhdem1.kfm", Original);
  fs::permissions(P, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(P, Dir / "link.kfm");
  struct stat Was;
  ASSERT_EQ(stat(P.c_str(), &Was), 0);
  auto D = Open(Dir / "link.kfm");
  std::string Error;
  int Exit = Line(*D, "bExit");
  ASSERT_TRUE(D->SetText(Exit, "Leaves.", Error));
  ASSERT_TRUE(D->SetContextId(Exit, "42", Error));
  EXPECT_EQ(D->Save(), TKivHelpDocument::Saved);
  EXPECT_FALSE(D->Modified());
  // A new file under the old name, with the old one's permissions; the link still a link.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"kivhdem1.kfm", "link.kfm"}));
  EXPECT_TRUE(fs::is_symlink(Dir / "link.kfm"));
  struct stat Now;
  ASSERT_EQ(stat(P.c_str(), &Now), 0);
  EXPECT_NE(Now.st_ino, Was.st_ino);
  EXPECT_EQ(Now.st_mode, Was.st_mode);
  // The description as before but for the table's hex block.
  const std::string Saved = Slurp(P);
  const std::string Start = "    HelpText.HelpData = {\n", End = "}\n    Color = ";
  auto Outside = [&](const std::string &S) {
    size_t A = S.find(Start) + Start.size();
    return S.substr(0, A) + S.substr(S.find(End, A));
  };
  EXPECT_TRUE(Outside(Saved) == Outside(Original));
  EXPECT_NE(Saved, Original);
  auto Again = Open(P);
  EXPECT_EQ(Again->TextOf(Line(*Again, "bExit")), "Leaves.");
  EXPECT_EQ(Again->ContextIdOf(Line(*Again, "bExit")), 42);
  EXPECT_FALSE(Again->Modified());
}

TEST_F(HelpDoc, SavingABinaryDescriptionChangesOnlyThatPropertysBytesInEitherForm) {
  const std::string Binary =
      TextToBinary(Slurp(std::string(KIV_SOURCE_DIR) + "/resources/kivhdem2.kfm"));
  fs::path P = Write("dialog.kfm", Binary);
  auto D = Open(P);
  EXPECT_TRUE(D->Binary());
  std::string Error;
  ASSERT_TRUE(D->SetText(Line(*D, "CancelBtn"), "Gives up.", Error));
  ASSERT_EQ(D->Save(), TKivHelpDocument::Saved);
  const std::string Saved = Slurp(P);
  // Everything before the table's block and after it stays.
  const size_t At = Binary.find("\x11HelpText.HelpData");
  ASSERT_NE(At, std::string::npos);
  const uint32_t Old = static_cast<uint8_t>(Binary[At + 19]) | static_cast<uint8_t>(Binary[At + 20])
                                                                   << 8;
  const uint32_t New = static_cast<uint8_t>(Saved[At + 19]) | static_cast<uint8_t>(Saved[At + 20])
                                                                  << 8;
  EXPECT_EQ(Saved.substr(0, At + 19), Binary.substr(0, At + 19));
  EXPECT_EQ(ToHex(Saved.substr(At + 23 + New)), ToHex(Binary.substr(At + 23 + Old)));
  EXPECT_EQ(Open(P)->TextOf(Line(*Open(P), "CancelBtn")), "Gives up.");

  // The classic form, behind its resource header: the same change, in its own bytes.
  fs::path C = Write("dialog.dfm", BinaryToClassic(Binary));
  auto Classic = Open(C);
  EXPECT_TRUE(Classic->Binary());
  ASSERT_TRUE(Classic->SetText(Line(*Classic, "CancelBtn"), "Gives up.", Error));
  ASSERT_EQ(Classic->Save(), TKivHelpDocument::Saved);
  EXPECT_EQ(ToHex(Slurp(C)), ToHex(BinaryToClassic(Saved)));
  EXPECT_EQ(Open(C)->TextOf(Line(*Open(C), "CancelBtn")), "Gives up.");
}

TEST_F(HelpDoc, AFileChangedSinceItWasOpenedIsNotOverwrittenUnlessAsked) {
  fs::path P = Write("form.kfm", Described());
  auto D = Open(P);
  std::string Error;
  ASSERT_TRUE(D->SetText(Line(*D, "Edit1"), "Types.", Error));
  EXPECT_FALSE(D->ChangedOnDisk());
  const std::string Theirs = Described() + "\n";
  Spill(P, Theirs);
  EXPECT_TRUE(D->ChangedOnDisk());
  EXPECT_EQ(D->Save(), TKivHelpDocument::NotSavedChangedOnDisk);
  EXPECT_EQ(Slurp(P), Theirs);
  EXPECT_TRUE(D->Modified());
  EXPECT_EQ(D->Save(true), TKivHelpDocument::Saved);
  EXPECT_EQ(Open(P)->TextOf(Line(*Open(P), "Edit1")), "Types.");
  EXPECT_FALSE(D->ChangedOnDisk());
  fs::remove(P);
  EXPECT_TRUE(D->ChangedOnDisk()); // gone
}

// The checker's context ids against the program's help file: the one the form names, else the
// one beside it with its name; an entry's id and a control's HelpContext alike.
TEST_F(HelpDoc, ContextIdsAreCheckedAgainstTheHelpFileFoundOrNamed) {
  fs::path P = Write("form.kfm", Described());
  auto D = Open(P);
  auto Topics = [&] {
    std::vector<std::string> Out;
    for (const THelpFinding &F : D->Check())
      if (F.Message.find("topic") != std::string::npos) Out.push_back(F.Control + ": " + F.Message);
    return Out;
  };
  EXPECT_EQ(D->FindHelpFile(), "");
  EXPECT_EQ(Topics(), std::vector<std::string>{});
  Write("form.hlp", "@topic 5 Five\nText.\n");
  EXPECT_EQ(D->FindHelpFile(), (Dir / "form.hlp").string());
  D->UseHelpFile(D->FindHelpFile());
  EXPECT_EQ(D->HelpFileName(), (Dir / "form.hlp").string());
  EXPECT_EQ(Topics(), std::vector<std::string>{"Button1: its HelpContext 9 has no topic in the "
                                               "help file"});
  // Named by the form, relative to it; one that is not there leaves the one beside it.
  std::string Naming = Described();
  Naming.insert(Naming.find('\n') + 1, "  HelpFile = 'help/app.hlp'\n");
  fs::path N = Write("named.kfm", Naming);
  Write("named.hlp", "@topic 9 Nine\nText.\n");
  EXPECT_EQ(Open(N)->FindHelpFile(), (Dir / "named.hlp").string());
  fs::create_directory(Dir / "help");
  Write("help/app.hlp", "@topic 9 Nine\nText.\n@topic 5 Five\nText.\n");
  EXPECT_EQ(Open(N)->FindHelpFile(), (Dir / "help" / "app.hlp").string());
  D->UseHelpFile(Open(N)->FindHelpFile());
  EXPECT_EQ(Topics(), std::vector<std::string>{});
  // One that does not read is refused by name and line; the one in use stays.
  fs::path Bad = Write("bad.hlp", "@topic x\n");
  EXPECT_NE(ErrorOf<EHelpFileError>([&] { D->UseHelpFile(Bad.string()); }).find("bad.hlp"),
            std::string::npos);
  EXPECT_EQ(D->HelpFileName(), (Dir / "help" / "app.hlp").string());
  D->UseHelpFile("");
  EXPECT_EQ(D->HelpFileName(), "");
}

// Reloading reads the file as it is now, with the same component's table: the changes not saved
// go, and saving after it is no overwrite.
TEST_F(HelpDoc, ReloadingTakesTheFileAsItIsNow) {
  fs::path P = Write("form.kfm", Described());
  auto D = Open(P);
  EXPECT_EQ(D->LastRead(), TKivHelpDocument::Opened);
  std::string Error;
  ASSERT_TRUE(D->SetText(Line(*D, "Edit1"), "Mine.", Error));
  D->Save();
  EXPECT_EQ(D->LastRead(), TKivHelpDocument::SavedHere);
  ASSERT_TRUE(D->SetText(Line(*D, "Edit1"), "Mine again.", Error));
  {
    auto Other = Open(P);
    ASSERT_TRUE(Other->SetText(Line(*Other, "Edit1"), "Theirs.", Error));
    Other->Remove(Line(*Other, "Gone"));
    Other->Save();
  }
  EXPECT_TRUE(D->ChangedOnDisk());
  D->Reload();
  EXPECT_EQ(D->LastRead(), TKivHelpDocument::Reloaded);
  EXPECT_FALSE(D->ChangedOnDisk());
  EXPECT_FALSE(D->Modified());
  EXPECT_EQ(D->TextOf(Line(*D, "Edit1")), "Theirs.");
  EXPECT_EQ(D->FindLine("Gone"), -1);
  EXPECT_EQ(D->ComponentName(), "Form1/KivHelp1");
  ASSERT_TRUE(D->SetText(Line(*D, "Edit1"), "Mine at last.", Error));
  EXPECT_EQ(D->Save(), TKivHelpDocument::Saved);
  EXPECT_EQ(Open(P)->TextOf(Line(*Open(P), "Edit1")), "Mine at last.");
  // A file that no longer reads, or lost the component, leaves the document as it was.
  Spill(P, "object Form1: TForm1\nend\n");
  EXPECT_THROW(D->Reload(), EComponentError);
  EXPECT_EQ(D->TextOf(Line(*D, "Edit1")), "Mine at last.");
}

TEST_F(HelpDoc, WhatIsNoFormFileIsRefusedByNameBeforeItIsReadAndOneAtTheLimitOpens) {
  fs::create_directory(Dir / "folder");
  ASSERT_EQ(mkfifo((Dir / "fifo").c_str(), 0600), 0);
  fs::path Over = Write("over.kfm", "");
  fs::resize_file(Over, MaxFormFileSize + 1);
  const struct {
    fs::path File;
    const char *Why;
  } Cases[] = {{Dir / "folder", "it is a folder"},
               {Dir / "fifo", "it is a named pipe (FIFO)"}, // no writer: it must not wait for one
               {"/dev/zero", "it is a device"},
               {Over, "it is larger than 64 MiB"}};
  for (const auto &C : Cases)
    EXPECT_EQ(ErrorOf<EFOpenError>([&] { TKivHelpDocument D(C.File.string()); }),
              "Cannot open file \"" + C.File.string() + "\": " + C.Why);
  std::string Padded = Described();
  Padded.resize(static_cast<size_t>(MaxFormFileSize), '\n');
  fs::path P = Write("form.kfm", Padded);
  auto D = Open(P);
  EXPECT_EQ(D->TextOf(Line(*D, "Button1")), "Presses the button.\r\nSecond line");
  EXPECT_FALSE(D->ChangedOnDisk());
  fs::remove(P);
  fs::create_directory(P);
  EXPECT_TRUE(D->ChangedOnDisk());
}

TEST_F(HelpDoc, AFailedWriteLeavesTheOldFileWholeAndNothingBesideIt) {
  const std::string Original = Described();
  fs::path P = Write("form.kfm", Original);
  auto D = Open(P);
  std::string Error;
  ASSERT_TRUE(D->SetText(Line(*D, "Edit1"), std::string(5000, 'z'), Error));
  // Files may grow no larger than a few hundred bytes: the write fails half way.
  struct rlimit Limit, Small;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Limit), 0);
  Small = Limit;
  Small.rlim_cur = 512;
  auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  std::string Message = ErrorOf<EWriteError>([&] { D->Save(); });
  setrlimit(RLIMIT_FSIZE, &Limit);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_EQ(Message, "Cannot save " + P.string() + ": File too large");
  EXPECT_EQ(Slurp(P), Original);
  EXPECT_EQ(Listing(), std::vector<std::string>{"form.kfm"});
  EXPECT_TRUE(D->Modified());
}

TEST_F(HelpDoc, TheHelpComponentIsTheOnlyOneOrTheOneNamed) {
  std::string Two = Base;
  Two.insert(Two.rfind("end"), "  object KivHelp2: TKivHelp\n  end\n");
  fs::path P = Write("two.kfm", Two);
  TKivHelpDocument D(P.string());
  EXPECT_EQ(D.HelpComponents(), (std::vector<std::string>{"Form1/KivHelp1", "Form1/KivHelp2"}));
  EXPECT_EQ(D.FormsHelpComponent(), "Form1/KivHelp2"); // the form's last
  EXPECT_EQ(ErrorOf<EComponentError>([&] { D.Choose(""); }),
            P.string() + " has several help components (Form1/KivHelp1, Form1/KivHelp2): name one");
  EXPECT_EQ(ErrorOf<EComponentError>([&] { D.Choose("KivHelp3"); }),
            P.string() + " has no help component named KivHelp3");
  D.Choose("KivHelp2");
  EXPECT_EQ(D.ComponentName(), "Form1/KivHelp2");
  // The tables the tools see, by the same names: a frame's own and another program's descendant
  // of the component, which the editor reads as the component.
  std::string Framed = Base;
  Framed.insert(Framed.rfind("end"),
                "  inline Frame1: TFrame1\n    object KivHelp1: TMyOwnHelp\n"
                "      HelpText.Strings = ('Edit1')\n      HelpText.HelpData = {\n"
                "        0100000000}\n    end\n  end\n");
  fs::path F = Write("framed.kfm", Framed);
  TKivHelpDocument FD(F.string());
  EXPECT_EQ(FD.HelpComponents(),
            (std::vector<std::string>{"Form1/KivHelp1", "Form1/Frame1/KivHelp1"}));
  EXPECT_EQ(FD.FormsHelpComponent(), "Form1/KivHelp1"); // a frame's is the frame's
  EXPECT_EQ(ErrorOf<EComponentError>([&] { FD.Choose("KivHelp1"); }),
            F.string() + " has several help components named KivHelp1 (Form1/KivHelp1, "
                         "Form1/Frame1/KivHelp1): name one by its path");
  FD.Choose("Frame1/KivHelp1");
  EXPECT_EQ(FD.ComponentName(), "Form1/Frame1/KivHelp1");
  std::string Error;
  ASSERT_TRUE(FD.SetText(Line(FD, "Edit1"), "Framed help", Error)) << Error;
  FD.Save();
  TFormHelpTables Saved(Slurp(F));
  ASSERT_EQ(Saved.Count(), 2);
  EXPECT_STREQ(HelpEntryText(static_cast<TKivHelpData *>(Saved.Table(1)->Objects(0))).c_str(),
               "Framed help");
  // A form of a class the editor knows, its own: every control listed, none with help yet.
  TKivHelpDocument Own((fs::path(KIV_SOURCE_DIR) / "resources" / "kivhedit.kfm").string());
  Own.Choose("");
  EXPECT_GT(Own.Lines().size(), 15u);
  EXPECT_EQ(Own.StateOf(Own.FindLine("SaveBtn")), TKivHelpState::NoEntry);
  EXPECT_EQ(Own.Look(Own.FindLine("SaveBtn")).Font->Name(), "MS Sans Serif");
  fs::path None = Write("none.kfm", "object Form1: TForm1\nend\n");
  TKivHelpDocument N(None.string());
  EXPECT_EQ(ErrorOf<EComponentError>([&] { N.Choose(""); }),
            None.string() + " has no help component (TKivHelp)");
  fs::path Bad = Write("bad.kfm", "object Form1: TForm1\n  Left = =\nend\n");
  EXPECT_EQ(ErrorOf<EReadError>([&] { TKivHelpDocument B(Bad.string()); }),
            "Invalid form description at line 2: a value of Left expected, found '='");
  EXPECT_EQ(ErrorOf<EFOpenError>([&] { TKivHelpDocument M((Dir / "missing.kfm").string()); }),
            "Cannot open file \"" + (Dir / "missing.kfm").string() +
                "\": No such file or directory");
}

} // namespace
