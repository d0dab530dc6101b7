// The Qt backend seen through the platform calls: real input events, capture, painting calls,
// the snapshot window, cursors, the loss of the activation to another program and a modal form
// minimised behind the forms it blocks.
#include "qtapp.h"
#include <kiv/core/filer.h>
#include <kiv/core/resources.h>
#include <kiv/ui/forms.h>
#include <kiv/ui/stdedits.h>
#include <kiv/ui/stdreg.h>
#include <kiv/winapi/windows.h>
#include <kiv/winapi/winsim.h>

#include <kiv/backend/qtbridge.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace kiv;

namespace {

using qtapp::EnsureQt;

using qtapp::Pump;

// The Qt window that shows a form, once it is exposed and (with Active) has the focus. On a real
// X server both come some tens of milliseconds after Show; offscreen at the next events.
QWindow *WindowOf(TForm *F, bool Active = true) {
  QWindow *Found = nullptr;
  const bool Ready = QTest::qWaitFor(
      [&] {
        const TPoint O = F->ClientToScreen(Point(0, 0));
        Found = nullptr;
        for (QWindow *W : QGuiApplication::topLevelWindows())
          if (W->isExposed() && W->geometry().topLeft() == QPoint(O.X, O.Y)) Found = W;
        return Found && (!Active || QGuiApplication::focusWindow() == Found);
      },
      5000);
  Pump();
  return Ready ? Found : nullptr;
}

// The colour of a screen pixel as the screen shows it now.
QColor ScreenPixel(int X, int Y) {
  return QColor(QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixel(X, Y));
}

// A control that records its messages by number.
class TProbe : public TCustomControl {
  KIV_CLASS(TProbe, TCustomControl)
  explicit TProbe(TComponent *AOwner) : TCustomControl(AOwner) { FTabStop = true; }
  std::vector<UINT> Messages;
  std::vector<TPoint> Points;
  std::vector<std::pair<UINT, WPARAM>> Keys; // key and character messages with their WParam
  TColor Fill = clWhite;
  void Dispatch(TMessage &M) override {
    if (M.Msg == WM_KEYDOWN || M.Msg == WM_KEYUP || M.Msg == WM_SYSKEYDOWN ||
        M.Msg == WM_SYSKEYUP || M.Msg == WM_CHAR)
      Keys.emplace_back(M.Msg, M.WParam);
    if (M.Msg == WM_LBUTTONDOWN || M.Msg == WM_RBUTTONDOWN || M.Msg == WM_KEYDOWN ||
        M.Msg == WM_KILLFOCUS || M.Msg == WM_SETFOCUS || M.Msg == WM_CHAR) {
      Messages.push_back(M.Msg);
      if (M.Msg == WM_LBUTTONDOWN || M.Msg == WM_RBUTTONDOWN) Points.push_back(M.Pos());
    }
    TCustomControl::Dispatch(M);
  }

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(Fill);
    Canvas()->FillRect(ClientRect());
  }
};
TClass TProbe::StaticClass() {
  static const TClassInfo Info("TProbe", TCustomControl::StaticClass(), nullptr);
  return &Info;
}

class QtTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureQt();
    Application->Reset();
  }
  void TearDown() override {
    SetCaptureControl(nullptr);
    Screen->SetCursor(crDefault);
    for (TForm *F : Forms) delete F;
    Pump();
  }
  TForm *NewForm(int X, int Y, int W = 200, int H = 150) {
    auto *F = new TForm(Application);
    F->SetBorderStyle(TFormBorderStyle::bsNone);
    F->SetBounds(X, Y, W, H);
    Forms.push_back(F);
    return F;
  }
  TProbe *NewProbe(TForm *F, int X, int Y, int W, int H) {
    auto *P = new TProbe(F);
    P->SetParent(F);
    P->SetBounds(X, Y, W, H);
    return P;
  }
  std::vector<TForm *> Forms;
};

TEST_F(QtTest, QtInputArrivesAsMessagesOfTheControlUnderIt) {
  TForm *F = NewForm(10, 10);
  TProbe *P = NewProbe(F, 20, 30, 100, 50);
  F->Show();
  QWindow *Win = WindowOf(F);
  ASSERT_NE(Win, nullptr);
  QTest::mouseClick(Win, Qt::LeftButton, Qt::NoModifier, QPoint(25, 35));
  QTest::mouseClick(Win, Qt::RightButton, Qt::NoModifier, QPoint(30, 40));
  Pump();
  ASSERT_EQ(P->Points.size(), 2u);
  EXPECT_EQ(P->Points[0], Point(5, 5));
  EXPECT_EQ(P->Points[1], Point(10, 10));
  P->SetFocus();
  P->Messages.clear();
  QTest::keyClick(Win, Qt::Key_F1);
  QTest::keyClick(Win, Qt::Key_A);
  Pump();
  std::vector<UINT> Expected{WM_KEYDOWN, WM_KEYDOWN, WM_CHAR};
  EXPECT_EQ(P->Messages, Expected);
}

