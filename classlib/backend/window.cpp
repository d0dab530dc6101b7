// Window classes, window handles and their Qt widgets, messages, placement and state.
#include "backend.h"
#include "widgets.h"

#include <kiv/core/resources.h>

#include "qtbridge.h"

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <map>
#include <unordered_map>
#include <vector>

namespace kiv {

namespace backend {

TBackendState &State() {
  static TBackendState S;
  return S;
}

namespace {
// The stacking of top-level windows, counted (RaiseWnd).
int64_t RaisedCount = 0, LoweredCount = 0;

std::map<std::string, std::shared_ptr<const TWndClass>> &Classes() {
  static std::map<std::string, std::shared_ptr<const TWndClass>> C;
  return C;
}

std::string ClassKey(const char *Name) {
  std::string K = Name ? Name : "";
  for (char &C : K) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return K;
}

void RegisterStandardClasses() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  auto Add = [](const char *Name, WNDPROC Proc, TWidgetKind Kind) {
    auto C = std::make_shared<TWndClass>();
    C->Name = Name;
    C->Style = CS_DBLCLKS;
    C->Proc = Proc;
    C->Kind = Kind;
    Classes()[ClassKey(Name)] = C;
  };
  Add("BUTTON", ButtonProc, TWidgetKind::Button);
  Add("EDIT", EditProc, TWidgetKind::Edit);
  Add("LISTBOX", ListBoxProc, TWidgetKind::ListBox);
  Add("SCROLLBAR", ScrollBarProc, TWidgetKind::ScrollBar);
}

std::unordered_map<uintptr_t, std::unique_ptr<TWnd>> &Table() {
  static std::unordered_map<uintptr_t, std::unique_ptr<TWnd>> T;
  return T;
}
uintptr_t NextHandle = 0x1000;
constexpr uintptr_t DesktopId = 0x10;
constexpr uintptr_t ForeignId = 0x11;

TWidgetKind KindOfProc(WNDPROC Proc) {
  if (Proc == ButtonProc) return TWidgetKind::Button;
  if (Proc == EditProc) return TWidgetKind::Edit;
  if (Proc == ListBoxProc) return TWidgetKind::ListBox;
  if (Proc == ScrollBarProc) return TWidgetKind::ScrollBar;
  return TWidgetKind::Plain;
}

// A short-lived frameless window of a save-bits class goes to the screen past the window
// manager, as a menu does: it is placed and stacked where the program puts it, and shows and
// hides without waiting for another program.
bool SkipsWindowManager(const TWnd *W) {
  return W->SavesScreen() && (W->Style & WS_CAPTION) != WS_CAPTION;
}

Qt::WindowFlags TopLevelFlags(const TWnd *W) {
  // A modal window is a dialog to the window manager: kept above the window it blocks, out of
  // the task list, offered no minimise.
  Qt::WindowFlags F = (W->ExStyle & WS_EX_TOOLWINDOW) ? Qt::Tool
                      : W->Modal                      ? Qt::Dialog
                                                      : Qt::Window;
  if ((W->Style & WS_CAPTION) != WS_CAPTION) {
    F |= Qt::FramelessWindowHint;
  } else {
    F |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (W->Style & WS_SYSMENU) F |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (W->Style & WS_MINIMIZEBOX) F |= Qt::WindowMinimizeButtonHint;
    if (W->Style & WS_MAXIMIZEBOX) F |= Qt::WindowMaximizeButtonHint;
  }
  if (W->Topmost) F |= Qt::WindowStaysOnTopHint;
  // Such a window takes the input by a grab and never the platform's activation, which no
  // platform gives a tool tip window on its showing.
  if (SkipsWindowManager(W))
    F = (F & ~Qt::WindowType_Mask) | Qt::ToolTip |
        (WindowPlacesKnown() ? Qt::X11BypassWindowManagerHint : Qt::WindowFlags());
  return F;
}

// Where windows are not told their place, such a window is a popup of the window it belongs to,
// placed relative to it. Its platform window takes the grab of a popup as it is shown, tied to
// the user's latest press, where there is one (and the compositor did not refuse it): Qt makes
// that of a popup window, and one without a grab of a tool tip window. The widget stays a tool
// tip to Qt, which keeps Qt's own handling of popups (the focus it takes from the focused
// widget, the clicks it passes on) out of the class library's way.
void MakePopupOf(TWnd *W, QWindow *Parent, bool Grab = true) {
  QWindow *Own = W->Widget->windowHandle();
  const Qt::WindowType Kind = Grab && UserPressSeen() ? Qt::Popup : Qt::ToolTip;
  Own->setFlags((Own->flags() & ~Qt::WindowType_Mask) | Kind);
  Own->setTransientParent(Parent);
}

// The Qt window a top-level window belongs to, while it is shown.
QWindow *OwnerWindowOf(const TWnd *W) {
  QWindow *O = W->OwnerWindow;
  if (!O)
    if (TWnd *Owner = FindWnd(W->Owner); Owner && Owner->Widget) O = Owner->Widget->windowHandle();
  return O && O->isVisible() ? O : nullptr;
}

// Fixed-size frames keep their size against the user; a sizeable one is no smaller than its
// window procedure asks.
void ApplySizePolicy(TWnd *W) {
  if (W->IsChild() || !W->Widget) return;
  if ((W->Style & WS_CAPTION) == WS_CAPTION && !(W->Style & WS_THICKFRAME)) {
    W->Widget->setFixedSize(W->Widget->size());
    return;
  }
  MINMAXINFO Info;
  if (W->Style & WS_THICKFRAME) {
    const QPointer<QWidget> Widget = W->Widget;
    SendMessage(W->Handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&Info));
    if (!Widget) return;
  }
  W->Widget->setMinimumSize(std::max<int>(Info.ptMinTrackSize.X, 0),
                            std::max<int>(Info.ptMinTrackSize.Y, 0));
  W->Widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void SetTopmost(TWnd *W, bool On) {
  if (W->Topmost == On || W->IsChild()) return;
  W->Topmost = On;
  QWidget *Wg = W->Widget;
  if (!Wg) return;
  Qt::WindowFlags F = TopLevelFlags(W);
  if (Wg->isVisible() && Wg->windowHandle()) {
    // Changing the flags of a shown widget would hide it; tell the native window directly.
    Wg->overrideWindowFlags(F);
    Wg->windowHandle()->setFlags(F);
  } else {
    Wg->setWindowFlags(F);
  }
}

// The screen that Qt shows a top-level window on once it has geometry R: the one it is on if that
// holds R's centre, else the one that does, else one that R reaches into. A hidden window still
// reports the screen of its last showing.
QScreen *ScreenForGeometry(QWidget *Wg, const QRect &R) {
  QScreen *Current = Wg->screen() ? Wg->screen() : QGuiApplication::primaryScreen();
  if (!Current || Current->geometry().contains(R.center())) return Current;
  QScreen *Fallback = Current;
  for (QScreen *S : Current->virtualSiblings()) {
    if (S->geometry().contains(R.center())) return S;
    if (S->geometry().intersects(R)) Fallback = S;
  }
  return Fallback;
}

void TakeSnapshot(TWnd *W) {
  QWidget *Wg = W->Widget;
  // The screen's pixels are grabbed through the screen that will show the window: where screens
  // scale, each maps its own part of the program's coordinates to the display's pixels.
  QScreen *S = ScreenForGeometry(Wg, W->Placed);
  if (!S) return;
  // Only the window's own area: the screen itself where the platform has one; else (offscreen)
  // the program's own windows under it, over a plain desktop, since a grab there holds no valid
  // pixels outside them. Of that, only the part on the screens, which is all that shows.
  // The geometry the program gave is where the window will be: while it is hidden, the native
  // window (and so mapToGlobal) still reports the place of the last showing.
  const QRect R = OnScreens(W->Placed);
  W->SnapshotRect = R;
  DropScreenArea(W->PendingSnapshot);
  if (R.isEmpty()) {
    W->Snapshot = QPixmap();
    return;
  }
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
    W->Snapshot = QPixmap();
    if (!AskScreenArea(S, R, W->PendingSnapshot)) W->Snapshot = GrabScreenArea(S, R);
    return;
  }
  // In the screen's own pixels, as a grab there gives them. The pixels of the last showing are
  // reused when the size is the same: a short-lived popup would otherwise make and free a block
  // at every showing.
  const qreal Ratio = S->devicePixelRatio();
  if (W->Snapshot.size() != R.size() * Ratio) W->Snapshot = QPixmap(R.size() * Ratio);
  W->Snapshot.setDevicePixelRatio(Ratio);
  W->Snapshot.fill(QColor(0, 128, 128));
  QPainter P(&W->Snapshot);
  QWidget *Active = QApplication::activeWindow();
  std::vector<QWidget *> Order;
  for (QWidget *O : QApplication::topLevelWidgets())
    if (O != Wg && O->isVisible() && O->windowHandle() && O->geometry().intersects(R))
      Order.push_back(O);
  // The active window lies above the others, the topmost ones above all.
  auto Rank = [&](QWidget *O) {
    return (O->windowFlags() & Qt::WindowStaysOnTopHint) ? 2 : O == Active ? 1 : 0;
  };
  std::stable_sort(Order.begin(), Order.end(),
                   [&](QWidget *A, QWidget *B) { return Rank(A) < Rank(B); });
  for (QWidget *O : Order) {
    const QRect Part = O->geometry().intersected(R);
    const QRect InO = Part.translated(-O->geometry().topLeft());
    // On a scaled screen Qt's offscreen grab of a window gives only its top left part: the
    // window draws itself again instead.
    P.drawPixmap(Part.topLeft() - R.topLeft(),
                 Ratio == 1 ? S->grabWindow(O->winId(), InO.x(), InO.y(), InO.width(), InO.height())
                            : O->grab(InO));
  }
  P.end();
}

// A snapshot window that may let the screen show through does so while a compositing manager
// blends it; else, and where it has no alpha channel, it keeps a picture of the screen beneath.
void PrepareSavedScreen(TWnd *W) {
  W->SeeThrough = W->Translucent && (W->ExStyle & WS_EX_LAYERED) && CompositorRunning();
  if (!W->SeeThrough) return TakeSnapshot(W);
  DropScreenArea(W->PendingSnapshot);
  W->Snapshot = QPixmap();
  W->SnapshotRect = QRect();
}

// Qt tells screen readers nothing of a tool tip window's showing or hiding; a popup that takes the
// input is one to the platform, and is read all the same.
void TellShowing(QWidget *Wg, QAccessible::Event Event) {
  if (Wg->windowType() != Qt::ToolTip || !QAccessible::isActive()) return;
  QAccessibleEvent E(Wg, Event);
  QAccessible::updateAccessibility(&E);
}

// A modal window belongs to the window it blocks: window managers keep it above that one, out of
// the task list and without a minimise button, and the activation goes back there at its end.
void OwnModal(TWnd *W) {
  TWnd *Owner = ActiveWnd();
  if (!Owner || Owner == W || SkipsWindowManager(Owner)) Owner = PlatformActiveWnd();
  if (Owner == W) Owner = nullptr;
  W->Owner = Owner ? Owner->Handle : nullptr;
  W->Widget->winId();
  if (QWindow *Own = W->Widget->windowHandle())
    Own->setTransientParent(Owner && Owner->Widget ? Owner->Widget->windowHandle() : nullptr);
}

void ShowTopLevel(TWnd *W, bool Activate) {
  QWidget *Wg = W->Widget;
  if (W->SavesScreen()) PrepareSavedScreen(W);
  Wg->setWindowModality(W->Modal ? Qt::ApplicationModal : Qt::NonModal);
  // A window shown while a modal one is up belongs to it, so that it takes input.
  QWindow *ModalWin = QGuiApplication::modalWindow();
  if (W->Modal) {
    OwnModal(W);
  } else {
    Wg->winId();
    if (QWindow *Own = Wg->windowHandle()) {
      QWindow *Parent = ModalWin && ModalWin != Own ? ModalWin : nullptr;
      if (SkipsWindowManager(W) && !WindowPlacesKnown()) {
        if (QWindow *O = OwnerWindowOf(W))
          Parent = O;
        else if (QWindow *F = QGuiApplication::focusWindow(); F && F != Own)
          Parent = F;
        MakePopupOf(W, Parent);
      } else {
        Own->setTransientParent(Parent);
      }
    }
  }
  Wg->show();
  TellShowing(Wg, QAccessible::ObjectShow);
  // A window shown goes on top of the others, whether or not it takes the activation.
  Wg->setProperty("kivStacked", QVariant::fromValue<qint64>(++RaisedCount));
  const HWND H = W->Handle;
  if (Activate) RaiseWnd(W);
  // On X a window that goes past the window manager is mapped by the server at once, but Qt
  // paints a window only once the server has reported it exposed, a round trip later: told that
  // it is mapped, it paints at once (the report then finds it painted), and its pixels go out
  // before the grabs of its activation, which wait for the server twice.
  if (SkipsWindowManager(W) && QGuiApplication::platformName() == QLatin1String("xcb") &&
      !Wg->testAttribute(Qt::WA_Mapped)) {
    Wg->setAttribute(Qt::WA_Mapped);
    Wg->repaint();
    if (!(W = FindWnd(H)) || !W->Widget || !W->Widget->isVisible()) return;
  }
  if (Activate) ActivateTopLevel(W);
}

// Where the program's own windows lie beneath a snapshot window that goes, their last paint
// goes back on the screen at once, before the platform reports the area uncovered (its report
// then only puts the same pixels there again).
void ShowOwnWindowsBeneath(const QRect &Area) {
  for (QWidget *O : QApplication::topLevelWidgets()) {
    if (!O->isVisible() || !O->windowHandle() || !O->backingStore()) continue;
    const QRect G = O->geometry();
    const QRect Part = G.intersected(Area);
    if (!Part.isEmpty()) O->backingStore()->flush(Part.translated(-G.topLeft()), O->windowHandle());
  }
}

// Qt on X waits for the server before it paints into pixels it sent last (the server may be
// reading them still): a window that goes past the window manager would wait so at the first
// paint of its next showing. Once it is off the screen it makes that wait, outside any showing
// (a paint of one pixel, which the next showing paints over).
void SettleLastPixels(TWnd *W) {
  if (!SkipsWindowManager(W) || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  QPointer<QWidget> Wg = W->Widget;
  QTimer::singleShot(0, Wg, [Wg] {
    QBackingStore *B = Wg && !Wg->isVisible() ? Wg->backingStore() : nullptr;
    if (!B || B->size().isEmpty()) return;
    B->beginPaint(QRect(0, 0, 1, 1));
    B->endPaint();
  });
}

// The window goes off the screen, and what it covered comes back.
void LeaveScreen(TWnd *W) {
  W->Widget->hide();
  if (W->SavesScreen() && !W->SeeThrough) {
    ShowOwnWindowsBeneath(W->Placed);
    SendRequestsNow();
  }
  SettleLastPixels(W);
}

void HideTopLevel(TWnd *W) {
  DropScreenArea(W->PendingSnapshot);
  const bool WasActive = ActiveWnd() == W;
  const bool Grabbed = GrabWnd() == W;
  // On X a window that holds the grab leaves the screen before the grab goes: the server ends
  // the grab of a window it unmaps, and letting go of the pointer waits for the server, a round
  // trip that the screen beneath need not wait for. Elsewhere the grab goes first, as it did:
  // letting it go waits for nothing there.
  const bool LeaveFirst = Grabbed && QGuiApplication::platformName() == QLatin1String("xcb");
  if (LeaveFirst) LeaveScreen(W);
  ReleaseGrab(W);
  // The window that takes the activation on: the one the platform kept active under a popup
  // that grabbed the input; for another window its owner (the window it blocked), else the
  // last shown visible one, as the classic platform chose.
  TWnd *Next = nullptr;
  if (WasActive) {
    if (Grabbed) {
      Next = PlatformActiveWnd();
    } else {
      TWnd *Owner = FindWnd(W->Owner);
      if (Owner && Owner->Widget && Owner->Widget->isVisible()) Next = Owner;
      for (TWnd *O : AllWnds())
        if (!Next && O != W && !O->IsChild() && O->Widget && O->Widget->isVisible() &&
            !SkipsWindowManager(O))
          Next = O;
    }
    if (Next == W) Next = nullptr;
    if (TWnd *MW = ModalWnd(); MW && MW != W) Next = MW;
    // The platform's activation goes to the next window before this one leaves the screen, so
    // that the keyboard is never without a window between the two.
    if (Next && !Grabbed && Next->Widget->windowHandle() != QGuiApplication::focusWindow())
      Next->Widget->activateWindow();
  }
  if (!LeaveFirst) LeaveScreen(W);
  TellShowing(W->Widget, QAccessible::ObjectHide);
  if (WasActive && ActiveWnd() == W) ActivateNow(Next);
}

// Children before parents: the order DestroyWindow reports them.
void CollectSubtree(TWnd *Root, std::vector<TWnd *> &Out) {
  for (TWnd *W : AllWnds())
    if (W->Parent == Root) CollectSubtree(W, Out);
  Out.push_back(Root);
}

} // namespace

void ShowWithoutGrab(TWnd *W) {
  QWidget *Wg = W->Widget;
  QWindow *Own = Wg->windowHandle();
  if (!Own) return;
  Wg->hide();
  MakePopupOf(W, Own->transientParent(), false);
  Wg->show();
  GrabInput(W);
}

TWnd *PlatformActiveWnd() {
  TWnd *W = WndOfWindow(QGuiApplication::focusWindow());
  return W && W->Widget && W->Widget->isVisible() ? W : nullptr;
}

void ActivateTopLevel(TWnd *W) {
  // Such a window takes the input by a grab: the platform's activation stays where it is.
  if (SkipsWindowManager(W)) {
    if (GrabWnd() != W) GrabInput(W);
  } else {
    W->Widget->activateWindow();
  }
  ActivateNow(W);
}

void RaiseWnd(TWnd *W) {
  W->Widget->raise();
  W->Widget->setProperty("kivStacked", QVariant::fromValue<qint64>(++RaisedCount));
}

void LowerWnd(TWnd *W) {
  W->Widget->lower();
  W->Widget->setProperty("kivStacked", QVariant::fromValue<qint64>(--LoweredCount));
}

QRect OnScreens(const QRect &R) {
  QRect Shown;
  for (QScreen *S : QGuiApplication::screens()) Shown |= R.intersected(S->geometry());
  return Shown;
}

bool TWnd::SavesScreen() const {
  return !IsChild() && Class && (Class->Style & CS_SAVEBITS) &&
         Class->Background == StockNullBrush();
}

TWnd *WndOfWindow(const QWindow *Win) {
  if (!Win) return nullptr;
  for (TWnd *W : AllWnds())
    if (!W->IsChild() && W->Widget && W->Widget->windowHandle() == Win) return W;
  return nullptr;
}

TWnd *FindWnd(HWND H) {
  auto It = Table().find(reinterpret_cast<uintptr_t>(H));
  return It == Table().end() ? nullptr : It->second.get();
}

TWnd *WndOfWidget(const QWidget *W) {
  for (; W; W = W->parentWidget())
    if (auto *K = dynamic_cast<const TKivWidgetBase *>(W))
      if (TWnd *T = FindWnd(K->Wnd)) return T;
  return nullptr;
}

TWnd *TopLevelOf(TWnd *W) {
  while (W && W->Parent) W = W->Parent;
  return W;
}

bool IsInside(TWnd *Inner, TWnd *Outer) {
  for (; Inner; Inner = Inner->Parent)
    if (Inner == Outer) return true;
  return false;
}

std::vector<TWnd *> AllWnds() {
  std::vector<TWnd *> V;
  V.reserve(Table().size());
  for (auto &[Id, W] : Table()) V.push_back(W.get());
  std::sort(V.begin(), V.end(), [](TWnd *A, TWnd *B) { return A->Handle < B->Handle; });
  return V;
}

HWND DesktopHandle() {
  return reinterpret_cast<HWND>(DesktopId);
}

HWND ForeignWindowHandle() {
  return reinterpret_cast<HWND>(ForeignId);
}

} // namespace backend

