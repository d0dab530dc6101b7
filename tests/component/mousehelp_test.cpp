// Mouse help mode: the mask's start, the question cursor, every ending and the help it shows.
#include "popupfixture.h"

#include "kivtest.h"

using namespace popuptest;

namespace {

// Form and Mask are plain pointers for the helpers; the forms are kept in the fixture's Forms
// list. A test that starts the mode without StartMode must set Form itself, because ModeRuns and
// ExpectEnded look at it.
class MouseHelpTest : public HelpTest {
protected:
  // A shown form with Button1 focused, in mouse help mode.
  THelpTestForm *StartMode() {
    Form = ShownForm();
    // Before MouseHelp, because the mask saves the active control at the start and gives it back
    // at the end.
    Form->SetActiveControl(Form->Button1);
    Form->KivHelp1->MouseHelp();
    // The mask is found by its name, which it carries only while its mode runs; later lookups
    // return null, so the pointer is taken now.
    Mask = static_cast<TKivHelpMask *>(Form->FindComponent("KivMask"));
    Pump();
    return Form;
  }
  TPoint CentreOf(TControl *C) {
    TRect R = ControlScreenRect(C);
    return Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
  void ClickAt(TPoint P, int Button = VK_LBUTTON) {
    SimulateClick(P.X, P.Y, Button);
    Pump();
  }
  bool ModeRuns() {
    // All three signs must hold: a mask that still has its name, a held capture and the question
    // cursor.
    return Form->FindComponent("KivMask") && GetCapture() && Screen->Cursor() == crWhatsThis;
  }
  int Masks(TComponent *Owner) {
    int N = 0;
    // Counts by class, not by name, since ended and refused masks stay with their owner without
    // one.
    for (int I = 0; I < Owner->ComponentCount(); ++I) N += Is<TKivHelpMask>(Owner->Components(I));
    return N;
  }
  // The mode is over: nothing held, the mask gone once the loop has run.
  void ExpectEnded(const char *What) {
    EXPECT_EQ(Screen->Cursor(), crDefault) << What;
    EXPECT_EQ(GetCapture(), nullptr) << What;
    // The name must be free at once, even while the ended mask still exists; a new mode needs it
    // before the loop has run.
    EXPECT_EQ(Form->FindComponent("KivMask"), nullptr) << What;
    // The ended mask is released from the message loop, so the count can reach 0 only after this.
    Pump();
    EXPECT_EQ(Masks(Form), 0) << What;
  }
  THelpTestForm *Form = nullptr;
  TKivHelpMask *Mask = nullptr;
};

TEST_F(MouseHelpTest, TheModeTakesFocusCaptureAndTheQuestionCursor) {
  StartMode();
  ASSERT_NE(Mask, nullptr);
  EXPECT_EQ(Mask->Parent(), Form);
  // The mask covers nothing on screen; it gets the mouse through the capture and the keys through
  // the focus.
  EXPECT_EQ(Mask->BoundsRect(), Rect(0, 0, 0, 0));
  EXPECT_EQ(Form->Controls(Form->ControlCount() - 1), Mask); // in front of its siblings
  EXPECT_EQ(Mask->FSavedActiveControl, Form->Button1);
  EXPECT_EQ(Form->ActiveControl(), Mask);
  EXPECT_EQ(GetFocus(), Mask->Handle());
  EXPECT_EQ(GetCapture(), Mask->Handle());
  EXPECT_EQ(Screen->Cursor(), crWhatsThis);
  // The start has made this component's handler and font the current settings, which the later end
  // of help uses.
  EXPECT_EQ(CurrentOnHelpDone, Recorder.Done());
  EXPECT_EQ(CurrentFont, Form->Font());
}

TEST_F(MouseHelpTest, EscapeEndsTheModeWithTheMaskAsSender) {
  StartMode();
  ASSERT_TRUE(SimulateKey(VK_ESCAPE));
  EXPECT_EQ(Log(), std::vector<std::string>{"done TKivHelpMask"});
  // Compared before Pump, while the mask the event named still exists.
  EXPECT_EQ(Senders(), std::vector<TObject *>{Mask});
  Pump();
  ExpectEnded("Escape");
  EXPECT_EQ(Form->ActiveControl(), Form->Button1);
  EXPECT_EQ(GetFocus(), Form->Button1->Handle());
  // No popup may have been created yet, so a null pointer counts as not shown.
  EXPECT_TRUE(!HelpPopup || !HelpPopup->Visible());
}

TEST_F(MouseHelpTest, OtherKeysAndOtherButtonsLeaveTheModeRunning) {
  StartMode();
  // Tab matters most here: were it to move the focus as usual, the mask would lose it and the mode
  // would end.
  for (WORD Key : {VK_F1, VK_RETURN, VK_LEFT, VK_TAB, WORD('A')}) {
    ASSERT_TRUE(SimulateKey(Key));
    Pump();
    EXPECT_TRUE(ModeRuns()) << "key " << Key;
  }
  ClickAt(CentreOf(Form->Button1), VK_RBUTTON);
  EXPECT_TRUE(ModeRuns()) << "right click";
  ClickAt(CentreOf(Form->Button1), VK_MBUTTON);
  EXPECT_TRUE(ModeRuns()) << "middle click";
  EXPECT_TRUE(Log().empty());
  ASSERT_TRUE(SimulateKey(VK_ESCAPE));
  Pump();
  ExpectEnded("Escape after the others");
}

// A button with an accelerator: "E&xit" is clicked by x where characters are mnemonics.
class TAccelButton : public TTestWin {
  KIV_CLASS(TAccelButton, TTestWin)
  explicit TAccelButton(TComponent *AOwner) : TTestWin(AOwner) {}
  int Clicks = 0;
  // Counts a character that matches the caption's accelerator and sets Result to 1 to mark it as
  // handled. Other messages go on to the base class.
  void Dispatch(TMessage &M) override {
    if (M.Msg == CM_DIALOGCHAR && IsAccel(static_cast<WORD>(M.WParam), Caption())) {
      ++Clicks;
      M.Result = 1;
      return;
    }
    TTestWin::Dispatch(M);
  }
};
// The function's static gives the class a single TClassInfo, built on first use and linked to the
// base class's.
TClass TAccelButton::StaticClass() {
  static const TClassInfo Info("TAccelButton", TTestWin::StaticClass(), nullptr);
  return &Info;
}

TEST_F(MouseHelpTest, CharactersAreNoMnemonicsDuringTheMode) {
  StartMode();
  auto *Exit = new TAccelButton(Form);
  Exit->SetParent(Form);
  Exit->SetCaption("E&xit");
  Exit->SetBounds(240, 200, 75, 25);
  Pump();
  ASSERT_TRUE(SimulateKey('X'));
  Pump();
  // No click during the mode; the same key after Escape gives one, which proves that the button
  // was reachable and the mode held the character back.
  EXPECT_EQ(Exit->Clicks, 0);
  EXPECT_TRUE(ModeRuns());
  ASSERT_TRUE(SimulateKey(VK_ESCAPE));
  ExpectEnded("Escape");
  ASSERT_TRUE(SimulateKey('X')); // the mode over, the accelerator works again
  EXPECT_EQ(Exit->Clicks, 1);
}

TEST_F(MouseHelpTest, AClickShowsTheNearestHelpAndOnHelpDoneWaitsForThePopup) {
  StartMode();
  // Added after the start and still found: the table is searched at the click, unlike the
  // settings, which are copied at the start.
  AddHelp(Form->KivHelp1, "GroupBox1", "Group help");
  ClickAt(CentreOf(Form->RadioButton1));
  ASSERT_TRUE(HelpPopup && HelpPopup->Visible());
  EXPECT_STREQ(HelpPopup->FEntry->Text, "Group help");
  // The popup is placed by the control whose help was found, GroupBox1, not by the radio button
  // that was clicked.
  EXPECT_EQ(HelpPopup->FControlRect, ControlScreenRect(Form->GroupBox1));
  EXPECT_EQ(HelpPopup->FEntry->ContextId, 5);
  EXPECT_TRUE(Log().empty());
  // The mode is over although the popup is still up; OnHelpDone has not been called and comes from
  // the popup when the key hides it.
  ExpectEnded("click with help");
  EXPECT_EQ(Form->ActiveControl(), Form->Button1); // given back, though the popup is active
  ASSERT_TRUE(SimulateKey('A'));
  EXPECT_EQ(Log(), std::vector<std::string>{"done TKivHelpPopup"});
  EXPECT_EQ(Senders(), std::vector<TObject *>{HelpPopup});
}

TEST_F(MouseHelpTest, ClickEndingsTable) {
  struct TCase {
    const char *What;
    const char *Shown; // nullptr: no help, OnHelpDone with the mask
  } Cases[] = {
      {"a label: its own help", "Label help"},
      {"a disabled control of an enabled form: as an enabled one", "Button help"},
      {"the bare form", nullptr},
      {"no window of the program", nullptr},
  };
  for (int I = 0; I < 4; ++I) {
    const TCase &C = Cases[I];
    // Drops what the previous round logged, including anything caused by hiding its popup.
    Log().clear();
    StartMode();
    AddHelp(Form->KivHelp1, "Label1", "Label help");
    AddHelp(Form->KivHelp1, "Button1", "Button help");
    // The first two points are on controls, the third is on the form away from them, and the last
    // is 2 pixels inside the screen's bottom right corner, outside the form.
    TPoint At = I == 0   ? CentreOf(Form->Label1)
                : I == 1 ? CentreOf(Form->Button1)
                : I == 2 ? Point(Form->Left() + 380, Form->Top() + 240)
                         : Point(Screen->Width() - 2, Screen->Height() - 2);
    // Disabled only now, because StartMode has to make Button1 the active control first.
    if (I == 1) Form->Button1->SetEnabled(false);
    ClickAt(At);
    if (C.Shown) {
      ASSERT_TRUE(HelpPopup->Visible()) << C.What;
      EXPECT_STREQ(HelpPopup->FEntry->Text, C.Shown) << C.What;
      EXPECT_TRUE(Log().empty()) << C.What;
      HelpPopup->Hide();
    } else {
      EXPECT_TRUE(!HelpPopup || !HelpPopup->Visible()) << C.What;
      EXPECT_EQ(Log(), std::vector<std::string>{"done TKivHelpMask"}) << C.What;
    }
    ExpectEnded(C.What);
    // Each round starts with a new form. The pointer leaves the list together with the form, so
    // nothing deletes it twice.
    delete Forms.back();
    Forms.pop_back();
  }
}

TEST_F(MouseHelpTest, AClickOnAFormBehindAModalDialogGivesNoHelp) {
  THelpTestForm *Main = ShownForm();
  AddHelp(Main->KivHelp1, "Button1", "Main form's help");
  THelpTestForm *Dialog = NewForm(450, 330);
  // Static because the posted functions capture nothing, and assigned anew below because statics
  // keep their values between runs.
  static THelpTestForm *TheDialog = nullptr, *TheMain = nullptr;
  static bool Shown = true;
  TheDialog = Dialog;
  TheMain = Main;
  // Starts as true, so the test fails if the posted function never gets to set it.
  Shown = true;
  // A way out if the steps below get stuck: after 3 seconds the dialog ends with mrAbort, and the
  // mrOk check fails instead of ShowModal waiting forever.
  PostCallAfter(
      3000, [](void *) { TheDialog->SetModalResult(mrAbort); }, nullptr);
  // Posted before ShowModal, which does not return until the dialog ends; its message loop runs
  // these steps.
  PostCall(
      [](void *) {
        Pump();
        TheDialog->KivHelp1->MouseHelp();
        Pump();
        TRect R = ControlScreenRect(TheMain->Button1);
        SimulateClick(R.Left + 5, R.Top + 5, VK_LBUTTON);
        Pump();
        Shown = HelpPopup && HelpPopup->Visible();
        TheDialog->SetModalResult(mrOk);
      },
      nullptr);
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  EXPECT_FALSE(Shown);
  EXPECT_EQ(Log(), std::vector<std::string>{"done TKivHelpMask"});
  Form = Dialog;
  Pump();
  ExpectEnded("click behind the dialog");
}

TEST_F(MouseHelpTest, LosingTheFocusEndsTheModeAndGivesTheSavedControlBack) {
  StartMode();
  THelpTestForm *Other = NewForm(520, 320);
  Other->Show(); // another window takes the activation
  // No Pump before this: the mode ends inside Show, as soon as the mask loses the focus.
  EXPECT_EQ(Log(), std::vector<std::string>{"done TKivHelpMask"});
  EXPECT_EQ(Senders(), std::vector<TObject *>{Mask});
  Pump();
  ExpectEnded("focus to another form");
  EXPECT_EQ(Form->ActiveControl(), Form->Button1);
  // The focus leaving the program altogether ends it the same way.
  Log().clear();
  // The other form holds the activation, so this one has to take it back before a new mode can
  // start on it.
  Form->SetFocus();
  Pump();
  Form->KivHelp1->MouseHelp();
  Pump();
  SetFocus(nullptr);
  EXPECT_EQ(Log(), std::vector<std::string>{"done TKivHelpMask"});
  Pump();
  ExpectEnded("focus to no window of the program");
  EXPECT_EQ(Form->ActiveControl(), Form->Button1);
}

// Each move, wherever the pointer is: the platform sends the mask every move while it holds the
// capture (the offscreen platform cannot grab, so the test sends the moves itself).
TEST_F(MouseHelpTest, TheCursorIsTheArrowOutsideTheProgramAndTheQuestionOverIt) {
  StartMode();
  // Showing this form takes the focus and so ends the mode just started, which is why it is
  // started again below and Mask looked up anew.
  THelpTestForm *Disabled = ShownForm(520, 320);
  Disabled->SetEnabled(false);
  Form->KivHelp1->MouseHelp(); // again, the mode of the first form having ended on the second's
  Mask = static_cast<TKivHelpMask *>(Form->FindComponent("KivMask"));
  ASSERT_NE(Mask, nullptr);
  auto MoveTo = [&](TPoint P) {
    SetCursorPos(P.X, P.Y);
    // The message carries no position, so the mask has to go by the pointer set just before.
    Mask->Perform(WM_MOUSEMOVE, 0, 0);
    return Screen->Cursor();
  };
  EXPECT_EQ(MoveTo(Point(Screen->Width() - 2, Screen->Height() - 2)), crArrow);
  EXPECT_EQ(MoveTo(CentreOf(Form->Label1)), crWhatsThis);
  // A disabled form counts as outside the program, although a disabled control on an enabled form
  // still gives its help.
  EXPECT_EQ(MoveTo(CentreOf(Disabled->Button1)), crArrow);
  EXPECT_EQ(MoveTo(CentreOf(Form->Button1)), crWhatsThis);
}

// Two monitors (tests/support/twomonitors.json; skipped on one): the mode of a form on the right
// monitor keeps the cursor rule there and on the left one, and a pick there shows the help on
// the right monitor, beside the control.
TEST_F(MouseHelpTest, OnTheRightMonitorTheModeKeepsItsRules) {
  // A point 10 pixels beyond the primary screen's right edge. MONITOR_DEFAULTTONULL yields null
  // when no monitor is there, where the nearest-monitor default would hide that there is only one.
  const HMONITOR Right = MonitorFromPoint(Point(Screen->Width() + 10, 300), MONITOR_DEFAULTTONULL);
  if (!Right) GTEST_SKIP() << "one monitor";
  MONITORINFO Info;
  ASSERT_TRUE(GetMonitorInfo(Right, &Info));
  const TRect M = Info.rcMonitor;
  // Shown first, so that Form, shown after it, is the active one when the mode starts.
  THelpTestForm *OnLeft = ShownForm(100, 50);
  Form = ShownForm(M.Left + 20, M.Top + 30);
  Form->SetActiveControl(Form->Button1);
  AddHelp(Form->KivHelp1, "Button1", "Button help");
  Form->KivHelp1->MouseHelp();
  Mask = static_cast<TKivHelpMask *>(Form->FindComponent("KivMask"));
  ASSERT_NE(Mask, nullptr);
  Pump();
  auto MoveTo = [&](TPoint P) {
    SetCursorPos(P.X, P.Y);
    Mask->Perform(WM_MOUSEMOVE, 0, 0);
    return Screen->Cursor();
  };
  EXPECT_EQ(MoveTo(CentreOf(Form->Label1)), crWhatsThis);
  EXPECT_EQ(MoveTo(Point(M.Right - 2, M.Bottom - 2)), crArrow);
  EXPECT_EQ(MoveTo(CentreOf(OnLeft->Label1)), crWhatsThis);
  EXPECT_EQ(MoveTo(Point(Screen->Width() - 2, Screen->Height() - 2)), crArrow);
  ClickAt(CentreOf(Form->Button1));
  ASSERT_TRUE(HelpPopup && HelpPopup->Visible());
  EXPECT_STREQ(HelpPopup->FEntry->Text, "Button help");
  const TRect B = ControlScreenRect(Form->Button1);
  // The window is 6 pixels wider than its box for the shadow, so half the box lies left of the
  // button's left edge: with a window of 222, Left is B.Left - 108.
  EXPECT_EQ(HelpPopup->Left(), B.Left - (HelpPopup->Width() - 6) / 2);
  EXPECT_EQ(HelpPopup->Top(), B.Top + 8);
  EXPECT_GE(HelpPopup->Left(), M.Left);
  ExpectEnded("pick on the right monitor");
}

TEST_F(MouseHelpTest, TheQuestionCursorIsLoadedOnceAndReused) {
  // Brings back the state before the first load, as an earlier test in this process may have
  // loaded the cursor already.
  CursorLoaded = false;
  Screen->SetCursors(crWhatsThis, nullptr);
  const HCURSOR Plain = Screen->Cursors(crWhatsThis);
  StartMode();
  EXPECT_TRUE(CursorLoaded);
  const HCURSOR Question = Screen->Cursors(crWhatsThis);
  EXPECT_NE(Question, nullptr);
  EXPECT_NE(Question, Plain);
  ASSERT_TRUE(SimulateKey(VK_ESCAPE));
  Pump();
  THelpTestForm *Other = ShownForm(300, 300);
  Other->KivHelp1->MouseHelp();
  // The same handle on the second start, so the cursor was not loaded again.
  EXPECT_EQ(Screen->Cursors(crWhatsThis), Question);
  EXPECT_EQ(Screen->Cursor(), crWhatsThis);
}

TEST_F(MouseHelpTest, ASecondStartWhileTheModeRunsIsRefusedByName) {
  StartMode();
  auto *Second = new TKivHelp(Form);
  TRecorder SecondRecorder;
  Second->SetOnHelpDone(SecondRecorder.App()); // logs "app ..." to tell the two apart
  EXPECT_EQ(kivtest::ErrorOf<EComponentError>([&] { Second->MouseHelp(); }),
            "A component named KivMask already exists");
  // The settings are switched before the name is refused. The first mode therefore goes on with
  // the second component's handler, and its end is logged as "app" and not "done".
  EXPECT_EQ(CurrentOnHelpDone, SecondRecorder.App());
  EXPECT_TRUE(ModeRuns());
  EXPECT_EQ(GetCapture(), Mask->Handle());
  EXPECT_EQ(GetFocus(), Mask->Handle());
  // The refused mask had already been created with the form as its owner, so it is counted beside
  // the running one.
  EXPECT_EQ(Masks(Form), 2);
  ASSERT_TRUE(SimulateKey(VK_ESCAPE));
  EXPECT_EQ(Log(), std::vector<std::string>{"app TKivHelpMask"});
  EXPECT_EQ(Screen->Cursor(), crDefault);
  Pump();
  EXPECT_EQ(Masks(Form), 1); // the refused one stays, unnamed, until the form goes
}

TEST_F(MouseHelpTest, ANewModeCanStartBeforeTheEndedOneIsReleased) {
  StartMode();
  ASSERT_TRUE(SimulateKey(VK_ESCAPE));
  Form->KivHelp1->MouseHelp(); // the loop has not run: the ended mask is still there
  EXPECT_EQ(Masks(Form), 2);
  // The loop releases the ended mask and must leave the new one, with its name and capture, alone.
  Pump();
  EXPECT_TRUE(ModeRuns());
  EXPECT_EQ(Masks(Form), 1);
  ASSERT_TRUE(SimulateKey(VK_ESCAPE));
  // The outer parentheses keep the macro from splitting the list at its comma.
  EXPECT_EQ(Log(), (std::vector<std::string>{"done TKivHelpMask", "done TKivHelpMask"}));
  ExpectEnded("the second mode");
}

TEST_F(MouseHelpTest, AFormWithoutAnActiveControlGetsNoneBack) {
  Form = ShownForm();
  // With nothing to save at the start, the mask must cope with a null control when it gives the
  // focus back.
  Form->SetActiveControl(nullptr); // the form itself has the focus
  ASSERT_EQ(Form->ActiveControl(), nullptr);
  Form->KivHelp1->MouseHelp();
  Pump();
  ASSERT_TRUE(SimulateKey(VK_ESCAPE));
  Pump();
  ExpectEnded("Escape");
  EXPECT_EQ(Form->ActiveControl(), nullptr);
}

TEST_F(MouseHelpTest, AClickOnAnotherFormUsesItsTableWithTheStartingSettings) {
  THelpTestForm *B = ShownForm(520, 320);
  // B gets no handler and another colour, so a "done" in the log and a white popup can only come
  // from the form that started the mode.
  B->KivHelp1->SetOnHelpDone(TNotifyEvent());
  B->KivHelp1->SetColor(clRed);
  AddHelp(B->KivHelp1, "Button1", "The other form's button");
  StartMode();
  Form->KivHelp1->SetColor(clLime); // after the start: the settings were copied at the start
  ClickAt(CentreOf(B->Button1));
  ASSERT_TRUE(HelpPopup->Visible());
  EXPECT_STREQ(HelpPopup->FEntry->Text, "The other form's button");
  EXPECT_EQ(HelpPopup->FColor, clWhite);
  ASSERT_TRUE(SimulateKey('A'));
  EXPECT_EQ(Log(), std::vector<std::string>{"done TKivHelpPopup"});
}

TEST_F(MouseHelpTest, EachModeEndsOnce) {
  StartMode();
  // SendMessage delivers at once and no loop runs in between, so the ended mask is still there to
  // receive all four. Each of them could end a running mode by itself.
  SendMessage(Mask->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  SendMessage(Mask->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  SendMessage(Mask->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessage(Mask->Handle(), WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(Log(), std::vector<std::string>{"done TKivHelpMask"});
  Pump();
  ExpectEnded("Escape twice");
}

// OnHelpDone handlers that pull the ground from under the mode.
struct TSpoiler : TObject {
  TControl *Hide = nullptr;
  TForm *Free = nullptr;
  // The log entry comes first, because freeing the form also destroys the mask it owns, which is
  // the sender.
  void Done(TObject *Sender) {
    Log().push_back("done " + std::string(Sender->ClassName()));
    if (Hide) Hide->Hide();
    if (Free) delete Free;
  }
};

TEST_F(MouseHelpTest, ARefusedFocusStillEndsTheMode) {
  StartMode();
  TSpoiler Spoiler;
  // The control to be given back is hidden by the handler and cannot take the focus; capture,
  // cursor and mask must be released all the same.
  Spoiler.Hide = Form->Button1;
  // Set on the current settings, since the component's own handler was already copied when the
  // mode started.
  CurrentOnHelpDone = TNotifyEvent::Bind<&TSpoiler::Done>(&Spoiler);
  ASSERT_TRUE(SimulateKey(VK_ESCAPE));
  EXPECT_EQ(Log(), std::vector<std::string>{"done TKivHelpMask"});
  Pump();
  ExpectEnded("focus refused");
}

TEST_F(MouseHelpTest, AFormFreedDuringTheModeEndsItWithoutCallingOut) {
  StartMode();
  delete Form;
  // The form is already deleted, so its pointer must not stay in the list.
  Forms.clear();
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(GetCapture(), nullptr);
  Pump();
  EXPECT_TRUE(Log().empty());
}

TEST_F(MouseHelpTest, AFormFreedByOnHelpDoneLeavesTheEndingAlone) {
  StartMode();
  TSpoiler Spoiler;
  Spoiler.Free = Form;
  // Emptied beforehand, because the handler is going to delete the form that the list points to.
  Forms.clear();
  CurrentOnHelpDone = TNotifyEvent::Bind<&TSpoiler::Done>(&Spoiler);
  // Sent by the program: the platform frees no window whose input event it is still delivering.
  SendMessage(Mask->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  Pump();
  EXPECT_EQ(Log(), std::vector<std::string>{"done TKivHelpMask"});
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MouseHelpTest, AnOwnerThatIsNotAWindowedControlIsRefused) {
  TComponent Holder(nullptr);
  auto *Help = new TKivHelp(&Holder);
  EXPECT_EQ(kivtest::ErrorOf<EInvalidCast>([&] { Help->MouseHelp(); }), "Invalid class typecast");
  // The help component and the mask: the owner is refused only after the mask has been created
  // under it. Holder frees both when it goes out of scope.
  EXPECT_EQ(Holder.ComponentCount(), 2); // the mask stays with the owner
  EXPECT_EQ(Screen->Cursor(), crDefault);
  TKivHelp Alone(nullptr);
  // No owner at all is refused in the same words as one of the wrong class, and the cursor again
  // stays as it was.
  EXPECT_EQ(kivtest::ErrorOf<EInvalidCast>([&] { Alone.MouseHelp(); }), "Invalid class typecast");
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

} // namespace
