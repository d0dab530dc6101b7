// The classic look of the standard controls: Qt's "Windows" style and the classic system colours
// on the class library's widgets only, a host program's own widgets keeping the application's
// style, and a style the user chose standing against it; menus in the forms' face.
#include <kiv/backend/classicface.h>
#include <kiv/ui/forms.h>
#include <kiv/ui/stdctrls.h>
#include <kiv/ui/stdedits.h>
#include <kiv/winapi/winmenu.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace kiv;

namespace {

// A host program's application object. KIV_TEST_QT_ARGS adds to its command line, as a user
// would (e.g. "-style fusion"); that needs a process of its own, since there is one per process.
void EnsureHostApplication() {
  if (QCoreApplication::instance()) return;
  static std::vector<std::string> Args{"classiclook_test"};
  if (const char *Extra = std::getenv("KIV_TEST_QT_ARGS")) {
    std::string S = Extra;
    for (size_t At = 0; At < S.size();) {
      size_t End = S.find(' ', At);
      if (End == std::string::npos) End = S.size();
      if (End > At) Args.push_back(S.substr(At, End - At));
      At = End + 1;
    }
  }
  static std::vector<char *> Argv;
  for (std::string &A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  static int Argc = static_cast<int>(Args.size());
  new QApplication(Argc, Argv.data());
}

void Pump() {
  for (int I = 0; I < 5; ++I) Application->ProcessMessages();
}

// The Qt widget that realises a windowed control: the outermost shown one with the window's
// screen area.
QWidget *WidgetOf(TWinControl *C) {
  TRect R;
  GetWindowRect(C->Handle(), &R);
  const QRect Want(R.Left, R.Top, R.Width(), R.Height());
  auto Fits = [&](const QWidget *W) {
    return W && W->isVisible() && QRect(W->mapToGlobal(QPoint(0, 0)), W->size()) == Want;
  };
  for (QWidget *W : QApplication::allWidgets())
    if (Fits(W) && !Fits(W->parentWidget())) return W;
  return nullptr;
}

QColor Classic(TColor C) {
  const TColor RGB = ColorToRGB(C);
  return QColor(RGB & 0xFF, (RGB >> 8) & 0xFF, (RGB >> 16) & 0xFF);
}

bool IsWindowsStyle(const QWidget *W) {
  return W->style()->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
}

// The main form's controls, placed as the demonstration places them.
class ClassicLook : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureHostApplication();
    Application->Reset();
    Form = new TForm(Application);
    Form->SetBorderStyle(TFormBorderStyle::bsNone);
    Form->SetBounds(20, 20, 431, 274);
    Exit = Add<TButton>(Form, 336, 224, 77, 25, "E&xit");
    Check = Add<TCheckBox>(Form, 8, 40, 301, 17, "Simple To Use");
    Group = Add<TGroupBox>(Form, 8, 84, 121, 85, "A GroupBox");
    Radio1 = Add<TRadioButton>(Group, 8, 20, 101, 17, "RadioButton 1");
    Radio3 = Add<TRadioButton>(Group, 8, 60, 105, 17, "RadioButton3");
    List = Add<TListBox>(Form, 8, 180, 121, 69, "");
    Memo = Add<TMemo>(Form, 140, 92, 177, 157, "");
    Edit = Add<TEdit>(Form, 140, 64, 100, 21, "");
    Form->Show();
    Pump();
    // On a real X server the window shows some tens of milliseconds later.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          QWidget *W = WidgetOf(Form);
          return W && W->windowHandle() && W->windowHandle()->isExposed();
        },
        5000));
    Pump();
  }
  void TearDown() override {
    delete Form;
    Pump();
  }
  template <class C> C *Add(TWinControl *Parent, int L, int T, int W, int H, const char *Caption) {
    auto *Ctl = new C(Form);
    Ctl->SetParent(Parent);
    Ctl->SetBounds(L, T, W, H);
    if (*Caption) Ctl->SetCaption(Caption);
    return Ctl;
  }
  std::vector<TWinControl *> Controls() const {
    return {Exit, Check, Group, Radio1, Radio3, List, Memo, Edit};
  }

  TForm *Form = nullptr;
  TButton *Exit = nullptr;
  TCheckBox *Check = nullptr;
  TGroupBox *Group = nullptr;
  TRadioButton *Radio1 = nullptr, *Radio3 = nullptr;
  TListBox *List = nullptr;
  TMemo *Memo = nullptr;
  TEdit *Edit = nullptr;
};

