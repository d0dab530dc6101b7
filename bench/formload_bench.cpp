// Form loading: reading the main form's description (its controls and its help table) against
// building the same controls in code with Qt directly, cycle by cycle in one process.
//
//   bench_formload [CYCLES]     (default 1000)
#include <cstdlib>
#include <vector>

#include "benchutil.h"
#include "demostart.h"
#include "kivhdem1.h"
#include "kivhdem2.h"
#include "kivhdem3.h"
#include <kiv/ui/forms.h>
#include <kiv/help/kivhelpp.h>
#include "qtside.h"
#include <kiv/help/kivhelpp.h>
#include <kiv/ui/forms.h>

using namespace kiv;

using namespace kiv;

int main(int argc, char **argv) {
  int Cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  StartDemo();
  Application->ProcessMessages();

  // Qt's form carries the same help texts, as its What's This texts.
  qtside::THelpTexts Help;
  TKivHelpText *Table = Form1->KivHelp1->HelpText();
  for (int I = 0; I < Table->Count(); ++I)
    if (auto *E = static_cast<TKivHelpData *>(Table->Objects(I)); E && E->Text)
      Help.emplace_back(Table->Strings(I), E->Text);

  std::vector<double> Ours, Qt;
  auto OursOnce = [&](bool Keep) {
    double T0 = bench::NowUs();
    auto *F = new TForm1(nullptr);
    F->LoadDescription();
    double T1 = bench::NowUs();
    delete F;
    if (Keep) Ours.push_back(T1 - T0);
  };
  auto QtOnce = [&](bool Keep) {
    double T0 = bench::NowUs();
    void *F = qtside::BuildMainForm(Help);
    double T1 = bench::NowUs();
    qtside::FreeForm(F);
    if (Keep) Qt.push_back(T1 - T0);
  };
  for (int I = 0; I < 50; ++I) OursOnce(false), QtOnce(false);
  for (int I = 0; I < Cycles; ++I) {
    if (I % 2)
      OursOnce(true), QtOnce(true);
    else
      QtOnce(true), OursOnce(true);
    if (I % 50 == 0) Application->ProcessMessages(); // deferred deletions of either side
  }
  const double O = bench::Median(Ours), Q = bench::Median(Qt);
  bench::Figure("form_load_us", O, "%.1f");
  bench::Figure("form_build_qt_us", Q, "%.1f");
  bench::Figure("form_load_vs_qt", O / Q);
  std::_Exit(0);
}
