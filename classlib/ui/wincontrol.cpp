// TWinControl: the window made on demand, child controls, tab order, focus, keys and painting.
#include <kiv/ui/controls.h>
#include <kiv/ui/forms.h> // Application and Screen

#include <kiv/core/scopeexit.h>
#include <kiv/ui/canvas.h>

#include <algorithm>
#include <climits>
#include <iterator>

namespace kiv {

namespace {
// Takes Item out of List, looked for from the end: children mostly go last made first.
template <class T> void EraseLast(std::vector<T *> &List, const void *Item) {
  auto It = std::find(List.rbegin(), List.rend(), Item);
  if (It != List.rend()) List.erase(std::next(It).base());
}
} // namespace

TClass TWinControl::StaticClass() {
  static const TPropInfo Props[] = {
      OrdProp<&TWinControl::HelpContext, &TWinControl::SetHelpContext>("HelpContext",
                                                                       &TypeInfoInteger)
          .WithDefault(0),
      OrdProp<&TWinControl::TabOrder, &TWinControl::SetTabOrder>("TabOrder", &TypeInfoInteger)
          .WithDefault(-1),
      OrdProp<&TWinControl::TabStop, &TWinControl::SetTabStop>("TabStop", &TypeInfoBoolean)
          .WithDefault(0),
  };
  static const TClassInfo Info("TWinControl", TControl::StaticClass(), nullptr, Props);
  return &Info;
}

TWinControl::TWinControl(TComponent *AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // A capture left behind would send later mouse messages to a deleted control.
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  // Leave the parent while still a windowed control, so that its tab order forgets this one.
  if (FParent) FParent->RemoveControl(this);
  // RemoveControl has already done this for a control with a parent; this call serves the one at
  // the top.
  DestroyHandle();
  // The children go with their parent.
  while (!FControls.empty()) {
    TControl *C = FControls.back();
    // Removing the child clears its FParent, so its own destructor does not come back to this
    // list. It also shortens FControls, which ends the loop.
    RemoveControl(C);
    delete C;
  }
  if (FBrush) DeleteObject(FBrush);
}

TWinControl *TWinControl::FindControl(HWND Wnd) {
  // The user data of a foreign window may hold anything. Only a window whose procedure is
  // MainWndProc is known to keep a control there, so the procedure is compared before the pointer
  // is used.
  if (!Wnd || GetWindowLongPtr(Wnd, GWL_WNDPROC) != reinterpret_cast<LONG_PTR>(&MainWndProc))
    return nullptr;
  return reinterpret_cast<TWinControl *>(GetWindowLongPtr(Wnd, GWL_USERDATA));
}

LRESULT TWinControl::MainWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto *C = reinterpret_cast<TWinControl *>(GetWindowLongPtr(Wnd, GWL_USERDATA));
  // Without a control the message still gets the platform's default treatment.
  if (!C) return DefWindowProc(Wnd, Msg, WParam, LParam);
  TMessage M{Msg, WParam, LParam, 0};
  try {
    C->WndProc(M);
  } catch (...) {
    // A handler's error ends the message, not the program.
    Application->HandleException(C);
  }
  return M.Result;
}

// ---- The window
HWND TWinControl::Handle() {
  // The window is made at the first request, so asking for the handle can create the parent's
  // windows too, and can throw.
  if (!FHandle) CreateHandle();
  return FHandle;
}

void TWinControl::CreateParams(TCreateParams &P) {
  static HBRUSH ClassBrush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(clBtnFace)));
  // P is started afresh, so an override must call this method before it adds its own values. Text,
  // bounds and flags come from the fields, which is how they survive when the window is made
  // again.
  P = TCreateParams{};
  P.Caption = FText;
  P.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FTabStop) P.Style |= WS_TABSTOP;
  if (!FEnabled) P.Style |= WS_DISABLED;
  P.X = FLeft;
  P.Y = FTop;
  P.Width = FWidth;
  P.Height = FHeight;
  // Handle makes the parent's window if there is none yet; a child window cannot be created
  // without it.
  P.WndParent = FParent ? FParent->Handle() : nullptr;
  P.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  P.WindowClass.lpfnWndProc = DefWindowProc;
  P.WindowClass.hCursor = LoadCursor(0, IDC_ARROW);
  P.WindowClass.hbrBackground = ClassBrush;
  P.WinClassName = std::string(ClassName());
}

