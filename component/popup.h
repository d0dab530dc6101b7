// The popup window: one help entry in a box with a stippled shadow, beside the control it
// describes, with a "more" line that opens the entry's help topic when the entry has one.
#pragma once

#include <cstdint>
#include <string>

#include <kiv/help/helptable.h>
#include <kiv/ui/extctrls.h>
#include <kiv/ui/forms.h>

namespace kiv {

class TKivHelpPopup : public TForm {
  KIV_CLASS(TKivHelpPopup, TForm)

  explicit TKivHelpPopup(TComponent *AOwner);
  ~TKivHelpPopup() override;

  TPaintBox *PaintBox1 = nullptr;

  // Published handlers, bound by name in the popup's form description.
  void FormShow(TObject *Sender);
  void FormPaint(TObject *Sender);
  void FormKeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void PaintBox1Paint(TObject *Sender);
  void FormHide(TObject *Sender);
  void FormDeactivate(TObject *Sender);
  void PaintBox1MouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // Installed as the application's OnDeactivate while the popup is shown.
  void AppDeactivate(TObject *Sender);

  // The second half of the showing: sizes and places the window from the measured text (the
  // Right and Bottom of FBoxRect) and the measured "more" line.
  void LayOut();
  // The hotspot of the "more" line, from the most recent paint.
  TRect Hotspot() const;

  // A tooltip whose text is the help and whose action is the "more" line (accessible.cpp).
  void AccessibleInfo(ACCINFO &Info) const override;
  bool AccessibleAction() override;

  TRect FBoxRect;
  TRect FMoreRect;
  TNotifyEvent FSavedOnDeactivate;
  char *FText = nullptr;  // owned from show to hide; nullptr for an empty text
  std::string FShownText; // FText as the platform draws it (UTF-8), from show to hide
  bool FHasMore = false;
  uint16_t FMoreWidth = 0;
  uint16_t FMoreHeight = 0;
  bool FDeactivated = false;
  // Set by the caller before every Show.
  TKivHelpData *FEntry = nullptr; // the help table's own entry
  TRect FControlRect;
  TColor FColor = 0;

protected:
  void CreateParams(TCreateParams &Params) override;
  void Dispatch(TMessage &Message) override;
  void WMEraseBkgnd(TMessage &Message);

private:
  // The font the settings name; the popup's own while there are none (their component went).
  TFont *TextFont() const;
  int32_t ContextId() const;
};

} // namespace kiv
