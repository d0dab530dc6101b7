// The standard controls read from a description and driven through their windows: push buttons
// with Default, Cancel and ModalResult, check boxes, radio buttons, list box items, memo lines,
// labels.
#include "stdtest.h"

#include <string>
#include <vector>

#include "kivtest.h"
#include <kiv/ui/buttons.h>
#include <kiv/ui/extctrls.h>
#include <kiv/ui/menus.h>
#include <kiv/ui/stdctrls.h>
#include <kiv/winapi/windows.h>
#include <kiv/winapi/winsim.h>

using namespace kiv;

using namespace stdtest;

namespace {

// Tests the standard controls on one form that holds an example of each. The fixture loads a new
// form from this text for each test, and the tests look controls up by name, act on them through
// window messages or their own methods, and compare what the control reports with what its window
// holds. One test writes the form back to text and reads it again, and another runs it modally
// with the input posted beforehand. Events are counted in local integers whose addresses travel as
// the event's object.
const char AllControls[] = R"(object TestForm: TForm
  Left = 60
  Top = 40
  ClientWidth = 420
  ClientHeight = 260
  Caption = 'Controls'
  object Label1: TLabel
    Left = 8
    Top = 4
    Caption = '&Name'
    FocusControl = Edit1
  end
  object Edit1: TEdit
    Left = 8
    Top = 20
    Text = 'typed'
    TabOrder = 0
  end
  object CheckBox1: TCheckBox
    Left = 8
    Top = 48
    Caption = 'Tick'
    Checked = True
    TabOrder = 1
  end
  object GroupBox1: TGroupBox
    Left = 8
    Top = 70
    Width = 121
    Height = 85
    Caption = 'A GroupBox'
    TabStop = True
    TabOrder = 2
    object Radio1: TRadioButton
      Left = 8
      Top = 20
      Caption = 'One'
      Checked = True
      TabStop = True
      TabOrder = 0
    end
    object Radio2: TRadioButton
      Left = 8
      Top = 40
      Caption = 'Two'
      TabOrder = 1
    end
  end
  object ListBox1: TListBox
    Left = 140
    Top = 8
    Width = 121
    Height = 69
    Items.Strings = (
      'pear'
      'Apple'
      'fig')
    Sorted = True
    TabOrder = 3
  end
  object Memo1: TMemo
    Left = 140
    Top = 90
    Width = 177
    Height = 100
    Alignment = taCenter
    Lines.Strings = (
      'First line '
      ''
      '"Quoted" third')
    TabOrder = 4
  end
  object bOK: TButton
    Left = 330
    Top = 200
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 5
  end
  object bCancel: TButton
    Left = 330
    Top = 228
    Caption = 'Cancel'
    Cancel = True
    ModalResult = 2
    TabOrder = 6
  end
  object bExit: TButton
    Left = 250
    Top = 228
    Caption = 'E&xit'
    TabOrder = 7
  end
  object Bevel1: TBevel
    Left = 4
    Top = 160
    Width = 120
    Height = 40
    Shape = bsFrame
  end
  object PaintBox1: TPaintBox
    Left = 4
    Top = 205
    Width = 40
    Height = 40
  end
  object SpeedButton1: TSpeedButton
    Left = 50
    Top = 205
    Glyph.ResourceName = 'QMARK'
    NumGlyphs = 2
  end
  object BitBtn1: TBitBtn
    Left = 90
    Top = 205
    Width = 77
    Height = 27
    Kind = bkOK
    Margin = 2
    Spacing = -1
    TabOrder = 8
  end
  object PopupMenu1: TPopupMenu
    object Item1: TMenuItem
      Caption = '&Item'
    end
  end
end
)";

// Asks the window and not the control, so a test can compare the two. Text beyond 255 characters
// is cut off.
std::string WindowTextOf(HWND H) {
  char Buf[256] = {};
  GetWindowText(H, Buf, sizeof Buf);
  return Buf;
}

class StdCtrlsTest : public StdFixture {
protected:
  void SetUp() override {
    StdFixture::SetUp();
    Form = LoadForm(AllControls);
  }
  // A missing name or a component of another class is reported as a failure and gives null.
  template <class T> T *C(std::string_view Name) { return Find<T>(Form, Name); }
};

