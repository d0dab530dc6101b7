// TControl, TGraphicControl, TCustomControl and the free functions of the controls unit.
#include <kiv/ui/controls.h>

#include <kiv/ui/canvas.h>
#include <kiv/core/charsets.h>
#include <kiv/ui/forms.h>

#include <algorithm>
#include <cctype>

namespace kiv {

namespace {
constexpr TIdentMapEntry CursorIdents[] = {
    {crDefault, "crDefault"},   {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},       {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},     {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},   {crHourGlass, "crHourGlass"}, {crNo, "crNo"},
    {crAppStart, "crAppStart"}, {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
};

// The control the capture was requested for. Windows knows only the capturing window, which for a
// control without one is its parent's, so the real target is remembered here.
TControl *GCaptureControl = nullptr;

// A component reference to the popup menu class of the menus unit, found by name so that this
// unit does not depend on it.
TClass PopupMenuClass() {
  TClass C = GetClass("TPopupMenu");
  // While no class of that name is registered, the reference accepts the general component class
  // instead.
  return C ? C : TComponent::StaticClass();
}
const TTypeInfo TypeInfoPopupMenu{TTypeKind::Class, "TPopupMenu",   0, 0, {}, {},
                                  nullptr,          &PopupMenuClass};
} // namespace

const TTypeInfo TypeInfoCursor{TTypeKind::Integer, "TCursor", -32768, 32767, CursorIdents};

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState S;
  // GetKeyState sets the high bit of its 16-bit result while a key is down, which makes the value
  // negative.
  if (GetKeyState(VK_SHIFT) < 0) S.Include(TShiftStateItem::ssShift);
  if (GetKeyState(VK_CONTROL) < 0) S.Include(TShiftStateItem::ssCtrl);
  if (KeyData & KF_ALTDOWN) S.Include(TShiftStateItem::ssAlt);
  return S;
}

// Translates the flags that come with a mouse message: MK_SHIFT with MK_LBUTTON, 0x0005, gives
// ssShift and ssLeft. Those flags have no bit for Alt, so its state is asked from the keyboard.
TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState S;
  if (Keys & MK_SHIFT) S.Include(TShiftStateItem::ssShift);
  if (Keys & MK_CONTROL) S.Include(TShiftStateItem::ssCtrl);
  if (Keys & MK_LBUTTON) S.Include(TShiftStateItem::ssLeft);
  if (Keys & MK_RBUTTON) S.Include(TShiftStateItem::ssRight);
  if (Keys & MK_MBUTTON) S.Include(TShiftStateItem::ssMiddle);
  if (GetKeyState(VK_MENU) < 0) S.Include(TShiftStateItem::ssAlt);
  return S;
}

// ---------------------------------------------------------------------------------------------
TClass TControl::StaticClass() {
  static const TPropInfo Props[] = {
      OrdProp<&TControl::Left, &TControl::SetLeft>("Left", &TypeInfoInteger),
      OrdProp<&TControl::Top, &TControl::SetTop>("Top", &TypeInfoInteger),
      OrdProp<&TControl::Width, &TControl::SetWidth>("Width", &TypeInfoInteger),
      OrdProp<&TControl::Height, &TControl::SetHeight>("Height", &TypeInfoInteger),
      OrdProp<&TControl::Color, &TControl::SetColor>("Color", &TypeInfoColor).WithDefault(clWindow),
      ObjProp<&TControl::Font, &TControl::SetFont>("Font").StoredWhen(
          [](const TObject *O) { return !static_cast<const TControl *>(O)->ParentFont(); }),
      OrdProp<&TControl::ParentFont, &TControl::SetParentFont>("ParentFont", &TypeInfoBoolean)
          .WithDefault(1),
      [] {
        // Filled in by hand because the accessors deal in plain TComponent while the type info
        // names the popup menu class.
        TPropInfo P{"PopupMenu", &TypeInfoPopupMenu};
        P.GetObj = [](const TObject *O) -> TObject * {
          return static_cast<const TControl *>(O)->PopupMenuComponent();
        };
        P.SetObj = [](TObject *O, TObject *V) {
          static_cast<TControl *>(O)->SetPopupMenuComponent(As<TComponent>(V));
        };
        return P;
      }(),
      OrdProp<&TControl::Visible, &TControl::SetVisible>("Visible", &TypeInfoBoolean)
          .WithDefault(1),
      OrdProp<&TControl::Enabled, &TControl::SetEnabled>("Enabled", &TypeInfoBoolean)
          .WithDefault(1),
      OrdProp<&TControl::Cursor, &TControl::SetCursor>("Cursor", &TypeInfoCursor)
          .WithDefault(crDefault),
      EventProp<&TControl::OnClick, &TControl::OnClick>("OnClick"),
      EventProp<&TControl::OnMouseDown, &TControl::OnMouseDown>("OnMouseDown"),
  };
  static const TClassInfo Info("TControl", TComponent::StaticClass(), nullptr, Props);
  return &Info;
}

