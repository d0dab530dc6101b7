// The help checker on a small form: each case gives the help table and the findings it must
// give, one line each, as kivform --lint prints them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kivtest.h"
#include <kiv/core/filer.h>
#include <kiv/core/generic.h>
#include <kiv/core/helpfile.h>
#include <kiv/help/kivhelpp.h>
#include <kiv/helpfiles/formhelptables.h>
#include <kiv/helpfiles/helpcheck.h>
#include <kiv/ui/stdreg.h>

using namespace kiv;

namespace {

// The reader builds a form's components from their class names, so the classes must be registered
// before a test reads one. The one global of this type does that in its constructor, while static
// objects are initialized, and the tests need no set-up of their own.
struct TRegistered {
  TRegistered() {
    RegisterStandardClasses();
    RegisterKivHelpClasses();
  }
} Registered;

// A form of a class the reader does not know, as the form tool reads anyone's forms: its
// controls are known, but Check1 lies within a panel of an unknown class.
const std::string Fixture = "object F: TFixtureForm\n"
                            "  object GroupBox1: TGroupBox\n"
                            "    HelpContext = 8\n"
                            "    object Button1: TButton\n"
                            "    end\n"
                            "    object Inner: TOtherPanel\n"
                            "      object Check1: TCheckBox\n"
                            "      end\n"
                            "    end\n"
                            "  end\n"
                            "  object Label1: TLabel\n"
                            "  end\n"
                            "  object Menu1: TPopupMenu\n"
                            "    object Item1: TMenuItem\n"
                            "    end\n"
                            "  end\n"
                            "  object KivHelp1: TKivHelp\n"
                            "  end\n"
                            "end\n";

// The group box has a help topic (its HelpContext): its popup has a "more" line, and a text
// long enough for it.
const char Group[] = "What the choices of the group are for, and how they go together";

// For the cases that give Label1 a context id of its own. The id gives its popup a "more" line,
// and a shorter text would add a note about the cut line to the findings expected there.
const char Label[] = "What the label says of the fields beside it, at some length";

// One row of a help table as the cases write it. It is an aggregate, so {"Label1", "L"} leaves
// Context at 0, and the order of the rows is the order of the table.
struct TEntry {
  const char *Name;
  const char *Text; // nullptr: an entry without text
  // 0 means no id of the entry's own: the HelpContext of the control then decides, which is 8 for
  // GroupBox1.
  int32_t Context = 0;
};

// The fixture with that table, through the same splice that kivform --set-help-table uses.
std::string WithTable(const std::string &Description, const std::vector<TEntry> &Entries,
                      const char *Component = "KivHelp1") {
  TFormHelpTables Tables(Description);
  // The result of IndexOf goes straight into Table, so Component must name a help component of the
  // description.
  TKivHelpText *T = Tables.Table(Tables.IndexOf(Component));
  // Entries are appended as given, with no check for a name already there; the case with two
  // Label1 entries relies on both being stored.
  for (const TEntry &E : Entries) T->AddObject(E.Name, TKivHelpData::Create(E.Text, E.Context));
  return Tables.Description();
}

// What one reading gives: the components, and beside them what the reader kept of the parts it
// does not know. Members are destroyed in reverse order, so the components go before Kept.
struct TRead {
  TKeptDescription Kept;
  std::unique_ptr<TComponent> Root;
};

std::unique_ptr<TRead> Read(const std::string &Description) {
  auto R = std::make_unique<TRead>();
  TMemoryStream In;
  kivtest::Load(In, Description);
  TReader Reader(&In);
  // This must come before the root is read, since unknown classes are met during the reading.
  // Without it the checker could not tell that Check1, within the unknown TOtherPanel, lies in
  // GroupBox1.
  Reader.KeepUnknown(&R->Kept);
  // No root is passed in, so the reader makes one; Root owns it from here on.
  R->Root.reset(Reader.ReadRootComponent(nullptr));
  return R;
}

// Runs the checker on one help component and gives its findings as printed lines, in the checker's
// order. A null HelpFile leaves context ids unchecked. With UseKept false the checker gets no kept
// description and has only the components to go by.
std::vector<std::string> Lint(TRead &R, const THelpFile *HelpFile, bool UseKept = true,
                              const char *Component = "KivHelp1") {
  // The cast checks nothing: Component must be the name of a TKivHelp in the form that was read.
  auto *Help = static_cast<TKivHelp *>(R.Root->FindComponent(Component));
  std::vector<std::string> Lines;
  for (const THelpFinding &F : CheckHelp(R.Root.get(), Help, HelpFile, UseKept ? &R.Kept : nullptr))
    Lines.push_back(FormatHelpFinding("f", F));
  return Lines;
}

// Label1 lies directly on the form, with no control around it to borrow from. Any table that gives
// it no usable text therefore yields this line, whatever GroupBox1 has.
const std::string NoLabelHelp = "f: KivHelp1: Label1: note: gets no help, neither its own nor "
                                "from a control around it";

// Whole lists are compared, so an extra finding or another order fails too. Findings on entries
// come first, in table order; notes on controls without help follow, in form order. With Label1 ->
// Button1 -> Label1 each entry reports the cycle from its own start, but only Label1 gets the
// note, as Button1 still borrows from GroupBox1.
TEST(HelpCheck, FindingsTable) {
  struct TCase {
    const char *What;
    std::vector<TEntry> Table;
    // A path is given only for a redirect of more than one step: Label1 -> Button1 -> Gone shows
    // it, while Button1 -> Gone, reported from its own entry, does not.
    std::vector<std::string> Findings;
  } Cases[] = {
      {"every control helped, the group box's text borrowed by what lies within it",
       {{"GroupBox1", Group}, {"Label1", "Label"}},
       {}},
      {"a control without help is a note", {{"GroupBox1", Group}}, {NoLabelHelp}},
      {"an entry without text gives no help",
       {{"GroupBox1", Group}, {"Label1", nullptr}},
       {NoLabelHelp}},
      {"an empty text is help", {{"GroupBox1", Group}, {"Label1", ""}}, {}},
      {"menu items and the help component need no help, but may have entries",
       {{"GroupBox1", Group}, {"Label1", "L"}, {"Item1", nullptr}, {"KivHelp1", nullptr}},
       {}},
      {"an entry naming no component",
       {{"GroupBox1", Group}, {"Label1", "L"}, {"Gone", "Old text"}},
       {"f: KivHelp1: Gone: error: no component of the form has this name"}},
      {"letter case counts, and the near miss is named",
       {{"GroupBox1", Group}, {"label1", "L"}},
       {"f: KivHelp1: label1: error: no component of the form has this name; Label1 differs "
        "from it in letter case only",
        NoLabelHelp}},
      {"a shared text that redirects lead to need not name a component",
       {{"GroupBox1", "->Shared"},
        {"Label1", "->Shared"},
        {"Shared", "A text that both of them show, as long as a line"}},
       {}},
      {"a redirect to a name without an entry",
       {{"GroupBox1", Group}, {"Label1", "->Gone"}},
       {"f: KivHelp1: Label1: error: redirects to Gone, which has no entry", NoLabelHelp}},
      {"a redirect to an entry without text",
       {{"GroupBox1", Group}, {"Label1", "->Item1"}, {"Item1", nullptr}},
       {"f: KivHelp1: Label1: error: redirects to Item1, whose entry has no text", NoLabelHelp}},
      {"a chain that dangles: both redirects named, the path shown",
       {{"GroupBox1", Group}, {"Label1", "->Button1"}, {"Button1", "->Gone"}},
       {"f: KivHelp1: Label1: error: redirects to Gone, which has no entry (Label1 -> Button1 -> "
        "Gone)",
        "f: KivHelp1: Button1: error: redirects to Gone, which has no entry", NoLabelHelp}},
      {"a cycle, from each of its entries; Button1 falls back on its group box",
       {{"GroupBox1", Group}, {"Label1", "->Button1"}, {"Button1", "->Label1"}},
       {"f: KivHelp1: Label1: error: redirects in a cycle: Label1 -> Button1 -> Label1",
        "f: KivHelp1: Button1: error: redirects in a cycle: Button1 -> Label1 -> Button1",
        NoLabelHelp}},
      {"a redirect to itself",
       {{"GroupBox1", Group}, {"Label1", "->Label1"}},
       {"f: KivHelp1: Label1: error: redirects to itself", NoLabelHelp}},
      {"a later entry of the same name is checked on its own",
       {{"GroupBox1", Group}, {"Label1", "L"}, {"Label1", "->Gone"}},
       {"f: KivHelp1: Label1: error: redirects to Gone, which has no entry"}},
      {"nothing for the group box: everything in it goes without (the unknown panel is no "
       "control)",
       {{"Label1", "L"}},
       {"f: KivHelp1: GroupBox1: note: gets no help, neither its own nor from a control around it",
        "f: KivHelp1: Button1: note: gets no help, neither its own nor from a control around it",
        "f: KivHelp1: Check1: note: gets no help, neither its own nor from a control around it"}},
      {"context ids go unchecked without a help file",
       {{"GroupBox1", Group, 5}, {"Label1", Label, 77}},
       {}},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.What);
    auto R = Read(WithTable(Fixture, C.Table));
    EXPECT_EQ(Lint(*R, nullptr), C.Findings);
  }
}

