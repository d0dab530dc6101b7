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
#include <string>
#include <vector>

#include "benchutil.h"
#include "demostart.h"
#include "kivhdem1.h"
#include "kivhdem2.h"
#include "kivhdem3.h"
#include "paintprobe.h"
#include "popupcycle.h"
#include "qtside.h"
#include "typeescape.h"
#include <kiv/help/kivhelpp.h>
#include <kiv/ui/forms.h>
#include <kiv/winapi/winsim.h>

using namespace kiv;

namespace {
using bench::Painted;

using bench::PumpUntil;
using bench::Settle;
bench::TSpot OurSpot, QtSpot;

int AnchorX = 0, AnchorY = 0;
std::string Text;
qtside::TFontSpec Font;

void OursShow() {
  Painted = false;
  Form1->KivHelp1->FocusHelp();
  PumpUntil([] { return Painted; }, "the popup's paint");
}
void OursHide() {
  bench::TypeEscape();
  PumpUntil([] { return !HelpPopup->Visible(); }, "the popup's hide");
}
void QtShow() {
  qtside::ShowWhatsThis(AnchorX, AnchorY, Text, Font);
  PumpUntil([] { return qtside::WhatsThisPainted(); }, "QWhatsThis's paint");
}
void QtHide() {
  bench::TypeEscape();
  PumpUntil([] { return !qtside::WhatsThisVisible(); }, "QWhatsThis's hide");
}
} // namespace

int main(int argc, char **argv) {
  const int Cycles = argc > 1 ? std::atoi(argv[1]) : 200;
  const std::string Name = argc > 2 ? argv[2] : "x11";
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  bench::Pump = [] { Application->ProcessMessages(); };
  StartDemo();
  Form1->Show();
  Settle(500);
  if (!qtside::OnX()) {
    std::fputs("bench_popup_x11: not on an X server\n", stderr);
    return 1;
  }

  Form1->KivHelp1->FocusHelp();
  Settle(200);
  bench::WatchPopupPaint();
  const bench::TShownPopup Shown = bench::ShownPopup();
  Text = Shown.Text, AnchorX = Shown.AnchorX, AnchorY = Shown.AnchorY, Font = Shown.Font;
  bench::TypeEscape();
  Settle(200);

  OurSpot = bench::FindSpot(
      OursShow, OursHide,
      [](int &X, int &Y, int &W, int &H) {
        X = HelpPopup->Left(), Y = HelpPopup->Top(), W = HelpPopup->Width(),
        H = HelpPopup->Height();
      },
      "the popup");
  QtSpot = bench::FindSpot(QtShow, QtHide, qtside::WhatsThisRect, "QWhatsThis");

  bench::TTimes Ours, Qt, Discard;
  bench::Alternate(
      20, Cycles, [](bench::TTimes &T) { bench::OnceOnX(OursShow, OursHide, OurSpot, T); },
      [](bench::TTimes &T) { bench::OnceOnX(QtShow, QtHide, QtSpot, T); }, Ours, Qt);
  bench::ReportPopup("", Name, Ours, Qt);

  // The longest texts: 65 000 characters, a popup far taller than the screen.
  std::string Long;
  while (Long.size() < 65000) Long += Text + " ";
  Long.resize(65000);
  TKivHelpData *Entry = HelpPopup->FEntry;
  Entry->SetText(Long.c_str());
  OurSpot = bench::FindSpot(
      OursShow, OursHide,
      [](int &X, int &Y, int &W, int &H) {
        X = HelpPopup->Left(), Y = HelpPopup->Top(), W = HelpPopup->Width(),
        H = HelpPopup->Height();
      },
      "the long popup");
  bench::TTimes Long65;
  for (int I = 0; I < 5; ++I) bench::OnceOnX(OursShow, OursHide, OurSpot, Discard);
  for (int I = 0; I < 21; ++I) bench::OnceOnX(OursShow, OursHide, OurSpot, Long65);
  bench::Figure(("popup_" + Name + "_show_65k_ms").c_str(), bench::Median(Long65.Show) / 1000,
                "%.2f");
  std::_Exit(0);
}
