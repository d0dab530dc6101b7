// Forms read from a text description: placement, tab order, messages by number, the active
// control, modal forms, key preview, and the order of show, hide and activation events.
#include "uitest.h"
#include <kiv/core/filer.h>
#include <kiv/ui/stdedits.h>
#include <kiv/winapi/windows.h>

#include "kivtest.h"

#include <functional>

using namespace kiv;

using namespace uitest;

namespace {

// Drives one described form, made anew for each test, through window messages and its own methods,
// and compares handles, logs and properties with literal values. SetUp registers the class before
// CreateForm fills Form, and the application is reset on both sides of a test so that the form
// becomes the main form each time. A test that needs a second form keeps it in Other. Tests of
// focus or screen positions show the form first and usually pump the queue, while those about
// immediate effects check without pumping.
class FormTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestForm();
    Application->Reset();
    Application->CreateForm(Form);
  }
  // Deleting a null pointer does nothing, so a test may leave Other unset, but one that deletes
  // Form itself has to null the pointer or it would be deleted twice. The queue is pumped after
  // the forms go and before the application is reset.
  void TearDown() override {
    delete Form;
    delete Other;
    Pump();
    Application->Reset();
  }
  TTestForm *Form = nullptr;
  TForm *Other = nullptr;
};

// A program's own static, made before main in whatever order the libraries are initialised,
// finds the application and the screen there already.
const TApplication *const ApplicationAtStart = &*Application;
TScreen *const ScreenAtStart = Screen;

TEST(Application, TheApplicationAndTheScreenExistFromTheirFirstUse) {
  // Equal addresses show that the object reached during static initialisation is the one in use
  // now, not one made again since.
  EXPECT_EQ(ApplicationAtStart, static_cast<TApplication *>(Application));
  EXPECT_EQ(ScreenAtStart, static_cast<TScreen *>(Screen));
}

TEST_F(FormTest, DescriptionMakesTheFormWithItsControlsInPlace) {
  ASSERT_NE(Form, nullptr);
  EXPECT_EQ(Application->MainForm(), Form);
  EXPECT_FALSE(Form->Visible());
  EXPECT_EQ(Form->Caption(), "Test form");
  // Sizeable frame: 4 pixels around and an 18-pixel caption bar.
  EXPECT_EQ(Form->ClientWidth(), 300);
  EXPECT_EQ(Form->ClientHeight(), 200);
  EXPECT_EQ(Form->ActiveControl(), Form->bOK);
  EXPECT_EQ(Form->bInner->Parent(), Form->Panel1);
  EXPECT_EQ(Form->ControlCount(), 4);
  EXPECT_EQ(Form->Controls(0), Form->Label1); // creation order

  std::vector<TWinControl *> Order;
  // The list goes depth first: bInner comes straight after Panel1, which holds it. It includes the
  // panel although Tab does not stop there, and leaves out Label1, which has no window.
  Form->GetTabOrderList(Order);
  std::vector<TWinControl *> Expected{Form->bCancel, Form->bOK, Form->Panel1, Form->bInner};
  EXPECT_EQ(Order, Expected);

  Form->Show();
  Pump();
  // GetWindowRect answers in screen coordinates, so the expected places are built from the client
  // corner and hold wherever the form was put.
  TPoint Origin = Form->ClientToScreen(Point(0, 0));
  TRect R;
  ASSERT_TRUE(GetWindowRect(Form->bOK->Handle(), &R));
  EXPECT_EQ(R, Bounds(Origin.X + 20, Origin.Y + 160, 75, 25));
  ASSERT_TRUE(GetWindowRect(Form->bInner->Handle(), &R));
  // The offset 18, 54 is counted from the form's client corner, so it contains the panel's own
  // place as well as the button's place inside it.
  EXPECT_EQ(R, Bounds(Origin.X + 18, Origin.Y + 54, 75, 25));
  EXPECT_EQ(Form->bInner->ClientToScreen(Point(0, 0)), Point(Origin.X + 18, Origin.Y + 54));
}