// A text is checked in its table's code page: bytes that it has no character for are an error
// at the first one's offset, since the popup can only show U+FFFD for them.
TEST(HelpCheck, BytesThatTheCodePageHasNoCharacterFor) {
  // Offsets count bytes from 0. In "ab\x98" the bad byte is the third, so byte 2. In the cp932
  // text the first two bytes make one character and the last is a lead byte with nothing after it,
  // again byte 2.
  const struct {
    const char *CodePage, *Text;
    std::vector<std::string> Findings;
  } Cases[] = {
      {"", "a\x81\x98\x83", {}}, // the Western code page has a character for every byte
      {"cp1251", "\xCC\xE0\xF1\xF1\xE8\xE2", {}},
      {"cp1251",
       "ab\x98",
       {"f: KivHelp1: Label1: error: its text has bytes that its code page, cp1251, has no "
        "character for, at byte 2 (the popup shows U+FFFD for them)"}},
      {"cp932",
       "\x83\x7D\x83",
       {"f: KivHelp1: Label1: error: its text has bytes that its code page, cp932, has no "
        "character for, at byte 2 (the popup shows U+FFFD for them)"}},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(std::string(C.CodePage) + " " + C.Text);
    std::string Form = Fixture;
    // An indented end followed by one at the margin occurs only where KivHelp1 closes and the form
    // after it, so the property lands inside KivHelp1. An empty CodePage writes no property at
    // all, which leaves the table in the Western code page.
    if (*C.CodePage)
      Form.insert(Form.find("  end\nend\n"), "    CodePage = '" + std::string(C.CodePage) + "'\n");
    auto R = Read(WithTable(Form, {{"GroupBox1", Group}, {"Label1", C.Text}}));
    EXPECT_EQ(Lint(*R, nullptr), C.Findings);
  }
}

