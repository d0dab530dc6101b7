// Popup menus: read as nested objects, opened by a right press only on controls that carry
// them, recording PopupComponent, and the chosen item's OnClick after the menu has closed.
#include "stdtest.h"

#include "kivtest.h"
#include <kiv/ui/menus.h>
#include <kiv/ui/stdctrls.h>
#include <kiv/winapi/windows.h>

using namespace kiv;

using namespace stdtest;

namespace {

// Tests popup menus on a form read from this description. The fixture streams the text into a new
// form and shows it; the tests then check the item tree and how it is written back, send right
// presses to windows while a scripted menu records them, and run real menus through the platform
// calls. The scripted menu and the click handler write to the same list, the form's Log, so the
// order of showing and clicking can be read from it. Label1 and Button1 name PopupMenu1 before it
// is described, while Memo1 and the form carry no menu.
const char MenuForm[] = R"(object TestForm: TMenuTestForm
  ClientWidth = 300
  ClientHeight = 120
  object Label1: TLabel
    Left = 8
    Top = 4
    Caption = 'A label'
    PopupMenu = PopupMenu1
  end
  object Button1: TButton
    Left = 8
    Top = 30
    Caption = 'Button'
    PopupMenu = PopupMenu1
  end
  object Memo1: TMemo
    Left = 100
    Top = 30
    Width = 100
    Height = 60
  end
  object PopupMenu1: TPopupMenu
    object WhatsThis1: TMenuItem
      Caption = 'What''s This?'
      OnClick = WhatsThis1Click
    end
    object More1: TMenuItem
      Caption = '&More'
      object Sub1: TMenuItem
        Caption = 'Sub'
      end
    end
  end
end
)";

// A menu that, instead of showing, records what it was asked and picks one item.
class TScriptedMenu : public TPopupMenu {
public:
  using TPopupMenu::TPopupMenu;
  // Must be set before the menu is opened, as TrackMenu writes through it without a check. The
  // list belongs to the form.
  std::vector<std::string> *Log = nullptr;
  // Null acts as a menu closed without a choice: TrackMenu then returns 0.
  TMenuItem *Pick = nullptr;

protected:
  // Returns at once instead of waiting in a menu loop, so a right press can be tested with a plain
  // SendMessage. The result is the command of the chosen item.
  UINT TrackMenu(HMENU Menu, int X, int Y) override {
    Log->push_back("shown with " + std::to_string(GetMenuItemCount(Menu)) + " items at " +
                   std::to_string(X) + "," + std::to_string(Y));
    return Pick ? Pick->Command() : 0;
  }
};

class TMenuTestForm : public TForm {
  KIV_CLASS(TMenuTestForm, TForm)
  using TForm::TForm;
  std::vector<std::string> Log;
  // Found by name when the description's OnClick is read. Sender is cast without a check, so wire
  // this to menu items only.
  void WhatsThis1Click(TObject *Sender) {
    Log.push_back("clicked " + static_cast<TMenuItem *>(Sender)->Name());
  }
};
TClass TMenuTestForm::StaticClass() {
  static const TMethodInfo Methods[] = {
      PublishedMethod<&TMenuTestForm::WhatsThis1Click>("WhatsThis1Click")};
  static const TClassInfo Info("TMenuTestForm", TForm::StaticClass(), nullptr, {}, Methods);
  return &Info;
}

class MenusTest : public StdFixture {
protected:
  void SetUp() override {
    StdFixture::SetUp();
    TMemoryStream S;
    // The literal's closing zero is not part of the description, hence the 1 taken off.
    S.WriteBuffer(MenuForm, sizeof MenuForm - 1);
    // Writing left the position at the end; reading has to start at 0.
    S.SetPosition(0);
    // Form is what TearDown deletes; F is the same object under its own type.
    Form = F = new TMenuTestForm(Application);
    ReadComponent(&S, F);
    F->Show();
    Pump();
  }
  TMenuTestForm *F = nullptr;
};

