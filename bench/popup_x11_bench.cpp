// Popup latency on a real X server, where users see it: from FocusHelp on the main form's bExit
// to the popup's pixels on the server's screen, and from the key that hides it to the screen
// beneath put back; side by side, cycle by cycle, with Qt's QWhatsThis::showText for the same
// text and font at the same place. A thread of the benchmark's own reads one pixel of the
// server's screen inside each popup, again and again over a connection of its own, until it
// shows the popup's colour there, and after the hide until it shows what was beneath. Then the show
// of a 65 000-character text. scripts/bench starts the server (Xvfb with openbox, once with
// xcompmgr too).
//
//   bench_popup_x11 [CYCLES] [NAME]   (default 200, "x11": figures popup_NAME_show_us, ...)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "benchutil.h"
#include "demostart.h"
#include "kivhdem1.h"
#include "kivhdem2.h"
#include "kivhdem3.h"
#include "qtside.h"
#include <kiv/help/kivhelpp.h>
#include <kiv/ui/forms.h>
#include <kiv/winapi/winsim.h>

using namespace kiv;

namespace {
bool Painted = false;

struct TPaintProbe : TObject {
  void Paint(TObject *Sender) {
    HelpPopup->PaintBox1Paint(Sender);
    Painted = true;
  }
};
TPaintProbe Probe;

template <class F> void PumpUntil(F Done, const char *What) {
  const double Limit = bench::NowUs() + 5e6;
  while (!Done()) {
    if (bench::NowUs() > Limit) {
      std::fprintf(stderr, "bench_popup_x11: %s did not happen\n", What);
      std::exit(1);
    }
    Application->ProcessMessages();
  }
}

// The focus and activation moves that the window manager reports late are handled before the
// next cycle starts.
void Settle(double Ms = 20) {
  const double Until = bench::NowUs() + Ms * 1000;
  while (bench::NowUs() < Until) Application->ProcessMessages();
}

// A pixel inside a popup, with its colour while the popup is up and while it is not.
struct TSpot {
  int X = 0, Y = 0;
  unsigned Shown = 0, Beneath = 0;
};
TSpot OurSpot, QtSpot;

struct TTimes {
  std::vector<double> Show, Hide;
};

int AnchorX = 0, AnchorY = 0;
std::string Text;
qtside::TFontSpec Font;

void OursShow() {
  Painted = false;
  Form1->KivHelp1->FocusHelp();
  PumpUntil([] { return Painted; }, "the popup's paint");
}
void OursHide() {
  SimulateKey(VK_ESCAPE);
  PumpUntil([] { return !HelpPopup->Visible(); }, "the popup's hide");
}
void QtShow() {
  qtside::ShowWhatsThis(AnchorX, AnchorY, Text, Font);
  PumpUntil([] { return qtside::WhatsThisPainted(); }, "QWhatsThis's paint");
}
void QtHide() {
  SimulateKey(VK_ESCAPE);
  PumpUntil([] { return !qtside::WhatsThisVisible(); }, "QWhatsThis's hide");
}

// The moment the spot shows a colour on the server's screen, while the program runs on.
double WhenShown(const TSpot &Spot, unsigned Colour, const std::function<void()> &Do,
                 const char *What) {
  qtside::TPixelWatch Watch(Spot.X, Spot.Y, Colour);
  Do();
  double At = 0;
  PumpUntil([&] { return Watch.Seen(At); }, What);
  return At;
}

template <class Show, class Hide> void Once(Show S, Hide H, const TSpot &Spot, TTimes &T) {
  const double T0 = bench::NowUs();
  T.Show.push_back(WhenShown(Spot, Spot.Shown, S, "the popup's pixels on the screen") - T0);
  // The user's key comes once the popup has the keys (the window manager gives it the focus
  // after the showing): the wait is neither's.
  PumpUntil([&] { return qtside::KeysGoToWindowAt(Spot.X, Spot.Y); }, "the popup's focus");
  const double T1 = bench::NowUs();
  T.Hide.push_back(WhenShown(Spot, Spot.Beneath, H, "the screen put back") - T1);
  Settle();
}

// The first showing tells where the popup is and what its pixel there looks like.
template <class Show, class Hide, class Rect>
TSpot FindSpot(Show S, Hide H, Rect Where, const char *Who) {
  TSpot Spot;
  S();
  Settle(200);
  int X, Y, W, Hh;
  Where(X, Y, W, Hh);
  H();
  Settle(200);
  // A point inside, 4 pixels in from the top left corner of its part on the screen, where the
  // popup differs from the screen beneath.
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
  std::fprintf(stderr, "bench_popup_x11: %s looks like the screen beneath it\n", Who);
  std::exit(1);
}
} // namespace