// A simulated key goes to the form that holds the keyboard grab, else to the one the platform
// gives the focus, else, before the platform has reported an activation, to the form of the
// focused control; where no form would take it, nothing is sent and the call says so.
TEST_F(QtTest, ASimulatedKeyGoesWhereTheKeyboardIsOrIsNotSent) {
  TForm *A = NewForm(10, 10), *B = NewForm(300, 10);
  TProbe *P = NewProbe(A, 0, 0, 50, 50);
  TProbe *Q = NewProbe(B, 0, 0, 50, 50);
  A->Show();
  B->Show();
  ASSERT_NE(WindowOf(A, false), nullptr);
  ASSERT_NE(WindowOf(B), nullptr);
  Q->SetFocus();
  Pump();
  // The key's messages a probe got (the focus may move as well, and is not of interest here).
  auto Keys = [](TProbe *Of) {
    std::vector<UINT> K;
    for (UINT M : Of->Messages)
      if (M == WM_KEYDOWN || M == WM_CHAR) K.push_back(M);
    Of->Messages.clear();
    return K;
  };
  const std::vector<UINT> Typed{WM_KEYDOWN, WM_CHAR};
  auto Key = [&](HWND Target, TProbe *Gets, TProbe *Not, const char *What) {
    Keys(P), Keys(Q);
    EXPECT_EQ(KeyTargetWindow(), Target) << What;
    EXPECT_TRUE(SimulateKey('A')) << What;
    EXPECT_EQ(Keys(Gets), Typed) << What;
    EXPECT_TRUE(Keys(Not).empty()) << What;
  };
  Key(B->Handle(), Q, P, "the platform's focus");
  QWidget *Grabber = backend::WidgetOfWindow(P->Handle());
  Grabber->grabKeyboard();
  Key(A->Handle(), P, Q, "the grab");
  Grabber->releaseKeyboard();
  // The platform reports no window with the focus; the program has not heard of it yet.
  QWindowSystemInterface::handleWindowActivated(nullptr, Qt::ActiveWindowFocusReason);
  QWindowSystemInterface::flushWindowSystemEvents();
  ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);
  ASSERT_EQ(GetFocus(), Q->Handle());
  Key(B->Handle(), Q, P, "the focused control");
  // Hidden, neither form takes keys.
  A->Hide();
  B->Hide();
  Pump();
  Keys(P), Keys(Q);
  EXPECT_EQ(KeyTargetWindow(), nullptr);
  EXPECT_FALSE(SimulateKey('A'));
  const WORD Two[] = {'A', 'B'};
  EXPECT_FALSE(SimulateTypeAhead(Two, 2));
  Pump();
  EXPECT_TRUE(Keys(P).empty());
  EXPECT_TRUE(Keys(Q).empty());
}

// Every key of the keyboard, as Qt reports it on X (its Qt key, keycode and keysym), arrives as a
// key message of the classic key in its place, its release as the same key; a key the classic
// keyboard has no name for as VK_NONAME.
TEST_F(QtTest, EveryKeyArrivesAsTheKeyMessagesOfItsClassicKey) {
  TForm *F = NewForm(10, 10);
  TProbe *P = NewProbe(F, 20, 30, 100, 50);
  F->Show();
  QWindow *Win = WindowOf(F);
  ASSERT_NE(Win, nullptr);
  P->SetFocus();
  struct TQtKey {
    int Key;
    quint32 Code, Sym;
    Qt::KeyboardModifiers Mods = {};
    QString Text = {};
  };
  using TKeys = std::vector<std::pair<UINT, WPARAM>>;
  const struct TCase {
    const char *What;
    TQtKey Press, Release;
    TKeys Want;
  } Cases[] = {
      {"Super_L",
       {Qt::Key_Meta, 133, 0xFFEB},
       {Qt::Key_Meta, 133, 0xFFEB},
       {{WM_KEYDOWN, VK_LWIN}, {WM_KEYUP, VK_LWIN}}},
      {"Super_R",
       {Qt::Key_Meta, 134, 0xFFEC},
       {Qt::Key_Meta, 134, 0xFFEC},
       {{WM_KEYDOWN, VK_RWIN}, {WM_KEYUP, VK_RWIN}}},
      {"Super_R where Qt names it so",
       {Qt::Key_Super_R, 134, 0},
       {Qt::Key_Super_R, 134, 0},
       {{WM_KEYDOWN, VK_RWIN}, {WM_KEYUP, VK_RWIN}}},
      {"Menu",
       {Qt::Key_Menu, 135, 0xFF67},
       {Qt::Key_Menu, 135, 0xFF67},
       {{WM_KEYDOWN, VK_APPS}, {WM_KEYUP, VK_APPS}}},
      // Modifiers as X gives them, before the key: Qt turns the key's own one over.
      {"AltGr (ISO_Level3_Shift)",
       {Qt::Key_AltGr, 92, 0xFE03},
       {Qt::Key_AltGr, 92, 0xFE03, Qt::GroupSwitchModifier},
       {{WM_KEYDOWN, VK_MENU}, {WM_KEYUP, VK_MENU}}},
      {"Alt under Shift, down as Meta_L and up as Alt_L",
       {Qt::Key_Meta, 64, 0xFFE7, Qt::ShiftModifier},
       {Qt::Key_Alt, 64, 0xFFE9, Qt::AltModifier},
       {{WM_KEYDOWN, VK_MENU}, {WM_KEYUP, VK_MENU}}},
      {"Hyper_L, which comes up as no key",
       {Qt::Key_Meta, 207, 0xFFED},
       {0, 207, 0},
       {{WM_KEYDOWN, VK_LWIN}, {WM_KEYUP, VK_LWIN}}},
      {"XF86AudioMute",
       {Qt::Key_VolumeMute, 121, 0x1008FF12},
       {Qt::Key_VolumeMute, 121, 0x1008FF12},
       {{WM_KEYDOWN, VK_VOLUME_MUTE}, {WM_KEYUP, VK_VOLUME_MUTE}}},
      {"Henkan",
       {Qt::Key_Henkan, 100, 0xFF23},
       {Qt::Key_Henkan, 100, 0xFF23},
       {{WM_KEYDOWN, VK_CONVERT}, {WM_KEYUP, VK_CONVERT}}},
      {"Multi_key: a Qt key the classic keyboard lacks",
       {Qt::Key_Multi_key, 8, 0xFF20},
       {Qt::Key_Multi_key, 8, 0xFF20},
       {{WM_KEYDOWN, VK_NONAME}, {WM_KEYUP, VK_NONAME}}},
      {"a key Qt has no name for",
       {Qt::Key_unknown, 248, 0},
       {Qt::Key_unknown, 248, 0},
       {{WM_KEYDOWN, VK_NONAME}, {WM_KEYUP, VK_NONAME}}},
      {"a character typed by no key",
       {0, 0, 0, {}, QString(QChar(0xE9))},
       {0, 0, 0},
       {{WM_CHAR, 0xE9}}},
  };
  for (const TCase &C : Cases) {
    P->Keys.clear();
    for (const auto &[Type, K] :
         {std::pair{QEvent::KeyPress, C.Press}, {QEvent::KeyRelease, C.Release}})
      QWindowSystemInterface::handleExtendedKeyEvent(Win, Type, K.Key, K.Mods, K.Code, K.Sym, 0,
                                                     K.Text);
    QWindowSystemInterface::flushWindowSystemEvents();
    Pump();
    EXPECT_EQ(P->Keys, C.Want) << C.What;
  }
}