TControl::TControl(TComponent *AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
  // Lets the control notice changes made directly on its font object, not just those made through
  // SetFont.
  FFont->OnChange = TNotifyEvent::Bind<&TControl::FontOnChange>(this);
}

TControl::~TControl() {
  // A capture left in place would keep GCaptureControl pointing at a destroyed control.
  if (GCaptureControl == this) SetCaptureControl(nullptr);
  SetParent(nullptr);
}

TComponent *TControl::GetParentComponent() const {
  return FParent;
}

void TControl::SetParentComponent(TComponent *Value) {
  // A component that is not a windowed control is ignored here, and the present parent stays.
  if (Is<TWinControl>(Value)) SetParent(static_cast<TWinControl *>(Value));
}

// Leaves the old parent before joining the new one. FParent is not written here; that is up to
// RemoveControl and InsertControl. The check for self comes first, so a refused call leaves the
// control where it was.
void TControl::SetParent(TWinControl *AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot be its own parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    if (FParentFont) {
      // The flag tells FontOnChange that this change comes from the parent. Without it, a change
      // event from the copy would clear FParentFont and the control would stop following its
      // parent.
      FFontChanging = true;
      FFont->Assign(AParent->Font());
      FFontChanging = false;
      FontChanged();
    }
  }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Called before and after the move, so that both the area left behind and the new one are
  // repainted. A control 50 wide that moves from Left 10 to Left 40 needs x 10 to 60 and x 40 to
  // 90.
  Invalidate();
  FLeft = ALeft;
  FTop = ATop;
  // Negative sizes become 0.
  FWidth = std::max(AWidth, 0);
  FHeight = std::max(AHeight, 0);
  Invalidate();
}

TRect TControl::ClientRect() const {
  return Rect(0, 0, FWidth, FHeight);
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  VisibleChanged();
  Invalidate();
  // A window's own changes reach a screen reader through the window.
  if (!Is<TWinControl>(this)) NotifyAccessible(this, Value ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE);
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  EnabledChanged();
  Invalidate();
  if (!Is<TWinControl>(this)) NotifyAccessible(this, EVENT_OBJECT_STATECHANGE);
}

// An unchanged text returns early, so it causes neither a repaint nor an accessibility event.
void TControl::SetCaption(std::string_view Value) {
  if (FText == Value) return;
  FText = Value;
  TextChanged();
  Invalidate();
  if (!Is<TWinControl>(this)) NotifyAccessible(this, EVENT_OBJECT_NAMECHANGE);
}

void TControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // There is no Invalidate here, unlike in SetCaption; reacting to the new colour is left to
  // ColorChanged.
  ColorChanged();
}

// Switching it on copies the parent's font at once or, without a parent, leaves that to SetParent.
// Switching it off keeps the current font as the control's own.
void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (Value && FParent) {
    FFontChanging = true;
    FFont->Assign(FParent->Font());
    FFontChanging = false;
    FontChanged();
  }
}

