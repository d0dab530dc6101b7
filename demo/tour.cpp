#include "tour.h"

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "kivhdem1.h"
#include "kivhdem2.h"
#include "kivhdem3.h"
#include <kiv/help/kivhelpp.h>
#include <kiv/winapi/winsim.h>

using namespace kiv;

namespace {
// What a step needs before it can be played: nullptr once the program is in that state, else
// what is still missing, for the message should it never come.
using TNeed = std::function<const char *()>;

struct TStep {
  const char *What; // named when the step cannot be played
  UINT Delay;       // after the previous step
  TNeed Need;
  std::function<void()> Action;
};

struct TTour {
  std::string Dir;
  std::vector<TStep> Steps;
  size_t Next = 0;
  int Waited = 0; // polls of the current step's need
  bool Failed = false;
};

TTour *Tour = nullptr;

// How often and how long a step waits for what it needs.
constexpr UINT PollMs = 10;
constexpr int PollLimit = 500;

void Stop(const char *Why) {
  std::fprintf(stderr, "kivhdemo: the tour stopped at step %zu, \"%s\": %s\n", Tour->Next + 1,
               Tour->Steps[Tour->Next].What, Why);
  Tour->Failed = true;
  Application->Terminate();
}

TPoint Centre(const TControl *C) {
  return C->ClientToScreen(
      {static_cast<SHORT>(C->Width() / 2), static_cast<SHORT>(C->Height() / 2)});
}

void Click(const TControl *C, int Button = VK_LBUTTON) {
  TPoint P = Centre(C);
  SimulateClick(P.X, P.Y, Button);
}

void Key(WORD VirtKey) {
  if (!SimulateKey(VirtKey)) throw Exception("no window took the key");
}

void Shot(const char *Name) {
  std::string Path = Tour->Dir + "/" + Name;
  if (!SaveScreenImage(Path.c_str()))
    throw Exception("could not write " + Path + ": " + std::strerror(errno));
  std::printf("%s\n", Path.c_str());
}

bool Shown(TForm *F) {
  return F && F->HandleAllocated() && IsWindowVisible(F->Handle());
}
bool PopupUp() {
  return Shown(HelpPopup);
}

// The needs of the steps.
const char *KeysTo(TForm *F) {
  if (!Shown(F)) return "the window to take the key is not shown";
  return KeyTargetWindow() == F->Handle() ? nullptr : "keys do not go to the window yet";
}
const char *KeysToPopup() {
  return PopupUp() ? KeysTo(HelpPopup) : "no popup is up";
}
const char *FocusOnExit() {
  if (GetFocus() != Form1->bExit->Handle()) return "Exit has not the focus";
  return KeysTo(Form1);
}
// A picture is taken once the popup is up and on the screen: a slow step can leave the
// platform's report of the popup's window, and its paint, queued behind the picture's timer.
const char *PopupOnScreen() {
  if (!PopupUp()) return "no popup is up";
  return ScreenPainted() ? nullptr : "the screen is not painted yet";
}
const char *NoPopup() {
  return PopupUp() ? "the popup is still up" : nullptr;
}
const char *MenuUp() {
  GUITHREADINFO Info;
  GetGUIThreadInfo(0, &Info);
  return Info.flags & GUI_POPUPMENUMODE ? nullptr : "no menu is up";
}
// Mouse help mode has the capture from the moment it starts.
const char *MouseHelpMode() {
  return GetCapture() ? nullptr : "mouse help mode has not started";
}
// A click on a window needs it shown, and no popup over it.
const char *ShownNoPopup(TForm *F) {
  return Shown(F) ? NoPopup() : "the window is not shown";
}

void RunNext(void *) {
  if (Tour->Failed) return;
  if (Tour->Next >= Tour->Steps.size()) {
    Application->Terminate();
    return;
  }
  TStep &Step = Tour->Steps[Tour->Next];
  if (const char *Missing = Step.Need ? Step.Need() : nullptr) {
    if (++Tour->Waited > PollLimit) return Stop(Missing);
    PostCallAfter(PollMs, &RunNext, nullptr);
    return;
  }
  Tour->Waited = 0;
  ++Tour->Next;
  // The next step is queued first: an action may run a modal loop (a dialog, a menu) that only
  // the following steps end.
  UINT Delay = Tour->Next < Tour->Steps.size() ? Tour->Steps[Tour->Next].Delay : 100;
  PostCallAfter(Delay, &RunNext, nullptr);
  try {
    Step.Action();
  } catch (const std::exception &E) {
    --Tour->Next;
    Stop(E.what());
  }
}
} // namespace