using namespace backend;

// ---------------------------------------------------------------------------------------------
ATOM RegisterClass(const WNDCLASS *WC) {
  RegisterStandardClasses();
  if (!WC || !WC->lpszClassName || !*WC->lpszClassName || !WC->lpfnWndProc) return 0;
  std::string Key = ClassKey(WC->lpszClassName);
  if (Classes().count(Key)) return 0;
  auto C = std::make_shared<TWndClass>();
  C->Name = WC->lpszClassName;
  C->Style = WC->style;
  C->Proc = WC->lpfnWndProc;
  C->Cursor = WC->hCursor;
  C->Background = WC->hbrBackground;
  C->Kind = KindOfProc(WC->lpfnWndProc);
  Classes()[Key] = C;
  return static_cast<ATOM>(Classes().size() + 0xC000);
}

BOOL GetClassInfo(HINSTANCE, const char *ClassName, WNDCLASS *WC) {
  RegisterStandardClasses();
  auto It = Classes().find(ClassKey(ClassName));
  if (It == Classes().end() || !WC) return FALSE;
  const TWndClass &C = *It->second;
  *WC = WNDCLASS{};
  WC->style = C.Style;
  WC->lpfnWndProc = C.Proc;
  WC->hCursor = C.Cursor;
  WC->hbrBackground = C.Background;
  WC->lpszClassName = ClassName;
  return TRUE;
}