TEST_F(MenusTest, ItemsNestAsTheDescriptionEnclosesThemAndWriteBackSo) {
  auto *Menu = Find<TPopupMenu>(F, "PopupMenu1");
  // The menu's own root item. Its Count takes in the direct children only, so Sub1 is not in the
  // 2.
  TMenuItem *Top = Menu->Items();
  ASSERT_EQ(Top->Count(), 2);
  EXPECT_EQ(Top->Items(0), Find<TMenuItem>(F, "WhatsThis1"));
  EXPECT_EQ(Top->Items(1)->Items(0), Find<TMenuItem>(F, "Sub1"));
  EXPECT_EQ(Top->Items(0)->Caption(), "What's This?");
  EXPECT_TRUE(Menu->AutoPopup());
  std::string Text = DescriptionOf(F);
  EXPECT_NE(Text.find("  object PopupMenu1: TPopupMenu\n    object WhatsThis1: TMenuItem\n"
                      "      Caption = 'What''s This?'\n      OnClick = WhatsThis1Click\n    end\n"
                      "    object More1: TMenuItem\n      Caption = '&More'\n"
                      "      object Sub1: TMenuItem\n"),
            std::string::npos)
      << Text;
  EXPECT_EQ(kivtest::ErrorOf<EListError>([&] { Top->Items(2); }), "List index out of bounds");
  // Sub1 lies inside More1, so adding More1 to it would close a ring.
  EXPECT_EQ(kivtest::ErrorOf<EMenuError>([&] { Top->Items(1)->Items(0)->Add(Top->Items(1)); }),
            "A menu item cannot hold itself");
  // An item that goes leaves its menu.
  delete Find<TMenuItem>(F, "More1");
  // Deleting More1 takes the count from 2 to 1, and Sub1 goes with the item that held it.
  EXPECT_EQ(Top->Count(), 1);
  EXPECT_EQ(F->FindComponent("Sub1"), nullptr);
}

TEST_F(MenusTest, RightPressOpensTheMenuOnlyWhereItIsCarriedAndTheClickComesAfter) {
  // The same items in a menu that reports instead of showing.
  auto *Menu = new TScriptedMenu(F);
  std::vector<std::string> &Log = F->Log;
  Menu->Log = &Log;
  auto *Item = Find<TMenuItem>(F, "WhatsThis1");
  // Moves the item out of PopupMenu1, which leaves the scripted menu with exactly the one item
  // counted below.
  Item->SetParentComponent(Menu);
  Menu->Pick = Item;
  auto *Label = Find<TLabel>(F, "Label1");
  auto *Button = Find<TButton>(F, "Button1");
  auto *MemoC = Find<TMemo>(F, "Memo1");
  Label->SetPopupMenu(Menu);
  Button->SetPopupMenu(Menu);

  struct TCase {
    const char *What;
    HWND Wnd;
    int X, Y;
    TComponent *Expected; // nil: no menu
  } Cases[] = {
      {"the label (no window of its own)", F->Handle(), 10, 6, Label},
      {"the button", Button->Handle(), 4, 4, Button},
      {"the memo, which carries none", MemoC->Handle(), 4, 4, nullptr},
      {"the bare form", F->Handle(), 250, 100, nullptr},
  };
  for (const TCase &C : Cases) {
    Log.clear();
    // Without this, the component left by the case before would still be there in the cases that
    // expect null.
    Menu->SetPopupComponent(nullptr);
    SendMessage(C.Wnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(C.X, C.Y));
    EXPECT_EQ(Menu->PopupComponent(), C.Expected) << C.What;
    if (!C.Expected) {
      EXPECT_TRUE(Log.empty()) << C.What;
      continue;
    }
    TPoint At = Point(C.X, C.Y); // at the mouse
    // Converts in place from the window's client coordinates, which the message carries, to the
    // screen coordinates the menu is shown at.
    ClientToScreen(C.Wnd, &At);
    ASSERT_EQ(Log.size(), 1u) << C.What; // shown, not clicked yet
    EXPECT_EQ(Log[0], "shown with 1 items at " + std::to_string(At.X) + "," + std::to_string(At.Y))
        << C.What;
    // The click waits in the queue until messages are processed, so the log grows only here.
    Pump();
    EXPECT_EQ(Log.back(), "clicked WhatsThis1") << C.What;
  }
  // Without AutoPopup a right press opens nothing.
  Menu->SetAutoPopup(false);
  Log.clear();
  SendMessage(Button->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(4, 4));
  EXPECT_TRUE(Log.empty());
  // The popup component forgets a control that goes.
  Menu->SetPopupComponent(Button);
  delete Button;
  EXPECT_EQ(Menu->PopupComponent(), nullptr);
}

