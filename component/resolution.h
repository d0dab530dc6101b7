// Help resolution, shared by the component's help calls and mouse help mode: which entry belongs
// to a control, and showing it in the popup beside the control.
#pragma once

#include <string>
#include <vector>

#include <kiv/help/export.h>
#include <kiv/help/helptable.h>
#include <kiv/help/popup.h>
#include <kiv/ui/controls.h>

namespace kiv {

// Where help for a name leads: the entry shown (nil for none), and the names looked up on the way,
// the first the name asked for and the last the one whose entry it is (or that has none). Cycle:
// a redirect led back to a name looked up before (the last one, then), which ends the lookup
// without help.
struct KIV_HELP_API TKivHelpResolution {
  // The entry shown; nullptr for none.
  TKivHelpData *Entry = nullptr;
  // The names looked up, in order.
  std::vector<std::string> Names;
  // A redirect led back to a name looked up before.
  bool Cycle = false;
};
// The first entry of Name with a text, following "->" redirects; names compare byte for byte.
KIV_HELP_API TKivHelpResolution ResolveHelpEntry(const TKivHelpText *Table, std::string Name);

// The control's rectangle on the screen, through its parent's client coordinates (16-bit sums);
// the control must have a parent.
KIV_HELP_API TRect ControlScreenRect(const TControl *Control);
// The help table that Control's help comes from: that of the last help component of its owner
// form; nullptr for none.
KIV_HELP_API TKivHelpText *FindHelpTable(const TControl *Control);
// The entry of Control's own: its name looked up in the help table of its owner form, following
// "->" redirects; nullptr when it has none.
KIV_HELP_API TKivHelpData *FindHelpEntry(const TControl *Control);
// Shows FindHelpEntry's entry in the popup beside R. True when the popup was shown.
KIV_HELP_API bool ShowHelpFor(TControl *Control, TRect R);
// Makes the program's popup, once.
KIV_HELP_API void NeedHelpPopup();
// Shows Entry (which must stay until the popup hides, or tell it through its going hook) in the
// popup beside R, a rectangle on the screen, with the settings activated last. OnLink hears of
// a click on a link of a rich text. CodePage is that of the entry's table. Place, where given,
// puts the popup elsewhere than beside R.
KIV_HELP_API void ShowHelpEntry(TKivHelpData *Entry, TRect R, THelpLinkEvent OnLink = {},
                                const TCodePage &CodePage = WesternCodePage(),
                                THelpPopupPlace Place = {});
// What a screen reader is told of Control (accessible.cpp): its own entry's text, if any.
KIV_HELP_API std::string HelpDescription(const TControl *Control);

} // namespace kiv
