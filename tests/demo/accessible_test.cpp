// The demonstration's main form as a screen reader sees it, offscreen: every control with help
// described by its help text, the labels and the question-mark button included; a shown popup
// as a tooltip that reads the help and whose action is the "more" line; and the button pressed
// while mouse help mode runs.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "accesstest.h"
#include "demostart.h"
#include "kivhdem1.h"
#include <kiv/help/resolution.h>
#include <kiv/winapi/windows.h>

using namespace kiv;
using kivtest::TAccessibilityOn;

namespace {

void Pump() {
  for (int I = 0; I < 5; ++I) Application->ProcessMessages();
}

std::vector<std::pair<unsigned, uint32_t>> HelpCalls;
bool RecordHelp(const char *, unsigned Command, uint32_t Data) {
  HelpCalls.emplace_back(Command, Data);
  return true;
}

QAccessibleInterface *ObjectOf(const QString &Title) {
  for (QWidget *W : QApplication::topLevelWidgets())
    if (W->isVisible() && W->windowTitle() == Title)
      return QAccessible::queryAccessibleInterface(W);
  return nullptr;
}

// A window's place, or a part's: Qt's objects of the standard controls cover only their face.
QRect ScreenRect(QAccessibleInterface *I) {
  if (I->object() && I->object()->isWidgetType()) {
    auto *W = static_cast<QWidget *>(I->object());
    return QRect(W->mapToGlobal(QPoint(0, 0)), W->size());
  }
  return I->rect();
}

// Every object below Root, depth first.
void Walk(QAccessibleInterface *Root, std::vector<QAccessibleInterface *> &Out) {
  for (int I = 0; I < Root->childCount(); ++I)
    if (QAccessibleInterface *C = Root->child(I)) {
      Out.push_back(C);
      Walk(C, Out);
    }
}

QAccessibleInterface *ShownTooltip() {
  for (QWidget *W : QApplication::topLevelWidgets())
    if (W->isVisible())
      if (QAccessibleInterface *I = QAccessible::queryAccessibleInterface(W);
          I && I->role() == QAccessible::ToolTip)
        return I;
  return nullptr;
}

class DemoAccessible : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static bool Started = false;
    if (!Started) StartDemo();
    Started = true;
    Form1->Show();
    Pump();
  }
  void SetUp() override {
    On = std::make_unique<TAccessibilityOn>();
    Previous = SetHelpHook(&RecordHelp);
    HelpCalls.clear();
    Main = ObjectOf(QString::fromLatin1(Form1->Caption().c_str()));
    ASSERT_NE(Main, nullptr);
  }
  void TearDown() override {
    if (HelpPopup && HelpPopup->Visible()) HelpPopup->Hide();
    Pump();
    SetHelpHook(Previous);
    On.reset();
  }
  QAccessibleInterface *Named(const QString &Name) const {
    std::vector<QAccessibleInterface *> All;
    Walk(Main, All);
    for (QAccessibleInterface *I : All)
      if (I->text(QAccessible::Name) == Name) return I;
    return nullptr;
  }

  std::unique_ptr<TAccessibilityOn> On;
  THelpHook Previous = nullptr;
  QAccessibleInterface *Main = nullptr;
};

TEST_F(DemoAccessible, EveryControlIsDescribedByItsOwnHelpText) {
  // Each control of the form, found in the tree by its place on the screen.
  std::vector<QAccessibleInterface *> All;
  Walk(Main, All);
  std::vector<TControl *> Controls;
  for (int I = 0; I < Form1->ComponentCount(); ++I)
    if (auto *C = dynamic_cast<TControl *>(Form1->Components(I))) Controls.push_back(C);
  int Described = 0;
  for (TControl *C : Controls) {
    SCOPED_TRACE(C->Name());
    const TRect R = ControlScreenRect(C);
    const QRect Want(R.Left, R.Top, R.Width(), R.Height());
    QAccessibleInterface *Found = nullptr;
    for (QAccessibleInterface *I : All)
      if (!Found && ScreenRect(I) == Want) Found = I;
    ASSERT_NE(Found, nullptr);
    const TKivHelpData *Entry = FindHelpEntry(C);
    const QString Help = Entry ? QString::fromLatin1(Entry->Text).replace("\r\n", "\n") : "";
    EXPECT_EQ(Found->text(QAccessible::Description), Help);
    Described += !Help.isEmpty();
  }
  // All but RadioButton2 (whose help is its group box's); RadioButton3's through its redirect.
  EXPECT_EQ(Described, static_cast<int>(Controls.size()) - 1);
  QAccessibleInterface *Label = Named("Works with non-Windowed controls too!");
  ASSERT_NE(Label, nullptr);
  EXPECT_EQ(Label->role(), QAccessible::StaticText);
  QAccessibleInterface *Speed = Named("SpeedButton");
  ASSERT_NE(Speed, nullptr);
  EXPECT_EQ(Speed->role(), QAccessible::Button);
  EXPECT_EQ(Speed->parent(), Main);
}

