// Help resolution: which entry a control gets, beside which control it shows, the context ids it
// writes into the table, and when OnHelpDone fires.
#include "popupfixture.h"

#include "kivtest.h"

using namespace popuptest;

namespace {

// Asks for help on the controls of a test form and checks what the popup then holds. A case fills
// a help table, calls ControlHelp, FocusHelp or ShowHelpFor, and reads the result from shared
// state: HelpPopup, the Current... settings, the context ids in the entries and the recorder's
// log. Hiding the popup adds to that log, so the log has to be read or cleared in step with the
// hides. ResolveHelpEntry is also tested on a table alone, with no form.
class ResolutionTest : public HelpTest {
protected:
  // Works the rectangle out by itself instead of calling ControlScreenRect, so the two can
  // disagree. Left and Top count from the parent's client area, hence the parent converts them; C
  // must have a parent.
  TRect RectOf(TControl *C) {
    TPoint TL = C->Parent()->ClientToScreen(Point(C->Left(), C->Top()));
    return Bounds(TL.X, TL.Y, C->Width(), C->Height());
  }
  // The cast is unchecked: Name must belong to a control on the form, not to another component
  // such as KivHelp1.
  TControl *ByName(THelpTestForm *F, const std::string &Name) {
    return static_cast<TControl *>(F->FindComponent(Name));
  }
};

TEST_F(ResolutionTest, ScreenRectangleGoesThroughTheParentsClientArea) {
  // Left is 100 + 20 + 10 = 130 and top 50 + 30 + 20 = 100; the right and bottom edges add the
  // radio button's 100 by 20.
  THelpTestForm *F = ShownForm(100, 50);
  // RadioButton1 at (10, 20) in GroupBox1 at (20, 30) on a borderless form at (100, 50).
  EXPECT_EQ(ControlScreenRect(F->RadioButton1), Rect(130, 100, 230, 120));
  // Less the form's (100, 50) this is (240, 30), with a size of 80 by 16.
  EXPECT_EQ(ControlScreenRect(F->Label1), Rect(340, 80, 420, 96));
}

// The way a lookup takes: the names it passes, where it ends and whether it went round.
TEST_F(ResolutionTest, ALookupNamesTheWayItTook) {
  TKivHelpText T;
  T.AddObject("A", TKivHelpData::Create("->B"));
  // This first B has no text, so the lookup must go on to the B added after it, which leads to C.
  T.AddObject("B", TKivHelpData::Create(nullptr));
  T.AddObject("B", TKivHelpData::Create("->C"));
  T.AddObject("C", TKivHelpData::Create("text of C"));
  T.AddObject("D", TKivHelpData::Create("->E"));
  T.AddObject("E", TKivHelpData::Create("->D"));
  T.AddObject("F", TKivHelpData::Create("->nobody"));
  T.AddObject("G", nullptr);
  struct TCase {
    const char *Ask;
    // Starts with the name asked for. In a cycle the repeated name closes the list, so D gives D,
    // E, D; a name that has no entry is listed as well, like nobody.
    std::vector<std::string> Names;
    const char *Text; // of the entry found
    bool Cycle;
  } Cases[] = {
      {"A", {"A", "B", "C"}, "text of C", false}, // past B's entry without text
      {"D", {"D", "E", "D"}, nullptr, true},
      {"F", {"F", "nobody"}, nullptr, false},
      {"G", {"G"}, nullptr, false},
      {"c", {"c"}, nullptr, false}, // letter case counts
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Ask);
    TKivHelpResolution R = ResolveHelpEntry(&T, C.Ask);
    EXPECT_EQ(R.Names, C.Names);
    // A missing entry is compared as "none", a word that no entry here has as its text.
    EXPECT_EQ(R.Entry ? std::string(R.Entry->Text) : "none", C.Text ? C.Text : "none");
    EXPECT_EQ(R.Cycle, C.Cycle);
  }
}