TEST_F(FormTest, GraphicControlHasNoWindowButIsFoundUnderThePoint) {
  Form->Show();
  Pump();
  TPoint P = Form->ClientToScreen(Point(12, 8));
  EXPECT_EQ(WindowFromPoint(P), Form->Handle());
  // The window under the point is only the form's; the label has to be found by looking through
  // the form's controls.
  EXPECT_EQ(FindDragTarget(P, false), Form->Label1);
  Form->bInner->SetEnabled(false);
  TPoint Q = Form->bInner->ClientToScreen(Point(5, 5));
  EXPECT_EQ(WindowFromPoint(Q), Form->Panel1->Handle()); // a disabled window is seen through
  // The second argument decides whether a disabled control counts. With true the button is found
  // although Windows reports the panel there; with false the search ends at the panel.
  EXPECT_EQ(FindDragTarget(Q, true), Form->bInner);
  EXPECT_EQ(FindDragTarget(Q, false), Form->Panel1);
  EXPECT_EQ(FindDragTarget(Point(-5000, -5000), true), nullptr);
  // The instance stored with a window tells the program's own windows from others, which the next
  // check uses for a point far off the form.
  EXPECT_EQ(GetWindowWord(Form->Panel1->Handle(), GWW_HINSTANCE), HInstance);
  EXPECT_NE(GetWindowWord(WindowFromPoint(Point(-5000, -5000)), GWW_HINSTANCE), HInstance);
  EXPECT_EQ(GetParent(Form->Handle()), nullptr);
  EXPECT_EQ(GetParent(Form->bInner->Handle()), Form->Panel1->Handle());
}

// A control that names two messages: one it ends, one it passes on.
class TCounting : public TCustomControl {
  KIV_CLASS(TCounting, TCustomControl)
  explicit TCounting(TComponent *AOwner) : TCustomControl(AOwner) {}
  // Ended counts messages answered without the base class, Passed those handed on, and Defaults
  // those handed on that came through to DefaultHandler.
  int Ended = 0, Passed = 0, Defaults = 0;
  // Returning without calling the base is what ends a message: WM_USER + 1 carries its result 42
  // back to the sender and never gets to DefaultHandler. A message not named here must go to the
  // base, or the control would lose its ordinary behaviour.
  void Dispatch(TMessage &M) override {
    switch (M.Msg) {
    case WM_USER + 1: ++Ended, M.Result = 42; return;
    case WM_USER + 2: ++Passed, TCustomControl::Dispatch(M); return;
    default: TCustomControl::Dispatch(M);
    }
  }
  void DefaultHandler(TMessage &M) override {
    if (M.Msg == WM_USER + 2) ++Defaults;
    TCustomControl::DefaultHandler(M);
  }
};
TClass TCounting::StaticClass() {
  // A static local is built on the first call, after the base class's information it refers to,
  // and stays valid for the pointer returned.
  static const TClassInfo Info("TCounting", TCustomControl::StaticClass(), nullptr);
  return &Info;
}

TEST_F(FormTest, MessagesAreDispatchedByNumberWithAndWithoutDefaultHandling) {
  // The form owns the control, so the test does not delete it.
  auto *C = new TCounting(Form);
  C->SetParent(Form);
  C->SetCaption("text");
  HWND H = C->Handle();
  EXPECT_EQ(SendMessage(H, WM_USER + 1, 0, 0), 42);
  EXPECT_EQ(SendMessage(H, WM_USER + 2, 0, 0), 0);
  EXPECT_EQ(C->Ended, 1);
  EXPECT_EQ(C->Passed, 1);
  EXPECT_EQ(C->Defaults, 1);
  // Nobody names WM_GETTEXT: the window's default handling answers.
  char Buf[16] = {};
  EXPECT_EQ(GetWindowText(H, Buf, sizeof Buf), 4);
  EXPECT_STREQ(Buf, "text");
  // The window goes, the control stays and makes a new one when asked.
  C->DestroyHandle();
  EXPECT_FALSE(C->HandleAllocated());
  EXPECT_FALSE(IsWindow(H));
  // H now names no window, so the send yields 0 and not the control's 42.
  EXPECT_EQ(SendMessage(H, WM_USER + 1, 0, 0), 0);
  EXPECT_NE(C->Handle(), nullptr);
  EXPECT_EQ(C->Perform(WM_USER + 1, 0, 0), 42);
}

