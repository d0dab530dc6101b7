// Stands in for the popup's paint box handler: the popup paints as always, and the benchmark
// learns that the paint took place.
#pragma once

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

} // namespace bench