TEST_F(MenusTest, RealMenuShowsAtThePointAndClosesWithoutAChoice) {
  HMENU M = CreatePopupMenu();
  HMENU Sub = CreatePopupMenu();
  EXPECT_TRUE(AppendMenu(M, MF_STRING, 7, "&Seven"));
  EXPECT_TRUE(AppendMenu(M, MF_SEPARATOR, 0, nullptr));
  EXPECT_TRUE(AppendMenu(Sub, MF_STRING | MF_GRAYED, 8, "Eight"));
  EXPECT_TRUE(AppendMenu(M, MF_POPUP, reinterpret_cast<uintptr_t>(Sub), "Sub"));
  EXPECT_FALSE(AppendMenu(M, MF_POPUP, reinterpret_cast<uintptr_t>(M), "Itself"));
  EXPECT_EQ(GetMenuItemCount(M), 3);
  EXPECT_FALSE(EndMenu()); // none shown
  GUITHREADINFO Info;
  EXPECT_TRUE(GetGUIThreadInfo(0, &Info));
  EXPECT_EQ(Info.flags & GUI_POPUPMENUMODE, 0u);
  static BOOL Ended = FALSE;
  // While the menu is up, the program says so, and who owns it.
  static GUITHREADINFO During;
  PostCall(
      [](void *) {
        During = GUITHREADINFO{};
        GetGUIThreadInfo(0, &During);
        Ended = EndMenu();
      },
      nullptr);
  EXPECT_EQ(TrackPopupMenu(M, TPM_RETURNCMD, 100, 100, 0, F->Handle(), nullptr), 0);
  EXPECT_TRUE(Ended); // the call found a menu up
  EXPECT_EQ(During.flags, GUI_INMENUMODE | GUI_POPUPMENUMODE);
  EXPECT_EQ(During.hwndMenuOwner, F->Handle());
  EXPECT_TRUE(GetGUIThreadInfo(0, &Info));
  EXPECT_EQ(Info.flags, 0u);
  EXPECT_EQ(Info.hwndMenuOwner, nullptr);
  EXPECT_EQ(Info.hwndFocus, GetFocus());
  Info.cbSize = 0; // an older or foreign record is refused
  EXPECT_FALSE(GetGUIThreadInfo(0, &Info));
  EXPECT_TRUE(DestroyMenu(M));
  EXPECT_FALSE(IsMenu(Sub)); // went with its menu
  EXPECT_FALSE(DestroyMenu(M));
  EXPECT_EQ(GetMenuItemCount(M), -1);
  EXPECT_FALSE(TrackPopupMenu(M, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr));

  // A right press on a control of the form opens its menu for real; closing it chooses nothing.
  auto *Menu = Find<TPopupMenu>(F, "PopupMenu1");
  Ended = FALSE;
  PostCall([](void *) { Ended = EndMenu(); }, nullptr);
  SendMessage(Find<TButton>(F, "Button1")->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3));
  EXPECT_TRUE(Ended);
  EXPECT_EQ(Menu->PopupComponent(), F->FindComponent("Button1"));
  Pump();
  EXPECT_TRUE(F->Log.empty());
}

} // namespace
