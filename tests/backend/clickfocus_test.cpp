// Which presses move the keyboard focus, through the platform's own handling of a press: a left
// press focuses a button, a check box or a radio button, a right press on one leaves the focus
// where it was, with the control's popup menu opened and closed or without one.
#include "qtapp.h"
#include <kiv/core/filer.h>
#include <kiv/core/streams.h>
#include <kiv/ui/forms.h>
#include <kiv/ui/menus.h>
#include <kiv/ui/stdctrls.h>
#include <kiv/ui/stdreg.h>
#include <kiv/winapi/winsim.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <string>
#include <vector>

using namespace kiv;

namespace {

const char FocusForm[] = R"(object FocusForm: TForm
  Left = 40
  Top = 40
  ClientWidth = 300
  ClientHeight = 200
  BorderStyle = bsNone
  object Edit1: TEdit
    Left = 8
    Top = 8
    TabOrder = 0
  end
  object Button1: TButton
    Left = 8
    Top = 40
    PopupMenu = PopupMenu1
    TabOrder = 1
  end
  object Button2: TButton
    Left = 100
    Top = 40
    TabOrder = 2
  end
  object CheckBox1: TCheckBox
    Left = 8
    Top = 76
    PopupMenu = PopupMenu1
    TabOrder = 3
  end
  object GroupBox1: TGroupBox
    Left = 8
    Top = 100
    Width = 150
    Height = 80
    PopupMenu = PopupMenu1
    TabOrder = 4
    object Radio1: TRadioButton
      Left = 8
      Top = 20
      PopupMenu = PopupMenu1
      TabOrder = 0
    end
  end
  object PopupMenu1: TPopupMenu
    object WhatsThis1: TMenuItem
      Caption = 'What''s This?'
    end
  end
end
)";

using qtapp::EnsureQt;

using qtapp::Pump;

// What the menu saw: the focus while it was up, and the item chosen after it closed. Once up, it
// is closed with its item chosen or not.
struct TMenuLog : TObject {
  bool Choose = false;
  bool Up = false;
  HWND FocusWhileUp = nullptr;
  std::vector<std::string> Chosen;
  void Click(TObject *Sender) { Chosen.push_back(static_cast<TMenuItem *>(Sender)->Name()); }
  void Clear(bool ToChoose) {
    Choose = ToChoose;
    Up = false;
    FocusWhileUp = nullptr;
    Chosen.clear();
  }
  // Called from the menu's own loop: Data is the log. The item is selected first, also when
  // none is chosen: on the offscreen platform a menu closed with nothing ever selected in it
  // leaves no window active.
  static void WhileUp(void *Data) {
    auto *M = static_cast<TMenuLog *>(Data);
    M->Up = true;
    M->FocusWhileUp = GetFocus();
    EXPECT_TRUE(SimulateKey(VK_DOWN));
    EXPECT_TRUE(SimulateKey(M->Choose ? VK_RETURN : VK_ESCAPE));
    EndMenu(); // a menu the keys left up fails the case instead of hanging it
  }
};

class ClickFocus : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureQt();
    RegisterStandardClasses();
    Application->Reset();
    TMemoryStream S;
    S.WriteBuffer(FocusForm, sizeof FocusForm - 1);
    S.SetPosition(0);
    Form = new TForm(Application);
    ReadComponent(&S, Form);
    Find<TMenuItem>("WhatsThis1")->OnClick = TNotifyEvent::Bind<&TMenuLog::Click>(&Menu);
    Form->Show();
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::focusWindow() != nullptr; }));
    Pump();
  }
  void TearDown() override {
    delete Form;
    Pump();
  }
  template <class T> T *Find(const char *Name) {
    auto *C = dynamic_cast<T *>(Form->FindComponent(Name));
    EXPECT_NE(C, nullptr) << Name;
    return C;
  }
  TForm *Form = nullptr;
  TMenuLog Menu;
};

TEST_F(ClickFocus, ARightPressLeavesTheFocusALeftPressFocusesTheButton) {
  enum TMenu { NoMenu, Closed, Chosen };
  const struct TCase {
    const char *What;
    const char *Control;
    int Button;
    TMenu Menu;
    bool Focuses;
  } Cases[] = {
      {"a right press on a button, its menu closed", "Button1", VK_RBUTTON, Closed, false},
      {"... What's This? chosen from it", "Button1", VK_RBUTTON, Chosen, false},
      {"a right press on a button without a menu", "Button2", VK_RBUTTON, NoMenu, false},
      {"a right press on a check box, What's This? chosen", "CheckBox1", VK_RBUTTON, Chosen, false},
      {"a right press on a radio button in a group box", "Radio1", VK_RBUTTON, Closed, false},
      {"a right press on the group box", "GroupBox1", VK_RBUTTON, Closed, false},
      {"a left press on a button", "Button2", VK_LBUTTON, NoMenu, true},
      {"a left press on a check box", "CheckBox1", VK_LBUTTON, NoMenu, true},
      {"a left press on a radio button", "Radio1", VK_LBUTTON, NoMenu, true},
  };
  auto *Edit = Find<TEdit>("Edit1");
  for (const TCase &C : Cases) {
    auto *Target = Find<TWinControl>(C.Control);
    Edit->SetFocus();
    Pump();
    ASSERT_EQ(GetFocus(), Edit->Handle()) << C.What;
    Menu.Clear(C.Menu == Chosen);
    if (C.Menu != NoMenu) PostCall(&TMenuLog::WhileUp, &Menu);
    const TPoint At = Target->ClientToScreen(Point(4, 4));
    SimulateClick(At.X, At.Y, C.Button);
    Pump();
    EXPECT_EQ(GetFocus(), C.Focuses ? Target->Handle() : Edit->Handle()) << C.What;
    if (C.Menu == NoMenu) continue;
    EXPECT_TRUE(Menu.Up) << C.What;
    EXPECT_EQ(Menu.FocusWhileUp, Edit->Handle()) << C.What << ": moved by the press";
    EXPECT_EQ(Menu.Chosen, C.Menu == Chosen ? std::vector<std::string>{"WhatsThis1"}
                                            : std::vector<std::string>{})
        << C.What;
  }
  // Tab still moves the focus on to the next control.
  Edit->SetFocus();
  ASSERT_TRUE(SimulateKey(VK_TAB));
  Pump();
  EXPECT_EQ(GetFocus(), Find<TWinControl>("Button1")->Handle());
}

} // namespace
