// Mouse help mode: the mask, a windowed control of no size on the form that holds the keyboard
// focus and the mouse capture while the user points at the control of interest.
#pragma once

#include <memory>

#include <kiv/help/export.h>
#include <kiv/help/mousehelpmode.h>
#include <kiv/ui/controls.h>

namespace kiv {

// Mouse help mode on a form of the class library: TKivHelp::MouseHelp makes one on the owner
// form.
class KIV_HELP_API TKivHelpMask : public TWinControl, public TMouseHelpMode {
  KIV_CLASS(TKivHelpMask, TWinControl)

  // A mask on AOwner's form, not yet started.
  explicit TKivHelpMask(TComponent *AOwner);
  ~TKivHelpMask() override;

  // The form's active control when the mode started, which the focus goes back to.
  TWinControl *FSavedActiveControl = nullptr;

protected:
  // A window that paints no background (NULL_BRUSH, CS_SAVEBITS).
  void CreateParams(TCreateParams &Params) override;
  // Hands the mask's keys, moves, clicks and loss of the focus to the mode.
  void Dispatch(TMessage &Message) override;
  // Forgets FSavedActiveControl when it goes.
  void Notification(TComponent *AComponent, TOperation Operation) override;

  // The mode's side on the class library: the mask on its form holds the focus and the capture.
  void TakeHold() override;
  void ReleaseHold(THoldEnd How) override;
  void SetModeCursor(TCursor Cursor) override;
  bool ProgramWindowAt(TPoint ScreenPoint) override;
  bool ShowHelpAt(TPoint ScreenPoint) override;
  void HelpDone() override;
  void RestoreFocus() override;
  void Release() override;
};

// Ends the mask's life once the handler that asked for it has returned: its window first, then
// the object. A mask freed meanwhile (with its form) is left alone.
KIV_HELP_API void ReleaseMask(TKivHelpMask *Mask);

} // namespace kiv