namespace {
// The program's icon, its ICON resource "MAINICON", on every top-level window it makes.
void ApplyProgramIcon() {
  static bool Done = false;
  if (Done) return;
  std::span<const uint8_t> Data;
  if (!FindResource("ICON", "MAINICON", Data)) return;
  Done = true;
  QPixmap Icon;
  if (Icon.loadFromData(Data.data(), static_cast<uint>(Data.size()), "ICO"))
    QApplication::setWindowIcon(QIcon(Icon));
}
} // namespace

HWND CreateWindowEx(DWORD ExStyle, const char *ClassName, const char *WindowName, DWORD Style,
                    int X, int Y, int Width, int Height, HWND Parent, HMENU Menu, HINSTANCE,
                    void *Param) {
  EnsureApplication();
  RegisterStandardClasses();
  auto It = Classes().find(ClassKey(ClassName));
  if (It == Classes().end()) return nullptr;
  TWnd *ParentWnd = (Style & WS_CHILD) ? FindWnd(Parent) : nullptr;
  if ((Style & WS_CHILD) && !ParentWnd) return nullptr;

  auto Owned = std::make_unique<TWnd>();
  TWnd *W = Owned.get();
  W->Handle = reinterpret_cast<HWND>(NextHandle++);
  W->Class = It->second;
  W->Proc = W->Class->Proc;
  W->UserData = reinterpret_cast<LONG_PTR>(Param);
  W->Style = Style & ~WS_VISIBLE;
  W->ExStyle = ExStyle;
  W->Topmost = (ExStyle & WS_EX_TOPMOST) != 0;
  W->Id = ParentWnd ? static_cast<int>(reinterpret_cast<intptr_t>(Menu)) : 0;
  W->Parent = ParentWnd;
  W->Text = WindowName ? WindowName : "";
  W->Disabled = (Style & WS_DISABLED) != 0;
  Table()[reinterpret_cast<uintptr_t>(W->Handle)] = std::move(Owned);

  QWidget *Wg = CreateWidget(W, ParentWnd ? ParentWnd->Widget.data() : nullptr);
  W->Widget = Wg;
  dynamic_cast<TKivWidgetBase *>(Wg)->Wnd = W->Handle;
  ApplyClassicLook(Wg);
  Wg->setAttribute(Qt::WA_DeleteOnClose, false);
  // In a plain Qt program the program's own windows decide when it quits.
  Wg->setAttribute(Qt::WA_QuitOnClose, false);
  Wg->setMouseTracking(true);
  if (!ParentWnd) {
    // The alpha channel is the native window's from its making on: asked for now, while there
    // is none yet.
    W->Translucent = (ExStyle & WS_EX_LAYERED) && W->SavesScreen() && CanBlendWindows();
    if (W->Translucent) Wg->setAttribute(Qt::WA_TranslucentBackground);
    Wg->setWindowFlags(TopLevelFlags(W));
    Wg->setWindowTitle(TitleText(ToQ(W->Text)));
    ApplyProgramIcon();
  }
  Wg->setGeometry(X, Y, std::max(Width, 0), std::max(Height, 0));
  W->Placed = Wg->geometry();
  ApplySizePolicy(W);
  if (W->Disabled) Wg->setEnabled(false);
  if (ParentWnd) Wg->setVisible(false); // a child shows only when asked, as WS_VISIBLE says
  ConnectNotifications(W);

  HWND H = W->Handle;
  SendMessage(H, WM_CREATE, 0, reinterpret_cast<LPARAM>(Param));
  if (!FindWnd(H)) return nullptr;
  if (!W->Text.empty()) {
    std::string Initial = W->Text;
    SendMessage(H, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Initial.c_str()));
  }
  if ((Style & WS_VISIBLE) && FindWnd(H)) ShowWindow(H, SW_SHOW);
  return FindWnd(H) ? H : nullptr;
}