TEST_F(StdCtrlsTest, EveryClassReadsAndWritesBackOnlyWhatDiffersFromItsDefaults) {
  EXPECT_EQ(C<TEdit>("Edit1")->Text(), "typed");
  EXPECT_TRUE(C<TCheckBox>("CheckBox1")->Checked());
  EXPECT_EQ(C<TRadioButton>("Radio1")->Parent(), C<TGroupBox>("GroupBox1"));
  EXPECT_EQ(C<TLabel>("Label1")->FocusControl(), C<TEdit>("Edit1"));
  EXPECT_EQ(C<TMemo>("Memo1")->Lines()->Count(), 3);
  // The description sets no caption here; it comes with Kind = bkOK.
  EXPECT_EQ(C<TBitBtn>("BitBtn1")->Caption(), "OK");
  EXPECT_EQ(C<TSpeedButton>("SpeedButton1")->Glyph()->Width(), 40);
  EXPECT_EQ(C<TMenuItem>("Item1")->Parent(), C<TPopupMenu>("PopupMenu1")->Items());

  // Written back: the values read, nothing that is a class default (tab stops of buttons,
  // word wrap, auto popup, the caption and glyph that Kind brings, ...).
  std::string Text = DescriptionOf(Form);
  // The description gives ModalResult as the number 1, and it comes back under its name, mrOk.
  for (const char *Expected :
       {"Caption = '&Name'", "FocusControl = Edit1", "Text = 'typed'", "Checked = True",
        "Alignment = taCenter", "Sorted = True", "'Apple'", "Kind = bkOK", "Margin = 2",
        "Spacing = -1", "Shape = bsFrame", "Glyph.ResourceName = 'QMARK'", "NumGlyphs = 2",
        "object Item1: TMenuItem", "Default = True", "Cancel = True", "ModalResult = mrOk"})
    EXPECT_NE(Text.find(Expected), std::string::npos) << Expected << "\n" << Text;
  // The leading blank in " Color =" and " Style =" ties the search to the whole property name, so
  // a longer name with the same ending does not match.
  for (const char *Absent : {"WordWrap", "AutoPopup", "AutoSize", "BBOK",
                             " Color =", " Style =", "ScrollBars", "ReadOnly", "AllowAllUp"})
    EXPECT_EQ(Text.find(Absent), std::string::npos) << Absent << "\n" << Text;
  // Cuts out BitBtn1 alone, up to its first "end", because Caption, Default and ModalResult do
  // belong in the text of other controls.
  std::string BitBtn = Text.substr(Text.find("object BitBtn1"));
  BitBtn = BitBtn.substr(0, BitBtn.find("end"));
  for (const char *Absent : {"Caption", "Default", "ModalResult", "Glyph", "NumGlyphs"})
    EXPECT_EQ(BitBtn.find(Absent), std::string::npos) << Absent << "\n" << BitBtn;
  // The radio button group box's TabStop was read as written; the radio buttons' default is off.
  EXPECT_NE(Text.find("TabStop = True"), std::string::npos);

  // And it reads again into the same.
  delete Form;
  // The form read from the written text must give the same text again, character for character.
  // Form is assigned anew so that TearDown deletes this one.
  Form = LoadForm(Text);
  EXPECT_EQ(DescriptionOf(Form), Text);
}

