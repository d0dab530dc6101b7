// Soak: many popup showings and mouse help modes in one process, on the offscreen platform. The
// count of top-level windows, of widgets and of live components must stay as it was after the
// first cycles, and the peak resident memory must grow by less than 1 MiB.
//
//   test_soak [CYCLES]     (default 10000 of each kind)
#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "demostart.h"
#include "kivhdem1.h"
#include "kivhdem2.h"
#include "kivhdem3.h"
#include <kiv/help/kivhelpp.h>
#include <kiv/ui/forms.h>
#include <kiv/winapi/winsim.h>

using namespace kiv;

#if defined(__SANITIZE_ADDRESS__)
#define KIV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_ASAN 1
#endif
#endif

using namespace kiv;

namespace {
int Failures = 0;

void Check(bool Ok, const char *What, int Cycle) {
  if (Ok) return;
  std::fprintf(stderr, "soak: cycle %d: %s\n", Cycle, What);
  if (++Failures > 10) std::exit(1);
}

void Pump() {
  for (int I = 0; I < 4; ++I) Application->ProcessMessages();
}

long PeakRssKiB() {
  std::ifstream In("/proc/self/status");
  std::string Line;
  while (std::getline(In, Line))
    if (Line.rfind("VmHWM:", 0) == 0) return std::atol(Line.c_str() + 6);
  return 0;
}

int CountComponents(const TComponent *C) {
  int N = 1;
  for (int I = 0; I < C->ComponentCount(); ++I) N += CountComponents(C->Components(I));
  return N;
}

struct TCounts {
  int TopLevels, Widgets, Components;
  bool operator==(const TCounts &) const = default;
};

TCounts Counts() {
  return {static_cast<int>(QApplication::topLevelWidgets().size()),
          static_cast<int>(QApplication::allWidgets().size()), CountComponents(Application)};
}

void ClickAt(TPoint P) {
  SimulateClick(P.X, P.Y, VK_LBUTTON);
}

TPoint Centre(const TControl *C) {
  return C->ClientToScreen(Point(C->Width() / 2, C->Height() / 2));
}

bool PopupShown() {
  return HelpPopup && HelpPopup->Visible();
}

bool MaskAlive() {
  return Form1->FindComponent("KivMask") != nullptr;
}

void PopupCycle(int I) {
  Form1->KivHelp1->FocusHelp();
  Pump();
  Check(PopupShown(), "F1 showed no popup", I);
  Check(SimulateKey(VK_ESCAPE), "no window took the Escape key", I);
  Pump();
  Check(!PopupShown(), "a key did not hide the popup", I);
}

void MouseCycle(int I) {
  // Escape ends the mode without help.
  Form1->KivHelp1->MouseHelp();
  Pump();
  Check(SimulateKey(VK_ESCAPE), "no window took the Escape key", I);
  Pump();
  Check(!MaskAlive() && !PopupShown(), "Escape left the mode or a popup behind", I);
  // A pick with help: Label2's own.
  Form1->KivHelp1->MouseHelp();
  Pump();
  ClickAt(Centre(Form1->Label2));
  Pump();
  Check(PopupShown(), "a pick on Label2 showed no help", I);
  Check(SimulateKey(VK_ESCAPE), "no window took the Escape key", I);
  Pump();
  // A pick without help: the bare surface of the form.
  Form1->KivHelp1->MouseHelp();
  Pump();
  ClickAt(Form1->ClientToScreen(Point(370, 90)));
  Pump();
  Check(!MaskAlive() && !PopupShown(), "a pick on the bare form left the mode or showed help", I);
}
} // namespace

int main(int argc, char **argv) {
  const int Cycles = argc > 1 ? std::atoi(argv[1]) : 10000;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  StartDemo();
  Form1->Show();
  Pump();

  // The first cycles make what lives for the whole run (the popup, caches, Qt's own state).
  const int Warm = Cycles < 200 ? Cycles / 4 : 100;
  for (int I = 0; I < Warm; ++I) PopupCycle(I), MouseCycle(I);
  const TCounts Before = Counts();
  const long RssBefore = PeakRssKiB();
  for (int I = Warm; I < Cycles; ++I) {
    PopupCycle(I);
    MouseCycle(I);
    if (I % 500 == 0 || I == Cycles - 1) Check(Counts() == Before, "windows or components grew", I);
  }
  const TCounts After = Counts();
  const long Growth = PeakRssKiB() - RssBefore;
  std::printf("soak: %d cycles of each; top-level windows %d -> %d, widgets %d -> %d, "
              "components %d -> %d; peak RSS grew %ld KiB\n",
              Cycles, Before.TopLevels, After.TopLevels, Before.Widgets, After.Widgets,
              Before.Components, After.Components, Growth);
#ifndef KIV_ASAN
  // Under AddressSanitizer freed memory is held back on purpose: its leak check stands in.
  Check(Growth < 1024, "peak RSS grew by 1 MiB or more", Cycles);
#endif
  return Failures ? 1 : 0;
}