BOOL DestroyWindow(HWND H) {
  TWnd *Root = FindWnd(H);
  if (!Root) return FALSE;
  std::vector<TWnd *> Subtree;
  CollectSubtree(Root, Subtree);
  for (auto It = Subtree.rbegin(); It != Subtree.rend(); ++It)
    if (FindWnd((*It)->Handle)) SendMessage((*It)->Handle, WM_DESTROY, 0, 0);
  bool Busy = false;
  for (TWnd *W : Subtree) {
    if (!FindWnd(W->Handle)) continue;
    SendMessage(W->Handle, WM_NCDESTROY, 0, 0);
    ForgetWnd(W);
    Busy = Busy || W->Dispatching > 0;
  }
  QPointer<QWidget> Wg = Root->Widget;
  for (TWnd *W : Subtree) {
    if (W->Widget)
      if (auto *K = dynamic_cast<TKivWidgetBase *>(W->Widget.data())) K->Wnd = nullptr;
    DropScreenArea(W->PendingSnapshot);
    Table().erase(reinterpret_cast<uintptr_t>(W->Handle));
  }
  if (Wg) {
    // A widget whose event is still being delivered goes once that is over.
    Wg->hide();
    if (Busy)
      Wg->deleteLater();
    else
      delete Wg.data();
  }
  return TRUE;
}