// Each case: a table, the control asked about, and what shows beside which control.
TEST_F(ResolutionTest, ResolutionTable) {
  struct TEntry {
    const char *Name;
    const char *Text; // nullptr: an entry without text
    // The id the entry starts with. At 0 it takes over a control's help context, such as
    // GroupBox1's 5; an id already set, like the 3 of Button1, stays.
    int32_t Ctx;
  };
  struct TCase {
    const char *What;
    std::vector<TEntry> Table;
    const char *Ask;
    // A null pointer and "" differ here: the empty text still brings up the popup.
    const char *Shown;  // the text shown, or nullptr for nothing
    const char *Beside; // the control it is placed beside
    // Null skips the check. Otherwise the name must be in this case's Table, since the index found
    // for it is used as it is.
    const char *CtxOf;  // whose entry's context id is checked afterwards
    int32_t Ctx;
  } Cases[] = {
      {"inherited from the group box, with its help context",
       {{"GroupBox1", "Group help", 0}},
       "RadioButton1",
       "Group help",
       "GroupBox1",
       "GroupBox1",
       5},
      {"redirect: placed beside the redirecting control, its context kept",
       {{"RadioButton2", "->RadioButton1", 0}, {"RadioButton1", "First radio", 0}},
       "RadioButton2",
       "First radio",
       "RadioButton2",
       "RadioButton1",
       7},
      {"redirect to a missing name falls through to the parent",
       {{"RadioButton1", "->DummyControl", 0}, {"GroupBox1", "Group help", 0}},
       "RadioButton1",
       "Group help",
       "GroupBox1",
       "GroupBox1",
       5},
      {"a label keeps context id 0",
       {{"Label1", "A label", 0}},
       "Label1",
       "A label",
       "Label1",
       "Label1",
       0},
      {"a context id of its own stays",
       {{"Button1", "Exit", 3}},
       "Button1",
       "Exit",
       "Button1",
       "Button1",
       3},
      {"a single minus is text", {{"Button1", "-", 0}}, "Button1", "-", "Button1", nullptr, 0},
      {"a leading '>' is text", {{"Button1", ">x", 0}}, "Button1", ">x", "Button1", nullptr, 0},
      {"minus and blank is text", {{"Button1", "- x", 0}}, "Button1", "- x", "Button1", nullptr, 0},
      {"a blank after the arrow is part of the name",
       {{"Button1", "-> x", 0}, {"x", "Not this", 0}},
       "Button1",
       nullptr,
       nullptr,
       nullptr,
       0},
      {"an arrow alone looks for the empty name",
       {{"Button1", "->", 0}, {"", "Empty name", 0}},
       "Button1",
       "Empty name",
       "Button1",
       nullptr,
       0},
      {"the same name twice, the first without text",
       {{"Button1", nullptr, 0}, {"Button1", "Second", 0}},
       "Button1",
       "Second",
       "Button1",
       nullptr,
       0},
      {"an empty text is still shown", {{"Button1", "", 0}}, "Button1", "", "Button1", nullptr, 0},
      {"letter case counts",
       {{"button1", "Lower case", 0}},
       "Button1",
       nullptr,
       nullptr,
       nullptr,
       0},
      {"a redirect back to itself ends with no help",
       {{"RadioButton1", "->RadioButton1", 0}},
       "RadioButton1",
       nullptr,
       nullptr,
       nullptr,
       0},
      {"a cycle of redirects ends, the parent's help shows",
       {{"RadioButton1", "->A", 0},
        {"A", "->B", 0},
        {"B", "->RadioButton1", 0},
        {"GroupBox1", "Group help", 0}},
       "RadioButton1",
       "Group help",
       "GroupBox1",
       nullptr,
       0},
      {"the walk stops below the form",
       {{"HelpTestForm", "The form", 0}},
       "RadioButton1",
       nullptr,
       nullptr,
       nullptr,
       0},
  };
  for (const TCase &C : Cases) {
    // The Hide at the end of the round before has logged its event, which must not count here.
    Log().clear();
    // A fresh form each round, because asking for help writes context ids into the table.
    THelpTestForm *F = NewForm();
    F->SetName("HelpTestForm"); // a table may name the form itself
    // Added in the order listed; the case with Button1 twice depends on it.
    for (const TEntry &E : C.Table) AddHelp(F->KivHelp1, E.Name, E.Text, E.Ctx);
    F->KivHelp1->ControlHelp(ByName(F, C.Ask));
    // The popup exists even when nothing was found, so the lines below can ask whether it is
    // visible.
    ASSERT_TRUE(HelpPopup) << C.What;
    if (!C.Shown) {
      EXPECT_FALSE(HelpPopup->Visible()) << C.What;
    } else {
      // Fatal checks, since FEntry is dereferenced next.
      ASSERT_TRUE(HelpPopup->Visible()) << C.What;
      ASSERT_TRUE(HelpPopup->FEntry) << C.What;
      EXPECT_STREQ(HelpPopup->FEntry->Text, C.Shown) << C.What;
      EXPECT_EQ(HelpPopup->FControlRect, RectOf(ByName(F, C.Beside))) << C.What;
      EXPECT_EQ(HelpPopup->FColor, clWhite) << C.What;
    }
    if (C.CtxOf) {
      TKivHelpText *T = F->KivHelp1->HelpText();
      auto *E = static_cast<TKivHelpData *>(T->Objects(T->IndexOf(C.CtxOf)));
      EXPECT_EQ(E->ContextId, C.Ctx) << C.What;
    }
    EXPECT_TRUE(Log().empty()) << C.What; // nothing fires while help is up or when none is found
    // Hidden before its form goes, so that the popup does not stay up beside a deleted control.
    if (HelpPopup->Visible()) HelpPopup->Hide();
    // Popping the entry afterwards leaves no pointer to the deleted form in Forms.
    delete Forms.back();
    Forms.pop_back();
  }
}