struct TLog {
  static LRESULT Proc(HWND W, UINT M, WPARAM WP, LPARAM LP) {
    if (M == WM_COMMAND) Commands.push_back(WP);
    return CallWindowProc(Old, W, M, WP, LP);
  }
  static inline WNDPROC Old = nullptr;
  static inline std::vector<WPARAM> Commands;
};

TEST_F(QtTest, StandardButtonClickedByTheMouseNotifiesItsParent) {
  TForm *F = NewForm(10, 10);
  F->Show();
  HWND B = CreateWindowEx(0, "BUTTON", "Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80,
                          25, F->Handle(), reinterpret_cast<HMENU>(7), HInstance, nullptr);
  ASSERT_NE(B, nullptr);
  TLog::Commands.clear();
  TLog::Old = reinterpret_cast<WNDPROC>(GetWindowLongPtr(F->Handle(), GWL_WNDPROC));
  SetWindowLongPtr(F->Handle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&TLog::Proc));
  QWindow *Win = WindowOf(F);
  ASSERT_NE(Win, nullptr);
  QTest::mouseClick(Win, Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
  Pump();
  SetWindowLongPtr(F->Handle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(TLog::Old));
  ASSERT_EQ(TLog::Commands.size(), 1u);
  EXPECT_EQ(TLog::Commands[0], MAKEWPARAM(7, BN_CLICKED));
  char Text[16];
  GetWindowText(B, Text, sizeof Text);
  EXPECT_STREQ(Text, "Press");
}