void TWinControl::CreateSubClass(TCreateParams &P, const char *ClassName) {
  WNDCLASS Std;
  // The class keeps the control's own name, such as "TEdit", but takes over procedure, styles and
  // extra bytes of the standard class. If that class is not found, P stays as CreateParams filled
  // it, with DefWindowProc.
  if (GetClassInfo(0, ClassName, &Std)) {
    Std.lpszClassName = nullptr;
    P.WindowClass = Std;
  }
}

void TWinControl::CreateWnd() {
  TCreateParams P;
  CreateParams(P);
  // A null parent is allowed only when an override has taken WS_CHILD away, as a top-level window
  // needs.
  if ((P.Style & WS_CHILD) && !P.WndParent)
    throw EInvalidOperation(Format("Control '%s' has no parent window", {Name()}));
  // Kept for DefaultHandler: once MainWndProc is installed, this is the only way back to the
  // standard control's own behaviour.
  FDefWndProc = P.WindowClass.lpfnWndProc;
  WNDCLASS Registered;
  // A window class is registered once, by the first control of that name; later ones share it.
  // Whatever differs between two controls of one class must therefore go into the style, not into
  // WindowClass.
  if (!GetClassInfo(HInstance, P.WinClassName.c_str(), &Registered)) {
    WNDCLASS WC = P.WindowClass;
    WC.hInstance = HInstance;
    WC.lpszClassName = P.WinClassName.c_str();
    RegisterClass(&WC);
  }
  CreateWindowHandle(P);
  if (!FHandle) throw EInvalidOperation(Format("Error creating window of %s", {ClassName()}));
  // The pointer is stored before the procedure, so that MainWndProc finds its control from the
  // first message on. Messages sent during creation, such as WM_CREATE, went to the class's own
  // procedure and never reach the control.
  SetWindowLongPtr(FHandle, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtr(FHandle, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&MainWndProc));
}

void TWinControl::CreateWindowHandle(const TCreateParams &P) {
  FHandle = CreateWindowEx(P.ExStyle, P.WinClassName.c_str(), P.Caption.c_str(), P.Style, P.X, P.Y,
                           P.Width, P.Height, P.WndParent, nullptr, HInstance, this);
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  // A parent that makes its window also makes those of its children in InitializeWindow, this one
  // included. The second test keeps a second window from being made.
  if (FParent) FParent->HandleNeeded(); // which makes this one too
  if (FHandle) return;
  CreateWnd();
  InitializeWindow();
}

void TWinControl::InitializeWindow() {
  // A new window starts with the system font. FALSE asks for no redraw, as the window is not shown
  // yet.
  SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(FFont.get())), FALSE);
  UpdateBrush();
  // The loop runs over a copy, so that a change to FControls while the windows are made does not
  // upset it. Graphic children have no window and are passed over.
  for (TControl *C : std::vector<TControl *>(FControls))
    if (auto *W = dynamic_cast<TWinControl *>(C)) W->CreateHandle();
  // The style from CreateParams has no WS_VISIBLE, so the window appears only now, with its
  // children made. SW_SHOWNA shows it without activating it. A control without a parent is not
  // shown here.
  if (FParent && FVisible && FHandle) ShowWindow(FHandle, SW_SHOWNA);
}

void TWinControl::DestroyWnd() {
  HWND H = FHandle;
  if (!H) return;
  DestroyWindow(H);
  FHandle = nullptr;
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Children first: the platform would destroy their windows along with the parent's, and
  // DestroyWnd overrides that read state from the window, such as the list box's, would come too
  // late.
  for (TControl *C : FControls)
    if (auto *W = dynamic_cast<TWinControl *>(C)) W->DestroyHandle();
  DestroyWnd();
}

void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  // The new window is built from the fields by CreateParams, so a setter changes its field first
  // and then calls this. Without a window nothing is done; the next creation reads the field
  // anyway.
  DestroyHandle();
  CreateHandle();
}