void StartTour(const std::string &Dir) {
  Tour = new TTour{Dir, {}, 0};
  auto &S = Tour->Steps;
  // 1. F1 right after start-up: help for bExit, which has the focus.
  S.push_back({"F1 on Exit", 400, FocusOnExit, [] { Key(VK_F1); }});
  S.push_back({"the picture of Exit's help", 300, PopupOnScreen, [] { Shot("1-f1-on-exit.png"); }});
  S.push_back({"Escape hides Exit's help", 50, KeysToPopup, [] { Key(VK_ESCAPE); }});
  // 2. "What's This?" on RadioButton3: the menu opens at the mouse; its item picks the button.
  S.push_back({"a right click on RadioButton3", 200, [] { return ShownNoPopup(Form1); },
               [] { Click(Form1->RadioButton3, VK_RBUTTON); }});
  S.push_back({"What's This? chosen in the menu", 300, MenuUp, [] {
                 Key(VK_DOWN);
                 Key(VK_RETURN);
               }});
  S.push_back({"the picture of RadioButton3's help", 300, PopupOnScreen,
               [] { Shot("2-whats-this-radiobutton3.png"); }});
  S.push_back({"Escape hides RadioButton3's help", 50, KeysToPopup, [] { Key(VK_ESCAPE); }});
  // 3. Mouse help on Label2.
  S.push_back({"a click on the question-mark button", 200, [] { return ShownNoPopup(Form1); },
               [] { Click(Form1->SpeedButton); }});
  S.push_back({"a pick on Label2", 200, MouseHelpMode, [] { Click(Form1->Label2); }});
  S.push_back({"the picture of Label2's help", 300, PopupOnScreen,
               [] { Shot("3-mouse-help-label2.png"); }});
  S.push_back({"Escape hides Label2's help", 50, KeysToPopup, [] { Key(VK_ESCAPE); }});
  // 4. The dialog's CancelBtn picked in mouse help mode.
  S.push_back({"a click on Dialog...", 200, [] { return ShownNoPopup(Form1); },
               [] { Click(Form1->bModal); }});
  S.push_back({"a click on the dialog's question-mark button", 400,
               [] { return ShownNoPopup(ModalDialog); }, [] { Click(ModalDialog->SpeedButton1); }});
  S.push_back(
      {"a pick on the dialog's Cancel", 200, MouseHelpMode, [] { Click(ModalDialog->CancelBtn); }});
  S.push_back(
      {"the picture of Cancel's help", 300, PopupOnScreen, [] { Shot("4-dialog-cancel.png"); }});
  S.push_back({"Escape hides Cancel's help", 50, KeysToPopup, [] { Key(VK_ESCAPE); }});
  S.push_back({"Escape cancels the dialog", 200,
               [] { return PopupUp() ? "the popup is still up" : KeysTo(ModalDialog); },
               [] { Key(VK_ESCAPE); }});
  // 5. Mouse help started in the window, picking bExit on the main form.
  S.push_back({"a click on Window...", 300,
               [] { return Shown(ModalDialog) ? "the dialog is still up" : KeysTo(Form1); },
               [] { Click(Form1->bModeless); }});
  S.push_back({"a click on the window's question-mark button", 400,
               [] { return ShownNoPopup(fModeless); }, [] { Click(fModeless->SpeedButton1); }});
  S.push_back({"a pick on Exit from the window", 200, MouseHelpMode, [] { Click(Form1->bExit); }});
  S.push_back({"the picture of Exit's help from the window", 300, PopupOnScreen,
               [] { Shot("5-window-picks-exit.png"); }});
  S.push_back({"Escape hides Exit's help", 50, KeysToPopup, [] { Key(VK_ESCAPE); }});
  PostCallAfter(S.front().Delay, &RunNext, nullptr);
}

bool TourFailed() {
  return Tour && Tour->Failed;
}