TEST_F(QtTest, CaptureRoutesPressesOverAnotherFormToTheCapturingControl) {
  TForm *A = NewForm(10, 10), *B = NewForm(300, 10);
  TProbe *P = NewProbe(A, 0, 0, 50, 50);
  TProbe *Q = NewProbe(B, 0, 0, 200, 150);
  A->Show();
  B->Show();
  ASSERT_NE(WindowOf(A, false), nullptr);
  QWindow *BWin = WindowOf(B);
  ASSERT_NE(BWin, nullptr);
  SetCaptureControl(P);
  EXPECT_EQ(GetCaptureControl(), P);
  QTest::mouseClick(BWin, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
  Pump();
  EXPECT_TRUE(Q->Points.empty());
  ASSERT_EQ(P->Points.size(), 1u);
  EXPECT_EQ(P->Points[0], Point(300 + 40 - 10, 40)); // in the capturing control's coordinates
  SetCaptureControl(nullptr);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  QTest::mouseClick(BWin, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
  Pump();
  EXPECT_EQ(Q->Points.size(), 1u);
}

// Draws into a memory DC over a white bitmap and hands back the pixels.
struct TMemSurface {
  HDC DC;
  HBITMAP Bmp, Old;
  int W, H;
  TMemSurface(int AW, int AH) : W(AW), H(AH) {
    DC = CreateCompatibleDC(nullptr);
    Bmp = CreateCompatibleBitmap(DC, W, H);
    Old = SelectObject(DC, Bmp);
    TRect R = Rect(0, 0, W, H);
    FillRect(DC, &R, GetStockObject(WHITE_BRUSH));
  }
  ~TMemSurface() {
    SelectObject(DC, Old);
    DeleteDC(DC);
    DeleteObject(Bmp);
  }
  std::vector<COLORREF> Pixels() {
    std::vector<COLORREF> P;
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) P.push_back(GetPixel(DC, X, Y));
    return P;
  }
};

HFONT Font(const char *Face, int Height, bool Italic = false, bool Bold = false) {
  LOGFONT L;
  L.lfHeight = Height;
  L.lfItalic = Italic;
  L.lfWeight = Bold ? FW_BOLD : FW_NORMAL;
  std::strcpy(L.lfFaceName, Face);
  return CreateFontIndirect(&L);
}

TEST_F(QtTest, DrawTextMeasuresAndDrawsTheSameLines) {
  struct TCase {
    const char *Text;
    int Width;
    HFONT Font;
  } Cases[] = {
      {"Use this button to exit the demonstration, but don't forget to press the \"Ordering\" "
       "button first!",
       300, Font("MS Sans Serif", -11)},
      {"Notice you can change the font, background color and default width of the Popup.\r\n\r\n"
       "If you don't specify anything you get the form's Font.",
       450, Font("Arial", -13, true)},
      {"Averyveryverylongwordthatdoesnotfit here", 60, Font("MS Sans Serif", -11)},
      {"Two  blanks and   three, bold", 90, Font("Times New Roman", -14, false, true)},
      {"Ideal for Help in dialog boxes, and saves needing screenshots in the Help File", 200,
       Font("MS Sans Serif", -11, false, true)},
  };
  for (const TCase &C : Cases) {
    TMemSurface A(500, 200), B(500, 200);
    for (HDC DC : {A.DC, B.DC}) SelectObject(DC, C.Font), SetBkMode(DC, TRANSPARENT);
    TRect Measured = Rect(0, 0, C.Width, 10);
    int H = DrawText(A.DC, C.Text, -1, &Measured, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(Measured.Bottom, H) << C.Text;
    EXPECT_GT(Measured.Right, 0) << C.Text;
    EXPECT_EQ(A.Pixels(), B.Pixels()); // measuring drew nothing
    TRect R = Rect(0, 0, Measured.Right, Measured.Bottom);
    DrawText(A.DC, C.Text, -1, &R, DT_WORDBREAK);
    // Drawing in the measured rectangle gives the same picture as in a wider one of the same
    // requested width: the lines are those that were measured.
    TRect Wide = Rect(0, 0, Measured.Right, 200);
    DrawText(B.DC, C.Text, -1, &Wide, DT_WORDBREAK);
    EXPECT_EQ(A.Pixels(), B.Pixels()) << C.Text;
    TEXTMETRIC TM;
    GetTextMetrics(A.DC, &TM);
    EXPECT_EQ(H % TM.tmHeight, 0) << C.Text;
    if (C.Width == 60)
      EXPECT_GT(Measured.Right, 60); // the long word stands alone
    else
      EXPECT_LE(Measured.Right, C.Width);
  }
}

// A long text is laid out once for its measuring and its drawing (the lines of a width serve any
// width from their widest line up to that one); any other width breaks it anew.
TEST_F(QtTest, ALongTextBreaksAsEachWidthSays) {
  std::string Text;
  for (int I = 0; Text.size() < 3000; ++I) Text += std::string(1 + I % 11, 'a' + I % 26) + " ";
  TMemSurface A(10, 10);
  SelectObject(A.DC, Font("MS Sans Serif", -11));
  auto Measure = [&](int Width, int *Widest = nullptr) {
    TRect R = Rect(0, 0, Width, 10);
    const int H = DrawText(A.DC, Text.c_str(), -1, &R, DT_CALCRECT | DT_WORDBREAK);
    if (Widest) *Widest = R.Right;
    return H;
  };
  int Widest = 0;
  const int At300 = Measure(300, &Widest);
  ASSERT_LT(Widest, 300);
  EXPECT_EQ(Measure(Widest), At300);
  EXPECT_GT(Measure(Widest - 30), At300);
  EXPECT_LT(Measure(600), At300);
  EXPECT_EQ(Measure(300), At300);
  // Drawn in its widest line's width, the text shows its measured lines, every one of them.
  TMemSurface Narrow(Widest, At300), Wide(Widest, At300);
  for (HDC DC : {Narrow.DC, Wide.DC}) SelectObject(DC, Font("MS Sans Serif", -11));
  TRect N = Rect(0, 0, Widest, At300), W = Rect(0, 0, Widest, At300);
  Measure(300);
  DrawText(Narrow.DC, Text.c_str(), -1, &N, DT_WORDBREAK);
  Measure(600); // another layout in between: the drawing lays the text out afresh
  DrawText(Wide.DC, Text.c_str(), -1, &W, DT_WORDBREAK);
  EXPECT_EQ(Narrow.Pixels(), Wide.Pixels());
}

TEST_F(QtTest, DrawTextSingleLineBottomRightTouchesTheCorner) {
  TMemSurface S(200, 60);
  SelectObject(S.DC, Font("MS Sans Serif", -11));
  SetTextColor(S.DC, 0);
  SetBkMode(S.DC, TRANSPARENT);
  TRect R = Rect(0, 0, 150, 50);
  DrawText(S.DC, "Click here for more...", -1, &R, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT);
  int MaxX = -1, MaxY = -1;
  for (int Y = 0; Y < 60; ++Y)
    for (int X = 0; X < 200; ++X)
      if (GetPixel(S.DC, X, Y) != 0xFFFFFF) MaxX = std::max(MaxX, X), MaxY = std::max(MaxY, Y);
  EXPECT_LT(MaxX, 150);
  EXPECT_GE(MaxX, 145);
  EXPECT_LT(MaxY, 50);
  EXPECT_GE(MaxY, 38);
}

// Rich text is the platform's own layout, used as DrawText is: measured and drawn alike, wrapped
// at the rectangle's width (a wider word standing alone), in the DC's colour with blue links,
// nothing drawn outside the rectangle; a point tells which link it is on.
TEST_F(QtTest, DrawRichTextMeasuresDrawsAndFindsItsLinks) {
  const char *Text = "<a href=\"#first\">First</a> words, <b>bold</b> and <i>sloped</i>, then "
                     "more words, enough to wrap.";
  TMemSurface A(300, 120), B(300, 120);
  for (HDC DC : {A.DC, B.DC}) {
    SelectObject(DC, Font("MS Sans Serif", -11));
    SetTextColor(DC, RGB(0x80, 0, 0));
  }
  const std::vector<COLORREF> Blank = A.Pixels();
  TRect Measured = Rect(10, 10, 130, 20);
  const int H = DrawRichText(A.DC, Text, &Measured, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(A.Pixels(), Blank); // measuring drew nothing
  EXPECT_EQ(Measured.Bottom, 10 + H);
  EXPECT_GT(H, 26); // three lines or more
  EXPECT_GT(Measured.Right, 60);
  EXPECT_LE(Measured.Right, 130);
  TRect R = Measured, Tall = Rect(10, 10, Measured.Right, 120);
  DrawRichText(A.DC, Text, &R, DT_WORDBREAK);
  DrawRichText(B.DC, Text, &Tall, DT_WORDBREAK);
  EXPECT_EQ(A.Pixels(), B.Pixels()); // the measured lines, every one of them
  int Red = 0, Blue = 0, Outside = 0;
  for (int Y = 0; Y < 120; ++Y)
    for (int X = 0; X < 300; ++X) {
      const COLORREF C = GetPixel(A.DC, X, Y);
      Red += C == RGB(0x80, 0, 0);
      Blue += C == RGB(0, 0, 0xFF);
      Outside += C != 0xFFFFFF && !PtInRect(Measured, Point(X, Y));
    }
  EXPECT_GT(Red, 100);
  EXPECT_GT(Blue, 20);
  EXPECT_EQ(Outside, 0);
  EXPECT_EQ(RichTextLinkAt(A.DC, Text, &Measured, DT_WORDBREAK, Point(13, 16)), "#first");
  EXPECT_EQ(RichTextLinkAt(A.DC, Text, &Measured, DT_WORDBREAK, Point(13, Measured.Bottom - 3)),
            "");
  EXPECT_EQ(RichTextLinkAt(A.DC, Text, &Measured, DT_WORDBREAK, Point(3, 16)), "");
  // Without word breaks one line; a word wider than the rectangle stands alone.
  TRect One = Rect(0, 0, 130, 10);
  EXPECT_LT(DrawRichText(A.DC, Text, &One, DT_CALCRECT), 20);
  EXPECT_GT(One.Right, 130);
  TRect Narrow = Rect(0, 0, 40, 10);
  DrawRichText(A.DC, "<b>Averyveryverylongword</b> fits", &Narrow, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GT(Narrow.Right, 40);
  // What a screen reader reads.
  EXPECT_EQ(RichTextPlain("<p>One <b>two</b></p><ul><li>three</li></ul>"), "One two\nthree");
}

TEST_F(QtTest, CaptionsTextsAndItemsReachQtAsTheirCharacters) {
  RegisterStandardClasses();
  const std::string Text = "object F: TForm\n"
                           "  Left = 40\n"
                           "  Top = 40\n"
                           "  Width = 300\n"
                           "  Height = 200\n"
                           "  Caption = #1055#1088#1080#1074#1077#1090\n"
                           "  object B: TButton\n"
                           "    Left = 10\n"
                           "    Top = 10\n"
                           "    Width = 100\n"
                           "    Height = 25\n"
                           "    Caption = 'Caf'#233' '#8364\n"
                           "  end\n"
                           "  object E: TEdit\n"
                           "    Left = 10\n"
                           "    Top = 50\n"
                           "    Width = 100\n"
                           "    Height = 21\n"
                           "    Text = '\xE6\x97\xA5\xE6\x9C\xAC'\n"
                           "  end\n"
                           "  object L: TListBox\n"
                           "    Left = 10\n"
                           "    Top = 80\n"
                           "    Width = 100\n"
                           "    Height = 60\n"
                           "    Items.Strings = (\n"
                           "      #1040#1041\n"
                           "      #55357#56832)\n"
                           "  end\n"
                           "end\n";
  TMemoryStream S;
  S.WriteBuffer(Text.data(), static_cast<int32_t>(Text.size()));
  S.SetPosition(0);
  auto *F = new TForm(Application);
  Forms.push_back(F);
  ReadComponent(&S, F);
  F->Show();
  Pump();
  auto Shown = [](const QString &Title) {
    for (QWidget *W : QApplication::topLevelWidgets())
      if (W->isVisible() && W->windowTitle() == Title) return true;
    return false;
  };
  EXPECT_TRUE(Shown(QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82")));
  bool Button = false, Edit = false, Items = false;
  for (QWidget *W : QApplication::allWidgets()) {
    if (auto *B = qobject_cast<QPushButton *>(W))
      Button |= B->text() == QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC");
    if (auto *E = qobject_cast<QLineEdit *>(W))
      Edit |= E->text() == QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC");
    if (auto *L = qobject_cast<QListWidget *>(W))
      Items |= L->count() == 2 && L->item(0)->text() == QString::fromUtf8("\xD0\x90\xD0\x91") &&
               L->item(1)->text() == QString::fromUtf8("\xF0\x9F\x98\x80");
  }
  EXPECT_TRUE(Button);
  EXPECT_TRUE(Edit);
  EXPECT_TRUE(Items);
  // And back from the windows, in UTF-8.
  auto *E = static_cast<TEdit *>(F->FindComponent("E"));
  EXPECT_EQ(E->Text(), "\xE6\x97\xA5\xE6\x9C\xAC");
  auto *L = static_cast<TListBox *>(F->FindComponent("L"));
  EXPECT_EQ(L->Items()->Strings(1), "\xF0\x9F\x98\x80");
}

TEST_F(QtTest, APrefixUnderlinesTheWholeCharacterAfterIt) {
  TMemSurface S(200, 40);
  SelectObject(S.DC, Font("MS Sans Serif", -11));
  SetBkMode(S.DC, TRANSPARENT);
  // Characters of two bytes each: the mark goes under the second one, wherever its bytes are.
  TSize One, Two;
  GetTextExtentPoint(S.DC, "\xD0\xA4", -1, &One);
  GetTextExtentPoint(S.DC, "\xD0\xA4\xD0\xB0", -1, &Two);
  ASSERT_GT(Two.cx, One.cx);
  TRect R = Rect(0, 0, 200, 40);
  DrawText(S.DC, "\xD0\xA4&\xD0\xB0\xD0\xB9\xD0\xBB", -1, &R, DT_SINGLELINE);
  TEXTMETRIC TM;
  GetTextMetrics(S.DC, &TM);
  const int Y = TM.tmAscent + 1;
  int First = -1, Last = -1;
  for (int X = 0; X < 200; ++X)
    if (GetPixel(S.DC, X, Y) != 0xFFFFFF) {
      if (First < 0) First = X;
      Last = X;
    }
  EXPECT_EQ(First, One.cx);
  EXPECT_EQ(Last, Two.cx - 1);
}

TEST_F(QtTest, PatBltAndsTheStippleIntoTheDestination) {
  static const uint8_t Bits[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0,
                                   0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  TMemSurface S(24, 20);
  HBRUSH Back = CreateSolidBrush(0x3080C0);
  TRect All = Rect(0, 0, 24, 20);
  FillRect(S.DC, &All, Back);
  HBITMAP Pattern = CreateBitmap(8, 8, 1, 1, Bits);
  HBRUSH Stipple = CreatePatternBrush(Pattern);
  SetTextColor(S.DC, 0x000000);
  SetBkColor(S.DC, 0xFFFFFF);
  HGDIOBJ Old = SelectObject(S.DC, Stipple);
  EXPECT_TRUE(PatBlt(S.DC, 6, 6, 24, 20, PATAND));
  SelectObject(S.DC, Old);
  EXPECT_TRUE(DeleteObject(Stipple));
  EXPECT_TRUE(DeleteObject(Pattern));
  DeleteObject(Back);
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 24; ++X) {
      bool Dark = X >= 6 && Y >= 6 && (X + Y) % 2 == 1;
      EXPECT_EQ(GetPixel(S.DC, X, Y), Dark ? 0u : 0x3080C0u) << X << "," << Y;
    }
}

// A form whose window shows the screen beneath it where it paints nothing.
class TSnapshotForm : public TForm {
  KIV_CLASS(TSnapshotForm, TForm)
  explicit TSnapshotForm(TComponent *AOwner) : TForm(AOwner) {
    SetBorderStyle(TFormBorderStyle::bsNone);
  }
  void Dispatch(TMessage &M) override {
    if (M.Msg == WM_ERASEBKGND) {
      M.Result = 1;
      return;
    }
    TForm::Dispatch(M);
  }

protected:
  void CreateParams(TCreateParams &P) override {
    TForm::CreateParams(P);
    P.WindowClass.hbrBackground = GetStockObject(NULL_BRUSH);
    P.WindowClass.style |= CS_SAVEBITS;
  }
  void PaintWindow(HDC DC) override {
    TRect Box = Rect(0, 0, 20, 20);
    HBRUSH Red = CreateSolidBrush(0x0000FF);
    FillRect(DC, &Box, Red);
    DeleteObject(Red);
  }
};
TClass TSnapshotForm::StaticClass() {
  static const TClassInfo Info("TSnapshotForm", TForm::StaticClass(), nullptr);
  return &Info;
}

TEST_F(QtTest, SnapshotWindowKeepsTheScreenBeneathWhereNothingPaints) {
  TForm *Under = NewForm(0, 0, 300, 200);
  TProbe *P = NewProbe(Under, 0, 0, 300, 200);
  P->Fill = static_cast<TColor>(0x00FF00); // green
  Under->Show();
  ASSERT_NE(WindowOf(Under), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([] { return ScreenPixel(100, 80) == QColor(0, 255, 0); }, 5000));
  auto *S = new TSnapshotForm(Application);
  Forms.push_back(S);
  S->SetBounds(50, 40, 60, 50);
  S->Show();
  ASSERT_NE(WindowOf(S, false), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([] { return ScreenPixel(55, 45) == QColor(255, 0, 0); }, 5000));
  QImage Shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  EXPECT_EQ(QColor(Shot.pixel(55, 45)), QColor(255, 0, 0));  // what it paints
  EXPECT_EQ(QColor(Shot.pixel(100, 80)), QColor(0, 255, 0)); // the screen beneath
  EXPECT_EQ(QColor(Shot.pixel(75, 45)), QColor(0, 255, 0));
}

// The screen is painted only once every shown form has been exposed by the platform and has
// painted all it has to: not right after it is shown, changed or shown again, before the message
// loop has brought the platform's report and the paint (on X, some milliseconds later).
TEST_F(QtTest, TheScreenIsPaintedOnlyOnceEveryShownFormHasPainted) {
  auto Painted = [] { return QTest::qWaitFor([] { return ScreenPainted() != FALSE; }, 5000); };
  TForm *A = NewForm(10, 10), *B = NewForm(300, 10);
  TProbe *P = NewProbe(B, 0, 0, 50, 50);
  A->Show();
  ASSERT_NE(WindowOf(A), nullptr);
  EXPECT_TRUE(Painted());
  B->Show();
  EXPECT_FALSE(ScreenPainted()) << "just shown";
  EXPECT_TRUE(Painted());
  P->Fill = clRed;
  P->Invalidate();
  EXPECT_FALSE(ScreenPainted()) << "changed";
  EXPECT_TRUE(Painted());
  B->Hide();
  EXPECT_TRUE(Painted()) << "a hidden form is not on the screen";
  B->Show();
  EXPECT_FALSE(ScreenPainted()) << "shown again";
  EXPECT_TRUE(Painted());
}

// A snapshot window far taller than the screen, most of it above the screen's top: lines of
// text in a box, and a stipple band beside it over the screen beneath.
class TTallSnapshotForm : public TSnapshotForm {
  KIV_CLASS(TTallSnapshotForm, TSnapshotForm)
  explicit TTallSnapshotForm(TComponent *AOwner) : TSnapshotForm(AOwner) {}
  static constexpr int W = 120, H = 3000, BoxW = 100;
  static void Draw(HDC DC) {
    TRect Box = Rect(0, 0, BoxW, H);
    HBRUSH White = CreateSolidBrush(0xFFFFFF);
    FillRect(DC, &Box, White);
    DeleteObject(White);
    std::string Text;
    for (int I = 1; I <= 300; ++I) Text += "Line " + std::to_string(I) + "\r\n";
    SetBkMode(DC, TRANSPARENT);
    DrawText(DC, Text.c_str(), -1, &Box, DT_WORDBREAK);
    static const uint8_t Bits[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0,
                                     0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    HBITMAP Stipple = CreateBitmap(8, 8, 1, 1, Bits);
    HBRUSH Pattern = CreatePatternBrush(Stipple);
    HGDIOBJ Old = SelectObject(DC, Pattern);
    PatBlt(DC, BoxW, 0, W - BoxW, H, PATAND);
    SelectObject(DC, Old);
    DeleteObject(Pattern);
    DeleteObject(Stipple);
  }

protected:
  void PaintWindow(HDC DC) override { Draw(DC); }
};
TClass TTallSnapshotForm::StaticClass() {
  static const TClassInfo Info("TTallSnapshotForm", TSnapshotForm::StaticClass(), nullptr);
  return &Info;
}

// Drawn where it can be seen only, the window still shows on the screen what it shows when all
// of it is drawn: the lines of text down to the partly shown one at the screen's top, and the
// stipple over the screen beneath; its place and size stay as the program gave them.
TEST_F(QtTest, ASnapshotWindowLargerThanTheScreenShowsItsVisiblePartWhole) {
  const QRect Screen = QGuiApplication::primaryScreen()->geometry();
  TForm *Under = NewForm(0, 0, Screen.width(), Screen.height());
  TProbe *P = NewProbe(Under, 0, 0, Screen.width(), Screen.height());
  P->Fill = static_cast<TColor>(0x00FF00);
  Under->Show();
  ASSERT_NE(WindowOf(Under), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([] { return ScreenPixel(100, 80) == QColor(0, 255, 0); }, 5000));
  constexpr int W = TTallSnapshotForm::W, H = TTallSnapshotForm::H;
  const int Shown = 301; // rows on the screen; the top one cuts a line of text
  const int Left = 40, Top = Shown - H;
  auto *S = new TTallSnapshotForm(Application);
  Forms.push_back(S);
  S->SetBounds(Left, Top, W, H);
  S->Show();
  ASSERT_NE(WindowOf(S, false), nullptr);
  TRect Placed;
  GetWindowRect(S->Handle(), &Placed);
  EXPECT_EQ(Placed, Bounds(Left, Top, W, H));

  // All of it drawn over the screen beneath, as the window would be on a screen that tall.
  HDC Mem = CreateCompatibleDC(nullptr);
  HBITMAP Bitmap = CreateCompatibleBitmap(Mem, W, H);
  HGDIOBJ Old = SelectObject(Mem, Bitmap);
  TRect All = Rect(0, 0, W, H);
  HBRUSH Green = CreateSolidBrush(0x00FF00);
  FillRect(Mem, &All, Green);
  DeleteObject(Green);
  TTallSnapshotForm::Draw(Mem);
  const QImage Shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  int Wrong = 0;
  for (int Y = 0; Y < Shown; ++Y)
    for (int X = 0; X < W; ++X) {
      const COLORREF Want = GetPixel(Mem, X, Y - Top);
      const QRgb Got = Shot.pixel(Left + X, Y);
      const COLORREF GotRef = qRed(Got) | qGreen(Got) << 8 | qBlue(Got) << 16;
      if (GotRef != Want && ++Wrong <= 5)
        ADD_FAILURE() << "screen " << Left + X << "," << Y << ": " << std::hex << GotRef
                      << ", want " << Want;
    }
  EXPECT_EQ(Wrong, 0);
  SelectObject(Mem, Old);
  DeleteObject(Bitmap);
  DeleteDC(Mem);
}

TEST_F(QtTest, SetWindowPosTopmostKeepsPlaceAndSize) {
  TForm *F = NewForm(30, 40, 100, 80);
  F->Show();
  ASSERT_NE(WindowOf(F), nullptr);
  TRect Before;
  GetWindowRect(F->Handle(), &Before);
  EXPECT_TRUE(SetWindowPos(F->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  TRect After;
  GetWindowRect(F->Handle(), &After);
  EXPECT_EQ(Before, After);
  EXPECT_TRUE(GetWindowLong(F->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(IsWindowVisible(F->Handle()));
}

TEST_F(QtTest, ATopLevelWindowBelongsToTheWindowItIsGivenAndAChildKeepsItsParent) {
  TForm *A = NewForm(30, 40, 100, 80);
  TForm *B = NewForm(60, 70, 100, 80);
  const HWND AH = A->Handle(), BH = B->Handle();
  EXPECT_EQ(GetWindowLongPtr(BH, GWW_HWNDPARENT), 0);
  SetWindowLongPtr(BH, GWW_HWNDPARENT, reinterpret_cast<LONG_PTR>(AH));
  EXPECT_EQ(reinterpret_cast<HWND>(GetWindowLongPtr(BH, GWW_HWNDPARENT)), AH);
  // A child's parent is its container, not changed this way.
  const HWND CH = NewProbe(A, 5, 5, 20, 20)->Handle();
  EXPECT_EQ(SetWindowLongPtr(CH, GWW_HWNDPARENT, reinterpret_cast<LONG_PTR>(BH)), 0);
  EXPECT_EQ(GetParent(CH), AH);
  EXPECT_EQ(reinterpret_cast<HWND>(GetWindowLongPtr(CH, GWW_HWNDPARENT)), AH);
}

// A cursor file: 32 x 32, one bit per pixel, hot spot (7, 4).
std::string MakeCursorFile() {
  std::string F;
  auto U16 = [&](int V) { F += char(V & 255), F += char((V >> 8) & 255); };
  auto U32 = [&](uint32_t V) { U16(V & 0xFFFF), U16(V >> 16); };
  U16(0), U16(2), U16(1);
  F += char(32), F += char(32), F += char(2), F += char(0);
  U16(7), U16(4);
  const uint32_t Size = 40 + 8 + 128 + 128;
  U32(Size), U32(22);
  U32(40), U32(32), U32(64), U16(1), U16(1), U32(0), U32(256), U32(0), U32(0), U32(2), U32(0);
  U32(0x000000), U32(0xFFFFFF);
  F += std::string(128, '\x0F'); // XOR
  F += std::string(128, '\x3C'); // AND
  return F;
}

TEST_F(QtTest, ScreenCursorTableAndProgramWideCursor) {
  static const std::string Cur = MakeCursorFile();
  RegisterResource("CURSOR", "TESTCUR", Cur.data(), Cur.size());
  HCURSOR Q = LoadCursor(HInstance, "TESTCUR");
  ASSERT_NE(Q, nullptr);
  EXPECT_EQ(LoadCursor(HInstance, "NOSUCHCURSOR"), nullptr);
  Screen->SetCursors(31111, Q);
  Screen->SetCursor(31111);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), QPoint(7, 4));
  Screen->SetCursor(31111); // the same value: nothing changes
  Screen->SetCursor(crArrow);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
  Screen->SetCursor(12345); // no cursor at that index: the default one
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  Screen->SetCursor(crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(QtTest, LosingTheActivationToAnotherProgramKillsTheFocusAndTellsTheApplication) {
  TForm *F = NewForm(10, 10);
  TProbe *P = NewProbe(F, 0, 0, 50, 50);
  F->Show();
  ASSERT_NE(WindowOf(F), nullptr);
  P->SetFocus();
  P->Messages.clear();
  static int Deactivations = 0;
  Deactivations = 0;
  Application->OnDeactivate = TNotifyEvent(
      nullptr, [](TObject *, TObject *Sender) { Deactivations += Sender == Application; });
  // A window that is none of the program's stands for another program.
  QWidget Foreign;
  Foreign.setGeometry(400, 300, 50, 50);
  Foreign.show();
  Foreign.activateWindow();
  // On X the platform reports the loss about a tenth of a second after the focus moved.
  EXPECT_TRUE(QTest::qWaitFor([] { return Deactivations > 0; }, 5000));
  QTest::qWait(50);
  Pump();
  EXPECT_EQ(P->Messages, std::vector<UINT>{WM_KILLFOCUS});
  EXPECT_EQ(Deactivations, 1);
  EXPECT_EQ(GetFocus(), nullptr);
  Application->OnDeactivate = TNotifyEvent();
}

// A window manager may offer to minimise a modal form that asks for no minimise button, and
// then the forms it blocks take no input with no sign of why: a click on one of them, or its
// activation, brings the modal form back with the focus where it was. The focus that the window
// manager hands to a blocked form as it minimises the modal one brings nothing back.
TEST_F(QtTest, MinimisedModalFormComesBackWhenAFormItBlocksIsActivated) {
  TForm *Main = NewForm(10, 10);
  NewProbe(Main, 0, 0, 200, 150);
  Main->Show();
  QWindow *MainWin = WindowOf(Main);
  ASSERT_NE(MainWin, nullptr);
  TForm *Dialog = NewForm(300, 10);
  TProbe *P = NewProbe(Dialog, 0, 0, 50, 50);
  SetWindowModal(Dialog->Handle(), TRUE);
  Dialog->Show();
  QWindow *DialogWin = WindowOf(Dialog);
  ASSERT_NE(DialogWin, nullptr);
  P->SetFocus();
  ASSERT_FALSE(IsWindowEnabled(Main->Handle()));
  QWidget *DialogWidget = nullptr;
  for (QWidget *W : QApplication::topLevelWidgets())
    if (W->windowHandle() == DialogWin) DialogWidget = W;
  ASSERT_NE(DialogWidget, nullptr);
  auto Activate = [](QWindow *W) {
    QWindowSystemInterface::handleWindowActivated(W, Qt::ActiveWindowFocusReason);
    QWindowSystemInterface::flushWindowSystemEvents();
  };
  struct TCase {
    const char *What;
    std::function<void()> Back;
  } Cases[] = {
      {"the blocked form activated after another program had the focus",
       [&] {
         Activate(nullptr);
         EXPECT_TRUE(QTest::qWaitFor([] { return GetActiveWindow() == nullptr; }, 5000));
         Activate(MainWin);
       }},
  };
  // A click on the blocked form is seen in the X server's own events, which simulated input
  // does not make: the end-to-end test of the demonstration clicks it.
  for (const TCase &C : Cases) {
    DialogWidget->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return DialogWin->windowStates() & Qt::WindowMinimized; }, 5000))
        << C.What;
    // Where a window manager's focus falls; on X the window manager does it.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
      Activate(MainWin);
    else
      ASSERT_TRUE(QTest::qWaitFor([&] { return !DialogWin->isExposed(); }, 5000)) << C.What;
    QTest::qWait(100);
    Pump();
    EXPECT_TRUE(DialogWidget->isMinimized()) << C.What;
    EXPECT_EQ(GetActiveWindow(), Dialog->Handle()) << C.What;
    C.Back();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return !DialogWidget->isMinimized() && DialogWin->isExposed() &&
                 QGuiApplication::focusWindow() == DialogWin;
        },
        5000))
        << C.What;
    Pump();
    EXPECT_EQ(GetActiveWindow(), Dialog->Handle()) << C.What;
    EXPECT_EQ(GetFocus(), P->Handle()) << C.What;
    P->Messages.clear();
    ASSERT_TRUE(SimulateKey('A'));
    Pump();
    EXPECT_EQ(P->Messages, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR})) << C.What;
  }
  SetWindowModal(Dialog->Handle(), FALSE);
}

} // namespace