TEST_F(ClassicLook, ControlsAndTheirPartsWearTheWindowsStyleWithTheClassicColours) {
  QWidget *Button = WidgetOf(Exit);
  ASSERT_NE(Button, nullptr);
  EXPECT_TRUE(IsWindowsStyle(Button)) << Button->style()->name().toStdString();
  EXPECT_NE(Button->style(), QApplication::style());
  for (TWinControl *C : Controls()) {
    QWidget *W = WidgetOf(C);
    ASSERT_NE(W, nullptr);
    // One style for all, also on the parts inside a control (scroll bars, viewports).
    EXPECT_EQ(W->style(), Button->style()) << W->metaObject()->className();
    for (QWidget *Part : W->findChildren<QWidget *>())
      EXPECT_EQ(Part->style(), Button->style()) << Part->metaObject()->className();
  }
  const struct {
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
    TColor Color;
  } Roles[] = {
      {QPalette::Active, QPalette::Button, clBtnFace},
      {QPalette::Inactive, QPalette::Button, clBtnFace},
      {QPalette::Active, QPalette::Window, clBtnFace},
      {QPalette::Active, QPalette::ButtonText, clBtnText},
      {QPalette::Active, QPalette::WindowText, clWindowText},
      {QPalette::Active, QPalette::Base, clWindow},
      {QPalette::Active, QPalette::Text, clWindowText},
      {QPalette::Active, QPalette::Highlight, clHighlight},
      {QPalette::Inactive, QPalette::Highlight, clHighlight},
      {QPalette::Active, QPalette::HighlightedText, clHighlightText},
      {QPalette::Active, QPalette::Light, clBtnHighlight},
      {QPalette::Active, QPalette::Midlight, cl3DLight},
      {QPalette::Active, QPalette::Dark, clBtnShadow},
      {QPalette::Active, QPalette::Shadow, cl3DDkShadow},
      {QPalette::Disabled, QPalette::ButtonText, clGrayText},
      {QPalette::Disabled, QPalette::Text, clGrayText},
  };
  for (TWinControl *C : {static_cast<TWinControl *>(Exit), static_cast<TWinControl *>(Memo)}) {
    const QPalette P = WidgetOf(C)->palette();
    for (const auto &R : Roles)
      EXPECT_EQ(P.color(R.Group, R.Role), Classic(R.Color))
          << WidgetOf(C)->metaObject()->className() << " group " << R.Group << " role " << R.Role;
  }
}

TEST_F(ClassicLook, AButtonIsAFaceOfTheFormsColourInARaisedBevel) {
  QWidget *Button = WidgetOf(Exit);
  ASSERT_NE(Button, nullptr);
  const QImage I = Button->grab().toImage();
  const int R = I.width() - 1, B = I.height() - 1;
  EXPECT_EQ(QColor(I.pixel(4, 4)), Classic(clBtnFace));
  EXPECT_EQ(QColor(I.pixel(R - 4, B - 4)), Classic(clBtnFace));
  EXPECT_EQ(QColor(I.pixel(0, 0)), Classic(clBtnHighlight));
  EXPECT_EQ(QColor(I.pixel(R / 2, 0)), Classic(clBtnHighlight));
  EXPECT_EQ(QColor(I.pixel(0, B / 2)), Classic(clBtnHighlight));
  EXPECT_EQ(QColor(I.pixel(R, B)), Classic(cl3DDkShadow));
  EXPECT_EQ(QColor(I.pixel(R / 2, B)), Classic(cl3DDkShadow));
  EXPECT_EQ(QColor(I.pixel(R - 1, B / 2)), Classic(clBtnShadow));
}