TEST_F(ResolutionTest, ARedirectWritesTheRedirectingControlsContextForGood) {
  THelpTestForm *F = NewForm();
  // Different from RadioButton2's 7, so the id shows which control it came from.
  F->RadioButton1->SetHelpContext(3);
  AddHelp(F->KivHelp1, "RadioButton2", "->RadioButton1");
  TKivHelpData *First = AddHelp(F->KivHelp1, "RadioButton1", "First radio");
  // Follows the redirect to First, whose id is then filled with the 7 of the asking control.
  F->KivHelp1->ControlHelp(F->RadioButton2);
  EXPECT_EQ(First->ContextId, 7);
  HelpPopup->Hide();
  // Asked for RadioButton1 itself, whose own help context is 3: the entry keeps 7.
  F->KivHelp1->ControlHelp(F->RadioButton1);
  EXPECT_EQ(HelpPopup->FEntry, First);
  EXPECT_EQ(First->ContextId, 7);
}

TEST_F(ResolutionTest, TheLastHelpComponentOfTheFormSuppliesTheTable) {
  THelpTestForm *F = ShownForm();
  // Owned by the form and created after KivHelp1, so it comes later among the form's components,
  // and the form frees it.
  auto *Second = new TKivHelp(F);
  // Unlike the clWhite expected below, so that a mix-up of the two components' settings shows.
  Second->SetColor(clRed);
  AddHelp(F->KivHelp1, "Button1", "First table");
  AddHelp(Second, "Button1", "Second table", 2);
  F->KivHelp1->SetMaxWidth(123);
  F->KivHelp1->SetMoreText("First's more");
  F->KivHelp1->ControlHelp(F->Button1);
  ASSERT_TRUE(HelpPopup->Visible());
  EXPECT_STREQ(HelpPopup->FEntry->Text, "Second table");
  // ...shown with the settings and the event of the component that was asked.
  EXPECT_EQ(HelpPopup->FColor, clWhite);
  EXPECT_EQ(CurrentMaxWidth, 123);
  EXPECT_EQ(CurrentMoreText, "First's more");
  EXPECT_EQ(CurrentFont, F->Font());
  HelpPopup->Hide();
  // One hide gives one event, and it is the popup that sends it.
  EXPECT_EQ(Log(), std::vector<std::string>{"done TKivHelpPopup"});
}

TEST_F(ResolutionTest, AnOwnerFormWithoutHelpShowsNothingButMakesThePopup) {
  delete HelpPopup; // a run that has not made its popup yet
  // Deleting the popup also resets this flag, which the ControlHelp call below has to set again.
  ASSERT_FALSE(PopupCreated);
  THelpTestForm *F = NewForm();
  auto *Other = new TKivHelp(nullptr); // asked, but not on the form
  Other->SetOnHelpDone(Recorder.Done());
  delete F->KivHelp1;
  // The form's member would otherwise still point at the deleted component.
  F->KivHelp1 = nullptr;
  Other->ControlHelp(F->RadioButton1);
  EXPECT_TRUE(PopupCreated);
  ASSERT_NE(HelpPopup, nullptr);
  EXPECT_FALSE(HelpPopup->Visible());
  // Other does have a handler, so the silence here is not for want of one.
  EXPECT_TRUE(Log().empty());
  delete Other;
}

