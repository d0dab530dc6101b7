// Mouse help mode's rules, whoever holds the pointer and the keys for it: the mask on a form of
// the class library, or the mask that a plain Qt program's popup help puts on its window.
#pragma once

#include <memory>

#include <kiv/core/scopeexit.h>
#include <kiv/help/export.h>
#include <kiv/ui/controls.h>

namespace kiv {

// The question cursor's place in the screen's cursor table.
inline constexpr TCursor crWhatsThis = 31111;

// How the mode lets go of the pointer: at Escape or the loss of the focus, at the click that
// picks, or after a start that failed (only a hold the mode took).
enum class KIV_HELP_API THoldEnd { Key, Pick, FailedStart };

// The mode's rules over the platform's side, which a mask implements: Start takes the pointer,
// and the mask hands on its keys, moves, clicks and loss of the focus.
class KIV_HELP_API TMouseHelpMode {
public:
  virtual ~TMouseHelpMode();

  // Takes the question cursor and the hold on the keys and the pointer (TakeHold). The mode never
  // keeps the cursor or the hold past a start that fails: the error is passed on after both
  // have gone and the mask's release is asked for.
  void Start();
  // Escape ends the mode without help; every other key is the mode's and does nothing.
  void KeyDown(WORD Key);
  // The question cursor over an enabled window of the program, the arrow elsewhere.
  void MouseMove(TPoint ScreenPoint);
  // Ends the mode: help for what is under the point, if anything there has help.
  void ButtonDown(TPoint ScreenPoint);
  // Ends the mode without help; an ending under way moves the focus itself.
  void FocusLost();

  bool FDone = false;    // the mode is ending: set before any step that can move the focus
  bool FHolding = false; // the mode took the cursor and the hold, and has not ended

protected:
  // The platform's side: the keys and the pointer taken (the settings first), and let go.
  virtual void TakeHold() = 0;
  // Lets go of the keys and the pointer.
  virtual void ReleaseHold(THoldEnd How) = 0;
  // Shows Cursor (crWhatsThis, crArrow, or crDefault when the mode ends).
  virtual void SetModeCursor(TCursor Cursor) = 0;
  // The top-level window under the point is one of the program's and takes input.
  virtual bool ProgramWindowAt(TPoint ScreenPoint) = 0;
  // Help for what is under the point, or its nearest parent with help; true when shown.
  virtual bool ShowHelpAt(TPoint ScreenPoint) = 0;
  // Tells that the mode ended without help (the OnHelpDone of the help's settings).
  virtual void HelpDone() = 0;
  // Gives the focus back to the control that had it when the mode started.
  virtual void RestoreFocus() = 0;
  // Ends the mask's life once the handler under way has returned.
  virtual void Release() = 0;

  // What every ending does after its own first steps: CallOut (the steps that call out), the
  // focus back, then the release. An error of CallOut still ends the mode; nothing touches the
  // mode once a call out has destroyed it.
  template <class F> void EndMode(F &&CallOut);
  // False once the mode's object is destroyed; an ending that calls out holds a share of it.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

template <class F> void TMouseHelpMode::EndMode(F &&CallOut) {
  FHolding = false;
  std::shared_ptr<bool> Alive = FAlive;
  {
    TScopeExit Failed([&Alive, this] {
      if (*Alive) Release();
    });
    CallOut();
    if (*Alive) RestoreFocus();
    Failed.Release();
  }
  if (*Alive) Release(); // outside the guard, so that its own failure reaches the caller
}

} // namespace kiv
