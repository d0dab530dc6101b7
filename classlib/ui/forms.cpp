// TForm: a top-level window with a caption and frame, showing, hiding, closing, modality,
// activation, the active control and the dialog keys of its controls.
#include <kiv/ui/forms.h>

#include <kiv/core/filer.h>
#include <kiv/core/scopeexit.h>
#include <kiv/winapi/windows.h>

#include <algorithm>
#include <utility>

namespace kiv {

namespace {
// Implements a top-level form whose stored bounds are the outer ones, frame included, while its
// platform window covers just the client area; FrameInsets converts between the two wherever
// bounds pass in or out. Property setters store values first and touch the window only if a handle
// exists, and some work is held back during loading until Loaded applies it. Window messages enter
// through Dispatch and lead to activation, closing and geometry updates. FShowing, FActive,
// FPlacing and FModalResult carry state between these paths, and the modal loop ends once
// FModalResult is set and CloseModal agrees.
constexpr std::string_view BorderStyleNames[] = {"bsNone", "bsSingle", "bsSizeable", "bsDialog"};
// Positions 0, 1 and 2 are the bits of the BorderIcons set, so its default of 7 (1 + 2 + 4) means
// all three icons.
constexpr std::string_view BorderIconNames[] = {"biSystemMenu", "biMinimize", "biMaximize"};
constexpr std::string_view PositionNames[] = {"poDesigned", "poScreenCenter"};
constexpr std::string_view BorderIconTypeName = "TBorderIcon";
const TTypeInfo TypeInfoBorderIcon = MakeEnumType(BorderIconTypeName, BorderIconNames);
constexpr TIdentMapEntry ModalResultIdents[] = {
    {mrNone, "mrNone"},   {mrOk, "mrOk"},       {mrCancel, "mrCancel"},
    {mrAbort, "mrAbort"}, {mrRetry, "mrRetry"}, {mrIgnore, "mrIgnore"},
    {mrYes, "mrYes"},     {mrNo, "mrNo"},       {mrAll, "mrAll"},
};

// Climbs from C up to Top but leaves Top itself untested, so a control on a form that is still
// hidden can qualify.
bool FocusableBelow(const TControl *C, const TControl *Top) {
  for (; C && C != Top; C = C->Parent())
    if (!C->Visible() || !C->Enabled()) return false;
  return true;
}

// A control counts as within itself; a null Inner gives false.
bool IsWithin(const TControl *Inner, const TControl *Outer) {
  for (; Inner; Inner = Inner->Parent())
    if (Inner == Outer) return true;
  return false;
}
} // namespace

const TTypeInfo TypeInfoFormBorderStyle = MakeEnumType("TFormBorderStyle", BorderStyleNames);
const TTypeInfo TypeInfoBorderIcons = MakeSetType("TBorderIcons", &TypeInfoBorderIcon);
const TTypeInfo TypeInfoPosition = MakeEnumType("TPosition", PositionNames);
const TTypeInfo TypeInfoModalResult{TTypeKind::Integer, "TModalResult", -32768, 32767,
                                    ModalResultIdents};

// The class data are function-local statics, built at the first call, so the parent's data are
// ready whatever the order in which source files are initialised. The defaults for Color and
// Visible must match what the constructor sets.
TClass TForm::StaticClass() {
  static const TPropInfo Props[] = {
      OrdProp<&TForm::ClientWidthValue, &TForm::SetClientWidth>("ClientWidth", &TypeInfoInteger)
          .NotStored(),
      OrdProp<&TForm::ClientHeightValue, &TForm::SetClientHeight>("ClientHeight", &TypeInfoInteger)
          .NotStored(),
      StrProp<&TControl::Caption, &TControl::SetCaption>("Caption"),
      OrdProp<&TForm::BorderStyle, &TForm::SetBorderStyle>("BorderStyle", &TypeInfoFormBorderStyle)
          .WithDefault(static_cast<int>(TFormBorderStyle::bsSizeable)),
      OrdProp<&TForm::BorderIcons, &TForm::SetBorderIcons>("BorderIcons", &TypeInfoBorderIcons)
          .WithDefault(7),
      OrdProp<&TForm::Position, &TForm::SetPosition>("Position", &TypeInfoPosition).WithDefault(0),
      OrdProp<&TForm::KeyPreview, &TForm::SetKeyPreview>("KeyPreview", &TypeInfoBoolean)
          .WithDefault(0),
      ObjProp<&TForm::ActiveControl, &TForm::SetActiveControl>("ActiveControl"),
      OrdProp<&TControl::Color, &TControl::SetColor>("Color", &TypeInfoColor)
          .WithDefault(clBtnFace),
      OrdProp<&TControl::Visible, &TControl::SetVisible>("Visible", &TypeInfoBoolean)
          .WithDefault(0),
      EventProp<&TForm::OnShow, &TForm::OnShow>("OnShow"),
      EventProp<&TForm::OnHide, &TForm::OnHide>("OnHide"),
      EventProp<&TForm::OnPaint, &TForm::OnPaint>("OnPaint"),
      EventProp<&TWinControl::OnKeyDown, &TWinControl::OnKeyDown>("OnKeyDown"),
      EventProp<&TForm::OnActivate, &TForm::OnActivate>("OnActivate"),
      EventProp<&TForm::OnDeactivate, &TForm::OnDeactivate>("OnDeactivate"),
      EventProp<&TForm::OnClose, &TForm::OnClose>("OnClose"),
      EventProp<&TForm::OnCreate, &TForm::OnCreate>("OnCreate"),
  };
  static const TClassInfo Info("TForm", TWinControl::StaticClass(), ConstructorOf<TForm>(), Props);
  return &Info;
}

// Climbs to the topmost parent and gives null when that is not a form, as with a control not yet
// placed on one.
TForm *GetParentForm(const TControl *Control) {
  const TControl *C = Control;
  while (C && C->Parent()) C = C->Parent();
  return Is<TForm>(C) ? const_cast<TForm *>(static_cast<const TForm *>(C)) : nullptr;
}

// Lets the form's own key handling see the key first. A handler consumes it by setting Key to 0,
// which is what the true result reports.
bool TForm::PreviewKeyDown(WORD &Key, TShiftState Shift) {
  if (!FKeyPreview) return false;
  KeyDown(Key, Shift);
  return Key == 0;
}

// Fields are set directly, not through the setters, so no change handling runs during
// construction. 320 by 240 is the outer size, frame included.
TForm::TForm(TComponent *AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
  FVisible = false;
  FParentFont = false;
  FColor = clBtnFace;
  FWidth = 320;
  FHeight = 240;
}

TForm::~TForm() {
  // What a form's descendant declared is gone already: the notifications that taking its windows
  // down may still raise (a focus handed on, a list's selection) reach none of its handlers.
  SetComponentState(TComponentStateItem::csDestroying, true);
  if (Screen && Screen->FActiveForm == this) Screen->FActiveForm = nullptr;
  FActiveControl = nullptr;
  // The window goes before the canvas, because a paint arriving while the window exists would
  // still use the canvas.
  DestroyHandle();
  FCanvas = nullptr;
}

// A plain TForm may lack a resource, but a descendant must have one. OnCreate comes last so that
// its handler finds the properties and controls already read.
void TForm::LoadDescription() {
  if (ClassType() != TForm::StaticClass() && !ReadComponentResource(this))
    throw EResNotFound(Format("Resource %s not found", {ClassName()}));
  OnCreate(this);
}

void TForm::Loaded() {
  TWinControl::Loaded();
  // The base call comes first: while csLoading is set the setter would merely store the value
  // again. -1 means no client width was read.
  if (FLoadedClientWidth >= 0) SetClientWidth(std::exchange(FLoadedClientWidth, -1));
  if (FLoadedClientHeight >= 0) SetClientHeight(std::exchange(FLoadedClientHeight, -1));
  if (FVisible) {
    // Visible was only recorded during loading. Clearing it makes SetVisible(true) a real change,
    // which shows the form at its final size.
    FVisible = false;
    SetVisible(true);
  }
}

// ---- Geometry
TRect TForm::FrameInsets() const {
  // B is the border's thickness, C the caption's height. With B = 4 and C = 20 the insets are 4
  // left, 24 top, 4 right and 4 bottom; bsNone returns before a caption is added.
  int B = 0, C = 0;
  switch (FBorderStyle) {
  case TFormBorderStyle::bsNone: return Rect(0, 0, 0, 0);
  case TFormBorderStyle::bsSizeable: B = GetSystemMetrics(SM_CXFRAME); break;
  case TFormBorderStyle::bsSingle:
  case TFormBorderStyle::bsDialog: B = GetSystemMetrics(SM_CXDLGFRAME); break;
  }
  C = GetSystemMetrics(SM_CYCAPTION);
  return Rect(B, B + C, B, B);
}

// With those insets a 320 by 240 form has a client area of 312 by 212. A form smaller than its
// frame gets 0, not a negative size.
TRect TForm::ClientRect() const {
  TRect I = FrameInsets();
  return Rect(0, 0, std::max(0, FWidth - I.Left - I.Right),
              std::max(0, FHeight - I.Top - I.Bottom));
}

TPoint TForm::ClientOrigin() const {
  if (FHandle) return TWinControl::ClientOrigin();
  TRect I = FrameInsets();
  return Point(FLeft + I.Left, FTop + I.Top);
}

// While a description is read the border style may still come: the client size is applied
// once the whole form is read, with the frame it ends up with.
void TForm::SetClientWidth(int Value) {
  if (ComponentState().Contains(TComponentStateItem::csLoading)) {
    FLoadedClientWidth = Value;
    return;
  }
  TRect I = FrameInsets();
  // The reverse of ClientRect: a client width of 400 with 4 on either side makes the form 408
  // wide.
  SetWidth(Value + I.Left + I.Right);
}

void TForm::SetClientHeight(int Value) {
  if (ComponentState().Contains(TComponentStateItem::csLoading)) {
    FLoadedClientHeight = Value;
    return;
  }
  TRect I = FrameInsets();
  SetHeight(Value + I.Top + I.Bottom);
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  PlaceWindow();
}

// Passes the window its client position and size. FPlacing makes WMMoveSize ignore the messages
// this move raises, so they can't overwrite the bounds just set. Without a handle nothing is lost,
// as CreateParams works out the same place later.
void TForm::PlaceWindow() {
  if (!FHandle) return;
  TRect I = FrameInsets();
  TRect C = ClientRect();
  FPlacing = true;
  MoveWindow(FHandle, FLeft + I.Left, FTop + I.Top, C.Right, C.Bottom, TRUE);
  FPlacing = false;
}

void TForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (!FHandle) return;
  // The window is made anew for the new frame. It is shown again directly, not through SetVisible,
  // so OnHide and OnShow don't run for a change of style.
  bool Was = FShowing;
  DestroyHandle();
  CreateHandle();
  if (Was) ShowWindow(FHandle, SW_SHOW);
}

void TForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  if (FHandle) {
    TCreateParams P;
    CreateParams(P);
    SetWindowLong(FHandle, GWL_STYLE, static_cast<LONG>(P.Style));
  }
}

void TForm::CreateParams(TCreateParams &P) {
  Application->Handle(); // hears of the program's activation from the first form on
  TWinControl::CreateParams(P);
  // Assigned, not added, so the styles the base class chose for a child window are dropped.
  P.Style = WS_CLIPCHILDREN;
  P.ExStyle = 0;
  const bool Dialog = FBorderStyle == TFormBorderStyle::bsDialog;
  switch (FBorderStyle) {
  case TFormBorderStyle::bsNone: P.Style |= WS_POPUP; break;
  case TFormBorderStyle::bsSingle: P.Style |= WS_CAPTION; break;
  case TFormBorderStyle::bsSizeable: P.Style |= WS_CAPTION | WS_THICKFRAME; break;
  case TFormBorderStyle::bsDialog:
    P.Style |= WS_POPUP | WS_CAPTION;
    P.ExStyle |= WS_EX_DLGMODALFRAME;
    break;
  }
  if (FBorderStyle != TFormBorderStyle::bsNone) {
    if (FBorderIcons.Contains(TBorderIcon::biSystemMenu)) P.Style |= WS_SYSMENU;
    // A dialog gets neither a minimize nor a maximize box, even if BorderIcons asks for them.
    if (!Dialog && FBorderIcons.Contains(TBorderIcon::biMinimize)) P.Style |= WS_MINIMIZEBOX;
    if (!Dialog && FBorderIcons.Contains(TBorderIcon::biMaximize)) P.Style |= WS_MAXIMIZEBOX;
  }
  if (!FEnabled) P.Style |= WS_DISABLED;
  TRect I = FrameInsets();
  TRect C = ClientRect();
  P.X = FLeft + I.Left;
  P.Y = FTop + I.Top;
  P.Width = C.Right;
  P.Height = C.Bottom;
  P.WndParent = nullptr;
}

