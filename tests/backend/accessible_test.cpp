// Screen readers through Qt's accessibility, offscreen: the graphic controls as parts of their
// parent's window (name, role, state, place, actions) that keep their objects while others come
// and go, the changes they report as Qt's events, and the descriptions that reach the standard
// controls' own accessible objects.
#include <kiv/ui/buttons.h>
#include <kiv/ui/extctrls.h>
#include <kiv/ui/forms.h>
#include <kiv/ui/stdctrls.h>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "accesstest.h"
#include <kiv/backend/backend.h>
#include <kiv/backend/helpviewer.h>

using namespace kiv;

namespace {

void Pump() {
  for (int I = 0; I < 5; ++I) Application->ProcessMessages();
}

using kivtest::TAccessibilityOn;
std::vector<kivtest::TAccessEvent> &Seen = TAccessibilityOn::Events();
bool SawEvent(QAccessible::Event Type, QAccessibleInterface *Object) {
  return TAccessibilityOn::Saw(Type, Object);
}

std::map<std::string, std::string> Help;
std::string Describe(const TControl *C) {
  auto It = Help.find(C->Name());
  return It == Help.end() ? "" : It->second;
}

QWidget *WidgetOf(TWinControl *C) {
  backend::TWnd *W = backend::FindWnd(C->Handle());
  return W ? W->Widget.data() : nullptr;
}

class Accessible : public ::testing::Test {
protected:
  void SetUp() override {
    backend::EnsureApplication();
    Application->Reset();
    On = std::make_unique<TAccessibilityOn>();
    Help.clear();
    SetAccessibleDescriber(&Describe);
    Form = new TForm(Application);
    Form->SetBorderStyle(TFormBorderStyle::bsNone);
    Form->SetBounds(40, 30, 300, 200);
    Button = Add<TButton>("Button1", 200, 150, 80, 25);
    Button->SetCaption("&Go");
    Label = Add<TLabel>("Label1", 10, 10, 100, 13);
    Label->SetCaption("&Name && more");
    Speed = Add<TSpeedButton>("Speed1", 150, 10, 25, 25);
    Speed->SetGroupIndex(1);
    Speed->SetAllowAllUp(true);
    Line = Add<TBevel>("Bevel1", 10, 60, 200, 2);
    Line->SetShape(TBevelShape::bsTopLine);
    Box = Add<TPaintBox>("PaintBox1", 10, 80, 60, 40);
    Form->Show();
    Pump();
    Window = QAccessible::queryAccessibleInterface(WidgetOf(Form));
  }
  void TearDown() override {
    delete Form;
    Pump();
    SetAccessibleDescriber(nullptr);
    On.reset();
  }
  template <class C> C *Add(const char *Name, int X, int Y, int W, int H) {
    auto *Control = new C(Form);
    Control->SetName(Name);
    Control->SetParent(Form);
    Control->SetBounds(X, Y, W, H);
    return Control;
  }
  // The form's accessible child of that name.
  QAccessibleInterface *Child(const QString &Name) const {
    for (int I = 0; I < Window->childCount(); ++I)
      if (QAccessibleInterface *C = Window->child(I); C && C->text(QAccessible::Name) == Name)
        return C;
    return nullptr;
  }

