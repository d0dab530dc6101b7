// What the component tells a screen reader: every control's help text as its description, and
// the shown popup as a tooltip whose text is the help and whose "more" line is its action.
#include <kiv/help/kivhelp.h>
#include <kiv/help/popup.h>
#include <kiv/help/resolution.h>
#include <kiv/winapi/windows.h>

namespace kiv {

std::string HelpDescription(const TControl *Control) {
  // A form is never looked up: it has no help of its own.
  if (!Control->Parent()) return {};
  const TKivHelpText *Table = FindHelpTable(Control);
  if (!Table) return {};
  return HelpEntryText(ResolveHelpEntry(Table, Control->Name()).Entry, Table->CodePage());
}

void TKivHelpPopup::AccessibleInfo(ACCINFO &Info) const {
  TForm::AccessibleInfo(Info);
  Info.Role = ROLE_SYSTEM_TOOLTIP;
  Info.Name = FRichText ? RichTextPlain(FShownText.c_str()) : FShownText;
  // The paint box is the popup's face, not a part of its own.
  Info.PartCount = 0;
  if (FHasMore && Visible()) {
    Info.DefaultAction = CurrentMoreText.substr(0, 255);
    Info.Shortcut = "F1";
  }
}

bool TKivHelpPopup::AccessibleAction() {
  if (!FHasMore || !Visible()) return false;
  // As F1 does.
  Application->HelpCommand(HELP_CONTEXT, static_cast<uint32_t>(ContextId()));
  Hide();
  return true;
}

} // namespace kiv