TEST_F(FormTest, ActiveControlRefusesWhatCannotTakeTheFocus) {
  Other = new TForm(Application);
  auto *Foreign = new TButton(Other);
  Foreign->SetParent(Other);
  struct TCase {
    const char *What;
    std::function<TWinControl *()> Target;
    const char *Error;
  } Cases[] = {
      {"nil", [] { return nullptr; }, "no error"},
      {"a control of the form", [&] { return Form->bCancel; }, "no error"},
      {"a control inside a group", [&] { return Form->bInner; }, "no error"},
      {"a control of another form", [&] { return Foreign; }, SysMsg::CannotFocus},
      {"a hidden control",
       [&] {
         Form->bCancel->Hide();
         return Form->bCancel;
       },
       SysMsg::CannotFocus},
      {"a disabled control",
       [&] {
         Form->bOK->SetEnabled(false);
         return Form->bOK;
       },
       SysMsg::CannotFocus},
      {"inside a hidden group",
       [&] {
         Form->Panel1->Hide();
         return Form->bInner;
       },
       SysMsg::CannotFocus},
  };
  // The rows share one form and their changes stay: bCancel remains hidden and bOK disabled for
  // the rows after them. The accepted targets therefore come first, and bInner, set by the third
  // row, is still active while the later rows are refused.
  for (const TCase &C : Cases) {
    // Read before Target() runs, because some targets hide or disable a control on the way.
    TWinControl *Before = Form->ActiveControl();
    TWinControl *T = C.Target();
    EXPECT_EQ(kivtest::ErrorOf<EInvalidOperation>([&] { Form->SetActiveControl(T); }), C.Error)
        << C.What;
    // The conversion to std::string compares the characters; two plain character pointers would
    // compare by address.
    if (std::string(C.Error) == "no error")
      EXPECT_EQ(Form->ActiveControl(), T) << C.What;
    else
      EXPECT_EQ(Form->ActiveControl(), Before) << C.What;
  }
}

TEST_F(FormTest, ActiveControlMovesTheFocusOfTheActiveFormAndFollowsIt) {
  Form->Show();
  Pump();
  EXPECT_TRUE(Form->Active());
  EXPECT_EQ(GetFocus(), Form->bOK->Handle()); // the initially focused control
  // This goes from property to focus, and the SetFocus below goes the other way: the form has to
  // learn its active control from a focus change it did not start.
  Form->SetActiveControl(Form->bInner);
  EXPECT_EQ(GetFocus(), Form->bInner->Handle());
  Form->bCancel->SetFocus();
  EXPECT_EQ(Form->ActiveControl(), Form->bCancel);
  EXPECT_TRUE(Form->bCancel->Focused());
  Form->SetActiveControl(nullptr);
  // With no active control the form's own window holds the focus.
  EXPECT_EQ(GetFocus(), Form->Handle());
  // With bInner gone, bCancel and Panel1 are the only window controls left beside bOK when bOK is
  // deleted in its turn.
  delete Form->bInner;
  Form->bInner = nullptr;
  Form->SetActiveControl(Form->bOK);
  delete Form->bOK;
  Form->bOK = nullptr;
  EXPECT_NE(Form->ActiveControl(), nullptr); // the focus went on to the next control
  EXPECT_EQ(Form->ActiveControl()->Handle(), GetFocus());
}

// Taking a form's windows down hands the focus on from control to control; a list box given the
// focus that way selects an item and notifies its form, whose handlers belong to a descendant
// already destroyed. None of them runs.
struct TClickLog : TObject {
  std::vector<std::string> Log;
  void Click(TObject *) { Log.push_back("click"); }
};
TEST_F(FormTest, AFormBeingDestroyedRunsNoneOfItsHandlers) {
  Form->Show();
  Pump();
  // The log has to outlive the form, as the list box's handler points to it until the form is
  // deleted.
  TClickLog Clicks;
  auto *List = new TListBox(Form);
  List->SetParent(Form);
  List->SetBounds(10, 150, 100, 60);
  // An empty list would have nothing to select, and so nothing to notify about.
  List->Items()->Add("one");
  List->OnClick = TNotifyEvent::Bind<&TClickLog::Click>(&Clicks);
  // The focus starts on another control, so that it has to be handed on while the windows are
  // taken down.
  Form->bOK->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), Form->bOK->Handle());
  delete Form;
  Form = nullptr;
  EXPECT_TRUE(Clicks.Log.empty());
}

// A control that records its focus messages.
class TFocusLog : public TCustomControl {
  KIV_CLASS(TFocusLog, TCustomControl)
  explicit TFocusLog(TComponent *AOwner) : TCustomControl(AOwner) { FTabStop = true; }
  // Dispatch uses this without a null check, so it must be set before the control can receive a
  // focus message; the test does so before showing the form.
  std::vector<std::string> *Log = nullptr;
  void Dispatch(TMessage &M) override {
    // The entry is written before the base class handles the message, so the log shows the order
    // of arrival.
    if (M.Msg == WM_KILLFOCUS) Log->push_back(Name() + " kill");
    if (M.Msg == WM_SETFOCUS) Log->push_back(Name() + " set");
    TCustomControl::Dispatch(M);
  }
};
TClass TFocusLog::StaticClass() {
  static const TClassInfo Info("TFocusLog", TCustomControl::StaticClass(), nullptr);
  return &Info;
}

