// Popup latency: from FocusHelp on the main form's bExit to the popup's first complete paint,
// and from the key that hides it to its being gone; side by side, cycle by cycle, with Qt's own
// QWhatsThis::showText for the same text and font at the same place. Offscreen platform, or with
// NAME "wayland" on the Wayland desktop of WAYLAND_DISPLAY, where each step lasts until its
// requests have gone to the compositor (bench::Pump sends them after every turn, as the event
// loop of a program that waits does): the popup's first buffer, its surface gone.
//
//   bench_popup [CYCLES] [NAME]   (default 1000 offscreen; 200 on Wayland, figures
//   popup_wayland_...)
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

bool OnWayland = false;

// What the last cycle left to do (deferred deletions, offscreen; the compositor's replies on
// Wayland) is done before the next starts.
void Settle() {
  if (OnWayland)
    bench::Settle(20);
  else
    bench::Turns(3);
}

void OursOnce(bench::TTimes &T) {
  Painted = false;
  double T0 = bench::NowUs();
  Form1->KivHelp1->FocusHelp();
  PumpUntil([] { return Painted; }, "the popup's paint");
  double T1 = bench::NowUs();
  bench::TypeEscape();
  PumpUntil([] { return !HelpPopup->Visible(); }, "the popup's hide");
  double T2 = bench::NowUs();
  T.Show.push_back(T1 - T0);
  T.Hide.push_back(T2 - T1);
  Settle();
}

int AnchorX = 0, AnchorY = 0;
std::string Text;
qtside::TFontSpec Font;

void QtOnce(bench::TTimes &T) {
  double T0 = bench::NowUs();
  qtside::ShowWhatsThis(AnchorX, AnchorY, Text, Font);
  PumpUntil([] { return qtside::WhatsThisPainted(); }, "QWhatsThis's paint");
  double T1 = bench::NowUs();
  bench::TypeEscape();
  PumpUntil([] { return !qtside::WhatsThisVisible(); }, "QWhatsThis's hide");
  double T2 = bench::NowUs();
  T.Show.push_back(T1 - T0);
  T.Hide.push_back(T2 - T1);
  Settle();
}
} // namespace

int main(int argc, char **argv) {
  const std::string Name = argc > 2 ? argv[2] : "";
  OnWayland = Name == "wayland";
  if (!Name.empty() && !OnWayland) {
    std::fprintf(stderr, "bench_popup: no platform '%s' (offscreen, or wayland)\n", Name.c_str());
    return 2;
  }
  const int Cycles = argc > 1 ? std::atoi(argv[1]) : OnWayland ? 200 : 1000;
  setenv("QT_QPA_PLATFORM", OnWayland ? "wayland" : "offscreen", 1);
  if (OnWayland)
    bench::Pump = [] {
      Application->ProcessMessages();
      qtside::SendWaylandRequests();
    };
  else
    bench::Pump = [] { Application->ProcessMessages(); };
  StartDemo();
  if (OnWayland && !qtside::OnWayland()) {
    std::fputs("bench_popup: not on a Wayland desktop\n", stderr);
    return 1;
  }
  Form1->Show();
  Settle();

  // The first request makes the popup; then the probe takes the paint box's handler.
  Form1->KivHelp1->FocusHelp();
  Settle();
  bench::WatchPopupPaint();
  bench::TypeEscape();
  Settle();

  // Qt's popup gets the same text, font and anchor: the control's left edge, 8 pixels down.
  const bench::TShownPopup Shown = bench::ShownPopup();
  Text = Shown.Text, AnchorX = Shown.AnchorX, AnchorY = Shown.AnchorY, Font = Shown.Font;

  bench::TTimes Ours, Qt, Discard;
  bench::Alternate(OnWayland ? 20 : 50, Cycles, OursOnce, QtOnce, Ours, Qt);
  if (!OnWayland) bench::Figure("popup_cycles", Cycles, "%.0f");
  bench::ReportPopup("", Name, Ours, Qt);
  if (OnWayland) std::_Exit(0);

  // Long texts, up to what the stored format holds (65 534 characters): the show until the
  // popup's first complete paint. The words of bExit's text, again and again.
  TKivHelpData *Entry = HelpPopup->FEntry;
  const std::string Words = Text + " ";
  const struct {
    size_t Chars;
    const char *Name;
  } Sizes[] = {{100, "popup_show_100_ms"},    {1000, "popup_show_1k_ms"},
               {4000, "popup_show_4k_ms"},    {16000, "popup_show_16k_ms"},
               {32000, "popup_show_32k_ms"},  {65000, "popup_show_65k_ms"},
               {65534, "popup_show_65534_ms"}};
  for (const auto &Size : Sizes) {
    std::string Long;
    while (Long.size() < Size.Chars) Long += Words;
    Long.resize(Size.Chars);
    Entry->SetText(Long.c_str());
    bench::TTimes Times;
    for (int I = 0; I < 5; ++I) OursOnce(Discard);
    for (int I = 0; I < (Size.Chars > 10000 ? 21 : 101); ++I) OursOnce(Times);
    bench::Figure(Size.Name, bench::Median(Times.Show) / 1000, "%.2f");
    if (Size.Chars == 65000)
      std::fprintf(stderr, "bench_popup: 65 000 characters: a popup of %d x %d at (%d, %d)\n",
                   HelpPopup->Width(), HelpPopup->Height(), HelpPopup->Left(), HelpPopup->Top());
  }
  std::_Exit(0);
}