BOOL IsWindow(HWND H) {
  return FindWnd(H) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND H, UINT Msg, WPARAM WP, LPARAM LP) {
  TWnd *W = FindWnd(H);
  if (!W || !W->Proc) return 0;
  return W->Proc(H, Msg, WP, LP);
}

LRESULT CallWindowProc(WNDPROC Proc, HWND H, UINT Msg, WPARAM WP, LPARAM LP) {
  return Proc ? Proc(H, Msg, WP, LP) : 0;
}

LONG_PTR GetWindowLongPtr(HWND H, int Index) {
  TWnd *W = FindWnd(H);
  if (!W) return 0;
  switch (Index) {
  case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(W->Proc);
  case GWL_HINSTANCE: return HInstance;
  case GWL_ID: return W->Id;
  case GWL_STYLE: {
    DWORD S = W->Style;
    if (W->Widget && W->Widget->isVisible()) S |= WS_VISIBLE;
    if (W->Disabled) S |= WS_DISABLED;
    return static_cast<LONG_PTR>(static_cast<LONG>(S));
  }
  case GWL_EXSTYLE: return static_cast<LONG_PTR>(W->ExStyle | (W->Topmost ? WS_EX_TOPMOST : 0));
  case GWL_USERDATA: return W->UserData;
  case GWW_HWNDPARENT: return reinterpret_cast<LONG_PTR>(W->Parent ? W->Parent->Handle : W->Owner);
  default: return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND H, int Index, LONG_PTR Value) {
  TWnd *W = FindWnd(H);
  if (!W) return 0;
  LONG_PTR Old = GetWindowLongPtr(H, Index);
  switch (Index) {
  case GWL_WNDPROC: W->Proc = reinterpret_cast<WNDPROC>(Value); break;
  case GWL_ID: W->Id = static_cast<int>(Value); break;
  case GWL_USERDATA: W->UserData = Value; break;
  case GWL_STYLE:
    W->Style = static_cast<DWORD>(Value) & ~(WS_VISIBLE | WS_DISABLED);
    if (!W->IsChild() && W->Widget && !W->Widget->isVisible()) {
      W->Widget->setWindowFlags(TopLevelFlags(W));
      ApplySizePolicy(W);
    }
    break;
  case GWL_EXSTYLE: W->ExStyle = static_cast<DWORD>(Value); break;
  case GWW_HWNDPARENT:
    // The window a top-level one belongs to; a child's parent is not changed this way.
    if (W->IsChild()) return 0;
    W->Owner = reinterpret_cast<HWND>(Value);
    W->OwnerWindow = nullptr;
    break;
  default: return 0;
  }
  return Old;
}

WORD GetWindowWord(HWND H, int Index) {
  TWnd *W = FindWnd(H);
  if (!W) return 0;
  switch (Index) {
  case GWW_HINSTANCE: return HInstance;
  case GWW_ID: return static_cast<WORD>(W->Id);
  default: return 0;
  }
}

BOOL SetWindowText(HWND H, const char *Text) {
  return FindWnd(H) ? static_cast<BOOL>(
                          SendMessage(H, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text ? Text : "")))
                    : FALSE;
}