void TForm::AccessibleInfo(ACCINFO &Info) const {
  TWinControl::AccessibleInfo(Info);
  Info.Role = FBorderStyle == TFormBorderStyle::bsDialog ? ROLE_SYSTEM_DIALOG : ROLE_SYSTEM_WINDOW;
}

// ---- Showing and hiding
void TForm::VisibleChanged() {
  // Loaded shows the form once its description is complete.
  if (ComponentState().Contains(TComponentStateItem::csLoading)) return;
  if (FVisible) {
    if (FShowing) return;
    HandleNeeded();
    if (FPosition == TPosition::poScreenCenter)
      SetBounds((Screen->Width() - FWidth) / 2, (Screen->Height() - FHeight) / 2, FWidth, FHeight);
    // Set before DoShow, so a nested call from the OnShow handler returns early. If DoShow throws,
    // the guard clears it again and the window stays unshown.
    FShowing = true;
    TScopeExit Failed([this] { FShowing = false; });
    DoShow();
    Failed.Release();
    // The platform may nudge a framed window as it maps it; the form keeps the place it asked.
    FPlacing = true;
    // Tested again because the OnShow handler may have hidden the form or taken its window down.
    if (FVisible && FHandle) ShowWindow(FHandle, SW_SHOW);
    FPlacing = false;
  } else {
    if (!FShowing) return;
    FShowing = false;
    DoHide();
    if (FHandle) ShowWindow(FHandle, SW_HIDE);
  }
}

