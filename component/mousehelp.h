// Mouse help mode: the mask, a windowed control of no size on the form that holds the keyboard
// focus and the mouse capture while the user points at the control of interest.
#pragma once

#include <memory>

#include <kiv/help/export.h>
#include <kiv/help/mousehelpmode.h>
#include <kiv/ui/controls.h>

namespace kiv {

class KIV_HELP_API TKivHelpMask : public TWinControl, public TMouseHelpMode {
  KIV_CLASS(TKivHelpMask, TWinControl)

  explicit TKivHelpMask(TComponent *AOwner);
  ~TKivHelpMask() override;

  TWinControl *FSavedActiveControl = nullptr;

protected:
  void CreateParams(TCreateParams &Params) override;
  void Dispatch(TMessage &Message) override;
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
