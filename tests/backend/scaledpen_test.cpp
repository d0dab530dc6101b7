// A pen one pixel wide draws whole pixels of the program at every scale: on a device of 1.25,
// 1.5 or 2 screen pixels per pixel, a frame, a line and a dotted focus frame cover every screen
// pixel of the program's pixels they cover at scale 1, and none of their neighbours. The
// program's pixel A covers the screen's pixels from round(A * scale) to round((A + 1) * scale),
// halves rounded up, as a brush's fill does (the frame drawn by a brush shows it).
#include <kiv/backend/backend.h>
#include <kiv/winapi/windows.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <sstream>

using namespace kiv;

namespace {

constexpr int LogicalW = 32, LogicalH = 24; // whole screen pixels at each scale below
constexpr COLORREF Fill = 0xE8FFFF;         // the popup's light yellow, FFFFE8
const QRgb Paper = qRgb(0x30, 0x80, 0xC0);

// Draw on a DC over a picture of LogicalW x LogicalH program pixels at that scale.
QImage Drawn(qreal Scale, const std::function<void(HDC)> &Draw) {
  backend::EnsureApplication();
  QImage I(std::lround(LogicalW * Scale), std::lround(LogicalH * Scale), QImage::Format_RGB32);
  I.setDevicePixelRatio(Scale);
  I.fill(Paper);
  QPainter P(&I);
  HDC DC = backend::CreatePaintDC(nullptr, &P);
  HBRUSH Brush = CreateSolidBrush(Fill);
  HGDIOBJ OldBrush = SelectObject(DC, Brush);
  Draw(DC);
  SelectObject(DC, OldBrush);
  DeleteObject(Brush);
  backend::ReleasePaintDC(DC);
  P.end();
  I.setDevicePixelRatio(1);
  return I;
}

void WithPen(HDC DC, int Style, const std::function<void()> &Draw) {
  HPEN Pen = CreatePen(Style, 1, 0x000000);
  HGDIOBJ Old = SelectObject(DC, Pen);
  Draw();
  SelectObject(DC, Old);
  DeleteObject(Pen);
}

void Line(HDC DC, int X1, int Y1, int X2, int Y2) {
  MoveToEx(DC, X1, Y1, nullptr);
  LineTo(DC, X2, Y2);
}

struct TCase {
  const char *Name;
  std::function<void(HDC)> Draw;
  // What each program pixel shows at scale 1: 'k' the pen, 'f' the fill, '.' the paper; empty
  // where only the likeness of the scales is checked.
  std::function<char(int, int)> AtOne;
};

// The frame of a box Left..Right-1, Top..Bottom-1 filled with the brush.
std::function<char(int, int)> Box(int L, int T, int R, int B) {
  return [=](int X, int Y) {
    if (X < L || X >= R || Y < T || Y >= B) return '.';
    return X == L || X == R - 1 || Y == T || Y == B - 1 ? 'k' : 'f';
  };
}

const TCase Cases[] = {
    // The popup's box: the whole picture, its frame on the picture's outer pixels.
    {"the popup's box", [](HDC DC) { Rectangle(DC, 0, 0, LogicalW, LogicalH); },
     Box(0, 0, LogicalW, LogicalH)},
    // Odd edges, which fall between screen pixels at 1.5 and 1.25.
    {"a box at odd edges", [](HDC DC) { Rectangle(DC, 3, 5, 26, 20); }, Box(3, 5, 26, 20)},
    {"a box given right to left", [](HDC DC) { Rectangle(DC, 27, 2, 4, 9); }, Box(4, 2, 27, 9)},
    {"a box of two pixels, all frame", [](HDC DC) { Rectangle(DC, 7, 7, 9, 9); }, Box(7, 7, 9, 9)},
    // A bevel's lines, drawn both ways; the end point stays out.
    {"lines across and down",
     [](HDC DC) {
       Line(DC, 3, 17, 3, 4);   // up, 17..5
       Line(DC, 3, 4, 28, 4);   // right, 3..27
       Line(DC, 27, 5, 27, 18); // down, 5..17
       Line(DC, 27, 17, 4, 17); // left, 27..5
     },
     [](int X, int Y) {
       const bool K = (X == 3 && Y >= 5 && Y <= 17) || (Y == 4 && X >= 3 && X <= 27) ||
                      (X == 27 && Y >= 5 && Y <= 17) || (Y == 17 && X >= 5 && X <= 27);
       return K ? 'k' : '.';
     }},
    {"a frame drawn by a brush",
     [](HDC DC) {
       HBRUSH Black = CreateSolidBrush(0);
       const TRect R = Rect(5, 3, 24, 22);
       FrameRect(DC, &R, Black);
       DeleteObject(Black);
     },
     [](int X, int Y) {
       const bool In = X >= 5 && X < 24 && Y >= 3 && Y < 22;
       return In && (X == 5 || X == 23 || Y == 3 || Y == 21) ? 'k' : '.';
     }},
    // A button's focus frame: its dots as at scale 1, each a whole program pixel.
    {"a dotted focus frame",
     [](HDC DC) {
       SelectObject(DC, GetStockObject(NULL_BRUSH));
       WithPen(DC, PS_DOT, [DC] { Rectangle(DC, 4, 3, 25, 16); });
     },
     nullptr},
    {"a dotted line", [](HDC DC) { WithPen(DC, PS_DOT, [DC] { Line(DC, 2, 9, 29, 9); }); },
     nullptr},
};

QRgb Colour(char C) {
  return C == 'k' ? qRgb(0, 0, 0) : C == 'f' ? qRgb(0xFF, 0xFF, 0xE8) : Paper;
}

// The first few pixels of Got that differ from Want (in screen pixels), one line each.
std::string Differences(const QImage &Got, const std::function<QRgb(int, int)> &Want, int &Count) {
  std::ostringstream Out;
  Count = 0;
  for (int Y = 0; Y < Got.height(); ++Y)
    for (int X = 0; X < Got.width(); ++X)
      if (const QRgb G = Got.pixel(X, Y) & 0xFFFFFF, W = Want(X, Y) & 0xFFFFFF; G != W)
        if (++Count <= 6)
          Out << "  screen pixel " << X << "," << Y << ": " << std::hex << G << ", want " << W
              << std::dec << "\n";
  return Out.str();
}

TEST(ScaledPen, AtScaleOneEveryPixelIsTheClassicOne) {
  for (const TCase &C : Cases) {
    if (!C.AtOne) continue;
    const QImage Got = Drawn(1, C.Draw);
    int Wrong;
    const std::string D = Differences(
        Got, [&](int X, int Y) { return Colour(C.AtOne(X, Y)); }, Wrong);
    EXPECT_EQ(Wrong, 0) << C.Name << ":\n" << D;
  }
}

TEST(ScaledPen, EveryScaleCoversWholeProgramPixels) {
  for (const qreal Scale : {1.25, 1.5, 2.0})
    for (const TCase &C : Cases) {
      const QImage One = Drawn(1, C.Draw), Got = Drawn(Scale, C.Draw);
      auto Of = [Scale](int X) { return static_cast<int>(std::ceil((X + 0.5) / Scale)) - 1; };
      int Wrong;
      const std::string D = Differences(
          Got, [&](int X, int Y) { return One.pixel(Of(X), Of(Y)); }, Wrong);
      EXPECT_EQ(Wrong, 0) << C.Name << " at scale " << Scale << ", " << Wrong
                          << " screen pixels wrong:\n"
                          << D;
    }
}

} // namespace