// A form that is already visible is simply raised.
void TForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TForm::BringToFront() {
  if (FHandle && FShowing) BringWindowToTop(FHandle);
}

bool TForm::CanFocus() const {
  return FVisible && FEnabled;
}

void TForm::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation(SysMsg::CannotFocus);
  kiv::SetFocus(Handle());
}

void TForm::FocusControl(TWinControl *Control) {
  if (!Control || !Control->CanFocus()) throw EInvalidOperation(SysMsg::CannotFocus);
  // Remembered even while the form isn't showing; WMActivate hands it the focus later.
  FActiveControl = Control;
  if (FShowing) kiv::SetFocus(Control->Handle());
}

void TForm::SetActiveControl(TWinControl *Control) {
  // Null is allowed and clears the active control; any other must belong to this form and be
  // visible and enabled, with its parents, below the form.
  if (Control && (GetParentForm(Control) != this || !FocusableBelow(Control, this)))
    throw EInvalidOperation(SysMsg::CannotFocus);
  FActiveControl = Control;
  if (ComponentState().Contains(TComponentStateItem::csLoading)) return;
  if (FActive && FShowing) {
    if (Control)
      kiv::SetFocus(Control->Handle());
    else if (FHandle)
      kiv::SetFocus(FHandle);
  }
}