int GetWindowText(HWND H, char *Buffer, int MaxCount) {
  if (!Buffer || MaxCount <= 0) return 0;
  Buffer[0] = 0;
  return static_cast<int>(
      SendMessage(H, WM_GETTEXT, static_cast<WPARAM>(MaxCount), reinterpret_cast<LPARAM>(Buffer)));
}

int GetWindowTextLength(HWND H) {
  return static_cast<int>(SendMessage(H, WM_GETTEXTLENGTH, 0, 0));
}

BOOL ShowWindow(HWND H, int Cmd) {
  TWnd *W = FindWnd(H);
  if (!W || !W->Widget) return FALSE;
  bool Visible = W->IsChild() ? !W->Widget->isHidden() : W->Widget->isVisible();
  BOOL Was = Visible ? TRUE : FALSE;
  bool Show = Cmd != SW_HIDE;
  if (Show == Visible) {
    if (Show && !W->IsChild() && Cmd != SW_SHOWNA && Cmd != SW_SHOWNOACTIVATE) {
      RaiseWnd(W);
      ActivateTopLevel(W);
    }
    return Was;
  }
  SendMessage(H, WM_SHOWWINDOW, Show ? TRUE : FALSE, 0);
  if (!(W = FindWnd(H))) return Was;
  if (W->IsChild())
    W->Widget->setVisible(Show);
  else if (Show)
    ShowTopLevel(W, Cmd != SW_SHOWNA && Cmd != SW_SHOWNOACTIVATE);
  else
    HideTopLevel(W);
  return Was;
}

