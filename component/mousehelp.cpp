#include <kiv/help/mousehelp.h>

#include <algorithm>
#include <vector>

#include <kiv/help/kivhelp.h>
#include <kiv/help/resolution.h>
#include <kiv/ui/forms.h>
#include <kiv/winapi/windows.h>

namespace kiv {

namespace {
constexpr const char *MaskName = "KivMask";
constexpr const char *CursorName = "QCURSOR";

// Masks whose release is queued. A mask freed before its turn leaves the list, so the queued
// call never touches a freed object.
std::vector<TKivHelpMask *> &PendingRelease() {
  static std::vector<TKivHelpMask *> Pending;
  return Pending;
}

void ReleaseQueued(void *Data) {
  auto *Mask = static_cast<TKivHelpMask *>(Data);
  auto &Pending = PendingRelease();
  auto It = std::find(Pending.begin(), Pending.end(), Mask);
  if (It == Pending.end()) return;
  Pending.erase(It);
  Mask->DestroyHandle();
  delete Mask;
}

TForm *OwnerForm(const TComponent *C) {
  return Is<TForm>(C->Owner()) ? static_cast<TForm *>(C->Owner()) : nullptr;
}
} // namespace

void ReleaseMask(TKivHelpMask *Mask) {
  auto &Pending = PendingRelease();
  if (std::find(Pending.begin(), Pending.end(), Mask) != Pending.end()) return;
  // The name goes at once: a new mode may start before the release has taken effect.
  Mask->SetName("");
  Pending.push_back(Mask);
  PostCall(&ReleaseQueued, Mask);
}

TClass TKivHelpMask::StaticClass() {
  static const TClassInfo Info("TKivHelpMask", TWinControl::StaticClass(),
                               ConstructorOf<TKivHelpMask>());
  return &Info;
}

TKivHelpMask::TKivHelpMask(TComponent *AOwner) : TWinControl(AOwner) {}

TKivHelpMask::~TKivHelpMask() {
  auto &Pending = PendingRelease();
  Pending.erase(std::remove(Pending.begin(), Pending.end(), this), Pending.end());
  // Freed with its form while the mode runs: the mode ends here, calling nothing out, since
  // the form and its handlers are going too.
  if (FHolding && !FDone) {
    FDone = true;
    if (GetCaptureControl() == this) SetCaptureControl(nullptr);
    Screen->SetCursor(crDefault);
  }
}

void TKivHelpMask::Notification(TComponent *AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FSavedActiveControl)
    FSavedActiveControl = nullptr;
}

void TKivHelpMask::CreateParams(TCreateParams &Params) {
  TWinControl::CreateParams(Params);
  Params.WindowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TKivHelpMask::Dispatch(TMessage &Message) {
  switch (Message.Msg) {
  case WM_KEYDOWN: return TMouseHelpMode::KeyDown(Message.CharCode());
  case WM_MOUSEMOVE: {
    TPoint P;
    GetCursorPos(&P);
    return TMouseHelpMode::MouseMove(P);
  }
  case WM_ERASEBKGND: Message.Result = 1; return;
  case WM_KILLFOCUS: return FocusLost();
  case WM_LBUTTONDOWN: {
    TPoint P;
    GetCursorPos(&P);
    return TMouseHelpMode::ButtonDown(P);
  }
  // The keys are the mode's, which ignores all but Escape: their characters must not reach the
  // form as mnemonics, where "E&xit" would click on an x.
  case WM_CHAR:
  case WM_SYSCHAR: return;
  default: TWinControl::Dispatch(Message);
  }
}

void TKivHelpMask::TakeHold() {
  Show();
  TForm *Form = OwnerForm(this);
  FSavedActiveControl = Form ? Form->ActiveControl() : nullptr;
  if (FSavedActiveControl) FreeNotification(FSavedActiveControl);
  if (Form) Form->SetActiveControl(this);
  // A handler of the focus move may have ended the mode already.
  if (FDone) return;
  kiv::SetFocus(Handle());
  if (FDone) return;
  SetCaptureControl(this);
}

void TKivHelpMask::ReleaseHold(THoldEnd How) {
  switch (How) {
  case THoldEnd::Key: ReleaseCapture(); break;
  case THoldEnd::Pick: SetCaptureControl(nullptr); break;
  case THoldEnd::FailedStart:
    if (GetCaptureControl() == this) SetCaptureControl(nullptr);
    break;
  }
}

void TKivHelpMask::SetModeCursor(TCursor Cursor) {
  Screen->SetCursor(Cursor);
}

bool TKivHelpMask::ProgramWindowAt(TPoint P) {
  HWND Wnd = WindowFromPoint(P);
  if (Wnd)
    for (HWND Up = GetParent(Wnd); Up; Up = GetParent(Wnd)) Wnd = Up;
  WORD Instance = Wnd && IsWindowEnabled(Wnd) ? GetWindowWord(Wnd, GWW_HINSTANCE) : 0;
  return Instance == HInstance;
}

bool TKivHelpMask::ShowHelpAt(TPoint P) {
  TControl *C = FindDragTarget(P, true);
  TForm *Form = C ? OwnerForm(C) : nullptr;
  if (!Form || !IsWindowEnabled(Form->Handle())) return false;
  // Unlike ControlHelp's walk, this one stops at the first control without a parent.
  for (; C->Parent(); C = C->Parent())
    if (ShowHelpFor(C, ControlScreenRect(C))) return true;
  return false;
}

void TKivHelpMask::HelpDone() {
  if (CurrentOnHelpDone) CurrentOnHelpDone(this);
}

void TKivHelpMask::RestoreFocus() {
  TForm *Form = OwnerForm(this);
  if (!Form) return;
  try {
    Form->SetActiveControl(FSavedActiveControl);
  } catch (const EInvalidOperation &) {
    // The saved control went hidden or disabled meanwhile: the focus stays where it is.
  }
}

void TKivHelpMask::Release() {
  ReleaseMask(this);
}

void TKivHelp::MouseHelp() {
  CurrentOnHelpDone = FOnHelpDone;
  FMask = new TKivHelpMask(Owner());
  if (!Is<TWinControl>(Owner())) {
    // Without an owner there is no form to hold the mask, and nobody would free it; an owner of
    // another class frees it with itself.
    if (!Owner()) {
      delete FMask;
      FMask = nullptr;
    }
    throw EInvalidCast();
  }
  auto *Parent = static_cast<TWinControl *>(Owner());
  FMask->SetParent(Parent);
  FMask->SetBounds(0, 0, 0, 0);
  FMask->BringToFront();
  FMask->SetName(MaskName);
  if (!CursorLoaded) {
    NeedKivHelpResources();
    if (HCURSOR Question = LoadCursor(HInstance, CursorName))
      Screen->SetCursors(crWhatsThis, Question);
    CursorLoaded = true;
  }
  ActivateSettings();
  FMask->Start();
}

} // namespace kiv