void TWinControl::UpdateBrush() {
  // The brush belongs to the control: the old one is freed here and the last one in the
  // destructor.
  if (FBrush) DeleteObject(FBrush);
  FBrush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(FColor)));
}

// ---- Children
TControl *TWinControl::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount()) throw EListError(SysMsg::ListIndexError);
  return FControls[static_cast<size_t>(Index)];
}

void TWinControl::InsertControl(TControl *AControl) {
  FControls.push_back(AControl);
  AControl->FParent = this;
  // Only windowed children take part in the tab order, and a new one goes to its end. A graphic
  // child has no window of its own, so its arrival is reported on this one.
  if (auto *W = dynamic_cast<TWinControl *>(AControl))
    FTabList.push_back(W);
  else
    NotifyAccessible(this, EVENT_OBJECT_REORDER);
}

void TWinControl::RemoveControl(TControl *AControl) {
  for (TWinControl *P = this; P; P = P->FParent)
    if (!P->FParent) P->ControlRemoved(AControl);
  if (auto *W = dynamic_cast<TWinControl *>(AControl)) {
    W->DestroyHandle();
    EraseLast(FTabList, W);
  }
  EraseLast(FControls, AControl);
  AControl->FParent = nullptr;
  Invalidate();
  if (!Is<TWinControl>(AControl)) NotifyAccessible(this, EVENT_OBJECT_REORDER);
}

void TWinControl::SetParent(TWinControl *AParent) {
  if (FParent == AParent) return;
  // The old window belongs to the old parent's window, so it is destroyed before the move. A new
  // one is made at once only if the new parent has its window; otherwise it comes with the
  // parent's.
  if (FHandle) DestroyHandle();
  TControl::SetParent(AParent);
  if (AParent && AParent->HandleAllocated()) CreateHandle();
}

TControl *TWinControl::ControlAtPos(TPoint P, bool AllowDisabled, bool AllowWinControls) const {
  // Searched from the back: PaintControls draws in list order, so where graphic children overlap,
  // the last one is on top and is found first.
  for (auto It = FControls.rbegin(); It != FControls.rend(); ++It) {
    TControl *C = *It;
    bool Windowed = Is<TWinControl>(C);
    if (Windowed && !AllowWinControls) continue;
    if (!C->Visible() || (!AllowDisabled && !C->Enabled())) continue;
    // PtInRect leaves out the right and bottom edges, so of two children side by side only one
    // matches.
    if (PtInRect(C->BoundsRect(), P)) return C;
  }
  return nullptr;
}

// ---- Geometry
TPoint TWinControl::ClientOrigin() const {
  if (!FHandle) return TControl::ClientOrigin();
  TPoint P;
  kiv::ClientToScreen(FHandle, &P);
  return P;
}

TRect TWinControl::ClientRect() const {
  // Without a window the whole size stands in for the client area; with one, borders and scroll
  // bars are left out.
  TRect R = Rect(0, 0, FWidth, FHeight);
  if (FHandle) GetClientRect(FHandle, &R);
  return R;
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The fields are set first and the window follows them. A window without a parent is not moved
  // here.
  if (FHandle && FParent) MoveWindow(FHandle, FLeft, FTop, FWidth, FHeight, TRUE);
}

void TWinControl::BringToFront() {
  TControl::BringToFront();
  if (FHandle) SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::VisibleChanged() {
  // A control that becomes visible after its parent's window was made may have no window yet; it
  // gets one now, and InitializeWindow shows it.
  if (FHandle)
    ShowWindow(FHandle, FVisible ? SW_SHOWNA : SW_HIDE);
  else if (FVisible && FParent && FParent->HandleAllocated())
    CreateHandle();
}

void TWinControl::EnabledChanged() {
  if (FHandle) EnableWindow(FHandle, FEnabled);
}

void TWinControl::TextChanged() {
  if (FHandle) SetWindowText(FHandle, FText.c_str());
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  if (FHandle)
    SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(FFont.get())), TRUE);
  // Each child is told and can decide for itself; the copy keeps the loop valid if a handler
  // changes the children.
  for (TControl *C : std::vector<TControl *>(FControls)) C->Perform(CM_PARENTFONTCHANGED, 0, 0);
}

