#include <kiv/help/resolution.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <kiv/help/kivhelp.h>
#include <kiv/help/popup.h>
#include <kiv/ui/forms.h>

namespace kiv {

namespace {
// Raises the form above the program's other windows, leaving the activation where it is: taking
// it from a popup that is still shown would hide that popup, which is to stay up and take the
// new entry.
void RaiseForm(TForm *Form) {
  if (Form->HandleAllocated() && Form->Visible())
    SetWindowPos(Form->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
} // namespace

TRect ControlScreenRect(const TControl *Control) {
  const TWinControl *P = Control->Parent();
  TPoint TopLeft = P->ClientToScreen(Point(Control->Left(), Control->Top()));
  TPoint BottomRight = P->ClientToScreen(
      Point(Control->Left() + Control->Width(), Control->Top() + Control->Height()));
  return TRect{TopLeft.X, TopLeft.Y, BottomRight.X, BottomRight.Y};
}

TKivHelpResolution ResolveHelpEntry(const TKivHelpText *Table, std::string Name) {
  TKivHelpResolution R;
  for (;;) {
    R.Names.push_back(Name);
    bool Redirect = false;
    for (int J = 0; J < Table->Count(); ++J) {
      if (Table->Strings(J) != Name) continue; // byte for byte: letter case counts
      TObject *Object = Table->Objects(J);
      auto *Entry = Is<TKivHelpData>(Object) ? static_cast<TKivHelpData *>(Object) : nullptr;
      if (!Entry || !Entry->Text) continue;
      if (std::strncmp(Entry->Text, "->", 2) == 0) {
        Name = Entry->Text + 2;
        Redirect = true;
        break;
      }
      R.Entry = Entry;
      return R;
    }
    if (!Redirect) return R;
    // A redirect back to a name looked for already would repeat the same passes for ever.
    if (std::find(R.Names.begin(), R.Names.end(), Name) != R.Names.end()) {
      R.Names.push_back(Name);
      R.Cycle = true;
      return R;
    }
  }
}

TKivHelpText *FindHelpTable(const TControl *Control) {
  TForm *Form = Is<TForm>(Control->Owner()) ? static_cast<TForm *>(Control->Owner()) : nullptr;
  if (!Form) return nullptr;
  // The last help component of the form supplies the table, whichever one asked for help.
  TKivHelpText *Table = nullptr;
  for (int I = 0; I < Form->ComponentCount(); ++I)
    if (Is<TKivHelp>(Form->Components(I)))
      Table = static_cast<TKivHelp *>(Form->Components(I))->HelpText();
  return Table;
}

TKivHelpData *FindHelpEntry(const TControl *Control) {
  const TKivHelpText *Table = FindHelpTable(Control);
  return Table ? ResolveHelpEntry(Table, Control->Name()).Entry : nullptr;
}

void NeedHelpPopup() {
  if (PopupCreated) return;
  NeedKivHelpResources();
  Application->CreateForm(HelpPopup);
  PopupCreated = true;
}

void ShowHelpEntry(TKivHelpData *Entry, TRect R, THelpLinkEvent OnLink, const TCodePage &CodePage,
                   THelpPopupPlace Place) {
  NeedHelpPopup();
  HelpPopup->FEntry = Entry;
  HelpPopup->FCodePage = CodePage;
  HelpPopup->FOnLink = std::move(OnLink);
  HelpPopup->FPlace = std::move(Place);
  HelpPopup->FControlRect = R;
  HelpPopup->FColor = CurrentColor;
  HelpPopup->Show();
}

bool ShowHelpFor(TControl *Control, TRect R) {
  NeedHelpPopup();
  const TKivHelpText *Table = FindHelpTable(Control);
  TKivHelpData *Entry = Table ? ResolveHelpEntry(Table, Control->Name()).Entry : nullptr;
  if (!Entry) return false;
  auto *Form = static_cast<TForm *>(Control->Owner());
  RaiseForm(Form);
  // The popup belongs to the control's form: where windows are not told their place, it is
  // placed relative to that form's window.
  if (Form->HandleAllocated())
    SetWindowLongPtr(HelpPopup->Handle(), GWW_HWNDPARENT,
                     reinterpret_cast<LONG_PTR>(Form->Handle()));
  // The first windowed control with a help context decides a shared entry's topic.
  if (Entry->ContextId == 0 && Is<TWinControl>(Control))
    Entry->ContextId = static_cast<TWinControl *>(Control)->HelpContext();
  ShowHelpEntry(Entry, R, {}, Table->CodePage());
  return true;
}

void TKivHelp::ControlHelp(TComponent *Control) {
  CurrentOnHelpDone = FOnHelpDone;
  ActivateSettings();
  if (!Control) {
    if (CurrentOnHelpDone) CurrentOnHelpDone(this);
    return;
  }
  TControl *C = As<TControl>(Control);
  // Up through the parents until one has help; the form at the top is never looked up.
  for (;;) {
    if (!C->Parent()) return;
    if (ShowHelpFor(C, ControlScreenRect(C))) return;
    C = C->Parent();
    if (Is<TForm>(C)) return;
  }
}

void TKivHelp::FocusHelp() {
  // An owner that is not a form has no active control: as for a form without one.
  TForm *Form = Is<TForm>(Owner()) ? static_cast<TForm *>(Owner()) : nullptr;
  ControlHelp(Form ? Form->ActiveControl() : nullptr);
}

} // namespace kiv
