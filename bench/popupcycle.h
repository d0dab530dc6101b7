// The cycle that the popup benchmarks share: a show and a hide, timed against Qt's QWhatsThis
// with the same text, font and anchor, alternating which goes first, and the figures made of
// them. On X a cycle is timed to the pixels on the server's screen. Each program sets Pump to
// one turn of its event loop.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "benchutil.h"
#include "qtside.h"

namespace bench {

inline void (*Pump)() = nullptr;

template <class F> void PumpUntil(F Done, const char *What) {
  const double Limit = NowUs() + 5e6;
  while (!Done()) {
    if (NowUs() > Limit) {
      std::fprintf(stderr, "bench: %s did not happen\n", What);
      std::exit(1);
    }
    Pump();
  }
}

inline void Turns(int N) {
  for (int I = 0; I < N; ++I) Pump();
}

// What the window manager and the program do late (focus and activation moves, deferred
// deletions) is done before the next cycle starts.
inline void Settle(double Ms) {
  const double Until = NowUs() + Ms * 1000;
  while (NowUs() < Until) Pump();
}

struct TTimes {
  std::vector<double> Show, Hide;
};

// Warm-up cycles first, then CYCLES of each side, alternating which goes first so that any drift
// of the machine stays out of the ratio.
template <class O, class Q>
void Alternate(int Warmup, int Cycles, O Ours, Q Qt, TTimes &OT, TTimes &QT) {
  TTimes Discard;
  for (int I = 0; I < Warmup; ++I) Ours(Discard), Qt(Discard);
  for (int I = 0; I < Cycles; ++I) {
    if (I % 2)
      Ours(OT), Qt(QT);
    else
      Qt(QT), Ours(OT);
  }
}

// PREFIXpopup[_NAME]_show_us, ..._hide_us, PREFIXqwhatsthis[_NAME]_show_us, ..._hide_us, the
// ratios of their medians and PREFIXpopup[_NAME]_vs_qwhatsthis, that of the whole cycles.
inline void ReportPopup(const std::string &Prefix, const std::string &Name, const TTimes &O,
                        const TTimes &Q) {
  auto Fig = [&](const char *Who, const char *Part) {
    return Prefix + Who + (Name.empty() ? "" : "_") + Name + "_" + Part;
  };
  const double OS = Median(O.Show), OH = Median(O.Hide);
  const double QS = Median(Q.Show), QH = Median(Q.Hide);
  std::vector<double> OC, QC;
  for (size_t I = 0; I < O.Show.size(); ++I) OC.push_back(O.Show[I] + O.Hide[I]);
  for (size_t I = 0; I < Q.Show.size(); ++I) QC.push_back(Q.Show[I] + Q.Hide[I]);
  Figure(Fig("popup", "show_us").c_str(), OS, "%.1f");
  Figure(Fig("popup", "hide_us").c_str(), OH, "%.1f");
  Figure(Fig("qwhatsthis", "show_us").c_str(), QS, "%.1f");
  Figure(Fig("qwhatsthis", "hide_us").c_str(), QH, "%.1f");
  Figure(Fig("popup", "show_vs_qwhatsthis").c_str(), OS / QS);
  Figure(Fig("popup", "hide_vs_qwhatsthis").c_str(), OH / QH);
  Figure(Fig("popup", "vs_qwhatsthis").c_str(), Median(OC) / Median(QC));
}

// A pixel inside a popup on the X server's screen, with its colour while the popup is up and
// while it is not.
struct TSpot {
  int X = 0, Y = 0;
  unsigned Shown = 0, Beneath = 0;
};

// The time from Do's start until the spot shows a colour on the server's screen, while the
// program runs on. The clock starts once the watch is reading the screen: its start-up is
// neither side's.
inline double UntilShown(const TSpot &Spot, unsigned Colour, const std::function<void()> &Do,
                         const char *What) {
  qtside::TPixelWatch Watch(Spot.X, Spot.Y, Colour);
  const double Start = NowUs();
  Do();
  double At = 0;
  PumpUntil([&] { return Watch.Seen(At); }, What);
  return At - Start;
}

// One cycle on X: from the show's start to the popup's pixels at the spot, and from the key's
// start to the screen beneath put back there.
template <class Show, class Hide> void OnceOnX(Show S, Hide H, const TSpot &Spot, TTimes &T) {
  T.Show.push_back(UntilShown(Spot, Spot.Shown, S, "the popup's pixels on the screen"));
  // The user's key comes once the popup has the keys (the window manager gives it the focus
  // after the showing): the wait is neither's.
  PumpUntil([&] { return qtside::KeysGoToWindowAt(Spot.X, Spot.Y); }, "the popup's focus");
  T.Hide.push_back(UntilShown(Spot, Spot.Beneath, H, "the screen put back"));
  Settle(20);
}

// The first showing tells where the popup is (Where: X, Y, W, H) and what its pixel there looks
// like: a point inside, 4 pixels in from the top left corner of its part on the screen or further
// in, where the popup differs from the screen beneath.
template <class Show, class Hide, class Rect>
TSpot FindSpot(Show S, Hide H, Rect Where, const char *Who) {
  TSpot Spot;
  S();
  Settle(200);
  int X, Y, W, Hh;
  Where(X, Y, W, Hh);
  H();
  Settle(200);
  for (int D = 4; D < std::min(W, Hh) / 2; ++D) {
    Spot.X = X + D, Spot.Y = std::max(Y, 0) + D;
    Spot.Beneath = qtside::ScreenPixel(Spot.X, Spot.Y);
    S();
    Settle(200);
    Spot.Shown = qtside::ScreenPixel(Spot.X, Spot.Y);
    H();
    Settle(200);
    if (Spot.Shown != Spot.Beneath) return Spot;
  }
  std::fprintf(stderr, "bench: %s looks like the screen beneath it\n", Who);
  std::exit(1);
}

} // namespace bench