BOOL IsWindowVisible(HWND H) {
  TWnd *W = FindWnd(H);
  return W && W->Widget && W->Widget->isVisible() ? TRUE : FALSE;
}

BOOL EnableWindow(HWND H, BOOL Enable) {
  TWnd *W = FindWnd(H);
  if (!W) return FALSE;
  BOOL WasDisabled = W->Disabled ? TRUE : FALSE;
  if (W->Disabled == !Enable) return WasDisabled;
  W->Disabled = !Enable;
  if (W->Widget) W->Widget->setEnabled(Enable);
  if (!Enable && FocusWnd() && IsInside(FocusWnd(), W) && W->IsChild()) MoveFocus(nullptr);
  SendMessage(H, WM_ENABLE, Enable ? TRUE : FALSE, 0);
  return WasDisabled;
}

BOOL IsWindowEnabled(HWND H) {
  TWnd *W = FindWnd(H);
  if (!W) return FALSE;
  if (W->Disabled) return FALSE;
  TWnd *Top = TopLevelOf(W);
  return Top->Blocked || Top->Disabled ? FALSE : TRUE;
}

BOOL SetWindowPos(HWND H, HWND InsertAfter, int X, int Y, int Width, int Height, UINT Flags) {
  TWnd *W = FindWnd(H);
  if (!W || !W->Widget) return FALSE;
  QWidget *Wg = W->Widget;
  if (!(Flags & SWP_NOZORDER)) {
    if (InsertAfter == HWND_TOPMOST)
      SetTopmost(W, true);
    else if (InsertAfter == HWND_NOTOPMOST)
      SetTopmost(W, false);
    if (InsertAfter == HWND_BOTTOM)
      LowerWnd(W);
    else
      RaiseWnd(W);
  }
  if (!(Flags & SWP_NOMOVE) || !(Flags & SWP_NOSIZE)) {
    QRect G = Wg->geometry();
    if (!(Flags & SWP_NOMOVE)) G.moveTo(X, Y);
    if (!(Flags & SWP_NOSIZE)) G.setSize(QSize(std::max(Width, 0), std::max(Height, 0)));
    if (!W->IsChild())
      Wg->setMinimumSize(0, 0), Wg->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Wg->setGeometry(G);
    W->Placed = G;
    ApplySizePolicy(W);
  }
  if (Flags & SWP_SHOWWINDOW) ShowWindow(H, (Flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (Flags & SWP_HIDEWINDOW) ShowWindow(H, SW_HIDE);
  return TRUE;
}

BOOL MoveWindow(HWND H, int X, int Y, int Width, int Height, BOOL) {
  return SetWindowPos(H, nullptr, X, Y, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL BringWindowToTop(HWND H) {
  TWnd *W = FindWnd(H);
  if (!W || !W->Widget) return FALSE;
  RaiseWnd(W);
  if (!W->IsChild() && W->Widget->isVisible()) ActivateTopLevel(W);
  return TRUE;
}

HWND GetParent(HWND H) {
  TWnd *W = FindWnd(H);
  return W && W->Parent ? W->Parent->Handle : nullptr;
}

BOOL GetClientRect(HWND H, TRect *R) {
  TWnd *W = FindWnd(H);
  if (!W || !W->Widget || !R) return FALSE;
  *R = Rect(0, 0, W->Widget->width(), W->Widget->height());
  return TRUE;
}

BOOL GetWindowRect(HWND H, TRect *R) {
  TWnd *W = FindWnd(H);
  if (!W || !W->Widget || !R) return FALSE;
  QPoint P = W->Widget->mapToGlobal(QPoint(0, 0));
  *R = Bounds(P.x(), P.y(), W->Widget->width(), W->Widget->height());
  return TRUE;
}

BOOL ClientToScreen(HWND H, TPoint *P) {
  TWnd *W = FindWnd(H);
  if (!W || !W->Widget || !P) return FALSE;
  QPoint Q = W->Widget->mapToGlobal(QPoint(P->X, P->Y));
  *P = Point(Q.x(), Q.y());
  return TRUE;
}

BOOL ScreenToClient(HWND H, TPoint *P) {
  TWnd *W = FindWnd(H);
  if (!W || !W->Widget || !P) return FALSE;
  QPoint Q = W->Widget->mapFromGlobal(QPoint(P->X, P->Y));
  *P = Point(Q.x(), Q.y());
  return TRUE;
}

HWND WindowFromPoint(TPoint P) {
  EnsureApplication();
  TWnd *W = WndOfWidget(WidgetAtPoint(QPoint(P.X, P.Y)));
  // A disabled child window is seen through to its parent.
  while (W && W->Disabled && W->Parent) W = W->Parent;
  return W ? W->Handle : DesktopHandle();
}

HWND GetDesktopWindow() {
  return DesktopHandle();
}

namespace {
// Where a window's client area is painted: a scroll area's viewport (a list box's items), or
// the widget itself.
QWidget *ClientWidget(TWnd *W) {
  if (auto *A = qobject_cast<QAbstractScrollArea *>(W->Widget.data())) return A->viewport();
  return W->Widget;
}
} // namespace

BOOL InvalidateRect(HWND H, const TRect *R, BOOL) {
  TWnd *W = FindWnd(H);
  if (!W || !W->Widget) return FALSE;
  if (R)
    ClientWidget(W)->update(QRect(R->Left, R->Top, R->Width(), R->Height()));
  else
    ClientWidget(W)->update();
  return TRUE;
}

BOOL UpdateWindow(HWND H) {
  TWnd *W = FindWnd(H);
  if (!W || !W->Widget) return FALSE;
  if (W->Widget->isVisible()) {
    W->Widget->repaint();
    if (QWidget *C = ClientWidget(W); C != W->Widget) C->repaint();
  }
  return TRUE;
}

HWND GetActiveWindow() {
  TWnd *W = ActiveWnd();
  return W ? W->Handle : nullptr;
}

BOOL SetWindowModal(HWND H, BOOL Modal) {
  TWnd *W = FindWnd(H);
  if (!W || W->IsChild()) return FALSE;
  if (W->Modal == (Modal != FALSE)) return TRUE;
  W->Modal = Modal != FALSE;
  if (!W->Modal) W->Owner = nullptr;
  if (W->Widget && !W->Widget->isVisible()) {
    W->Widget->setWindowModality(W->Modal ? Qt::ApplicationModal : Qt::NonModal);
    // A new kind of window for the window manager: its native window is made anew, where it
    // was.
    const QRect Was = W->Widget->geometry();
    W->Widget->setWindowFlags(TopLevelFlags(W));
    W->Widget->setGeometry(Was);
    ApplySizePolicy(W);
  }
  return TRUE;
}

} // namespace kiv

namespace kiv::backend {

QWidget *WidgetOfWindow(HWND Wnd) {
  TWnd *W = FindWnd(Wnd);
  return W ? W->Widget.data() : nullptr;
}

bool IsBackendWidget(const QWidget *Widget) {
  return WndOfWidget(Widget) != nullptr;
}

void SetOwnerWidget(HWND Wnd, QWidget *Window) {
  TWnd *W = FindWnd(Wnd);
  if (!W || W->IsChild()) return;
  W->Owner = nullptr;
  W->OwnerWindow = Window ? Window->window()->windowHandle() : nullptr;
}

} // namespace kiv::backend
