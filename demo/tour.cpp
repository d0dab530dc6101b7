#include "tour.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

#include "kivhdem1.h"
#include "kivhdem2.h"
#include "kivhdem3.h"
#include <kiv/winapi/winsim.h>

using namespace kiv;

namespace {
struct TStep {
  UINT Delay; // after the previous step
  std::function<void()> Action;
};

struct TTour {
  std::string Dir;
  std::vector<TStep> Steps;
  size_t Next = 0;
};

TTour *Tour = nullptr;

TPoint Centre(const TControl *C) {
  return C->ClientToScreen(
      {static_cast<SHORT>(C->Width() / 2), static_cast<SHORT>(C->Height() / 2)});
}

void Click(const TControl *C, int Button = VK_LBUTTON) {
  TPoint P = Centre(C);
  SimulateClick(P.X, P.Y, Button);
}

void Shot(const char *Name) {
  std::string Path = Tour->Dir + "/" + Name;
  if (SaveScreenImage(Path.c_str()))
    std::printf("%s\n", Path.c_str());
  else
    std::fprintf(stderr, "kivhdemo: could not write %s\n", Path.c_str());
}

void RunNext(void *) {
  if (Tour->Next >= Tour->Steps.size()) {
    Application->Terminate();
    return;
  }
  TStep &Step = Tour->Steps[Tour->Next++];
  // The next step is queued first: an action may run a modal loop (a dialog, a menu) that only
  // the following steps end.
  UINT Delay = Tour->Next < Tour->Steps.size() ? Tour->Steps[Tour->Next].Delay : 100;
  PostCallAfter(Delay, &RunNext, nullptr);
  try {
    Step.Action();
  } catch (const std::exception &E) {
    std::fprintf(stderr, "kivhdemo: the tour stopped: %s\n", E.what());
    Application->Terminate();
  }
}
} // namespace

void StartTour(const std::string &Dir) {
  Tour = new TTour{Dir, {}, 0};
  auto &S = Tour->Steps;
  // 1. F1 right after start-up: help for bExit, which has the focus.
  S.push_back({400, [] { SimulateKey(VK_F1); }});
  S.push_back({300, [] { Shot("1-f1-on-exit.png"); }});
  S.push_back({50, [] { SimulateKey(VK_ESCAPE); }});
  // 2. "What's This?" on RadioButton3: the menu opens at the mouse; its item picks the button.
  S.push_back({200, [] { Click(Form1->RadioButton3, VK_RBUTTON); }});
  S.push_back({300, [] {
                 SimulateKey(VK_DOWN);
                 SimulateKey(VK_RETURN);
               }});
  S.push_back({300, [] { Shot("2-whats-this-radiobutton3.png"); }});
  S.push_back({50, [] { SimulateKey(VK_ESCAPE); }});
  // 3. Mouse help on Label2.
  S.push_back({200, [] { Click(Form1->SpeedButton); }});
  S.push_back({200, [] { Click(Form1->Label2); }});
  S.push_back({300, [] { Shot("3-mouse-help-label2.png"); }});
  S.push_back({50, [] { SimulateKey(VK_ESCAPE); }});
  // 4. The dialog's CancelBtn picked in mouse help mode.
  S.push_back({200, [] { Click(Form1->bModal); }});
  S.push_back({400, [] { Click(ModalDialog->SpeedButton1); }});
  S.push_back({200, [] { Click(ModalDialog->CancelBtn); }});
  S.push_back({300, [] { Shot("4-dialog-cancel.png"); }});
  S.push_back({50, [] { SimulateKey(VK_ESCAPE); }});
  S.push_back({200, [] { SimulateKey(VK_ESCAPE); }});
  // 5. Mouse help started in the window, picking bExit on the main form.
  S.push_back({300, [] { Click(Form1->bModeless); }});
  S.push_back({400, [] { Click(fModeless->SpeedButton1); }});
  S.push_back({200, [] { Click(Form1->bExit); }});
  S.push_back({300, [] { Shot("5-window-picks-exit.png"); }});
  S.push_back({50, [] { SimulateKey(VK_ESCAPE); }});
  PostCallAfter(S.front().Delay, &RunNext, nullptr);
}