TEST_F(StdCtrlsTest, DefaultAndCancelButtonsEndAModalForm) {
  // Starts in the edit, so that the first Enter does not fall on a focused button.
  Form->SetActiveControl(C<TEdit>("Edit1"));
  struct TCase {
    const char *What;
    // Runs inside ShowModal's loop, not where the table is built. It may also check states on the
    // way to the result.
    std::function<void()> Act;
    TModalResult Result;
  } Cases[] = {
      {"Enter in an edit: the default button",
       [&] { SendMessage(C<TEdit>("Edit1")->Handle(), WM_KEYDOWN, VK_RETURN, 1); }, mrOk},
      {"Escape: the cancel button", [&] { SendMessage(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1); },
       mrCancel},
      {"Enter on the cancel button: that button",
       [&] {
         C<TButton>("bCancel")->SetFocus();
         SendMessage(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
       },
       mrCancel},
      {"Enter on a button without a result: nothing; then a click on OK",
       [&] {
         C<TButton>("bExit")->SetFocus();
         SendMessage(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
         // The loop is still running with no result, so only the click on OK that follows can end
         // it.
         EXPECT_EQ(Form->ModalResult(), mrNone);
         SendMessage(C<TButton>("bOK")->Handle(), BM_CLICK, 0, 0);
       },
       mrOk},
      {"the mnemonic of a button without a result, then the bit button's Space",
       [&] {
         SendMessage(GetFocus(), WM_SYSCHAR, 'x', KF_ALTDOWN);
         EXPECT_EQ(Form->ModalResult(), mrNone);
         C<TBitBtn>("BitBtn1")->SetFocus();
         // The button goes down with the key and clicks when it is released, so both messages are
         // needed.
         SendMessage(GetFocus(), WM_KEYDOWN, VK_SPACE, 1);
         SendMessage(GetFocus(), WM_KEYUP, VK_SPACE, 1);
       },
       mrOk},
      {"a mouse click on the bit button", [&] { ClickAt(C<TBitBtn>("BitBtn1")->Handle(), 10, 10); },
       mrOk},
  };
  int Exits = 0; // Enter on E&xit and its mnemonic click it, and nothing more
  // The event pairs an object pointer with a plain function. The counter's address is passed as
  // the object and cast back before it is raised.
  C<TButton>("bExit")->OnClick =
      TNotifyEvent(reinterpret_cast<TObject *>(&Exits),
                   [](TObject *N, TObject *) { ++*reinterpret_cast<int *>(N); });
  // Static, like Turn and Step, because the lambdas given to PostCall capture nothing.
  static TForm *Dialog;
  // The number of the case now running. A safety net carries the number it was posted under and
  // acts only while the two are equal.
  static uintptr_t Turn = 0;
  Dialog = Form;
  for (TCase &Case : Cases) {
    static std::function<void()> *Step;
    Step = &Case.Act;
    // Raised before anything is posted, so nets left from earlier cases no longer match. A net
    // posted under 1 that runs while Turn is 2 does nothing.
    ++Turn;
    // Has to be queued before ShowModal, which does not return until the form has a result.
    PostCall([](void *) { (*Step)(); }, nullptr);
    // A safety net: a case that does not end its loop fails instead of hanging.
    PostCall(
        [](void *T) {
          // Posting a second time from within the first call puts the abort behind messages the
          // step itself queued, so a slower but correct case can still finish.
          PostCall(
              [](void *U) {
                if (reinterpret_cast<uintptr_t>(U) == Turn) Dialog->SetModalResult(mrAbort);
              },
              T);
        },
        reinterpret_cast<void *>(Turn));
    EXPECT_EQ(Form->ShowModal(), Case.Result) << Case.What;
    // Several cases move the focus to a button; the next one has to start from the edit again.
    Form->SetActiveControl(C<TEdit>("Edit1"));
  }
  ++Turn; // safety nets still queued belong to cases that are over
  // One from Enter on bExit and one from its mnemonic.
  EXPECT_EQ(Exits, 2);
}

TEST_F(StdCtrlsTest, EnterInAMemoMakesANewLineAndTheLinesFollowTheWindow) {
  TMemo *M = C<TMemo>("Memo1");
  Form->Show();
  Pump();
  // Lines are joined by CR LF. The blank that ends the first line and the empty second line must
  // survive, which gives two line breaks in a row.
  EXPECT_EQ(WindowTextOf(M->Handle()), "First line \r\n\r\n\"Quoted\" third");
  M->SetFocus();
  SendMessage(M->Handle(), WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(Form->ModalResult(), mrNone); // not the default button's
  // Changes the window directly, as typing would; Lines has to read its content from there.
  SetWindowText(M->Handle(), "typed\r\nby the user");
  ASSERT_EQ(M->Lines()->Count(), 2);
  EXPECT_EQ(M->Lines()->Strings(1), "by the user");
  M->Lines()->Add("added");
  // Add made three lines: "typed", "by the user" and "added". Removing index 0 leaves the last
  // two.
  M->Lines()->Delete(0);
  EXPECT_EQ(WindowTextOf(M->Handle()), "by the user\r\nadded");
  // The window made again keeps the text and takes a new style.
  M->SetWordWrap(false);
  EXPECT_EQ(WindowTextOf(M->Handle()), "by the user\r\nadded");
  // With two lines the valid indexes are 0 and 1, so 2 is the first one refused.
  EXPECT_EQ(kivtest::ErrorOf<EListError>([&] { M->Lines()->Strings(2); }),
            "List index out of bounds");
  EXPECT_EQ(kivtest::ErrorOf<EListError>([&] { M->Lines()->Insert(-1, "x"); }),
            "List index out of bounds");
}

// A memo's lines are kept as stored, including what its text alone cannot tell: an empty last
// line, and a line break inside a line. Its text is the lines joined, before and after the window
// is made, and the description written back holds the same lines.
TEST_F(StdCtrlsTest, AMemoKeepsItsLinesAsStoredAndWritesThemBack) {
  struct Case {
    std::string Stored; // the value of Lines.Strings
    std::vector<std::string> Lines;
    std::string Text;
  } Cases[] = {
      {"(\n      '')", {""}, ""},
      {"(\n      ''\n      '')", {"", ""}, "\r\n"},
      {"(\n      'a'\n      '')", {"a", ""}, "a\r\n"},
      {"(\n      'a'#13#10 +\n        'b'\n      'c')", {"a\r\nb", "c"}, "a\r\nb\r\nc"},
  };
  // The memo's lines as the description written back holds them.
  auto WrittenLines = [&] {
    std::string D = DescriptionOf(Form);
    size_t Begin = D.find("    Lines.Strings = ");
    return Begin == std::string::npos ? std::string()
                                      : D.substr(Begin, D.find(")\n", Begin) + 2 - Begin);
  };
  for (const Case &K : Cases) {
    SCOPED_TRACE(K.Stored);
    const std::string Stored = "    Lines.Strings = " + K.Stored + "\n";
    delete Form;
    Form = LoadForm("object TestForm: TForm\n  object Memo1: TMemo\n" + Stored + "  end\nend\n");
    TMemo *M = C<TMemo>("Memo1");
    auto Lines = [&] {
      std::vector<std::string> L;
      for (int I = 0; I < M->Lines()->Count(); ++I) L.push_back(M->Lines()->Strings(I));
      return L;
    };
    EXPECT_EQ(Lines(), K.Lines);
    EXPECT_EQ(M->Text(), K.Text);
    EXPECT_EQ(WrittenLines(), Stored);
    // The window takes the text and tells of it; the lines stay as they were.
    Form->Show();
    Pump();
    EXPECT_EQ(WindowTextOf(M->Handle()), K.Text);
    EXPECT_EQ(Lines(), K.Lines);
    EXPECT_EQ(WrittenLines(), Stored);
  }
  // Text set otherwise is split again at its line breaks; a break at the very end makes no line.
  TMemo *M = C<TMemo>("Memo1");
  M->SetText("x\r\ny\r\n");
  ASSERT_EQ(M->Lines()->Count(), 2);
  EXPECT_EQ(M->Lines()->Strings(1), "y");
  M->Lines()->Add("");
  EXPECT_EQ(M->Lines()->Count(), 3);
  EXPECT_EQ(WindowTextOf(M->Handle()), "x\r\ny\r\n");
}

TEST_F(StdCtrlsTest, ListBoxItemsStayInStepWithTheWindow) {
  TListBox *L = C<TListBox>("ListBox1");
  // Reads the items from the window itself. The handle is fetched on each call because changing
  // Sorted makes a new window, and LB_GETTEXT knows no buffer size, so test items must stay under
  // 64 characters.
  auto WindowItems = [&] {
    std::vector<std::string> R;
    HWND H = L->Handle();
    for (LRESULT I = 0, N = SendMessage(H, LB_GETCOUNT, 0, 0); I < N; ++I) {
      char Buf[64] = {};
      SendMessage(H, LB_GETTEXT, static_cast<WPARAM>(I), reinterpret_cast<LPARAM>(Buf));
      R.push_back(Buf);
    }
    return R;
  };
  // The same list as the control's Items holds it, for comparison with the window's.
  auto Items = [&] {
    std::vector<std::string> R;
    for (int I = 0; I < L->Items()->Count(); ++I) R.push_back(L->Items()->Strings(I));
    return R;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(Items(), (V{"Apple", "fig", "pear"})); // sorted, letter case ignored
  Form->Show();
  EXPECT_EQ(WindowItems(), Items());
  // Sorted, the new item lands between "Apple" and "fig", and Add returns that place, 1.
  EXPECT_EQ(L->Items()->Add("banana"), 1);
  L->Items()->Delete(0);
  EXPECT_EQ(WindowItems(), (V{"banana", "fig", "pear"}));
  // Selects "fig", whose index must survive the change of window below.
  L->SetItemIndex(1);
  L->SetSorted(false); // a new window, same items and selection
  L->Items()->Add("apple");
  // No longer sorted, so "apple" goes to the end; sorting would have put it first.
  EXPECT_EQ(WindowItems(), (V{"banana", "fig", "pear", "apple"}));
  EXPECT_EQ(L->ItemIndex(), 1);
  L->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  EXPECT_EQ(WindowItems(), Items());
  // Four items make 0 to 3 valid.
  EXPECT_EQ(kivtest::ErrorOf<EListError>([&] { L->SetItemIndex(4); }), "List index out of bounds");
  EXPECT_EQ(kivtest::ErrorOf<EListError>([&] { L->Items()->Delete(4); }),
            "List index out of bounds");
  L->Items()->Clear();
  EXPECT_EQ(WindowItems(), V{});
}

TEST_F(StdCtrlsTest, CheckBoxAndRadioButtonsFollowTheirWindowsAndKeepOneCheckedPerParent) {
  auto *Box = C<TCheckBox>("CheckBox1");
  auto *R1 = C<TRadioButton>("Radio1");
  auto *R2 = C<TRadioButton>("Radio2");
  int Clicks = 0;
  auto Count = TNotifyEvent(reinterpret_cast<TObject *>(&Clicks),
                            [](TObject *N, TObject *) { ++*reinterpret_cast<int *>(N); });
  // One counter serves all three controls, so a stray click from any of them shows in the total.
  Box->OnClick = R1->OnClick = R2->OnClick = Count;
  Form->Show();
  Pump();
  EXPECT_EQ(SendMessage(Box->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessage(Box->Handle(), BM_CLICK, 0, 0);
  EXPECT_FALSE(Box->Checked());
  EXPECT_EQ(Clicks, 1);

  EXPECT_EQ(SendMessage(R1->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessage(R2->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(R2->Checked());
  EXPECT_FALSE(R1->Checked());
  EXPECT_EQ(SendMessage(R1->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // The total goes from 1 to 2 for the click on R2; R1 losing its mark raises no OnClick.
  EXPECT_EQ(Clicks, 2);
  SendMessage(R2->Handle(), BM_CLICK, 0, 0); // already checked: no change, no click
  EXPECT_EQ(Clicks, 2);
  // Set from code and not by a click, this must still unmark R2, both in the control and in its
  // window.
  R1->SetChecked(true);
  EXPECT_FALSE(R2->Checked());
  EXPECT_EQ(SendMessage(R2->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // A radio button elsewhere does not take part.
  auto *Other = new TRadioButton(Form);
  // Owned by the form like the others, but its parent is the form and not GroupBox1. Grouping goes
  // by parent, so R1 keeps its mark.
  Other->SetParent(Form);
  Other->SetChecked(true);
  EXPECT_TRUE(R1->Checked());
}

TEST_F(StdCtrlsTest, LabelSizesItselfToItsCaptionAndItsMnemonicFocusesItsControl) {
  auto *L = C<TLabel>("Label1");
  // Taken from the caption as read, to measure the later sizes against.
  const int W = L->Width(), H = L->Height();
  EXPECT_GT(W, 10);
  EXPECT_GT(H, 8);
  L->SetCaption("&Name, and much longer");
  EXPECT_GT(L->Width(), W);
  // The longer caption still fits on one line, so only the width grows.
  EXPECT_EQ(L->Height(), H);
  L->SetAutoSize(false);
  L->SetCaption("N");
  EXPECT_GT(L->Width(), W); // kept
  L->SetCaption("&Name");
  Form->Show();
  Pump();
  // Moves the focus away first, so that finding it in the edit afterwards can only come from the
  // mnemonic.
  C<TButton>("bOK")->SetFocus();
  SendMessage(GetFocus(), WM_SYSCHAR, 'n', KF_ALTDOWN);
  EXPECT_EQ(GetFocus(), C<TEdit>("Edit1")->Handle());
  // A graphic control: found under the point, though the window there is the form's.
  TPoint P = Form->ClientToScreen(Point(L->Left() + 2, L->Top() + 2));
  EXPECT_EQ(FindDragTarget(P, false), L);
}

TEST(Mnemonics, TheCharacterAfterTheAmpersandInAnyLetterCase) {
  // Captions are UTF-8; the character typed is a character code.
  const struct {
    // A doubled ampersand stands for the character itself and marks no mnemonic, so "&&Name" does
    // not answer to n.
    const char *Caption;
    // A character code, not a byte: the accented letter is 0xE9 here but the bytes C3 A9 in the
    // caption. Comparing single bytes would wrongly accept 0xC3.
    WORD Ch;
    bool Accel;
  } Cases[] = {
      {"&Name", 'n', true},
      {"&Name", 'N', true},
      {"&&Name", 'n', false},
      {"Save &As", 'a', true},
      {"Save &As", 's', false},
      {"No mark", 'n', false},
      {"&\xC3\xA9t\xC3\xA9", 0xE9, true},
      {"&\xC3\xA9t\xC3\xA9", 0xC3, false},
      {"&", 0, false},
  };
  // The last case has nothing after the mark, and code 0 must not match the string's closing zero.
  for (const auto &C : Cases) EXPECT_EQ(IsAccel(C.Ch, C.Caption), C.Accel) << C.Caption << C.Ch;
}

TEST_F(StdCtrlsTest, EditTextFollowsWhatIsTyped) {
  auto *E = C<TEdit>("Edit1");
  int Changes = 0;
  E->OnChange = TNotifyEvent(reinterpret_cast<TObject *>(&Changes),
                             [](TObject *N, TObject *) { ++*reinterpret_cast<int *>(N); });
  Form->Show();
  EXPECT_EQ(WindowTextOf(E->Handle()), "typed");
  SetWindowText(E->Handle(), "by hand");
  EXPECT_EQ(E->Text(), "by hand");
  // A lower bound only, as the test does not depend on how many notices one replacement brings.
  EXPECT_GE(Changes, 1);
  // The text must outlive the window. The first check reads it from the control; asking for Handle
  // in the second makes a new window, which must receive it.
  E->DestroyHandle();
  EXPECT_EQ(E->Text(), "by hand");
  EXPECT_EQ(WindowTextOf(E->Handle()), "by hand");
}

} // namespace

namespace {

// A scroll bar worked with the mouse: the arrows move it by SmallChange, a click beside the thumb
// by LargeChange, each once and within its range, and each tells OnChange; what the program sets
// tells nobody.
TEST_F(StdFixture, AScrollBarMovesAsTheUserWorksItWithinItsRange) {
  Form = LoadForm(R"(object F: TForm
  Left = 60
  Top = 40
  ClientWidth = 200
  ClientHeight = 200
  object Bar: TScrollBar
    Left = 100
    Top = 0
    Width = 16
    Height = 200
    Kind = sbVertical
    Max = 1000
    PageSize = 200
    SmallChange = 13
    LargeChange = 150
  end
end
)");
  auto *Bar = Find<TScrollBar>(Form, "Bar");
  EXPECT_EQ(Bar->Width(), 16); // read as it was written: no turning
  EXPECT_EQ(Bar->Highest(), 801);
  struct TChanges : TObject {
    int Count = 0;
    void Changed(TObject *) { ++Count; }
  } Changes;
  Bar->OnChange = TNotifyEvent::Bind<&TChanges::Changed>(&Changes);
  Form->Show();
  Pump();
  auto Click = [&](int Y) {
    const TPoint P = Bar->ClientToScreen(Point(8, static_cast<SHORT>(Y)));
    SimulateClick(P.X, P.Y, VK_LBUTTON);
    Pump();
  };
  Click(192); // the arrow at the bottom
  EXPECT_EQ(Bar->Position(), 13);
  Click(170); // below the thumb, which is at the top
  EXPECT_EQ(Bar->Position(), 163);
  EXPECT_EQ(SendMessage(Bar->Handle(), SBM_GETPOS, 0, 0), 163);
  EXPECT_EQ(Changes.Count, 2);
  Click(8); // the arrow at the top
  EXPECT_EQ(Bar->Position(), 150);
  EXPECT_EQ(Changes.Count, 3);
  Bar->SetPosition(5000);
  EXPECT_EQ(Bar->Position(), 801);
  EXPECT_EQ(SendMessage(Bar->Handle(), SBM_GETPOS, 0, 0), 801);
  Click(192); // at the end already: no change
  EXPECT_EQ(Bar->Position(), 801);
  EXPECT_EQ(Changes.Count, 3);
  Bar->SetParams(0, 0, 500);
  EXPECT_EQ(SendMessage(Bar->Handle(), SBM_GETPOS, 0, 0), 0);
  const std::string Text = DescriptionOf(Form);
  for (const char *Expected : {"Kind = sbVertical", "Max = 500", "PageSize = 200"})
    EXPECT_NE(Text.find(Expected), std::string::npos) << Expected << "\n" << Text;
}

} // namespace