// ---- Tab order and focus
void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle) {
    // The style bit of the living window is changed in place, leaving the other bits as they are,
    // so the window need not be made again.
    LONG S = GetWindowLong(FHandle, GWL_STYLE);
    SetWindowLong(FHandle, GWL_STYLE,
                  Value ? (S | static_cast<LONG>(WS_TABSTOP))
                        : (S & ~static_cast<LONG>(WS_TABSTOP)));
  }
}

int TWinControl::TabOrder() const {
  if (!FParent) return -1;
  // The tab order is nothing but the position in the parent's list, so the numbers have no gaps or
  // duplicates; taking one control out moves the later ones down.
  const auto &L = FParent->FTabList;
  auto It = std::find(L.begin(), L.end(), this);
  return It == L.end() ? -1 : static_cast<int>(It - L.begin());
}

void TWinControl::SetTabOrder(int Value) {
  // While the description is read the number is only noted: Loaded puts the children in order
  // once, where moving each in the list would cost as much as the list.
  if (ComponentState().Contains(TComponentStateItem::csLoading)) {
    FReadTabOrder = Value;
    return;
  }
  if (!FParent) return;
  auto &L = FParent->FTabList;
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  size_t At = Value < 0 ? L.size() : std::min(static_cast<size_t>(Value), L.size());
  L.insert(L.begin() + static_cast<std::ptrdiff_t>(At), this);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Children read with a tab order take it in the order of their numbers; the others follow.
  auto Key = [](const TWinControl *C) { return C->FReadTabOrder < 0 ? INT_MAX : C->FReadTabOrder; };
  // A control without a number has the key INT_MAX and so goes last; the stable sort keeps equal
  // keys in their present order.
  std::stable_sort(FTabList.begin(), FTabList.end(),
                   [&](const TWinControl *A, const TWinControl *B) { return Key(A) < Key(B); });
  // The numbers have served their turn; left in place, they would undo later changes if the list
  // were sorted again.
  for (TWinControl *C : FTabList) C->FReadTabOrder = -1;
}

void TWinControl::GetTabOrderList(std::vector<TWinControl *> &List) const {
  // Each control comes before its own children, so tabbing enters a container at its place in the
  // order and goes through it before the next sibling.
  for (TWinControl *C : FTabList) {
    List.push_back(C);
    C->GetTabOrderList(List);
  }
}