// The box is as wide as the wrapped text and never widened for the "more" line, which is drawn
// right-aligned in the other weight: a line wider than the box loses its left end.
TEST(HelpCheck, AMoreLineThatThePopupCutsIsANote) {
  // GroupBox1 has a "more" line in each case through its HelpContext, Label1 only where its entry
  // has an id and a text of its own. The cut grows as the text shrinks: 150 pixels for "Short.",
  // 156 for "Both". In the last case the group box, Button1 and Check1 all show Shared, yet it is
  // reported once, under the name of the entry that holds the text.
  struct TCase {
    const char *What;
    const char *Settings; // of the help component
    std::vector<TEntry> Table;
    std::vector<std::string> Findings;
  } Cases[] = {
      {"a short text with a topic",
       "",
       {{"GroupBox1", Group}, {"Label1", "Short.", 3}},
       {"f: KivHelp1: Label1: note: its popup cuts 150 pixels off its \"more\" line: a longer "
        "text shows it whole"}},
      {"no topic, no line", "", {{"GroupBox1", Group}, {"Label1", "Short."}}, {}},
      {"the text wraps at MaxWidth, narrower than the line",
       "    MaxWidth = 120\n",
       {{"GroupBox1", Group}, {"Label1", Label}},
       {"f: KivHelp1: GroupBox1: note: its popup cuts 64 pixels off its \"more\" line: a longer "
        "text shows it whole"}},
      {"a shorter MoreText fits",
       "    MoreText = 'More'\n",
       {{"GroupBox1", "Group"}, {"Label1", "Short.", 3}},
       {}},
      {"once for an entry that the group box and its controls show; a redirect's id is no topic",
       "",
       {{"GroupBox1", "->Shared"}, {"Label1", "->Shared", 4}, {"Shared", "Both"}},
       {"f: KivHelp1: Shared: note: its popup cuts 156 pixels off its \"more\" line: a longer "
        "text shows it whole"}},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.What);
    std::string Form = Fixture;
    Form.insert(Form.find("  object KivHelp1: TKivHelp\n") + 27, C.Settings);
    auto R = Read(WithTable(Form, C.Table));
    EXPECT_EQ(Lint(*R, nullptr), C.Findings);
  }
}