TEST_F(ClassicLook, GroupBoxCaptionSitsOnItsFrameAndItsChildrenWhereTheFormPlacesThem) {
  QWidget *Box = WidgetOf(Group);
  ASSERT_NE(Box, nullptr);
  // The frame's top line, right of the caption: within the caption's line, not below it.
  const QImage I = Box->grab().toImage();
  int Line = -1;
  for (int Y = 0; Y < I.height() && Line < 0; ++Y)
    if (QColor(I.pixel(I.width() - 5, Y)) != Classic(clBtnFace)) Line = Y;
  EXPECT_GE(Line, 0);
  EXPECT_LT(Line, Box->fontMetrics().height());
  EXPECT_EQ(QColor(I.pixel(I.width() - 5, Line)), Classic(clBtnShadow));
  EXPECT_EQ(QColor(I.pixel(I.width() - 5, Line + 1)), Classic(clBtnHighlight));
  // Children are placed in the box's client area, which starts at its top left corner,
  // whatever the caption's place.
  const TPoint FormAt = Form->ClientToScreen(Point(0, 0));
  for (auto [Radio, L, T] : {std::tuple{Radio1, 16, 104}, std::tuple{Radio3, 16, 144}}) {
    QWidget *W = WidgetOf(Radio);
    ASSERT_NE(W, nullptr);
    EXPECT_EQ(W->mapToGlobal(QPoint(0, 0)), QPoint(FormAt.X + L, FormAt.Y + T));
    EXPECT_EQ(W->parentWidget(), Box);
  }
}

TEST_F(ClassicLook, AHostProgramsOwnWidgetsKeepTheApplicationStyle) {
  QWidget Plain;
  QPushButton Push(QStringLiteral("Host"));
  Push.setGeometry(500, 20, 80, 25);
  Push.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Push));
  QWidget *Library = WidgetOf(Exit);
  ASSERT_NE(Library, nullptr);
  for (QWidget *W : {&Plain, static_cast<QWidget *>(&Push)}) {
    EXPECT_EQ(W->style(), QApplication::style());
    EXPECT_NE(W->style(), Library->style());
    EXPECT_EQ(W->palette().color(QPalette::Button),
              QApplication::palette().color(QPalette::Button));
  }
  // The library's popup menus are its own too, in the forms' face, their submenus as well.
  HMENU M = CreatePopupMenu();
  HMENU Sub = CreatePopupMenu();
  AppendMenu(Sub, MF_STRING, 2, "Two");
  AppendMenu(M, MF_STRING, 1, "What's This?");
  AppendMenu(M, MF_POPUP, reinterpret_cast<uintptr_t>(Sub), "More");
  QString MenuStyle;
  std::vector<QFont> Fonts;
  QTimer::singleShot(0, [&] {
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000)) return;
    if (QWidget *P = QApplication::activePopupWidget()) {
      MenuStyle = P->style()->name();
      Fonts.push_back(P->font());
      for (QMenu *S : P->findChildren<QMenu *>()) Fonts.push_back(S->font());
    }
    EndMenu();
  });
  TrackPopupMenu(M, TPM_RETURNCMD, 100, 100, 0, Form->Handle(), nullptr);
  DestroyMenu(M);
  EXPECT_EQ(MenuStyle.toLower().toStdString(), "windows");
  const std::optional<QString> Face = backend::ClassicFamily(11);
  ASSERT_TRUE(Face) << "the classic face's file is not there";
  ASSERT_EQ(Fonts.size(), 2u);
  for (const QFont &F : Fonts) {
    EXPECT_EQ(F.family(), *Face);
    EXPECT_EQ(F.pixelSize(), 11);
  }
}

// Run by ctest entries of their own with a style chosen by the user: KIV_TEST_EXPECT_STYLE
// names it (none: the classic look is expected, as for a style Qt has none by).
TEST_F(ClassicLook, AStyleTheUserChoseStands) {
  const char *Chosen = std::getenv("KIV_TEST_EXPECT_STYLE");
  QWidget *Button = WidgetOf(Exit);
  ASSERT_NE(Button, nullptr);
  if (!Chosen) {
    EXPECT_TRUE(IsWindowsStyle(Button));
    EXPECT_EQ(Button->palette().color(QPalette::Button), Classic(clBtnFace));
    return;
  }
  EXPECT_EQ(QApplication::style()->name().toLower().toStdString(), Chosen);
  for (TWinControl *C : Controls()) {
    QWidget *W = WidgetOf(C);
    ASSERT_NE(W, nullptr);
    EXPECT_EQ(W->style(), QApplication::style()) << W->metaObject()->className();
    EXPECT_EQ(W->palette().color(QPalette::Button), QApplication::palette().color(QPalette::Button))
        << W->metaObject()->className();
  }
}

} // namespace