TWinControl *TWinControl::FindNextControl(TWinControl *Current, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
  std::vector<TWinControl *> L;
  GetTabOrderList(L);
  const int N = static_cast<int>(L.size());
  if (N == 0) return nullptr;
  auto It = std::find(L.begin(), L.end(), Current);
  // A Current that is not in the list starts just outside it, so that the first step lands on the
  // first control going forward or on the last going back.
  int Start = It == L.end() ? (GoForward ? -1 : N) : static_cast<int>(It - L.begin());
  for (int Step = 1; Step <= N; ++Step) {
    // Wraps at both ends. With N 4, forward from 3 gives 4 % 4 = 0; back from 0 gives -1, which
    // stays -1 under %, and adding 4 makes it 3.
    int I = ((GoForward ? Start + Step : Start - Step) % N + N) % N;
    TWinControl *C = L[static_cast<size_t>(I)];
    // Once round without a match: the result is null, not Current itself.
    if (C == Current) break;
    if (C->CanFocus() && (!CheckTabStop || C->TabStop()) && (!CheckParent || C->Parent() == this))
      return C;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl *Current, bool GoForward, bool CheckTabStop) {
  if (TWinControl *C = FindNextControl(Current, GoForward, CheckTabStop, false)) C->SetFocus();
}

bool TWinControl::CanFocus() const {
  // A hidden or disabled ancestor rules out the focus as much as the control's own state does.
  for (const TWinControl *C = this; C; C = C->FParent)
    if (!C->FVisible || !C->FEnabled) return false;
  return true;
}

void TWinControl::SetFocus() {
  TWinControl *Top = TopParent();
  // The request goes through the topmost control, whose FocusControl carries it out. That one
  // handles only itself here, since it has nobody above to ask.
  if (Top != this) {
    Top->FocusControl(this);
    return;
  }
  if (!CanFocus()) throw EInvalidOperation(SysMsg::CannotFocus);
  kiv::SetFocus(Handle());
}

TWinControl *TWinControl::TopParent() {
  TWinControl *C = this;
  while (C->FParent) C = C->FParent;
  return C;
}

void TWinControl::FocusControl(TWinControl *Control) {
  if (!Control->CanFocus()) throw EInvalidOperation(SysMsg::CannotFocus);
  // Handle makes the window if need be, so the focus can be given to a control that had none.
  kiv::SetFocus(Control->Handle());
}

bool TWinControl::Focused() const {
  return FHandle && GetFocus() == FHandle;
}

// ---- Messages
void TWinControl::WndProc(TMessage &M) {
  switch (M.Msg) {
  case WM_MOUSEMOVE:
  case WM_LBUTTONDOWN:
  case WM_LBUTTONUP:
  case WM_LBUTTONDBLCLK:
  case WM_RBUTTONDOWN:
  case WM_RBUTTONUP:
  case WM_RBUTTONDBLCLK:
  case WM_MBUTTONDOWN:
  case WM_MBUTTONUP:
  case WM_MBUTTONDBLCLK:
    // Graphic children have no window, so the mouse messages over them arrive here and are offered
    // to them first.
    if (IsControlMouseMsg(M)) return;
    break;
  default: break;
  }
  TControl::WndProc(M);
}

// A mouse message over a graphic child (or for the graphic child that holds the capture) is
// that child's, in its own coordinates.
bool TWinControl::IsControlMouseMsg(TMessage &M) {
  TControl *C = nullptr;
  TControl *Cap = GetCaptureControl();
  // A captured graphic child gets the message wherever the mouse is. If any other capture is held,
  // no child is looked up and the message stays with this control.
  if (Cap && Cap != this && Cap->Parent() == this && !Is<TWinControl>(Cap))
    C = Cap;
  else if (!GetCapture())
    C = ControlAtPos(M.Pos(), false);
  if (!C) return false;
  // Client coordinates become the child's: x 50 over a child with Left 40 becomes 10.
  M.Result = C->Perform(M.Msg, M.WParam, MAKELPARAM(M.XPos() - C->Left(), M.YPos() - C->Top()));
  return true;
}

void TWinControl::Dispatch(TMessage &M) {
  switch (M.Msg) {
  case WM_PAINT: WMPaint(M); return;
  case WM_ERASEBKGND: WMEraseBkgnd(M); return;
  case WM_SETFOCUS: WMSetFocus(M); return;
  case WM_KILLFOCUS: WMKillFocus(M); return;
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN: WMKeyDown(M); return;
  case WM_KEYUP:
  case WM_SYSKEYUP: WMKeyUp(M); return;
  case WM_CHAR:
  case WM_SYSCHAR: WMChar(M); return;
  case WM_COMMAND: WMCommand(M); return;
  case WM_DRAWITEM: WMDrawItem(M); return;
  case WM_HSCROLL:
  case WM_VSCROLL:
    // A scroll bar's is the bar's own to handle.
    if (TWinControl *C = FindControl(M.LParamWnd()); C && C != this) {
      M.Result = C->Perform(CN_BASE + M.Msg, M.WParam, M.LParam);
      return;
    }
    DefaultHandler(M);
    return;
  case WM_SETCURSOR: WMSetCursor(M); return;
  case WM_NCDESTROY: WMNCDestroy(M); return;
  case WM_GETACCINFO: WMGetAccInfo(M); return;
  case WM_ACCDEFAULTACTION: WMAccDefaultAction(M); return;
  default: TControl::Dispatch(M);
  }
}

void TWinControl::DefaultHandler(TMessage &M) {
  // Calls the class's procedure directly. Sending the message to the window instead would bring it
  // back to MainWndProc without end.
  if (FHandle && FDefWndProc)
    M.Result = CallWindowProc(FDefWndProc, FHandle, M.Msg, M.WParam, M.LParam);
}

void TWinControl::WMPaint(TMessage &M) {
  bool HasGraphic = std::any_of(FControls.begin(), FControls.end(),
                                [](TControl *C) { return !Is<TWinControl>(C); });
  // A standard control paints itself, unless graphic children need painting over it.
  if (FDefWndProc != DefWindowProc && !HasGraphic) return DefaultHandler(M);
  PaintHandler(M);
}

void TWinControl::PaintHandler(TMessage &M) {
  HDC DC = M.DC();
  PAINTSTRUCT PS;
  // A message that carries a device context is painted onto that one. BeginPaint is for the
  // window's own painting, and its EndPaint below runs even if a handler throws.
  if (!DC) DC = BeginPaint(FHandle, &PS);
  TScopeExit Ended([&] {
    if (!M.DC()) EndPaint(FHandle, &PS);
  });
  PaintWindow(DC);
  // With a context from the caller no update area is known, so all visible children are painted.
  PaintControls(DC, M.DC() ? nullptr : &PS.rcPaint);
}

void TWinControl::PaintWindow(HDC) {}

void TWinControl::PaintControls(HDC DC, const TRect *Area) {
  for (TControl *C : std::vector<TControl *>(FControls)) {
    if (Is<TWinControl>(C) || !C->Visible() || C->Width() <= 0 || C->Height() <= 0) continue;
    // A control outside the area to paint would draw nothing that shows: laying out its text
    // is all it would cost.
    TRect Bounds = Rect(C->Left(), C->Top(), C->Left() + C->Width(), C->Top() + C->Height());
    TRect Common;
    if (Area && !IntersectRect(&Common, &Bounds, Area)) continue;
    // Origin and clipping are changed for one child only; restoring the context gives the next
    // child the parent's again.
    int Saved = SaveDC(DC);
    TPoint Org;
    // The first call is there to read the present origin, which is not zero when the parent itself
    // is drawn at an offset. With origin 100, 50 and a child at 8, 4, the child's 0, 0 falls on
    // 108, 54.
    SetViewportOrgEx(DC, 0, 0, &Org);
    SetViewportOrgEx(DC, Org.X + C->Left(), Org.Y + C->Top(), nullptr);
    IntersectClipRect(DC, 0, 0, C->Width(), C->Height());
    C->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, Saved);
  }
}

