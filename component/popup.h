// The popup window: one help entry in a box with a stippled shadow, beside the control it
// describes, with a "more" line that opens the entry's help topic when the entry has one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <kiv/help/export.h>
#include <kiv/help/helptable.h>
#include <kiv/ui/extctrls.h>
#include <kiv/ui/forms.h>

namespace kiv {

// How a popup looks, for the popup and for whoever shows its look elsewhere (the help editor's
// preview): the text wrapped at MaxWidth in Font, in a box of Color, and the "more" line below
// it when there is one.
struct KIV_HELP_API TKivPopupLook {
  std::string Text;      // as the platform draws it (UTF-8)
  bool RichText = false; // Text is rich text, laid out by the platform (DrawRichText)
  // The text's font (not owned).
  TFont *Font = nullptr;
  // The box's colour.
  TColor Color = 0;
  // The width in pixels at which the text wraps.
  int MaxWidth = 300;
  // The "more" line's text, shown when HasMore.
  std::string MoreText;
  // The entry has a help topic: the "more" line shows.
  bool HasMore = false;
};

// Measures with Look's font on Canvas: the extent of the wrapped text from (0, 0), and the size
// of the "more" line (0 x 0 without one).
KIV_HELP_API void MeasureHelpPopup(TCanvas *Canvas, const TKivPopupLook &Look, TRect &TextExtent,
                                   TSize &More);
// The box around text of that extent: the margins added.
KIV_HELP_API TRect HelpPopupBox(const TRect &TextExtent);
// Paints the box, its text and the "more" line at the canvas's (0, 0); the more line's
// rectangle, whose right end under the text is the hotspot.
KIV_HELP_API TRect PaintHelpPopup(TCanvas *Canvas, const TKivPopupLook &Look, const TRect &Box,
                                  int MoreHeight);
// How many pixels of the "more" line the box cuts off: the line is drawn in the other weight,
// right-aligned at the text's right margin, and the box is never widened for it, so a line wider
// than that cuts at the box's left edge. 0 when it shows whole or there is none.
KIV_HELP_API int HelpPopupMoreCut(TCanvas *Canvas, const TKivPopupLook &Look);
// The target of the link at Point of a rich text as PaintHelpPopup lays it out in Box; empty
// where there is none, and for a plain text.
KIV_HELP_API std::string HelpPopupLinkAt(TCanvas *Canvas, const TKivPopupLook &Look,
                                         const TRect &Box, TPoint Point);
// The stippled shadow: darkens every other pixel of what is already in Area (the popup window's
// client area), from 6 pixels right of and below its top left corner; the box is painted over
// its part next.
KIV_HELP_API void PaintHelpPopupShadow(HDC DC, const TRect &Area);

// A link of a rich text clicked in the popup: its target, told once the popup has gone.
using THelpLinkEvent = std::function<void(const std::string &Href)>;
// A place of the caller's own for the popup: given the window's size (its shadow included), the
// window's top left on the screen.
using THelpPopupPlace = std::function<TPoint(int Width, int Height)>;

// The program's popup window (HelpPopup), made from its form description: it shows the entry
// that ShowHelpEntry gives it and hides at a key, a click, or a loss of activation.
class KIV_HELP_API TKivHelpPopup : public TForm {
  KIV_CLASS(TKivHelpPopup, TForm)

  // An empty popup form; TApplication::CreateForm reads its description (NeedHelpPopup).
  explicit TKivHelpPopup(TComponent *AOwner);
  ~TKivHelpPopup() override;

  // The paint box that draws the box, its text and the "more" line.
  TPaintBox *PaintBox1 = nullptr;

  // Published handlers, bound by name in the popup's form description.
  void FormShow(TObject *Sender);
  // Paints the shadow.
  void FormPaint(TObject *Sender);
  // Any key hides the popup; F1 opens the entry's help topic first when it has one.
  void FormKeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  // Paints the box, the text and the "more" line.
  void PaintBox1Paint(TObject *Sender);
  // Lets go of the text and the application's OnDeactivate, and calls the help's OnHelpDone.
  void FormHide(TObject *Sender);
  // Hides the popup once another window is activated.
  void FormDeactivate(TObject *Sender);
  // A left click hides the popup: on the hotspot it opens the help topic, on a link of a rich
  // text it tells FOnLink.
  void PaintBox1MouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // The pointing hand over a link of a rich text.
  void PaintBox1MouseMove(TObject *Sender, TShiftState Shift, int X, int Y);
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

  // The box in the window's client area, from LayOut.
  TRect FBoxRect;
  // The "more" line's rectangle, from the most recent paint.
  TRect FMoreRect;
  // The application's OnDeactivate from before the showing, put back at the hide.
  TNotifyEvent FSavedOnDeactivate;
  char *FText = nullptr;  // owned from show to hide; nullptr for an empty text
  std::string FShownText; // FText as the platform draws it (UTF-8), from show to hide
  bool FRichText = false; // FText is rich text, from show to hide
  // The entry has a help topic: the "more" line shows.
  bool FHasMore = false;
  //@{
  // The measured size of the "more" line.
  uint16_t FMoreWidth = 0;
  uint16_t FMoreHeight = 0;
  //@}
  // The popup hid because another window was activated.
  bool FDeactivated = false;
  // Set by the caller before every Show.
  TKivHelpData *FEntry = nullptr; // the help table's own entry
  TCodePage FCodePage;            // that of the entry's table
  // The control's rectangle on the screen, which the popup is placed beside.
  TRect FControlRect;
  // The box's colour for this showing.
  TColor FColor = 0;
  THelpLinkEvent FOnLink; // none: a link's click only ends the popup
  THelpPopupPlace FPlace; // none: beside FControlRect

protected:
  // A layered window that paints no background and keeps the screen image beneath.
  void CreateParams(TCreateParams &Params) override;
  // A close asked of the popup only hides it.
  void Dispatch(TMessage &Message) override;
  // Erases nothing: where nothing paints, the screen beneath shows.
  void WMEraseBkgnd(TMessage &Message);

private:
  // The font the settings name; the popup's own while there are none (their component went).
  TFont *TextFont() const;
  TKivPopupLook Look() const;
  void ShowLinkCursor(bool OnLink);
  // The component's own place, for a box BW pixels wide.
  void PlaceBesideControl(int BW);
  int32_t ContextId() const;
};

} // namespace kiv
