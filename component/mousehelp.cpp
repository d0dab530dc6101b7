#include <kiv/help/mousehelp.h>

#include <algorithm>
#include <vector>

#include <kiv/help/kivhelp.h>
#include <kiv/help/resolution.h>
#include <kiv/ui/forms.h>

namespace kiv {

namespace {
constexpr WORD EscapeKey = 27;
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
  *FAlive = false;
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
  case WM_KEYDOWN: return WMKeyDown(Message);
  case WM_MOUSEMOVE: return WMMouseMove(Message);
  case WM_ERASEBKGND: return WMEraseBkgnd(Message);
  case WM_KILLFOCUS: return WMKillFocus(Message);
  case WM_LBUTTONDOWN: return WMLButtonDown(Message);
  // The keys are the mode's, which ignores all but Escape: their characters must not reach the
  // form as mnemonics, where "E&xit" would click on an x.
  case WM_CHAR:
  case WM_SYSCHAR: return;
  default: TWinControl::Dispatch(Message);
  }
}

template <class F> void TKivHelpMask::EndMode(F &&CallOut) {
  FHolding = false;
  std::shared_ptr<bool> Alive = FAlive;
  try {
    CallOut();
    if (*Alive) RestoreFocus();
  } catch (...) {
    if (*Alive) ReleaseMask(this);
    throw;
  }
  if (*Alive) ReleaseMask(this);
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

void TKivHelpMask::WMKeyDown(TMessage &Message) {
  // FDone: the mode ended already and the mask waits for its release; it ends only once.
  if (Message.CharCode() != EscapeKey || FDone) return;
  ReleaseCapture();
  FDone = true;
  Screen->SetCursor(crDefault);
  EndMode([this] {
    if (CurrentOnHelpDone) CurrentOnHelpDone(this);
  });
}

void TKivHelpMask::WMMouseMove(TMessage &) {
  TPoint P;
  GetCursorPos(&P);
  HWND Wnd = WindowFromPoint(P);
  if (Wnd)
    for (HWND Up = GetParent(Wnd); Up; Up = GetParent(Wnd)) Wnd = Up;
  WORD Instance = Wnd && IsWindowEnabled(Wnd) ? GetWindowWord(Wnd, GWW_HINSTANCE) : 0;
  Screen->SetCursor(Instance == HInstance ? crWhatsThis : crArrow);
}

void TKivHelpMask::WMEraseBkgnd(TMessage &Message) {
  Message.Result = 1;
}

void TKivHelpMask::WMKillFocus(TMessage &) {
  if (FDone) return; // an ending under way moves the focus itself
  FDone = true;
  ReleaseCapture();
  Screen->SetCursor(crDefault);
  EndMode([this] {
    if (CurrentOnHelpDone) CurrentOnHelpDone(this);
  });
}

void TKivHelpMask::WMLButtonDown(TMessage &) {
  if (FDone) return;
  SetCaptureControl(nullptr);
  FDone = true;
  TPoint P;
  GetCursorPos(&P);
  Screen->SetCursor(crDefault); // a popup shown below comes up with the normal cursor
  EndMode([this, P] {
    bool Shown = false;
    TControl *C = FindDragTarget(P, true);
    TForm *Form = C ? OwnerForm(C) : nullptr;
    // Unlike ControlHelp's walk, this one stops at the first control without a parent.
    if (Form && IsWindowEnabled(Form->Handle()))
      while (C->Parent() && !Shown) {
        if (ShowHelpFor(C, ControlScreenRect(C)))
          Shown = true;
        else
          C = C->Parent();
      }
    if (!Shown && CurrentOnHelpDone) CurrentOnHelpDone(this);
  });
}

void TKivHelp::MouseHelp() {
  CurrentOnHelpDone = FOnHelpDone;
  FMask = new TKivHelpMask(Owner());
  TWinControl *Parent = nullptr;
  try {
    Parent = As<TWinControl>(Owner());
    // Without an owner there is no form to hold the mask, and nobody would free it.
    if (!Parent) throw EInvalidCast();
  } catch (...) {
    if (!Owner()) {
      delete FMask;
      FMask = nullptr;
    }
    throw;
  }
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
  TKivHelpMask *Mask = FMask;
  Mask->FHolding = true;
  try {
    Screen->SetCursor(crWhatsThis);
    ActivateSettings();
    Mask->Show();
    TForm *Form = Is<TForm>(Owner()) ? static_cast<TForm *>(Owner()) : nullptr;
    Mask->FSavedActiveControl = Form ? Form->ActiveControl() : nullptr;
    if (Mask->FSavedActiveControl) Mask->FreeNotification(Mask->FSavedActiveControl);
    if (Form) Form->SetActiveControl(Mask);
    // A handler of the focus move may have ended the mode already.
    if (Mask->FDone) return;
    kiv::SetFocus(Mask->Handle());
    if (Mask->FDone) return;
    SetCaptureControl(Mask);
  } catch (...) {
    // The mode never holds the question cursor or the capture past a failed start.
    if (!Mask->FDone) {
      Mask->FDone = true;
      Mask->FHolding = false;
      if (GetCaptureControl() == Mask) SetCaptureControl(nullptr);
      Screen->SetCursor(crDefault);
      ReleaseMask(Mask);
    }
    throw;
  }
}

} // namespace kiv
