// The popup window: its layout and clamping, its painted pixels, its dismissal and the end of
// help it announces, and what it does when what it shows goes away.
#include "kivtest.h"
#include "popupfixture.h"

#include <memory>

using namespace popuptest;

namespace {

constexpr COLORREF Under = 0x3080C0; // what the screen shows beneath the popup
constexpr TColor Fill = 0x00E8FFFF;

// A memory surface of the popup's size, filled with the screen colour Under; the popup paints
// into it as into its window.
struct TSurface {
  explicit TSurface(TKivHelpPopup *P) : W(P->ClientWidth()), H(P->ClientHeight()) {
    HDC Win = GetDC(P->Handle());
    DC = CreateCompatibleDC(Win);
    ReleaseDC(P->Handle(), Win);
    Bitmap = CreateCompatibleBitmap(DC, W, H);
    Old = SelectObject(DC, Bitmap);
    HBRUSH B = CreateSolidBrush(Under);
    TRect All = Rect(0, 0, W, H);
    FillRect(DC, &All, B);
    DeleteObject(B);
  }
  ~TSurface() {
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
  void Paint(TKivHelpPopup *P) { P->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0); }
  COLORREF At(int X, int Y) const { return GetPixel(DC, X, Y); }
  int W, H;
  HDC DC;
  HBITMAP Bitmap;
  HGDIOBJ Old;
};

class PopupTest : public HelpTest {
protected:
  // The popup showing an entry of ContextId Ctx for Button1 of a shown form.
  TKivHelpPopup *ShowButtonHelp(int32_t Ctx, const char *Text = "Exit the program.",
                                const char *MoreText = nullptr) {
    Form = ShownForm();
    if (MoreText) Form->KivHelp1->SetMoreText(MoreText);
    Entry = AddHelp(Form->KivHelp1, "Button1", Text, Ctx);
    Form->KivHelp1->ControlHelp(Form->Button1);
    Pump();
    return HelpPopup;
  }
  // The popup shown for an empty entry, then laid out from injected measurements: text TW x TH,
  // the "more" text 40 x 16 when Ctx is not 0, the control's top left at (X, Y).
  TKivHelpPopup *InjectedLayout(int X, int Y, int TW = 200, int TH = 32, int32_t Ctx = 1) {
    Form = NewForm();
    Form->KivHelp1->SetColor(Fill);
    Form->KivHelp1->ActivateSettings();
    CurrentMoreText.clear(); // nothing drawn where the pixels are checked
    Entry = AddHelp(Form->KivHelp1, "Button1", "", Ctx);
    TKivHelpPopup *P = ThePopup();
    P->FEntry = Entry;
    P->FControlRect = Rect(X, Y, X + 50, Y + 20);
    P->FColor = Fill;
    P->Show();
    P->FBoxRect = Rect(0, 0, TW, TH);
    P->FHasMore = Ctx != 0;
    P->FMoreWidth = 40;
    P->FMoreHeight = 16;
    P->LayOut();
    return P;
  }
  // A press as the platform delivers it to the popup's window, in its client coordinates.
  void Press(TKivHelpPopup *P, int X, int Y, UINT Down = WM_LBUTTONDOWN) {
    const WPARAM Keys = Down == WM_LBUTTONDOWN   ? MK_LBUTTON
                        : Down == WM_RBUTTONDOWN ? MK_RBUTTON
                                                 : MK_MBUTTON;
    PostMessage(P->Handle(), Down, Keys, MAKELPARAM(X, Y));
    PostMessage(P->Handle(), Down + 1, 0, MAKELPARAM(X, Y));
    Pump();
  }
  THelpTestForm *Form = nullptr;
  TKivHelpData *Entry = nullptr;
};

TEST_F(PopupTest, WorkedExampleSizesPlacesAndPaintsExactly) {
  TKivHelpPopup *P = InjectedLayout(300, 100);
  EXPECT_EQ(P->FBoxRect, Rect(0, 0, 216, 42));
  EXPECT_EQ(P->PaintBox1->BoundsRect(), Rect(0, 0, 216, 61));
  EXPECT_EQ(P->BoundsRect(), Bounds(192, 108, 222, 67));
  TRect OnScreen;
  GetWindowRect(P->Handle(), &OnScreen);
  EXPECT_EQ(OnScreen, Bounds(192, 108, 222, 67));
  EXPECT_TRUE(GetWindowLong(P->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);

  TSurface S(P);
  S.Paint(P);
  EXPECT_EQ(P->FMoreRect, Rect(0, 0, 208, 56));
  EXPECT_EQ(P->Hotspot(), Rect(168, 40, 208, 56));
  int Wrong = 0;
  for (int Y = 0; Y < 67; ++Y)
    for (int X = 0; X < 222; ++X) {
      COLORREF Want = Under;
      if (X <= 215 && Y <= 57) // the frame over (0, 0)-(215, 57)
        Want = X == 0 || X == 215 || Y == 0 || Y == 57 ? 0 : static_cast<COLORREF>(Fill);
      else if (X >= 6 && Y >= 6) // the shadow: the 3 unpainted rows, the bands right and below
        Want = (X + Y) % 2 ? 0 : Under;
      // else untouched: the 6 x 6 square at the top right, the strip below the box left of 6
      if (S.At(X, Y) != Want && ++Wrong < 10)
        ADD_FAILURE() << "pixel " << X << "," << Y << ": " << std::hex << S.At(X, Y);
    }
  EXPECT_EQ(Wrong, 0);
}

TEST_F(PopupTest, WithoutMoreLineTheShadowBandBelowIsSixPixelsDeep) {
  TKivHelpPopup *P = InjectedLayout(300, 100, 200, 32, 0);
  EXPECT_EQ(P->PaintBox1->BoundsRect(), Rect(0, 0, 216, 42));
  EXPECT_EQ(P->BoundsRect(), Bounds(192, 108, 222, 48));
  TSurface S(P);
  S.Paint(P);
  EXPECT_EQ(S.At(215, 41), 0u); // the frame's corner
  EXPECT_EQ(S.At(216, 41), 0u); // shadow (216 + 41 odd)
  EXPECT_EQ(S.At(215, 42), 0u);
  EXPECT_EQ(S.At(216, 42), Under);
  EXPECT_EQ(S.At(221, 46), 0u);
  EXPECT_EQ(S.At(221, 47), Under);
  EXPECT_EQ(S.At(5, 47), Under); // the strip left of x = 6
  EXPECT_EQ(S.At(221, 5), Under);
}

// The shadow's AND can be left to transparency only with black and white: the window says so
// by its layered style, shown after shown, and keeps a picture of the screen otherwise.
TEST_F(PopupTest, MayLetTheScreenShowThroughOnlyWhileTheShadowIsBlackAndWhite) {
  const struct {
    TColor Font, Brush;
    bool SeeThrough;
  } Cases[] = {
      {clWindowText, clWhite, true},   {clRed, clWhite, false},       {clBlack, clWhite, true},
      {clWindowText, clYellow, false}, {clWindowText, clWhite, true},
  };
  TKivHelpPopup *P = ShowButtonHelp(1);
  for (const auto &C : Cases) {
    P->Hide();
    P->Font()->SetColor(C.Font);
    P->Canvas()->Brush()->SetColor(C.Brush);
    Form->KivHelp1->ControlHelp(Form->Button1);
    Pump();
    ASSERT_TRUE(P->Visible());
    EXPECT_EQ((GetWindowLong(P->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0, C.SeeThrough)
        << std::hex << C.Font << " on " << C.Brush;
  }
}

TEST_F(PopupTest, ClampsAtTheFourScreenEdgesAsTheLayoutSays) {
  const int SW = Screen->Width(), SH = Screen->Height();
  ASSERT_GT(SW, 400);
  ASSERT_GT(SH, 300);
  // Box 216 x 42, window 222 x 48 without a "more" line; Left = X - 108, Top = Y + 8.
  struct TCase {
    const char *What;
    int X, Y, TW;
    int Left, Top;
  } Cases[] = {
      {"in the open", 300, 100, 200, 192, 108},
      {"left edge: no margin", 50, 100, 200, 0, 108},
      {"past the right edge: 10 pixels left", SW - 50, 100, 200, SW - 232, 108},
      {"right edge within 10 pixels: stays", SW - 119, 100, 200, SW - 227, 108},
      {"right edge on the screen edge: stays", SW - 114, 100, 200, SW - 222, 108},
      {"past the bottom: 10 pixels above", 300, SH - 20, 200, 192, SH - 58},
      {"bottom within 10 pixels: stays", 300, SH - 60, 200, 192, SH - 52},
      {"above the top: stays negative", 300, -30, 200, 192, -22},
      {"wider than the screen: negative", 300, 100, SW, -32, 108},
  };
  for (const TCase &C : Cases) {
    TKivHelpPopup *P = InjectedLayout(C.X, C.Y, C.TW, 32, 0);
    EXPECT_EQ(P->Left(), C.Left) << C.What;
    EXPECT_EQ(P->Top(), C.Top) << C.What;
    P->Hide();
    delete Forms.back();
    Forms.pop_back();
  }
}

// On several monitors the one that holds the control's top left corner bounds the popup: its
// left, right and bottom edges in place of 0 and the screen's width and height. Run with two
// monitors (tests/support/twomonitors.json: the right one smaller and lower than the left,
// primary one); skipped on one.
TEST_F(PopupTest, KeepsToTheMonitorOfTheControlsTopLeftCorner) {
  const HMONITOR Right = MonitorFromPoint(Point(Screen->Width() + 10, 300), MONITOR_DEFAULTTONULL);
  if (!Right) GTEST_SKIP() << "one monitor";
  MONITORINFO Info;
  ASSERT_TRUE(GetMonitorInfo(Right, &Info));
  const TRect M = Info.rcMonitor;
  const int SW = Screen->Width(), SH = Screen->Height();
  ASSERT_EQ(M.Left, SW);
  ASSERT_NE(M.Bottom, SH);
  ASSERT_GT(M.Top, 0);
  // Box 216 x 42, window 222 x 48; Left = X - 108, Top = Y + 8.
  struct TCase {
    const char *What;
    int X, Y;
    int Left, Top;
  } Cases[] = {
      {"right monitor, in the open", M.Left + 300, M.Top + 100, M.Left + 192, M.Top + 108},
      {"its left edge, not the screen's", M.Left + 50, M.Top + 100, M.Left, M.Top + 108},
      {"its right edge", M.Right - 50, M.Top + 100, M.Right - 232, M.Top + 108},
      {"its bottom, not the screen's", M.Left + 300, M.Bottom - 20, M.Left + 192, M.Bottom - 58},
      {"straddling, corner on the left monitor: its right edge", SW - 20, 300, SW - 232, 308},
      {"straddling, corner on the right one: its left edge", M.Left + 5, M.Top + 10, M.Left,
       M.Top + 18},
      {"below the right monitor, on none: the nearest one's bottom", M.Left + 300, M.Bottom + 20,
       M.Left + 192, M.Bottom - 58},
      {"the left monitor's bottom", 300, SH - 20, 192, SH - 58},
  };
  for (const TCase &C : Cases) {
    TKivHelpPopup *P = InjectedLayout(C.X, C.Y, 200, 32, 0);
    EXPECT_EQ(P->Left(), C.Left) << C.What;
    EXPECT_EQ(P->Top(), C.Top) << C.What;
    P->Hide();
    delete Forms.back();
    Forms.pop_back();
  }
}

TEST_F(PopupTest, ShowMeasuresTheCopiedTextInTheCurrentFont) {
  TKivHelpPopup *P =
      ShowButtonHelp(1, "Exit the program and all of the windows it has opened since it started.");
  ASSERT_TRUE(P->Visible());
  // Measured the same way, independently.
  HDC DC = CreateCompatibleDC(nullptr);
  SelectObject(DC, FontHandle(Form->Font()));
  TRect R = Rect(0, 0, 200, 10);
  DrawText(DC, Entry->Text, -1, &R, DT_CALCRECT | DT_WORDBREAK);
  TSize More;
  GetTextExtentPoint(DC, CurrentMoreText.c_str(), -1, &More);
  DeleteDC(DC);
  ASSERT_GT(R.Bottom, 13); // wrapped
  EXPECT_EQ(P->FBoxRect, Rect(0, 0, R.Right + 16, R.Bottom + 10));
  EXPECT_EQ(P->FMoreWidth, More.cx);
  EXPECT_EQ(P->FMoreHeight, More.cy);
  EXPECT_EQ(P->PaintBox1->Height(), R.Bottom + 10 + 3 + More.cy);
  // The popup's own copy, released when it hides.
  ASSERT_NE(P->FText, nullptr);
  EXPECT_NE(P->FText, Entry->Text);
  EXPECT_STREQ(P->FText, Entry->Text);
  EXPECT_EQ(P->FEntry, Entry);
  ASSERT_TRUE(SimulateKey('A'));
  EXPECT_FALSE(P->Visible());
  EXPECT_EQ(P->FText, nullptr);
  // Nothing paints while hidden.
  TSurface S(P);
  S.Paint(P);
  for (int Y = 0; Y < S.H; Y += 3)
    for (int X = 0; X < S.W; X += 3) ASSERT_EQ(S.At(X, Y), Under) << X << "," << Y;
}

TEST_F(PopupTest, AStoredTextIsBytesInTheWesternCodePageMeasuredAndDrawnAsItsCharacters) {
  // "Café crème" as a help table stores it, one byte for each of its letters.
  const char *Utf8 = "Caf\xC3\xA9 cr\xC3\xA8me";
  TKivHelpPopup *P = ShowButtonHelp(0, "Caf\xE9 cr\xE8me");
  P->FColor = Fill;
  EXPECT_STREQ(P->FText, Entry->Text); // the popup's copy is the stored bytes
  HDC DC = CreateCompatibleDC(nullptr);
  HGDIOBJ OldFont = SelectObject(DC, FontHandle(CurrentFont));
  TSize Chars, Bytes;
  GetTextExtentPoint(DC, Utf8, -1, &Chars);
  GetTextExtentPoint(DC, Entry->Text, -1, &Bytes);
  ASSERT_NE(Chars.cx, Bytes.cx); // the bytes taken as the platform's text would measure otherwise
  EXPECT_EQ(P->FBoxRect, Rect(0, 0, Chars.cx + 16, Chars.cy + 10));

  // Drawn as those characters: the box's text is what the platform draws for them.
  TSurface S(P);
  S.Paint(P);
  TRect TR = Rect(8, 4, P->FBoxRect.Right - 8, P->FBoxRect.Bottom + 10);
  HBITMAP Bitmap = CreateCompatibleBitmap(DC, S.W, S.H);
  HGDIOBJ OldBitmap = SelectObject(DC, Bitmap);
  HBRUSH B = CreateSolidBrush(static_cast<COLORREF>(Fill));
  TRect All = Rect(0, 0, S.W, S.H);
  FillRect(DC, &All, B);
  DeleteObject(B);
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(CurrentFont->Color())));
  DrawText(DC, Utf8, -1, &TR, DT_WORDBREAK);
  int Ink = 0, Differ = 0;
  for (int Y = TR.Top; Y < P->FBoxRect.Bottom - 1; ++Y)
    for (int X = TR.Left; X < TR.Right; ++X) {
      Ink += GetPixel(DC, X, Y) != static_cast<COLORREF>(Fill);
      Differ += GetPixel(DC, X, Y) != S.At(X, Y);
    }
  SelectObject(DC, OldBitmap);
  DeleteObject(Bitmap);
  SelectObject(DC, OldFont);
  DeleteDC(DC);
  EXPECT_GT(Ink, 20);
  EXPECT_EQ(Differ, 0);
}

// The table's code page decides what its bytes are: the popup, its accessible name and the
// control's description show the same characters, and bytes that the code page has no character
// for show as U+FFFD instead of failing.
TEST_F(PopupTest, ShowsTheTextInItsTablesCodePage) {
  const struct {
    const char *CodePage, *Stored, *Shown;
  } Cases[] = {
      {"", "Caf\xE9", "Caf\xC3\xA9"},
      {"cp1251", "\xCC\xE0\xF1\xF1\xE8\xE2", "\xD0\x9C\xD0\xB0\xD1\x81\xD1\x81\xD0\xB8\xD0\xB2"},
      {"1251", "\xE9", "\xD0\xB9"},
      {"cp1251",
       "a\x98"
       "b",
       "a\xEF\xBF\xBD"
       "b"},                                                 // unassigned
      {"cp932", "\x83\x7D\x83", "\xE3\x83\x9E\xEF\xBF\xBD"}, // a lead byte cut off
      {"cp932", "\x83 x", "\xEF\xBF\xBD x"},                 // a bad pair
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(std::string(C.CodePage) + " " + C.Shown);
    Form = ShownForm();
    Form->KivHelp1->SetCodePage(C.CodePage);
    AddHelp(Form->KivHelp1, "Button1", C.Stored);
    Form->KivHelp1->ControlHelp(Form->Button1);
    Pump();
    TKivHelpPopup *P = HelpPopup;
    ASSERT_TRUE(P->Visible());
    EXPECT_STREQ(P->FText, C.Stored);
    EXPECT_EQ(P->FShownText, C.Shown);
    ACCINFO Info;
    P->AccessibleInfo(Info);
    EXPECT_EQ(Info.Name, C.Shown);
    EXPECT_EQ(HelpDescription(Form->Button1), C.Shown);
    P->Hide();
  }
  // A name that names no code page leaves the one before.
  Form->KivHelp1->SetCodePage("cp1251");
  EXPECT_EQ(kivtest::ErrorOf<EConvertError>([&] { Form->KivHelp1->SetCodePage("cp9999"); }),
            "Unknown code page 'cp9999'");
  EXPECT_EQ(Form->KivHelp1->CodePage(), "cp1251");
  EXPECT_EQ(Form->KivHelp1->HelpText()->CodePage().Name(), "cp1251");
}

TEST_F(PopupTest, WrapWidthEdgeCases) {
  Form = ShownForm();
  const char *Long = "Supercalifragilisticexpialidocious";
  AddHelp(Form->KivHelp1, "Button1", Long);
  HDC DC = CreateCompatibleDC(nullptr);
  SelectObject(DC, FontHandle(Form->Font()));
  TSize Word;
  GetTextExtentPoint(DC, Long, -1, &Word);
  const char *Sentence = "A sentence much wider than any screen could ever be when it goes on "
                         "and on and on and on and on and on and on and on and on and on and on";
  AddHelp(Form->KivHelp1, "Label1", Sentence);
  TSize Line;
  GetTextExtentPoint(DC, Sentence, -1, &Line);
  DeleteDC(DC);
  // A word wider than the wrap width widens the box to that word.
  Form->KivHelp1->SetMaxWidth(20);
  Form->KivHelp1->ControlHelp(Form->Button1);
  EXPECT_EQ(HelpPopup->FBoxRect.Right, Word.cx + 16);
  HelpPopup->Hide();
  // The widest wrap width keeps a long sentence on one line.
  Form->KivHelp1->SetMaxWidth(65535);
  Form->KivHelp1->ControlHelp(Form->Label1);
  EXPECT_EQ(HelpPopup->FBoxRect, Rect(0, 0, Line.cx + 16, Line.cy + 10));
}

TEST_F(PopupTest, PaintsTextAndBoldMoreLineInsideTheirRectangles) {
  TKivHelpPopup *P = ShowButtonHelp(1, "Exit the program and all of its windows.", "More...");
  P->FColor = Fill;
  TSurface S(P);
  S.Paint(P);
  const TRect H = P->Hotspot();
  const int BW = P->FBoxRect.Right, BH = P->FBoxRect.Bottom;
  int TextInk = 0, MoreInk = 0, Stray = 0;
  for (int Y = 1; Y < BH + P->FMoreHeight - 1; ++Y)
    for (int X = 1; X < BW - 1; ++X) {
      if (S.At(X, Y) == static_cast<COLORREF>(Fill)) continue;
      if (X >= 8 && Y >= 4 && Y < BH - 6 && X < BW - 8)
        ++TextInk;
      else if (Y >= BH - 2 && Y < BH + P->FMoreHeight - 2 && X < BW - 8)
        ++MoreInk;
      else
        ++Stray;
    }
  EXPECT_GT(TextInk, 0);
  EXPECT_GT(MoreInk, 0);
  EXPECT_EQ(Stray, 0);
  // The more line is drawn bold: wider than its measured cell, reaching left of the hotspot.
  int Leftmost = BW;
  for (int Y = H.Top; Y < H.Bottom; ++Y)
    for (int X = 1; X < BW - 8; ++X)
      if (S.At(X, Y) != static_cast<COLORREF>(Fill)) Leftmost = std::min(Leftmost, X);
  EXPECT_LT(Leftmost, H.Left);
  // A repaint starts from the settings' font again: the toggle does not accumulate.
  S.Paint(P);
  EXPECT_FALSE(CurrentFont->Style().Contains(TFontStyle::fsBold));
}

TEST_F(PopupTest, AMoreLineWiderThanTheBoxIsCutAtItsLeftEdge) {
  TKivHelpPopup *P = ShowButtonHelp(1, "Exit");
  ASSERT_LT(P->Hotspot().Left, 0); // the hotspot reaches left beyond the box
  EXPECT_EQ(P->FBoxRect.Right, P->PaintBox1->Width());
  TSurface S(P);
  S.Paint(P);
  // Drawn without a background, the line leaves the frame's left edge alone.
  for (int Y = 0; Y < P->FBoxRect.Bottom + P->FMoreHeight; ++Y) ASSERT_EQ(S.At(0, Y), 0u) << Y;
}

// Keys and presses on the popup: which ask for help, which hide it.
TEST_F(PopupTest, DismissalTable) {
  enum TAct { KeyF1, KeyA, KeyShift, KeyCtrl, LeftHotspot, LeftBox, LeftMargin, Right, Middle };
  struct TCase {
    const char *What;
    int32_t Ctx;
    TAct Act;
    bool Help, Hides;
  } Cases[] = {
      {"F1 without a more line", 0, KeyF1, false, true},
      {"F1 with a more line", 4, KeyF1, true, true},
      {"any other key", 4, KeyA, false, true},
      {"Shift alone", 4, KeyShift, false, true},
      {"Ctrl alone", 4, KeyCtrl, false, true},
      {"left press in the hotspot", 4, LeftHotspot, true, true},
      {"left press in the box", 4, LeftBox, false, true},
      {"left press on the margin", 4, LeftMargin, false, true},
      {"left press without a more line", 0, LeftHotspot, false, true},
      {"right press", 4, Right, false, false},
      {"middle press", 4, Middle, false, false},
  };
  for (const TCase &C : Cases) {
    Log().clear();
    TKivHelpPopup *P = ShowButtonHelp(C.Ctx);
    ASSERT_TRUE(P->Visible()) << C.What;
    ASSERT_EQ(GetFocus(), P->Handle()) << C.What;
    const TRect H = Rect(P->FBoxRect.Right - 8 - P->FMoreWidth, P->FBoxRect.Bottom - 2,
                         P->FBoxRect.Right - 8, P->FBoxRect.Bottom + P->FMoreHeight - 2);
    if (C.Ctx) {
      ASSERT_EQ(P->Hotspot(), H) << C.What << ": painted";
    }
    switch (C.Act) {
    case KeyF1: ASSERT_TRUE(SimulateKey(VK_F1)); break;
    case KeyA: ASSERT_TRUE(SimulateKey('A')); break;
    case KeyShift: ASSERT_TRUE(SimulateKey(VK_SHIFT)); break;
    case KeyCtrl: ASSERT_TRUE(SimulateKey(VK_CONTROL)); break;
    case LeftHotspot: Press(P, H.Right - 2, H.Bottom - 2); break;
    case LeftBox: Press(P, 10, 10); break;
    case LeftMargin: Press(P, P->Width() - 2, 2); break;
    case Right: Press(P, H.Right - 2, H.Bottom - 2, WM_RBUTTONDOWN); break;
    case Middle: Press(P, 10, 10, WM_MBUTTONDOWN); break;
    }
    Pump();
    std::vector<std::string> Want;
    if (C.Help) Want.push_back("help 1 " + std::to_string(C.Ctx));
    if (C.Hides) Want.push_back("done TKivHelpPopup");
    EXPECT_EQ(Log(), Want) << C.What;
    EXPECT_EQ(P->Visible(), !C.Hides) << C.What;
    if (C.Hides) {
      EXPECT_EQ(Senders().back(), P) << C.What;
    }
    if (P->Visible()) P->Hide();
    delete Forms.back();
    Forms.pop_back();
  }
}

// Every key hides the popup, also those the classic keyboard has under other names (X's Super
// and AltGr, reported by Qt as Meta and AltGr) or none for (a key Qt cannot name), and none of
// them asks for help.
TEST_F(PopupTest, EveryKeyHidesIt) {
  const struct {
    const char *What;
    WORD Key;
  } Cases[] = {
      {"the left logo key", VK_LWIN},
      {"the right logo key", VK_RWIN},
      {"the menu key", VK_APPS},
      {"AltGr", VK_RMENU},
      {"Alt", VK_MENU},
      {"a multimedia key", VK_VOLUME_MUTE},
      {"a key Qt has no name for", VK_NONAME},
  };
  for (const auto &C : Cases) {
    Log().clear();
    TKivHelpPopup *P = ShowButtonHelp(4);
    ASSERT_TRUE(P->Visible()) << C.What;
    ASSERT_EQ(GetFocus(), P->Handle()) << C.What;
    ASSERT_TRUE(SimulateKey(C.Key)) << C.What;
    Pump();
    EXPECT_FALSE(P->Visible()) << C.What;
    EXPECT_EQ(Log(), std::vector<std::string>{"done TKivHelpPopup"}) << C.What;
    if (P->Visible()) P->Hide();
    delete Forms.back();
    Forms.pop_back();
  }
}

// A form that asks for help on F1, as the demonstration's forms do, and records other keys.
class TF1Form : public TObject {
public:
  explicit TF1Form(THelpTestForm *F) : Form(F) {
    F->SetKeyPreview(true);
    F->OnKeyDown = TKeyEvent::Bind<&TF1Form::KeyDown>(this);
  }
  void KeyDown(TObject *, WORD &Key, TShiftState) {
    if (Key == VK_F1)
      Form->KivHelp1->FocusHelp();
    else
      Log().push_back("key " + std::to_string(Key));
  }
  THelpTestForm *Form;
};

// Keys typed right behind the one that hides the popup, read together with it, go to the focused
// control of the form, as if typed a moment later.
TEST_F(PopupTest, KeysTypedBehindTheDismissingKeyGoToTheFocusedControl) {
  struct TCase {
    const char *What;
    WORD Second;
    std::vector<std::string> Want;
    bool ShownAgain;
  } Cases[] = {
      {"F1 asks for help again, not for the hidden popup's topic",
       VK_F1,
       {"done TKivHelpPopup"},
       true},
      {"a letter reaches the form", 'A', {"done TKivHelpPopup", "key 65"}, false},
  };
  for (const TCase &C : Cases) {
    Form = ShownForm();
    TF1Form Keys(Form);
    Entry = AddHelp(Form->KivHelp1, "Button1", "Exit the program.", 1);
    Form->Button1->SetFocus();
    Form->KivHelp1->FocusHelp();
    Pump();
    ASSERT_TRUE(HelpPopup->Visible()) << C.What;
    ASSERT_EQ(GetFocus(), HelpPopup->Handle()) << C.What;
    Log().clear();
    const WORD Typed[] = {VK_ESCAPE, C.Second};
    ASSERT_TRUE(SimulateTypeAhead(Typed, 2));
    Pump();
    EXPECT_EQ(Log(), C.Want) << C.What;
    EXPECT_EQ(HelpPopup->Visible(), C.ShownAgain) << C.What;
    if (HelpPopup->Visible()) HelpPopup->Hide();
    delete Forms.back();
    Forms.pop_back();
  }
}

TEST_F(PopupTest, FocusToAnotherFormFiresOnHelpDoneThenTheSavedApplicationHandler) {
  Application->OnDeactivate = Recorder.App();
  TKivHelpPopup *P = ShowButtonHelp(1);
  EXPECT_EQ(Application->OnDeactivate, TNotifyEvent::Bind<&TKivHelpPopup::AppDeactivate>(P));
  THelpTestForm *Other = NewForm(500, 300);
  Other->Show();
  Pump();
  EXPECT_FALSE(P->Visible());
  EXPECT_EQ(Log(), (std::vector<std::string>{"done TKivHelpPopup", "app TKivHelpPopup"}));
  EXPECT_EQ(Senders(), (std::vector<TObject *>{P, P}));
  EXPECT_EQ(Application->OnDeactivate, Recorder.App());
}

// The popup holds the pointer by a grab: a press outside it moves the activation as it would
// without the grab. On a form of the program (the one beneath too), that form takes the
// activation and the press; elsewhere the form the platform kept active takes it back. Either
// way the popup's deactivation ends it, and the program's handler is called once after it.
struct TPressLog : TObject {
  void Down(TObject *Sender, TMouseButton, TShiftState, int, int) {
    Log().push_back("press " + static_cast<TComponent *>(Sender)->Name());
  }
};
TEST_F(PopupTest, APressOutsideItMovesTheActivationAsTheClickWould) {
  struct TCase {
    const char *What;
    bool OnRadio; // else far from every window
    int Button;
    std::vector<std::string> Want;
  } Cases[] = {
      {"a left press on a control of the form beneath",
       true,
       VK_LBUTTON,
       {"done TKivHelpPopup", "app TKivHelpPopup", "press RadioButton1"}},
      {"a right press there",
       true,
       VK_RBUTTON,
       {"done TKivHelpPopup", "app TKivHelpPopup", "press RadioButton1"}},
      {"a press on no window of the program",
       false,
       VK_LBUTTON,
       {"done TKivHelpPopup", "app TKivHelpPopup"}},
  };
  TPressLog Presses;
  for (const TCase &C : Cases) {
    Application->OnDeactivate = Recorder.App();
    TKivHelpPopup *P = ShowButtonHelp(1);
    ASSERT_TRUE(P->Visible()) << C.What;
    Form->RadioButton1->OnMouseDown = TMouseEvent::Bind<&TPressLog::Down>(&Presses);
    Log().clear();
    const TPoint At = C.OnRadio ? Form->RadioButton1->ClientToScreen(Point(5, 5)) : Point(900, 700);
    SimulateClick(At.X, At.Y, C.Button);
    Pump();
    EXPECT_FALSE(P->Visible()) << C.What;
    EXPECT_EQ(Log(), C.Want) << C.What;
    EXPECT_EQ(Screen->ActiveForm(), Form) << C.What;
    EXPECT_EQ(GetCapture(), nullptr) << C.What;
    delete Forms.back();
    Forms.pop_back();
  }
}

TEST_F(PopupTest, ApplicationDeactivatedFiresOnHelpDoneOnly) {
  Application->OnDeactivate = Recorder.App();
  TKivHelpPopup *P = ShowButtonHelp(1);
  SendMessage(Application->Handle(), WM_ACTIVATEAPP, FALSE, 0);
  Pump();
  EXPECT_FALSE(P->Visible());
  EXPECT_EQ(Log(), std::vector<std::string>{"done TKivHelpPopup"});
  EXPECT_EQ(Application->OnDeactivate, Recorder.App());
  // Hidden by a key, the saved handler is not called either.
  Log().clear();
  ShowButtonHelp(1);
  ASSERT_TRUE(SimulateKey(VK_ESCAPE));
  EXPECT_EQ(Log(), std::vector<std::string>{"done TKivHelpPopup"});
}

TEST_F(PopupTest, AHandlerInstalledWhileShownIsReplacedByTheSavedOne) {
  Application->OnDeactivate = Recorder.App();
  TKivHelpPopup *P = ShowButtonHelp(1);
  TRecorder Other;
  Application->OnDeactivate = Other.App();
  ASSERT_TRUE(SimulateKey('A'));
  EXPECT_FALSE(P->Visible());
  EXPECT_EQ(Application->OnDeactivate, Recorder.App());
}

TEST_F(PopupTest, ShowWhileShownKeepsTheLayoutAndUsesTheNewColourAndContext) {
  TKivHelpPopup *P = ShowButtonHelp(1, "First");
  const TRect Bounds0 = P->BoundsRect(), Box0 = P->FBoxRect;
  const char *Text0 = P->FText;
  TKivHelpData *Second = AddHelp(Form->KivHelp1, "Label1", "A second, much longer entry", 9);
  Form->KivHelp1->SetColor(clAqua);
  Form->KivHelp1->ControlHelp(Form->Label1);
  EXPECT_EQ(P->FEntry, Second);
  EXPECT_EQ(P->FColor, clAqua);
  EXPECT_EQ(P->BoundsRect(), Bounds0);
  EXPECT_EQ(P->FBoxRect, Box0);
  EXPECT_EQ(P->FText, Text0);
  EXPECT_STREQ(P->FText, "First");
  TSurface S(P);
  S.Paint(P);
  EXPECT_EQ(S.At(3, 3), static_cast<COLORREF>(clAqua));
  ASSERT_TRUE(SimulateKey(VK_F1));
  EXPECT_EQ(Log(), (std::vector<std::string>{"help 1 9", "done TKivHelpPopup"}));
}

TEST_F(PopupTest, ShownOverAModalDialogTakesKeys) {
  THelpTestForm *Main = ShownForm();
  THelpTestForm *Dialog = NewForm(200, 150);
  AddHelp(Dialog->KivHelp1, "Button1", "In the dialog", 3);
  static THelpTestForm *Current = nullptr;
  static bool WasShown = false;
  Current = Dialog;
  WasShown = false;
  // Should anything go wrong, the dialog still ends.
  PostCallAfter(
      3000, [](void *) { Current->SetModalResult(mrAbort); }, nullptr);
  PostCall(
      [](void *) {
        Current->KivHelp1->ControlHelp(Current->Button1);
        Pump();
        WasShown = HelpPopup->Visible() && GetFocus() == HelpPopup->Handle();
        ASSERT_TRUE(SimulateKey(VK_F1));
        Current->SetModalResult(mrOk);
      },
      nullptr);
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  EXPECT_TRUE(WasShown);
  EXPECT_FALSE(HelpPopup->Visible());
  EXPECT_EQ(Log(), (std::vector<std::string>{"help 1 3", "done TKivHelpPopup"}));
  (void)Main;
}

// What the popup shows or draws with going away while it is up.
TEST_F(PopupTest, AnEntryDestroyedWhileShownHidesThePopupFirst) {
  TKivHelpPopup *P = ShowButtonHelp(1);
  Form->KivHelp1->HelpText()->Clear();
  EXPECT_FALSE(P->Visible());
  EXPECT_EQ(P->FEntry, nullptr);
  EXPECT_EQ(Log(), std::vector<std::string>{"done TKivHelpPopup"});
}

TEST_F(PopupTest, AComponentDestroyedWhileItsSettingsAreCurrentHidesThePopupSilently) {
  TKivHelpPopup *P = ShowButtonHelp(1);
  // A second component on the form supplies the table; the first one's settings are current.
  auto *Second = new TKivHelp(Form);
  AddHelp(Second, "Button1", "From the second table", 2);
  Form->KivHelp1->ControlHelp(Form->Button1);
  delete Form->KivHelp1;
  Form->KivHelp1 = nullptr;
  EXPECT_FALSE(P->Visible());
  EXPECT_TRUE(Log().empty()); // its OnHelpDone is gone with it
  EXPECT_FALSE(CurrentOnHelpDone);
  EXPECT_EQ(CurrentFont, nullptr);
  // The next start of help brings settings again.
  Second->ControlHelp(Form->Button1);
  EXPECT_TRUE(P->Visible());
  EXPECT_EQ(CurrentFont, Form->Font());
}

TEST_F(PopupTest, AFormDestroyedWhileItsPopupIsUpLeavesNothingBehind) {
  TKivHelpPopup *P = ShowButtonHelp(1);
  delete Form;
  Forms.pop_back();
  EXPECT_FALSE(P->Visible());
  EXPECT_EQ(CurrentFont, nullptr);
  EXPECT_EQ(P->FEntry, nullptr);
  Pump();
}

TEST_F(PopupTest, WithoutSettingsThePopupDrawsWithItsOwnFont) {
  TKivHelpPopup *P = ThePopup();
  Form = NewForm();
  Entry = AddHelp(Form->KivHelp1, "Button1", "Text", 1);
  CurrentFont = nullptr;
  P->FEntry = Entry;
  P->FControlRect = Rect(10, 10, 20, 20);
  P->Show();
  EXPECT_TRUE(P->Visible());
  TSurface S(P);
  S.Paint(P);
  EXPECT_EQ(S.At(0, 0), 0u);
}

TEST_F(PopupTest, FreedWhileShownGivesTheApplicationItsHandlerBack) {
  Application->OnDeactivate = Recorder.App();
  TKivHelpPopup *P = ShowButtonHelp(1);
  delete P;
  EXPECT_EQ(HelpPopup, nullptr);
  EXPECT_FALSE(PopupCreated);
  EXPECT_EQ(Application->OnDeactivate, Recorder.App());
  // The next request makes a new one.
  Form->KivHelp1->ControlHelp(Form->Button1);
  ASSERT_NE(HelpPopup, nullptr);
  EXPECT_TRUE(HelpPopup->Visible());
}

} // namespace