TEST_F(FormTest, FocusMovesReachTheLoserBeforeTheCallReturns) {
  std::vector<std::string> Log;
  TFocusLog *A = new TFocusLog(Form), *B = new TFocusLog(Form);
  for (TFocusLog *C : {A, B}) C->SetParent(Form), C->Log = &Log;
  A->SetName("A");
  B->SetName("B");
  Form->Show();
  Pump();
  A->SetFocus();
  // Showing the form and focusing A have left entries of their own.
  Log.clear();
  ::SetFocus(B->Handle());
  // Nothing is pumped between the call and this check, so a message that was merely queued would
  // be missing from the log.
  EXPECT_EQ(Log, (std::vector<std::string>{"A kill", "B set"}));
  // Another form of the program takes the focus: also at once.
  Other = new TForm(Application);
  auto *C = new TFocusLog(Other);
  C->SetParent(Other);
  C->SetName("C");
  C->Log = &Log;
  Log.clear();
  Other->Show(); // takes the activation, and the focus with it
  EXPECT_EQ(Log, (std::vector<std::string>{"B kill", "C set"}));
  Log.clear();
  A->SetFocus();
  EXPECT_EQ(Log, (std::vector<std::string>{"C kill", "A set"}));
}

TEST_F(FormTest, KeyPreviewShowsEveryKeyToTheFormFirst) {
  std::vector<std::string> &Log = Form->Log;
  // The event carries an object pointer, so the log's address travels as one and the callback
  // casts it back before use. Form and control write to the same log, which makes their order
  // visible.
  Form->bOK->OnKeyDown = TKeyEvent(reinterpret_cast<TObject *>(&Log),
                                   [](TObject *L, TObject *, WORD &Key, TShiftState) {
                                     reinterpret_cast<std::vector<std::string> *>(L)->push_back(
                                         "control key " + std::to_string(Key));
                                   });
  Form->Show();
  Pump();
  struct TCase {
    bool Preview;
    // The key the form's handler takes away, 0 for none. VK_F1 is 112, so in the second row the
    // control never sees the key.
    WORD Swallow;
    std::vector<std::string> Expected;
  } Cases[] = {
      {true, 0, {"form key 112", "control key 112"}},
      {true, VK_F1, {"form key 112"}},
      {false, 0, {"control key 112"}},
  };
  for (const TCase &C : Cases) {
    Form->SetKeyPreview(C.Preview);
    Form->SwallowKey = C.Swallow;
    // This also drops the entries that showing the form has written.
    Log.clear();
    SendMessage(Form->bOK->Handle(), WM_KEYDOWN, VK_F1, 1);
    EXPECT_EQ(Log, C.Expected) << C.Preview << " " << C.Swallow;
  }
}

TEST_F(FormTest, ShowRunsBeforeDisplayHideBeforeLeavingAndDeactivateOnAnotherForm) {
  Form->Show();
  Pump();
  Other = new TForm(Application);
  Other->Show();
  Pump();
  Form->Hide();
  Pump();
  // The visible flag shows the timing: 0 in "show" means the form is not displayed yet, 1 in
  // "hide" that it still is. Hiding adds no second "deactivate", since the activation had already
  // gone to Other.
  std::vector<std::string> Expected{"show visible=0", "activate", "deactivate", "hide visible=1"};
  EXPECT_EQ(Form->Log, Expected);
  EXPECT_EQ(Screen->ActiveForm(), Other);
}

TEST_F(FormTest, CloseOfTheMainFormEndsTheApplicationAndOfAnotherHidesIt) {
  Other = new TForm(Application);
  Other->Show();
  // Closing a form that is not the main one only hides it, so the pointer stays good for the
  // checks here and for TearDown.
  Other->Close();
  EXPECT_FALSE(Other->Visible());
  EXPECT_FALSE(Application->Terminated());
  Form->Show();
  SendMessage(Form->Handle(), WM_CLOSE, 0, 0); // the window's own close command
  EXPECT_TRUE(Application->Terminated());
}