TEST_F(ResolutionTest, NoControlOrNoActiveControlFiresOnHelpDoneAtOnce) {
  THelpTestForm *F = NewForm();
  AddHelp(F->KivHelp1, "Button1", "Exit");
  // With no control there is no popup to hide later, so the component fires the event itself and
  // is its sender.
  F->KivHelp1->ControlHelp(nullptr);
  EXPECT_EQ(Log(), std::vector<std::string>{"done TKivHelp"});
  EXPECT_EQ(Senders().back(), F->KivHelp1);
  ASSERT_EQ(F->ActiveControl(), nullptr);
  // No active control ends the same way as a null one, with a second event.
  F->KivHelp1->FocusHelp();
  EXPECT_EQ(Log(), (std::vector<std::string>{"done TKivHelp", "done TKivHelp"}));
  // The popup may not have been made at all, which is as good as hidden.
  EXPECT_TRUE(!HelpPopup || !HelpPopup->Visible());
}

TEST_F(ResolutionTest, FocusHelpShowsTheActiveControlsHelpAndFiresWhenThePopupHides) {
  THelpTestForm *F = ShownForm();
  AddHelp(F->KivHelp1, "Button1", "Exit", 1);
  F->SetActiveControl(F->Button1);
  F->KivHelp1->FocusHelp();
  ASSERT_TRUE(HelpPopup->Visible());
  EXPECT_EQ(HelpPopup->FEntry->ContextId, 1);
  EXPECT_TRUE(Log().empty());
  Pump();
  ASSERT_TRUE(SimulateKey(VK_F1));
  // The help request is logged before the popup hides. Senders holds a single entry for these two
  // lines, so not every logged event records its sender.
  EXPECT_EQ(Log(), (std::vector<std::string>{"help 1 1", "done TKivHelpPopup"}));
  EXPECT_EQ(Senders(), std::vector<TObject *>{HelpPopup});
}

TEST_F(ResolutionTest, AComponentThatIsNotAControlIsRefusedAfterTheSettingsWereTaken) {
  THelpTestForm *F = NewForm();
  F->KivHelp1->SetColor(clLime);
  // ControlHelp accepts any component and casts it to a control with a check, so a wrong one ends
  // in an exception rather than a bad pointer.
  EXPECT_EQ(kivtest::ErrorOf<EInvalidCast>([&] { F->KivHelp1->ControlHelp(F->KivHelp1); }),
            "Invalid class typecast");
  EXPECT_EQ(CurrentOnHelpDone, Recorder.Done());
  EXPECT_EQ(CurrentColor, clLime);
  // Leaving by an exception does not fire the event, while a null control does.
  EXPECT_TRUE(Log().empty());
}

TEST_F(ResolutionTest, AControlWithoutAParentShowsNothing) {
  THelpTestForm *F = NewForm();
  // There is an entry under the control's name, so it is the missing parent that keeps the popup
  // away.
  AddHelp(F->KivHelp1, "Orphan", "Never shown");
  auto *Orphan = new TTestWin(F);
  Orphan->SetName("Orphan");
  F->KivHelp1->ControlHelp(Orphan);
  EXPECT_TRUE(!HelpPopup || !HelpPopup->Visible());
  // Unlike a null control, this one does not fire OnHelpDone.
  EXPECT_TRUE(Log().empty());
}

TEST_F(ResolutionTest, ShowHelpForAnswersWhetherItShowedAndNeverFires) {
  THelpTestForm *F = NewForm();
  F->KivHelp1->ActivateSettings();
  // A handler is in place, so the empty log below means that it was not called, not that there was
  // none.
  CurrentOnHelpDone = Recorder.Done();
  AddHelp(F->KivHelp1, "Label1", "A label");
  EXPECT_FALSE(ShowHelpFor(F->Button1, ControlScreenRect(F->Button1)));
  // The rectangle is the caller's and reaches the popup unchanged; it is not worked out again from
  // the control.
  EXPECT_TRUE(ShowHelpFor(F->Label1, Rect(1, 2, 3, 4)));
  EXPECT_EQ(HelpPopup->FControlRect, Rect(1, 2, 3, 4));
  EXPECT_TRUE(Log().empty());
}

} // namespace
