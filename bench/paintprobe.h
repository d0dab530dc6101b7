// The popup's side of the popup benchmarks: a stand-in for its paint box handler (the popup
// paints as always, and the benchmark learns that the paint took place), and what Qt's popup is
// given to match the one shown.
#pragma once

#include <string>

#include "qtside.h"
#include <kiv/help/kivhelpp.h>

namespace bench {

inline bool Painted = false;

struct TPaintProbe : kiv::TObject {
  void Paint(kiv::TObject *Sender) {
    kiv::HelpPopup->PaintBox1Paint(Sender);
    Painted = true;
  }
};
inline TPaintProbe Probe;

// The probe in the program's popup, which must exist.
inline void WatchPopupPaint() {
  kiv::HelpPopup->PaintBox1->OnPaint = kiv::TNotifyEvent::Bind<&TPaintProbe::Paint>(&Probe);
}

// The shown popup's text and font, and its anchor: the control's left edge, 8 pixels down.
struct TShownPopup {
  std::string Text;
  int AnchorX = 0, AnchorY = 0;
  qtside::TFontSpec Font;
};
inline TShownPopup ShownPopup() {
  using namespace kiv;
  TShownPopup S;
  S.Text = HelpPopup->FEntry && HelpPopup->FEntry->Text ? HelpPopup->FEntry->Text : "";
  S.AnchorX = HelpPopup->FControlRect.Left;
  S.AnchorY = HelpPopup->FControlRect.Top + 8;
  S.Font.Face = CurrentFont->Name();
  S.Font.PixelHeight = CurrentFont->Height() < 0 ? -CurrentFont->Height() : CurrentFont->Height();
  S.Font.Bold = CurrentFont->Style().Contains(TFontStyle::fsBold);
  S.Font.Italic = CurrentFont->Style().Contains(TFontStyle::fsItalic);
  return S;
}

} // namespace bench