// Runs Step once the modal loop is running, with a safety net that ends a loop gone astray.
void WhileModal(TForm *Dialog, std::function<void()> Step) {
  struct TData {
    TForm *Dialog;
    std::function<void()> Step;
  };
  // The posted callback captures nothing and is passed null, so its data waits here. There is room
  // for one step: a second call before the first has run would replace it.
  static TData Data;
  Data = {Dialog, std::move(Step)};
  // The call waits in the queue until messages are processed, which happens inside ShowModal. What
  // Step captures by reference must live until then.
  PostCall([](void *) { Data.Step(); }, nullptr);
}

TEST_F(FormTest, ShowModalEndsWithTheResultOfWhatEndedIt) {
  Other = new TForm(Application);
  // A second visible window is needed to see that the modal form disables the others and enables
  // them again afterwards.
  Other->Show();
  Pump();
  struct TCase {
    const char *What;
    std::function<void(TTestForm *)> End;
    TModalResult Result;
  } Cases[] = {
      {"OK clicked", [](TTestForm *F) { SendMessage(F->bOK->Handle(), BM_CLICK, 0, 0); }, mrOk},
      {"Cancel clicked", [](TTestForm *F) { SendMessage(F->bCancel->Handle(), BM_CLICK, 0, 0); },
       mrCancel},
      {"Escape",
       [](TTestForm *F) {
         SendMessage(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
         (void)F;
       },
       mrCancel},
      {"Enter",
       [](TTestForm *F) {
         SendMessage(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
         (void)F;
       },
       mrOk},
      {"close command", [](TTestForm *F) { SendMessage(F->Handle(), WM_CLOSE, 0, 0); }, mrCancel},
      {"Close", [](TTestForm *F) { F->Close(); }, mrCancel},
  };
  for (const TCase &C : Cases) {
    // Both start at the opposite of what is expected, so a step that never ran fails the checks.
    bool OtherEnabled = true, DialogEnabled = false;
    WhileModal(Form, [&] {
      // Pending messages are handled first, so the states are read and the ending is tried on a
      // dialog that has settled.
      Pump();
      OtherEnabled = IsWindowEnabled(Other->Handle());
      DialogEnabled = IsWindowEnabled(Form->bOK->Handle());
      C.End(Form);
    });
    EXPECT_EQ(Form->ShowModal(), C.Result) << C.What;
    EXPECT_FALSE(OtherEnabled) << C.What;
    EXPECT_TRUE(DialogEnabled) << C.What;
    // The next row depends on this too, because ShowModal refuses a form that is already visible.
    EXPECT_FALSE(Form->Visible()) << C.What;
    Pump();
    EXPECT_TRUE(IsWindowEnabled(Other->Handle())) << C.What;
  }
  Form->Show();
  EXPECT_EQ(kivtest::ErrorOf<EInvalidOperation>([&] { Form->ShowModal(); }),
            "Cannot make a visible window modal");
}

TEST_F(FormTest, MnemonicClicksTheButtonWithThatAccelerator) {
  int Clicks = 0;
  Form->bInner->OnClick =
      TNotifyEvent(reinterpret_cast<TObject *>(&Clicks),
                   [](TObject *N, TObject *) { ++*reinterpret_cast<int *>(N); });
  Form->Show();
  Pump();
  // The key goes to bOK while the handler sits on bInner, so the search for the accelerator has to
  // cover the form and reach into the panel.
  SendMessage(Form->bOK->Handle(), WM_SYSCHAR, 'i', KF_ALTDOWN);
  EXPECT_EQ(Clicks, 1);
  SendMessage(Form->bOK->Handle(), WM_CHAR, 'i', 0); // a button takes no characters itself
  EXPECT_EQ(Clicks, 2);
  SendMessage(Form->bOK->Handle(), WM_SYSCHAR, 'q', KF_ALTDOWN);
  EXPECT_EQ(Clicks, 2);
}

TEST_F(FormTest, TabMovesThroughTheTabOrder) {
  Form->Show();
  Pump();
  Form->bCancel->SetFocus();
  std::vector<TWinControl *> Seen;
  // Three controls take the focus, so the fourth press shows that the order wraps: bOK, bInner,
  // bCancel, then bOK again.
  for (int I = 0; I < 4; ++I) {
    SendMessage(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
    Seen.push_back(Form->ActiveControl());
  }
  // The panel takes no focus (TabStop off), so Tab skips it.
  std::vector<TWinControl *> Expected{Form->bOK, Form->bInner, Form->bCancel, Form->bOK};
  EXPECT_EQ(Seen, Expected);
}

TEST_F(FormTest, ParentFontFollowsTheFormUntilAControlHasItsOwn) {
  Form->Font()->SetHeight(-13);
  EXPECT_EQ(Form->bOK->Font()->Height(), -13);
  EXPECT_EQ(Form->bInner->Font()->Height(), -13); // through the panel
  // Changing one attribute gives the control a font of its own, which keeps the height of -13 it
  // had followed until then. The form's later change to -15 therefore passes it by.
  Form->bOK->Font()->SetName("Arial");
  EXPECT_FALSE(Form->bOK->ParentFont());
  Form->Font()->SetHeight(-15);
  EXPECT_EQ(Form->bOK->Font()->Height(), -13);
  EXPECT_EQ(Form->bInner->Font()->Height(), -15);
  // Following the parent again takes over the whole font, so the name set above is lost.
  Form->bOK->SetParentFont(true);
  EXPECT_EQ(Form->bOK->Font()->Name(), Form->Font()->Name());
}

TEST_F(FormTest, ScreenCentredFormAndFrameMetrics) {
  Form->SetPosition(TPosition::poScreenCenter);
  Form->Show();
  // 308 is the client width 300 plus 4 pixels on each side; 226 in the next check is 200 plus the
  // 18-pixel caption and 4 pixels above and below.
  EXPECT_EQ(Form->Left(), (Screen->Width() - 308) / 2);
  EXPECT_EQ(Form->Top(), (Screen->Height() - 226) / 2);
  struct TCase {
    TFormBorderStyle Style;
    // What the frame adds to the client size. For bsSingle that is 3 pixels on each side, 6
    // across, and with the caption 18 + 6 = 24 down, so a client area of 200 by 100 makes a form
    // of 206 by 124.
    int DW, DH;
  } Cases[] = {{TFormBorderStyle::bsNone, 0, 0},
               {TFormBorderStyle::bsSingle, 6, 24},
               {TFormBorderStyle::bsDialog, 6, 24},
               {TFormBorderStyle::bsSizeable, 8, 26}};
  for (const TCase &C : Cases) {
    Form->SetBorderStyle(C.Style);
    Form->SetClientWidth(200);
    Form->SetClientHeight(100);
    EXPECT_EQ(Form->Width(), 200 + C.DW);
    EXPECT_EQ(Form->Height(), 100 + C.DH);
    TRect R;
    // Windows is asked as well, so the form's own arithmetic is checked against the real window.
    GetClientRect(Form->Handle(), &R);
    EXPECT_EQ(R, Rect(0, 0, 200, 100));
  }
}

TEST_F(FormTest, ClientSizeReadBeforeTheBorderStyleGetsTheFinalFrame) {
  static const char Text[] = "object Dlg: TForm\n"
                             "  ClientWidth = 340\n"
                             "  ClientHeight = 226\n"
                             "  BorderStyle = bsDialog\n"
                             "end\n";
  // The length leaves out the terminating zero, which is no part of the description.
  TCustomMemoryStream S(Text, sizeof Text - 1);
  auto *Dlg = new TForm(Application);
  ReadComponent(&S, Dlg);
  EXPECT_EQ(Dlg->ClientWidth(), 340);
  EXPECT_EQ(Dlg->ClientHeight(), 226);
  // 340 + 6 and 226 + 24, the dialog frame. Had the sizes been fixed with a sizeable frame before
  // the style was read, the form would be 348 by 252.
  EXPECT_EQ(Dlg->Width(), 346);
  EXPECT_EQ(Dlg->Height(), 250);
  delete Dlg;
}

TEST_F(FormTest, CreateFormOfAClassWithoutDescriptionFails) {
  class TNoDescription : public TForm {
  public:
    using TForm::TForm;
    // A local class cannot have its members defined outside its body, so the class information is
    // supplied here, inside the override. Its name is the one looked up and reported in the error.
    TClass ClassType() const override {
      static const TClassInfo Info("TNoDescription", TForm::StaticClass(), nullptr);
      return &Info;
    }
  };
  TNoDescription *F = nullptr;
  EXPECT_EQ(kivtest::ErrorOf<EResNotFound>([&] { Application->CreateForm(F); }),
            "Resource TNoDescription not found");
  // The failed call leaves the caller's pointer null, with no half-made form to hold on to.
  EXPECT_EQ(F, nullptr);
}

} // namespace