TEST_F(DemoAccessible, AShownPopupIsATooltipThatReadsItsHelpAndOpensItsTopic) {
  Form1->KivHelp1->ControlHelp(Form1->bExit);
  Pump();
  QAccessibleInterface *Tip = ShownTooltip();
  ASSERT_NE(Tip, nullptr);
  // The event that makes a screen reader speak it.
  EXPECT_TRUE(TAccessibilityOn::Saw(QAccessible::ObjectShow, Tip));
  const QString Help = QString::fromLatin1(HelpPopup->FEntry->Text);
  EXPECT_EQ(Tip->text(QAccessible::Name), Help);
  ASSERT_NE(Tip->textInterface(), nullptr);
  EXPECT_EQ(Tip->textInterface()->text(0, Tip->textInterface()->characterCount()), Help);
  EXPECT_EQ(Tip->childCount(), 0);
  QAccessibleActionInterface *Act = Tip->actionInterface();
  ASSERT_NE(Act, nullptr);
  const QString More = "Click here or press F1 for more...";
  ASSERT_FALSE(Act->actionNames().isEmpty());
  EXPECT_EQ(Act->actionNames().first(), More);
  EXPECT_EQ(Act->keyBindingsForAction(More), QStringList{"F1"});

  // Another control's help in the same window: a new name, told; without a topic, no action.
  HelpPopup->Hide();
  TAccessibilityOn::Events().clear();
  Form1->KivHelp1->ControlHelp(Form1->bModal);
  Pump();
  ASSERT_EQ(ShownTooltip(), Tip);
  EXPECT_TRUE(TAccessibilityOn::Saw(QAccessible::NameChanged, Tip));
  EXPECT_TRUE(Tip->text(QAccessible::Name).startsWith("This button pops up a modal window"));
  EXPECT_FALSE(Act->actionNames().contains(More));

  HelpPopup->Hide();
  Form1->KivHelp1->ControlHelp(Form1->bExit);
  Pump();
  Act->doAction(More);
  Pump();
  ASSERT_EQ(HelpCalls.size(), 1u);
  EXPECT_EQ(HelpCalls[0], std::make_pair(HELP_CONTEXT, 1u));
  EXPECT_FALSE(HelpPopup->Visible());
}

// A stored text is bytes of the Western code page: a screen reader gets its characters.
TEST_F(DemoAccessible, ThePopupReadsAStoredTextAsItsCharacters) {
  std::unique_ptr<TKivHelpData> Entry(TKivHelpData::Create("Caf\xE9 au lait: 2 \x80"));
  Form1->KivHelp1->ActivateSettings();
  ShowHelpEntry(Entry.get(), ControlScreenRect(Form1->bExit));
  Pump();
  QAccessibleInterface *Tip = ShownTooltip();
  ASSERT_NE(Tip, nullptr);
  EXPECT_EQ(Tip->text(QAccessible::Name), QString::fromUtf8("Caf\u00E9 au lait: 2 \u20AC"));
  HelpPopup->Hide();
}

TEST_F(DemoAccessible, TheQuestionMarkButtonIsPressedWhileMouseHelpRuns) {
  QAccessibleInterface *Speed = Named("SpeedButton");
  ASSERT_NE(Speed, nullptr);
  EXPECT_FALSE(Speed->state().checked);
  // Pressed by its action, as a screen reader's user would.
  Speed->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  Pump();
  ASSERT_NE(Form1->FindComponent("KivMask"), nullptr) << "mouse help mode runs";
  EXPECT_TRUE(Speed->state().checked);
  EXPECT_TRUE(Speed->state().pressed);
  EXPECT_TRUE(TAccessibilityOn::Saw(QAccessible::StateChanged, Speed));
  TAccessibilityOn::Events().clear();
  SendMessage(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
  Pump();
  EXPECT_EQ(Form1->FindComponent("KivMask"), nullptr);
  EXPECT_FALSE(Speed->state().checked);
  EXPECT_FALSE(Speed->state().pressed);
  EXPECT_TRUE(TAccessibilityOn::Saw(QAccessible::StateChanged, Speed));
}

} // namespace