void TWinControl::WMEraseBkgnd(TMessage &M) {
  if (!FBrush) UpdateBrush();
  TRect R = ClientRect();
  FillRect(M.DC(), &R, FBrush);
  // Tells the platform that the background is done, so it does not erase with the class brush.
  M.Result = 1;
}

void TWinControl::WMSetFocus(TMessage &M) {
  // The top control learns of the new focus before OnEnter runs, so that a handler finds it up to
  // date.
  TopParent()->SetFocusedControl(this);
  OnEnter(this);
  DefaultHandler(M);
}

void TWinControl::WMKillFocus(TMessage &M) {
  OnExit(this);
  DefaultHandler(M);
}

void TWinControl::KeyDown(WORD &Key, TShiftState Shift) {
  OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyUp(WORD &Key, TShiftState Shift) {
  OnKeyUp(this, Key, Shift);
}
void TWinControl::KeyPress(char &Key) {
  OnKeyPress(this, Key);
}

bool TWinControl::DoKeyDown(WORD &Key, TShiftState Shift) {
  TWinControl *Top = TopParent();
  // The topmost control sees the key before the focused one and can take it by returning true.
  if (Top != this && Top->PreviewKeyDown(Key, Shift)) return true;
  KeyDown(Key, Shift);
  // A handler takes the key by setting it to 0, which it can do because Key is passed by
  // reference.
  return Key == 0;
}

void TWinControl::WMKeyDown(TMessage &M) {
  WORD Key = M.CharCode();
  TShiftState Shift = KeyDataToShiftState(M.LParam);
  if (DoKeyDown(Key, Shift)) {
    M.Result = 1;
    return;
  }
  // Tab, Enter and Escape are the form's (dialog keys) unless this control wants them.
  if (Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE) {
    // The window is asked what it wants: Tab goes by DLGC_WANTTAB, Enter and Escape by
    // DLGC_WANTALLKEYS. Without a window the answer is 0 and the key goes to the dialog.
    LRESULT Code = FHandle ? SendMessage(FHandle, WM_GETDLGCODE, Key, 0) : 0;
    bool Wants = Key == VK_TAB ? (Code & DLGC_WANTTAB) : (Code & DLGC_WANTALLKEYS);
    if (!Wants && TopParent()->DialogKey(Key, Shift, M.LParam)) {
      M.Result = 1;
      return;
    }
  }
  // A handler may have put another key in place of the first, and the standard control must see
  // that one.
  M.WParam = Key;
  DefaultHandler(M);
}

void TWinControl::WMKeyUp(TMessage &M) {
  WORD Key = M.CharCode();
  KeyUp(Key, KeyDataToShiftState(M.LParam));
  if (Key == 0) {
    M.Result = 1;
    return;
  }
  DefaultHandler(M);
}

void TWinControl::WMChar(TMessage &M) {
  char Ch = static_cast<char>(M.CharCode());
  // KeyPress is for plain characters; those typed with Alt come as WM_SYSCHAR and go on to the
  // mnemonics alone.
  if (M.Msg == WM_CHAR) KeyPress(Ch);
  if (Ch == 0) {
    M.Result = 1;
    return;
  }
  // Mnemonics: Alt with a letter anywhere, a plain letter where the control takes no characters.
  if (static_cast<unsigned char>(Ch) >= 32) {
    bool Mnemonic = M.Msg == WM_SYSCHAR;
    if (!Mnemonic) {
      LRESULT Code = FHandle ? SendMessage(FHandle, WM_GETDLGCODE, 0, 0) : 0;
      Mnemonic = !(Code & DLGC_WANTCHARS);
    }
    // If no control answers to the character, it goes on to the window as usual.
    if (Mnemonic && TopParent()->DialogChar(static_cast<unsigned char>(Ch))) {
      M.Result = 1;
      return;
    }
  }
  M.WParam = static_cast<unsigned char>(Ch);
  DefaultHandler(M);
}

void TWinControl::WMCommand(TMessage &M) {
  if (TForm *F = GetParentForm(this);
      F && F->ComponentState().Contains(TComponentStateItem::csDestroying))
    return;
  // A standard control's notification is the control's own to handle.
  if (TWinControl *C = FindControl(M.LParamWnd()); C && C != this) {
    M.Result = C->Perform(CN_COMMAND, M.WParam, M.LParam);
    return;
  }
  DefaultHandler(M);
}

void TWinControl::WMDrawItem(TMessage &M) {
  // An owner-drawn control draws its own items.
  const auto *D = reinterpret_cast<const DRAWITEMSTRUCT *>(M.LParam);
  if (TWinControl *C = D ? FindControl(D->hwndItem) : nullptr; C && C != this) {
    M.Result = C->Perform(CN_DRAWITEM, M.WParam, M.LParam);
    return;
  }
  DefaultHandler(M);
}

void TWinControl::WMSetCursor(TMessage &M) {
  // A child window without a cursor of its own passes this message up to its parent; WParam then
  // names the child, and the test leaves that case to the default handling.
  if (M.WParamWnd() == FHandle && LOWORD(static_cast<uintptr_t>(M.LParam)) == HTCLIENT) {
    TCursor Cur = FCursor;
    TPoint P;
    GetCursorPos(&P);
    // A graphic child under the mouse decides in place of this control. With crDefault the class's
    // own cursor is used, through DefaultHandler.
    if (TControl *C = ControlAtPos(ScreenToClient(P), false)) Cur = C->Cursor();
    if (Cur != crDefault) {
      kiv::SetCursor(Screen->Cursors(Cur));
      M.Result = TRUE;
      return;
    }
  }
  DefaultHandler(M);
}

void TWinControl::WMNCDestroy(TMessage &M) {
  // This is the last message a window gets, also when the platform destroys it along with its
  // parent. DefaultHandler needs FHandle, so it is cleared only afterwards; from then on the
  // control counts as having no window.
  DefaultHandler(M);
  FHandle = nullptr;
}

} // namespace kiv