TEST(HelpCheck, ContextIdsAgainstTheHelpFile) {
  THelpFile File;
  // Only 1 and 5 have topics. The form's own HelpContext 8 has none, so GroupBox1 needs an entry
  // with one of these ids wherever no finding on it is expected; the case with id 0 shows what
  // happens otherwise.
  File.LoadFromString("@topic 1 One\nText.\n\n@topic 5 Five\nText.\n");
  struct TCase {
    const char *What;
    // Ids 99 and 98 have no topic either, but bring no finding: one stands on a redirect, the
    // other on an entry without text, and neither id is used.
    std::vector<TEntry> Table;
    std::vector<std::string> Findings;
  } Cases[] = {
      {"ids with topics", {{"GroupBox1", Group, 5}, {"Label1", Label, 1}}, {}},
      {"an id without a topic",
       {{"GroupBox1", Group, 5}, {"Label1", Label, 77}},
       {"f: KivHelp1: Label1: error: context id 77 has no topic in the help file"}},
      {"a negative id has none either",
       {{"GroupBox1", Group, 5}, {"Label1", Label, -1}},
       {"f: KivHelp1: Label1: error: context id -1 has no topic in the help file"}},
      {"an entry of id 0 leaves the control's own HelpContext in charge, once for all that "
       "borrow it",
       {{"GroupBox1", Group, 0}, {"Label1", "L"}},
       {"f: KivHelp1: GroupBox1: error: its HelpContext 8 has no topic in the help file"}},
      {"redirects and entries without text carry no topic of their own",
       {{"GroupBox1", Group, 1}, {"Label1", "->GroupBox1", 99}, {"Item1", nullptr, 98}},
       {}},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.What);
    auto R = Read(WithTable(Fixture, C.Table));
    EXPECT_EQ(Lint(*R, &File), C.Findings);
  }
}

// One reading is checked twice, so the two results differ only by whether the checker is given the
// kept description.
TEST(HelpCheck, WithoutTheDescriptionParentsDecide) {
  // Read without keeping, a control within a component of an unknown class has no parent
  // control: it borrows nothing. The description's nesting knows better.
  auto R = Read(WithTable(Fixture, {{"GroupBox1", Group}, {"Label1", "L"}}));
  EXPECT_EQ(Lint(*R, nullptr, true), std::vector<std::string>{});
  // Only Check1 loses its help. Button1 lies directly in GroupBox1, a known control, and borrows
  // from it either way.
  EXPECT_EQ(Lint(*R, nullptr, false),
            std::vector<std::string>{"f: KivHelp1: Check1: note: gets no help, neither its own "
                                     "nor from a control around it"});
}

TEST(HelpCheck, OnlyTheLastHelpComponentsTableIsUsed) {
  std::string Two = Fixture;
  // The last "end" in the text closes the form, so KivHelp2 goes in after all other components and
  // becomes the last help component.
  Two.insert(Two.rfind("end"), "  object KivHelp2: TKivHelp\n  end\n");
  // Each call fills one table and returns a new description, so the inner result, with KivHelp1
  // filled, is the input for KivHelp2.
  Two = WithTable(WithTable(Two, {{"Gone", "x"}}, "KivHelp1"),
                  {{"GroupBox1", Group}, {"Label1", "L"}}, "KivHelp2");
  auto R = Read(Two);
  // The entries of an unused table are still checked, hence the error for Gone. Controls that it
  // leaves without help get no notes, since the form takes its help from KivHelp2; one note on the
  // component itself says so.
  EXPECT_EQ(Lint(*R, nullptr, true, "KivHelp1"),
            (std::vector<std::string>{
                "f: KivHelp1: Gone: error: no component of the form has this name",
                "f: KivHelp1: KivHelp1: note: the form never uses this table: its help comes "
                "from its last help component, KivHelp2"}));
  // The stale Gone entry does not show here: the findings are those of the component asked for,
  // and its table covers every control.
  EXPECT_EQ(Lint(*R, nullptr, true, "KivHelp2"), std::vector<std::string>{});
}

} // namespace