  std::unique_ptr<TAccessibilityOn> On;
  TForm *Form = nullptr;
  TButton *Button = nullptr;
  TLabel *Label = nullptr;
  TSpeedButton *Speed = nullptr;
  TBevel *Line = nullptr;
  TPaintBox *Box = nullptr;
  QAccessibleInterface *Window = nullptr;
};

TEST_F(Accessible, GraphicControlsArePartsOfTheirParentsWindow) {
  ASSERT_NE(Window, nullptr);
  EXPECT_EQ(Window->role(), QAccessible::Window);
  // The child window first, then the parts in painting order.
  ASSERT_EQ(Window->childCount(), 5);
  EXPECT_EQ(Window->child(0)->object(), WidgetOf(Button));
  struct TWant {
    QString Name;
    QAccessible::Role Role;
    TControl *Control;
  };
  const TWant Parts[] = {
      {"Name & more", QAccessible::StaticText, Label},
      {"Speed1", QAccessible::Button, Speed}, // no caption: its name
      {"", QAccessible::Separator, Line},
      {"", QAccessible::Graphic, Box},
  };
  const TPoint Origin = Form->ClientToScreen(Point(0, 0));
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(I);
    QAccessibleInterface *P = Window->child(1 + I);
    ASSERT_NE(P, nullptr);
    EXPECT_TRUE(P->isValid());
    EXPECT_EQ(P->text(QAccessible::Name), Parts[I].Name);
    EXPECT_EQ(P->role(), Parts[I].Role);
    EXPECT_EQ(P->parent(), Window);
    EXPECT_EQ(Window->indexOfChild(P), 1 + I);
    const TControl *C = Parts[I].Control;
    EXPECT_EQ(P->rect(), QRect(Origin.X + C->Left(), Origin.Y + C->Top(), C->Width(), C->Height()));
    EXPECT_EQ(Window->childAt(P->rect().center().x(), P->rect().center().y()), P);
    EXPECT_EQ(Window->child(1 + I), P) << "asked again, the same object";
  }
  QAccessibleInterface *LabelPart = Window->child(1);
  ASSERT_NE(LabelPart->textInterface(), nullptr);
  EXPECT_EQ(LabelPart->textInterface()->text(0, -1), "Name & more");
  const QRect B = Window->child(0)->rect();
  EXPECT_EQ(Window->childAt(B.center().x(), B.center().y()), Window->child(0));
}

TEST_F(Accessible, PartsKeepTheirObjectsWhileOthersComeAndGo) {
  QAccessibleInterface *SpeedPart = Child("Speed1");
  QAccessibleInterface *LabelPart = Child("Name & more");
  ASSERT_NE(SpeedPart, nullptr);
  ASSERT_NE(LabelPart, nullptr);

  Seen.clear();
  Label->Hide();
  EXPECT_TRUE(SawEvent(QAccessible::ObjectHide, LabelPart));
  EXPECT_TRUE(LabelPart->state().invisible);
  EXPECT_TRUE(LabelPart->rect().isEmpty());
  Label->Show();
  EXPECT_TRUE(SawEvent(QAccessible::ObjectShow, LabelPart));
  Label->SetCaption("Other");
  EXPECT_TRUE(SawEvent(QAccessible::NameChanged, LabelPart));
  EXPECT_EQ(LabelPart->text(QAccessible::Name), "Other");
  Label->SetEnabled(false);
  ASSERT_FALSE(Seen.empty());
  EXPECT_EQ(Seen.back().Type, QAccessible::StateChanged);
  EXPECT_TRUE(Seen.back().Changed.disabled);
  EXPECT_TRUE(LabelPart->state().disabled);

  // The label goes: the speed button moves up a place and stays the object it was.
  Seen.clear();
  delete Label;
  EXPECT_TRUE(SawEvent(QAccessible::ObjectReorder, Window));
  EXPECT_TRUE(SpeedPart->isValid());
  EXPECT_EQ(SpeedPart->text(QAccessible::Name), "Speed1");
  EXPECT_EQ(Window->childCount(), 4);
  EXPECT_EQ(Window->child(1), SpeedPart);
  // A new graphic child comes last; bringing one to the front moves it there.
  auto *Late = Add<TLabel>("Late", 10, 130, 50, 13);
  Late->SetCaption("Late");
  ASSERT_EQ(Window->childCount(), 5);
  EXPECT_EQ(Window->child(4)->text(QAccessible::Name), "Late");
  Speed->BringToFront();
  EXPECT_EQ(Window->child(4), SpeedPart);
  EXPECT_EQ(Window->indexOfChild(SpeedPart), 4);
}