int main(int argc, char **argv) {
  const int Cycles = argc > 1 ? std::atoi(argv[1]) : 200;
  const std::string Name = argc > 2 ? argv[2] : "x11";
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  StartDemo();
  Form1->Show();
  Settle(500);
  if (!qtside::OnX()) {
    std::fputs("bench_popup_x11: not on an X server\n", stderr);
    return 1;
  }

  Form1->KivHelp1->FocusHelp();
  Settle(200);
  HelpPopup->PaintBox1->OnPaint = TNotifyEvent::Bind<&TPaintProbe::Paint>(&Probe);
  Text = HelpPopup->FEntry && HelpPopup->FEntry->Text ? HelpPopup->FEntry->Text : "";
  AnchorX = HelpPopup->FControlRect.Left;
  AnchorY = HelpPopup->FControlRect.Top + 8;
  Font.Face = CurrentFont->Name();
  Font.PixelHeight = CurrentFont->Height() < 0 ? -CurrentFont->Height() : CurrentFont->Height();
  Font.Bold = CurrentFont->Style().Contains(TFontStyle::fsBold);
  Font.Italic = CurrentFont->Style().Contains(TFontStyle::fsItalic);
  SimulateKey(VK_ESCAPE);
  Settle(200);

  OurSpot = FindSpot(
      OursShow, OursHide,
      [](int &X, int &Y, int &W, int &H) {
        X = HelpPopup->Left(), Y = HelpPopup->Top(), W = HelpPopup->Width(),
        H = HelpPopup->Height();
      },
      "the popup");
  QtSpot = FindSpot(QtShow, QtHide, qtside::WhatsThisRect, "QWhatsThis");

  TTimes Ours, Qt, Discard;
  for (int I = 0; I < 20; ++I) {
    Once(OursShow, OursHide, OurSpot, Discard);
    Once(QtShow, QtHide, QtSpot, Discard);
  }
  for (int I = 0; I < Cycles; ++I) {
    // Alternating which goes first keeps any drift of the machine out of the ratio.
    if (I % 2) {
      Once(OursShow, OursHide, OurSpot, Ours);
      Once(QtShow, QtHide, QtSpot, Qt);
    } else {
      Once(QtShow, QtHide, QtSpot, Qt);
      Once(OursShow, OursHide, OurSpot, Ours);
    }
  }
  const double OS = bench::Median(Ours.Show), OH = bench::Median(Ours.Hide);
  const double QS = bench::Median(Qt.Show), QH = bench::Median(Qt.Hide);
  std::vector<double> OursCycle, QtCycle;
  for (size_t I = 0; I < Ours.Show.size(); ++I) {
    OursCycle.push_back(Ours.Show[I] + Ours.Hide[I]);
    QtCycle.push_back(Qt.Show[I] + Qt.Hide[I]);
  }
  auto Fig = [&](const char *Who, const char *Part) {
    return std::string(Who) + "_" + Name + (Part[0] ? "_" : "") + Part;
  };
  bench::Figure(Fig("popup", "show_us").c_str(), OS, "%.1f");
  bench::Figure(Fig("popup", "hide_us").c_str(), OH, "%.1f");
  bench::Figure(Fig("qwhatsthis", "show_us").c_str(), QS, "%.1f");
  bench::Figure(Fig("qwhatsthis", "hide_us").c_str(), QH, "%.1f");
  bench::Figure(Fig("popup", "show_vs_qwhatsthis").c_str(), OS / QS);
  bench::Figure(Fig("popup", "hide_vs_qwhatsthis").c_str(), OH / QH);
  bench::Figure(Fig("popup", "vs_qwhatsthis").c_str(),
                bench::Median(OursCycle) / bench::Median(QtCycle));

  // The longest texts: 65 000 characters, a popup far taller than the screen.
  std::string Long;
  while (Long.size() < 65000) Long += Text + " ";
  Long.resize(65000);
  TKivHelpData *Entry = HelpPopup->FEntry;
  delete[] Entry->Text;
  Entry->Text = new char[Long.size() + 1];
  std::copy(Long.c_str(), Long.c_str() + Long.size() + 1, Entry->Text);
  OurSpot = FindSpot(
      OursShow, OursHide,
      [](int &X, int &Y, int &W, int &H) {
        X = HelpPopup->Left(), Y = HelpPopup->Top(), W = HelpPopup->Width(),
        H = HelpPopup->Height();
      },
      "the long popup");
  TTimes Long65;
  for (int I = 0; I < 5; ++I) Once(OursShow, OursHide, OurSpot, Discard);
  for (int I = 0; I < 21; ++I) Once(OursShow, OursHide, OurSpot, Long65);
  bench::Figure(Fig("popup", "show_65k_ms").c_str(), bench::Median(Long65.Show) / 1000, "%.2f");
  std::_Exit(0);
}
