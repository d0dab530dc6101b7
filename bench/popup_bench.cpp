// Popup latency: from FocusHelp on the main form's bExit to the popup's first complete paint,
// and from the key that hides it to its being gone; side by side, cycle by cycle, with Qt's own
// QWhatsThis::showText for the same text and font at the same place. Offscreen platform.
//
//   bench_popup [CYCLES]     (default 1000)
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
#include "qtside.h"
#include <kiv/help/kivhelpp.h>
#include <kiv/ui/forms.h>
#include <kiv/winapi/winsim.h>

using namespace kiv;

namespace {
bool Painted = false;

// Stands in for the popup's paint box handler: the popup paints as always, and the benchmark
// learns that the paint took place.
struct TPaintProbe : TObject {
  void Paint(TObject *Sender) {
    HelpPopup->PaintBox1Paint(Sender);
    Painted = true;
  }
};
TPaintProbe Probe;

template <class F> void PumpUntil(F Done) {
  for (int Guard = 0; !Done(); ++Guard) {
    if (Guard > 100000) {
      std::fputs("bench_popup: the popup never came or went\n", stderr);
      std::exit(1);
    }
    Application->ProcessMessages();
  }
}

void Settle() {
  for (int I = 0; I < 3; ++I) Application->ProcessMessages();
}

struct TTimes {
  std::vector<double> Show, Hide;
};

void OursOnce(TTimes &T) {
  Painted = false;
  double T0 = bench::NowUs();
  Form1->KivHelp1->FocusHelp();
  PumpUntil([] { return Painted; });
  double T1 = bench::NowUs();
  SimulateKey(VK_ESCAPE);
  PumpUntil([] { return !HelpPopup->Visible(); });
  double T2 = bench::NowUs();
  T.Show.push_back(T1 - T0);
  T.Hide.push_back(T2 - T1);
  Settle();
}

int AnchorX = 0, AnchorY = 0;
std::string Text;
qtside::TFontSpec Font;

void QtOnce(TTimes &T) {
  double T0 = bench::NowUs();
  qtside::ShowWhatsThis(AnchorX, AnchorY, Text, Font);
  PumpUntil([] { return qtside::WhatsThisPainted(); });
  double T1 = bench::NowUs();
  SimulateKey(VK_ESCAPE);
  PumpUntil([] { return !qtside::WhatsThisVisible(); });
  double T2 = bench::NowUs();
  T.Show.push_back(T1 - T0);
  T.Hide.push_back(T2 - T1);
  Settle();
}
} // namespace

int main(int argc, char **argv) {
  int Cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  StartDemo();
  Form1->Show();
  Settle();

  // The first request makes the popup; then the probe takes the paint box's handler.
  Form1->KivHelp1->FocusHelp();
  Settle();
  HelpPopup->PaintBox1->OnPaint = TNotifyEvent::Bind<&TPaintProbe::Paint>(&Probe);
  SimulateKey(VK_ESCAPE);
  Settle();

  // Qt's popup gets the same text, font and anchor: the control's left edge, 8 pixels down.
  Text = HelpPopup->FEntry && HelpPopup->FEntry->Text ? HelpPopup->FEntry->Text : "";
  AnchorX = HelpPopup->FControlRect.Left;
  AnchorY = HelpPopup->FControlRect.Top + 8;
  Font.Face = CurrentFont->Name();
  Font.PixelHeight = CurrentFont->Height() < 0 ? -CurrentFont->Height() : CurrentFont->Height();
  Font.Bold = CurrentFont->Style().Contains(TFontStyle::fsBold);
  Font.Italic = CurrentFont->Style().Contains(TFontStyle::fsItalic);

  TTimes Ours, Qt, Discard;
  for (int I = 0; I < 50; ++I) OursOnce(Discard), QtOnce(Discard);
  for (int I = 0; I < Cycles; ++I) {
    // Alternating which goes first keeps any drift of the machine out of the ratio.
    if (I % 2) {
      OursOnce(Ours);
      QtOnce(Qt);
    } else {
      QtOnce(Qt);
      OursOnce(Ours);
    }
  }
  const double OS = bench::Median(Ours.Show), OH = bench::Median(Ours.Hide);
  const double QS = bench::Median(Qt.Show), QH = bench::Median(Qt.Hide);
  std::vector<double> OursCycle, QtCycle;
  for (size_t I = 0; I < Ours.Show.size(); ++I) {
    OursCycle.push_back(Ours.Show[I] + Ours.Hide[I]);
    QtCycle.push_back(Qt.Show[I] + Qt.Hide[I]);
  }
  bench::Figure("popup_cycles", Cycles, "%.0f");
  bench::Figure("popup_show_us", OS, "%.1f");
  bench::Figure("popup_hide_us", OH, "%.1f");
  bench::Figure("qwhatsthis_show_us", QS, "%.1f");
  bench::Figure("qwhatsthis_hide_us", QH, "%.1f");
  bench::Figure("popup_show_vs_qwhatsthis", OS / QS);
  bench::Figure("popup_hide_vs_qwhatsthis", OH / QH);
  bench::Figure("popup_vs_qwhatsthis", bench::Median(OursCycle) / bench::Median(QtCycle));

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
    delete[] Entry->Text;
    Entry->Text = new char[Long.size() + 1];
    std::copy(Long.c_str(), Long.c_str() + Long.size() + 1, Entry->Text);
    TTimes Times;
    for (int I = 0; I < 5; ++I) OursOnce(Discard);
    for (int I = 0; I < (Size.Chars > 10000 ? 21 : 101); ++I) OursOnce(Times);
    bench::Figure(Size.Name, bench::Median(Times.Show) / 1000, "%.2f");
    if (Size.Chars == 65000)
      std::fprintf(stderr, "bench_popup: 65 000 characters: a popup of %d x %d at (%d, %d)\n",
                   HelpPopup->Width(), HelpPopup->Height(), HelpPopup->Left(), HelpPopup->Top());
  }
  std::_Exit(0);
}