TEST_F(Accessible, AToggleSpeedButtonIsPressedWhileDownAndTellsOfIt) {
  QAccessibleInterface *P = Child("Speed1");
  ASSERT_NE(P, nullptr);
  EXPECT_TRUE(P->state().checkable);
  EXPECT_FALSE(P->state().checked);
  static int Clicks;
  Clicks = 0;
  Speed->OnClick = TNotifyEvent(nullptr, [](TObject *, TObject *) { ++Clicks; });
  QAccessibleActionInterface *Act = P->actionInterface();
  ASSERT_NE(Act, nullptr);
  ASSERT_EQ(Act->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

  Seen.clear();
  Act->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(Speed->Down());
  EXPECT_TRUE(P->state().checked);
  EXPECT_TRUE(P->state().pressed);
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Object, P);
  EXPECT_TRUE(Seen[0].Changed.checked);
  EXPECT_TRUE(Seen[0].Changed.pressed);

  Seen.clear();
  Speed->SetDown(false); // as the program puts it up when its mode ends
  EXPECT_FALSE(P->state().checked);
  EXPECT_FALSE(P->state().pressed);
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_TRUE(Seen[0].Changed.checked);
  // A disabled button does nothing.
  Speed->SetEnabled(false);
  EXPECT_TRUE(Act->actionNames().isEmpty());
  Act->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(Clicks, 1);
}

TEST_F(Accessible, DescriptionsReachEveryControlAndFollowTheirChanges) {
  Help = {{"Button1", "Starts it."}, {"Label1", "The name."}};
  QAccessibleInterface *LabelPart = Child("Name & more");
  ASSERT_NE(LabelPart, nullptr);
  EXPECT_EQ(LabelPart->text(QAccessible::Description), "The name.");
  // A standard control's object is Qt's own: the description is the widget's, given as the
  // form's tree is read, as the control shows and as it takes the focus.
  QWidget *B = WidgetOf(Button);
  QAccessibleInterface *ButtonObject = Window->child(0);
  EXPECT_EQ(ButtonObject->text(QAccessible::Name), "Go");
  EXPECT_EQ(B->accessibleDescription(), "Starts it.");
  EXPECT_EQ(ButtonObject->text(QAccessible::Description), "Starts it.");
  Help["Button1"] = "Starts it now.";
  Button->Hide();
  Button->Show();
  EXPECT_EQ(B->accessibleDescription(), "Starts it now.");
  Help["Button1"] = "Starts it\r\nat once.";
  Seen.clear();
  NotifyAccessible(Button, EVENT_OBJECT_DESCRIPTIONCHANGE);
  EXPECT_EQ(ButtonObject->text(QAccessible::Description), "Starts it\nat once.");
  EXPECT_TRUE(SawEvent(QAccessible::DescriptionChanged, ButtonObject));
  // On a real X server the form takes the focus some tens of milliseconds after it shows.
  auto *Other = Add<TButton>("Button2", 100, 150, 80, 25);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == WidgetOf(Form); }));
  Other->SetFocus();
  Pump();
  Help.erase("Button1");
  Button->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == B; }));
  EXPECT_EQ(B->accessibleDescription(), "");
}

// The help viewer is a window to a screen reader, named by its title (Qt makes a plain widget a
// filler).
TEST_F(Accessible, TheHelpViewerIsAWindowNamedByItsTitle) {
  THelpViewer Viewer;
  Viewer.setWindowTitle("Demo Help - Ordering");
  QAccessibleInterface *I = QAccessible::queryAccessibleInterface(&Viewer);
  ASSERT_NE(I, nullptr);
  EXPECT_EQ(I->role(), QAccessible::Window);
  EXPECT_EQ(I->text(QAccessible::Name), "Demo Help - Ordering");
}

} // namespace