void TControl::FontOnChange(TObject *) {
  if (!FFontChanging) FParentFont = false; // a font of its own
  FontChanged();
}

void TControl::FontChanged() {
  Invalidate();
}

// Sent when the parent's font has changed. A control with a font of its own ignores it; the others
// copy the parent's font under the same flag as in SetParent.
void TControl::CMParentFontChanged(TMessage &) {
  if (!FParentFont || !FParent) return;
  FFontChanging = true;
  FFont->Assign(FParent->Font());
  FFontChanging = false;
  FontChanged();
}

void TControl::SetPopupMenuComponent(TComponent *Value) {
  if (FPopupMenu == Value) return;
  // The menu may be destroyed before the control. The free notification makes Notification clear
  // the pointer then, and the registration with the former menu is withdrawn first.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TControl::Notification(TComponent *AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// Adds up the offsets through the chain of parents: with the parent's client origin at (100, 200),
// a control at (10, 5) starts at (110, 205). Without a parent, Left and Top are taken as screen
// coordinates.
TPoint TControl::ClientOrigin() const {
  if (!FParent) return Point(FLeft, FTop);
  TPoint P = FParent->ClientOrigin();
  return Point(P.X + FLeft, P.Y + FTop);
}

TPoint TControl::ClientToScreen(TPoint P) const {
  TPoint O = ClientOrigin();
  return Point(P.X + O.X, P.Y + O.Y);
}

TPoint TControl::ScreenToClient(TPoint P) const {
  TPoint O = ClientOrigin();
  return Point(P.X - O.X, P.Y - O.Y);
}

void TControl::BringToFront() {
  if (!FParent) return;
  auto &L = FParent->FControls;
  // The end of the parent's list counts as the front, so the control is taken out and added again
  // as the last one.
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  L.push_back(this);
  Invalidate();
  if (!Is<TWinControl>(this)) NotifyAccessible(FParent, EVENT_OBJECT_REORDER);
}

void TControl::Invalidate() {
  // A control marks its area in the parent's window. Testing HandleAllocated first avoids asking
  // for the handle of a window that does not exist yet.
  if (FParent && FParent->HandleAllocated() && FVisible) {
    TRect R = BoundsRect();
    InvalidateRect(FParent->Handle(), &R, TRUE);
  }
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// Runs the message through WndProc at once, without the message queue. The result is 0 unless a
// handler sets it.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage M{Msg, WParam, LParam, 0};
  WndProc(M);
  return M.Result;
}

void TControl::WndProc(TMessage &Message) {
  Dispatch(Message);
}

void TControl::Dispatch(TMessage &M) {
  switch (M.Msg) {
  case WM_LBUTTONDOWN:
  // A double click arrives in place of the second press, so it is handled as a press too;
  // WMMouseDown adds ssDouble to tell them apart.
  case WM_LBUTTONDBLCLK: WMMouseDown(M, TMouseButton::mbLeft); return;
  case WM_RBUTTONDOWN:
  case WM_RBUTTONDBLCLK: WMMouseDown(M, TMouseButton::mbRight); return;
  case WM_MBUTTONDOWN:
  case WM_MBUTTONDBLCLK: WMMouseDown(M, TMouseButton::mbMiddle); return;
  case WM_LBUTTONUP: WMMouseUp(M, TMouseButton::mbLeft); return;
  case WM_RBUTTONUP: WMMouseUp(M, TMouseButton::mbRight); return;
  case WM_MBUTTONUP: WMMouseUp(M, TMouseButton::mbMiddle); return;
  case WM_MOUSEMOVE: WMMouseMove(M); return;
  case WM_CONTEXTMENU: WMContextMenu(M); return;
  case CM_PARENTFONTCHANGED: CMParentFontChanged(M); return;
  default: DefaultHandler(M);
  }
}

void TControl::DefaultHandler(TMessage &) {}

void TControl::Click() {
  OnClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  OnMouseUp(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  OnMouseMove(this, Shift, X, Y);
}

bool TControl::CheckMenuPopup(TPoint ClientPos) {
  // The cast gives null both when no menu is set and when the component is not a popup menu.
  auto *Menu = dynamic_cast<TPopupMenuIntf *>(FPopupMenu);
  if (!Menu || !Menu->AutoPopup()) return false;
  TPoint P = ClientToScreen(ClientPos);
  // Set before Popup, so that the menu already knows which control it was opened for. Popup gets
  // screen coordinates.
  Menu->SetPopupComponent(this);
  Menu->Popup(P.X, P.Y);
  return true;
}

// Records a left press for a later click, runs the event and then opens the popup menu on a right
// press. If a menu was opened, the message does not go on to DefaultHandler.
void TControl::WMMouseDown(TMessage &M, TMouseButton Button) {
  TShiftState Shift = KeysToShiftState(M.Keys());
  if (M.Msg == WM_LBUTTONDBLCLK || M.Msg == WM_RBUTTONDBLCLK || M.Msg == WM_MBUTTONDBLCLK)
    Shift.Include(TShiftStateItem::ssDouble);
  if (Button == TMouseButton::mbLeft) {
    // With the capture, a control without a window still gets the release when the mouse has left
    // its area, so WMMouseUp can clear csClicked.
    if (FControlStyle.Contains(TControlStyleItem::csCaptureMouse) && !Is<TWinControl>(this))
      SetCaptureControl(this);
    if (FControlStyle.Contains(TControlStyleItem::csClickEvents))
      FControlState.Include(TControlStateItem::csClicked);
  }
  MouseDown(Button, Shift, M.XPos(), M.YPos());
  if (Button == TMouseButton::mbRight && CheckMenuPopup(M.Pos())) return;
  DefaultHandler(M);
}

void TControl::WMMouseUp(TMessage &M, TMouseButton Button) {
  if (Button == TMouseButton::mbLeft) {
    if (GCaptureControl == this && !Is<TWinControl>(this)) SetCaptureControl(nullptr);
    if (FControlState.Contains(TControlStateItem::csClicked)) {
      // Cleared before Click, so that messages handled while OnClick runs cannot lead to a second
      // click from the same press.
      FControlState.Exclude(TControlStateItem::csClicked);
      // Releasing outside cancels the click. The right and bottom edges are outside: in a control
      // 80 wide, x = 79 clicks and x = 80 does not.
      if (PtInRect(ClientRect(), M.Pos())) Click();
    }
  }
  MouseUp(Button, KeysToShiftState(M.Keys()), M.XPos(), M.YPos());
  DefaultHandler(M);
}

void TControl::WMMouseMove(TMessage &M) {
  MouseMove(KeysToShiftState(M.Keys()), M.XPos(), M.YPos());
  DefaultHandler(M);
}

void TControl::WMContextMenu(TMessage &M) {
  // A control with a popup menu of its own opened it at the right press already.
  if (FPopupMenu) return;
  DefaultHandler(M);
}

// ---------------------------------------------------------------------------------------------
TClass TGraphicControl::StaticClass() {
  static const TClassInfo Info("TGraphicControl", TControl::StaticClass(), nullptr);
  return &Info;
}

TGraphicControl::TGraphicControl(TComponent *AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

// The unique_ptr member needs the complete TControlCanvas type for this, which canvas.h supplies
// in this unit.
TGraphicControl::~TGraphicControl() {}

TCanvas *TGraphicControl::Canvas() const {
  return FCanvas.get();
}

void TGraphicControl::Dispatch(TMessage &M) {
  // WM_PAINT is taken here because the Dispatch of TControl has no case for it and would pass it
  // to DefaultHandler.
  if (M.Msg == WM_PAINT) return WMPaint(M);
  TControl::Dispatch(M);
}

void TGraphicControl::WMPaint(TMessage &M) {
  if (!M.DC()) return;
  // The DC comes with the message and stays the sender's. The lock puts the canvas on it and lets
  // go when the scope ends, even if Paint throws.
  TCanvasLock Locked(FCanvas.get(), M.DC());
  Paint();
}

// ---------------------------------------------------------------------------------------------
TClass TCustomControl::StaticClass() {
  static const TClassInfo Info("TCustomControl", TWinControl::StaticClass(), nullptr);
  return &Info;
}

TCustomControl::TCustomControl(TComponent *AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() {}

TCanvas *TCustomControl::Canvas() const {
  return FCanvas.get();
}

void TCustomControl::PaintWindow(HDC DC) {
  // As in the graphic control, the canvas draws on the given DC only for the length of this call.
  TCanvasLock Locked(FCanvas.get(), DC);
  Paint();
}

void SetCaptureControl(TControl *Control) {
  // Cleared before ReleaseCapture, which can send messages at once; their handlers must not find
  // the old control here.
  GCaptureControl = nullptr;
  ReleaseCapture();
  if (!Control) return;
  if (auto *W = dynamic_cast<TWinControl *>(Control)) {
    GCaptureControl = W;
    SetCapture(W->Handle());
  } else if (Control->Parent()) {
    GCaptureControl = Control;
    // A control without a window borrows its parent's for the capture. If it has no parent either,
    // nothing is captured.
    SetCapture(Control->Parent()->Handle());
  }
}

TControl *GetCaptureControl() {
  HWND C = GetCapture();
  // Windows has the last word: if no window of this thread holds the capture, the remembered
  // control is out of date and is forgotten.
  if (!C) return GCaptureControl = nullptr;
  TWinControl *W = TWinControl::FindControl(C);
  // The remembered control counts only while the capturing window is its own or its parent's.
  // Otherwise the capture was moved elsewhere, and the control of that window is the answer.
  if (GCaptureControl && (GCaptureControl == W || GCaptureControl->Parent() == W))
    return GCaptureControl;
  return W;
}

TControl *FindDragTarget(TPoint Pos, bool AllowDisabled) {
  TWinControl *W = TWinControl::FindControl(WindowFromPoint(Pos));
  if (!W) return nullptr;
  TControl *Result = W;
  // Down through the children under the point, windowed or not.
  while (auto *Parent = dynamic_cast<TWinControl *>(Result)) {
    // Each level converts the screen point to its own client coordinates. The descent ends at a
    // control with no child under the point or at one that has no window and so cannot hold
    // children.
    TControl *Child = Parent->ControlAtPos(Parent->ScreenToClient(Pos), AllowDisabled, true);
    if (!Child) break;
    Result = Child;
  }
  return Result;
}

// Tells whether Ch is the accelerator of the caption, the character after the first single '&'. In
// "A && E&xit" the pair is skipped as a literal '&', and the answer depends on 'x', which matches
// both 'x' and 'X'.
bool IsAccel(WORD Ch, std::string_view Caption) {
  // Stops one short of the end, so a trailing '&' marks nothing and an empty caption gives false.
  for (size_t I = 0; I + 1 < Caption.size(); ++I) {
    if (Caption[I] != '&') continue;
    if (Caption[I + 1] == '&') {
      ++I;
      continue;
    }
    // The caption is UTF-8 and Ch a character code: the whole character after the '&' counts.
    size_t Pos = I + 1;
    char32_t C;
    if (!NextCodePoint(Caption, Pos, C)) return false;
    // ASCII characters are compared without regard to case; others must equal Ch exactly.
    if (C < 0x80)
      return std::toupper(static_cast<int>(C)) == std::toupper(static_cast<int>(Ch & 0xFF));
    return C == Ch;
  }
  return false;
}

} // namespace kiv
