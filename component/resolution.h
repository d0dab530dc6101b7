// Help resolution, shared by the component's help calls and mouse help mode: which entry belongs
// to a control, and showing it in the popup beside the control.
#pragma once

#include <kiv/ui/controls.h>

namespace kiv {

// The control's rectangle on the screen, through its parent's client coordinates (16-bit sums);
// the control must have a parent.
TRect ControlScreenRect(const TControl *Control);
// Looks Control's name up in the help table of its owner form, following "->" redirects, and
// shows the entry found in the popup beside R. True when the popup was shown.
bool ShowHelpFor(TControl *Control, TRect R);

} // namespace kiv