void TForm::SetFocusedControl(TWinControl *Control) {
  // When the form itself takes the focus, the last active control is kept, so the next activation
  // can return to it.
  if (Control != this) FActiveControl = Control;
  Broadcast(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
}

void TForm::ControlRemoved(TControl *Control) {
  // Removing a container also clears an active control nested inside it.
  if (FActiveControl && IsWithin(FActiveControl, Control)) FActiveControl = nullptr;
}

void TForm::Notification(TComponent *AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // Covers a control that is being destroyed, so no dangling pointer is left to focus.
  if (Operation == TOperation::opRemove && AComponent == FActiveControl) FActiveControl = nullptr;
}

// ---- Closing and modality
bool TForm::CloseQuery() {
  // Closing is allowed unless the handler says otherwise.
  bool CanClose = true;
  OnCloseQuery(this, CanClose);
  return CanClose;
}

void TForm::Close() {
  // A modal form only records the result here; the loop in ShowModal then runs CloseModal, which
  // asks CloseQuery and OnClose.
  if (FModal) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction Action = TCloseAction::caHide;
  OnClose(this, Action);
  if (Action == TCloseAction::caNone) return;
  // Closing the main form ends the program, whether the action is caHide or caFree.
  if (Application->MainForm() == this)
    Application->Terminate();
  else if (Action == TCloseAction::caFree)
    Release();
  else
    Hide();
}

bool TForm::CloseModal() {
  TCloseAction Action = CloseQuery() ? TCloseAction::caHide : TCloseAction::caNone;
  if (Action != TCloseAction::caNone) OnClose(this, Action);
  // A refusal resets the result, which keeps the modal loop running. caFree ends the loop like
  // caHide and doesn't free the form, which ShowModal still uses.
  if (Action == TCloseAction::caNone) FModalResult = mrNone;
  return Action != TCloseAction::caNone;
}

TModalResult TForm::ShowModal() {
  // A visible form is refused, since ending the modal state hides it.
  if (FVisible || !FEnabled || FModal)
    throw EInvalidOperation("Cannot make a visible window modal");
  SetCaptureControl(nullptr);
  HandleNeeded();
  FModal = true;
  FModalResult = mrNone;
  SetWindowModal(FHandle, TRUE);
  auto End = [this] {
    Hide();
    if (FHandle) SetWindowModal(FHandle, FALSE);
    FModal = false;
  };
  {
    // If showing the form or handling a message throws, the guard still hides it and lifts the
    // modal state.
    TScopeExit Failed(End);
    Show();
    while (FModalResult == mrNone) {
      Application->HandleMessage();
      // When the program is ending, CloseModal is skipped, so no handler can keep the loop alive.
      if (Application->Terminated())
        FModalResult = mrCancel;
      else if (FModalResult != mrNone)
        CloseModal();
    }
    Failed.Release();
  }
  End(); // outside the guard, so that its own failure reaches the caller
  return FModalResult;
}

// Posting delays the deletion until the message is dispatched, so the form's running handlers can
// finish first. Without a window no message could arrive, so the form is deleted at once. Either
// way it must have been created with new.
void TForm::Release() {
  if (FHandle)
    PostMessage(FHandle, CM_RELEASE, 0, 0);
  else
    delete this;
}

void TForm::CMRelease(TMessage &) {
  delete this;
}

// ---- Activation, keys and painting
void TForm::Activate() {
  FActive = true;
  OnActivate(this);
}

void TForm::Deactivate() {
  FActive = false;
  OnDeactivate(this);
}

void TForm::WMActivate(TMessage &M) {
  if (LOWORD(M.WParam) != WA_INACTIVE) {
    // The previous form may still be marked active because the program lost the activation to
    // another program; it is deactivated now if a different form takes over. If the same form
    // returns, FActive is still true and OnActivate doesn't run again.
    TForm *Prev = Screen->FActiveForm;
    Screen->FActiveForm = this;
    if (Prev && Prev != this && Prev->FActive) Prev->Deactivate();
    if (!FActive) Activate();
    // Focus goes to the remembered control, else to the first one FindNextControl offers, else
    // default handling decides.
    if (FActiveControl && FActiveControl->CanFocus())
      kiv::SetFocus(FActiveControl->Handle());
    else if (TWinControl *First = FindNextControl(nullptr, true, true, false))
      kiv::SetFocus(First->Handle());
    else
      DefaultHandler(M);
    return;
  }
  // Focus moving to another window of the program deactivates the form; the program losing
  // the activation to another program does not (the application hears of that).
  if (M.LParamWnd() && FActive)
    Deactivate();
  else if (!FShowing)
    FActive = false;
}

// Default handling would destroy the window outright; Close lets the handlers decide.
void TForm::WMClose(TMessage &) {
  Close();
}

// Follows moves made by the user or platform. The message holds client values, so the insets are
// put back: with a border of 4, a client width of 312 is stored as 320, and a client X of 104 as a
// left of 100.
void TForm::WMMoveSize(TMessage &M) {
  if (FPlacing) return;
  TRect I = FrameInsets();
  if (M.Msg == WM_MOVE) {
    FLeft = M.XPos() - I.Left;
    FTop = M.YPos() - I.Top;
  } else {
    FWidth = M.XPos() + I.Left + I.Right;
    FHeight = M.YPos() + I.Top + I.Bottom;
  }
}

void TForm::Dispatch(TMessage &M) {
  switch (M.Msg) {
  case WM_ACTIVATE: WMActivate(M); return;
  case WM_CLOSE: WMClose(M); return;
  case WM_MOVE:
  case WM_SIZE: WMMoveSize(M); return;
  // The form no longer exists after this call, so nothing may touch its members before returning.
  case CM_RELEASE: CMRelease(M); return;
  default: TWinControl::Dispatch(M);
  }
}

void TForm::KeyDown(WORD &Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
}

bool TForm::DialogKey(WORD Key, TShiftState Shift, LPARAM KeyData) {
  if (Key == VK_TAB) {
    // Ctrl+Tab and Alt+Tab are left to others; Shift reverses the direction.
    if (Shift.Contains(TShiftStateItem::ssCtrl) || Shift.Contains(TShiftStateItem::ssAlt))
      return false;
    SelectNext(FActiveControl, !Shift.Contains(TShiftStateItem::ssShift), true);
    return true;
  }
  // Enter and Escape are offered to the controls, and the first that answers non-zero consumes the
  // key.
  if (Key == VK_RETURN || Key == VK_ESCAPE) return Broadcast(CM_DIALOGKEY, Key, KeyData) != 0;
  return false;
}

bool TForm::DialogChar(WORD Ch) {
  return Broadcast(CM_DIALOGCHAR, Ch, 0) != 0;
}

// Goes through the controls depth first, a parent before its children, and stops at the first
// non-zero answer. The form itself isn't sent the message.
LRESULT TForm::Broadcast(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // A std::function, because the lambda has to call itself by name.
  std::function<LRESULT(TWinControl *)> Walk = [&](TWinControl *P) -> LRESULT {
    // The count is read afresh on each pass, since a control's answer may add or remove controls.
    for (int I = 0; I < P->ControlCount(); ++I) {
      TControl *C = P->Controls(I);
      if (LRESULT R = C->Perform(Msg, WParam, LParam)) return R;
      if (auto *W = dynamic_cast<TWinControl *>(C))
        if (LRESULT R = Walk(W)) return R;
    }
    return 0;
  };
  return Walk(this);
}

void TForm::PaintWindow(HDC DC) {
  // Ties the canvas to DC while OnPaint draws; the lock's scope ends with this method, even if the
  // handler throws.
  TCanvasLock Locked(FCanvas.get(), DC);
  FCanvas->SetFont(FFont.get());
  OnPaint(this);
}

} // namespace kiv
