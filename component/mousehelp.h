// Mouse help mode: the mask, a windowed control of no size on the form that holds the keyboard
// focus and the mouse capture while the user points at the control of interest.
#pragma once

#include <memory>

#include <kiv/ui/controls.h>

namespace kiv {

// The question cursor's place in the screen's cursor table.
inline constexpr TCursor crWhatsThis = 31111;

class TKivHelpMask : public TWinControl {
  KIV_CLASS(TKivHelpMask, TWinControl)

  explicit TKivHelpMask(TComponent *AOwner);
  ~TKivHelpMask() override;

  bool FDone = false; // the mode is ending: set before any step that can move the focus
  TWinControl *FSavedActiveControl = nullptr;
  bool FHolding = false; // the mode took the cursor and the capture, and has not ended

protected:
  void CreateParams(TCreateParams &Params) override;
  void Dispatch(TMessage &Message) override;
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  void WMKeyDown(TMessage &Message);
  void WMMouseMove(TMessage &Message);
  void WMEraseBkgnd(TMessage &Message);
  void WMKillFocus(TMessage &Message);
  void WMLButtonDown(TMessage &Message);
  // What every ending does after its own first steps: CallOut (the steps that call out of the
  // component), the focus back to the saved control, then the mask released. An error of
  // CallOut still ends the mode; nothing touches the mask once a call out has freed it.
  template <class F> void EndMode(F &&CallOut);
  void RestoreFocus();
  // False once the mask is destroyed; an ending that calls out holds a share of it.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// Ends the mask's life once the handler that asked for it has returned: its window first, then
// the object. A mask freed meanwhile (with its form) is left alone.
void ReleaseMask(TKivHelpMask *Mask);

} // namespace kiv
