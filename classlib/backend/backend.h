// The Qt backend's own state: one record per window handle, the handle tables and the helpers
// that the backend's files share. Only the backend includes this header.
#pragma once

#include <kiv/winapi/windows.h>

#include "qtbridge.h" // the calls of the Qt face, exported

#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QCoreApplication;
class QCursor;
class QMenu;
class QMouseEvent;
class QPainter;
class QScreen;
class QTimer;
class QWindow;

struct xcb_connection_t;

namespace kiv {

class THelpViewer;

namespace backend {

// What kind of Qt widget realises a window class.
enum class TWidgetKind { Plain, Button, Edit, ListBox, ScrollBar };

struct TWndClass {
  std::string Name;
  UINT Style = 0;
  WNDPROC Proc = nullptr;
  HCURSOR Cursor = nullptr;
  HBRUSH Background = nullptr;
  TWidgetKind Kind = TWidgetKind::Plain;
};

// The message that a Qt event is being delivered as, while its handlers run: a default handler
// that reaches it asks for Qt's own handling of the event.
struct TPendingDefault {
  UINT Msg = 0;
  bool Requested = false;
  TPendingDefault *Prev = nullptr;
};

// A picture of the screen asked of the platform and not yet taken (see AskScreenArea).
struct TPendingGrab {
  unsigned Sequence = 0; // 0: none
  QRect Area;
};

struct TWnd {
  HWND Handle = nullptr;
  std::shared_ptr<const TWndClass> Class;
  WNDPROC Proc = nullptr;
  LONG_PTR UserData = 0;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int Id = 0;
  TWnd *Parent = nullptr; // child windows only
  QPointer<QWidget> Widget;
  std::string Text;
  HFONT Font = nullptr;
  bool Disabled = false;
  bool Blocked = false; // a top-level window kept from input by a modal one
  bool Modal = false;
  bool Topmost = false;
  int Dispatching = 0; // Qt events of this window being delivered right now
  TPendingDefault *Pending = nullptr;
  // Where the program last put a top-level window, in screen pixels.
  QRect Placed;
  // The screen under a snapshot window when it was shown, and where that was.
  QPixmap Snapshot;
  QRect SnapshotRect;
  TPendingGrab PendingSnapshot; // the Snapshot still to come
  // Made with an alpha channel (a layered snapshot window where the platform can blend
  // windows); SeeThrough: this showing lets the screen show through instead of a snapshot.
  bool Translucent = false;
  bool SeeThrough = false;
  // A modal window: the window it blocks and belongs to, active when it was shown. Any other
  // top-level window: the one it belongs to (GWW_HWNDPARENT), or a plain Qt window of the
  // program (OwnerWindow).
  HWND Owner = nullptr;
  QPointer<QWindow> OwnerWindow;
  // While a Qt paint event is handled: its painter and area.
  QPainter *PaintPainter = nullptr;
  QRect PaintRect;

  bool IsChild() const { return Parent != nullptr; }
  bool SavesScreen() const;
};

// ---- Handles
// The backend's program-wide state, in one object made at its first use that lives as long as
// the program: where the focus, the activation, the capture and the grab are, the menu shown,
// the help viewer, the pointer's window. The windows themselves are in the handle table.
struct TBackendState {
  // events.cpp
  TWnd *Focus = nullptr;
  TWnd *Active = nullptr;
  TWnd *Capture = nullptr;
  bool AppActive = false;
  TExceptionHook ExceptionHook = nullptr;
  HWND Requested = nullptr; // the window the program activated last, and when
  QElapsedTimer RequestTime;
  QPointer<QTimer> ActivationCheck;
  // input.cpp
  HWND CursorTarget = nullptr;
  QtMessageHandler PreviousHandler = nullptr;
  // inputgrab.cpp
  HWND Grab = nullptr;
  uint32_t GrabWindow = 0; // its X window, where the X events are read before Qt
  // menus.cpp
  QPointer<QMenu> ShownMenu;
  HWND ShownMenuOwner = nullptr;
  // modalrecall.cpp
  bool FocusFromModal = false;
  // pointer.cpp
  QPointer<QWindow> PointerWindow;
  bool PressSeen = false;
  // winhelp.cpp
  THelpHook HelpHook = nullptr;
  QPointer<THelpViewer> HelpViewer;
  QCoreApplication *HelpViewerApp = nullptr; // the application the viewer was made for
};
TBackendState &State();

TWnd *FindWnd(HWND H);                 // nullptr for a stale or foreign handle
TWnd *WndOfWidget(const QWidget *W);   // the window a widget (or a part of it) belongs to
TWnd *WndOfWindow(const QWindow *Win); // a top-level window by its Qt window
TWnd *TopLevelOf(TWnd *W);
// The part of a screen area that the screens show (their union's bounds within it).
QRect OnScreens(const QRect &R);
// The window of ours that the platform holds active, if it is shown.
TWnd *PlatformActiveWnd();
// A shown top-level window made the active one, for the class library and the platform (a popup
// that goes past the window manager by its grab).
void ActivateTopLevel(TWnd *W);
// The window on top of its siblings, or under them. The widget's property "kivStacked" counts
// when it last went on top (or under, negative): where the platform keeps no stacking of its own
// (offscreen), pictures of the screen take it from there.
void RaiseWnd(TWnd *W);
void LowerWnd(TWnd *W);
bool IsInside(TWnd *Inner, TWnd *Outer); // Inner is Outer or one of its descendants
std::vector<TWnd *> AllWnds();
HWND DesktopHandle();
// Stands for a window of the program that is not one of ours (a plain Qt program's): no call
// takes it for a window.
HWND ForeignWindowHandle();

// ---- Application
void EnsureApplication();
// The platform calls take and give text in UTF-8, like every string of the class library
// (charsets.h); text in another code page is converted before it gets here.
QString ToQ(std::string_view S);
// A window title shown as it is: Qt would take a "[*]" in it for the document's modified mark.
QString TitleText(const QString &S);
std::string FromQ(const QString &S);
QColor ToQColor(COLORREF C);
COLORREF FromQColor(const QColor &C);
// Runs a call that may fail while Qt is on the stack; a failure goes to the exception hook.
void Guarded(const std::function<void()> &Fn);

// ---- Window classes and widgets (stdclasses.cpp)
QWidget *CreateWidget(TWnd *W, QWidget *Parent);
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
// The message being a Qt event's: marks it for Qt's own handling and says so.
bool RequestDefault(TWnd *W, UINT Msg);

// ---- The classic look (classiclook.cpp): the classic style and colours for a widget the backend
// makes and the parts inside it, unless the user chose a style for the program.
void ApplyClassicLook(QWidget *W);

// ---- Events (events.cpp): the one place where Qt events become messages.
bool TranslateEvent(QWidget *Widget, QEvent *E, const std::function<bool(QEvent *)> &Base);
void ConnectNotifications(TWnd *W);
void InstallApplicationHooks(bool OwnApplication);
// A mouse event sent on to Widget, with the same screen position: the platform had queued it
// for another window.
void SendMouseTo(QWidget *Widget, const QMouseEvent *M);
// Program-made focus and activation moves, reported synchronously.
void MoveFocus(TWnd *Target);
void ActivateNow(TWnd *Top);
// The activation goes to a window of the program that is not one of ours: the active window
// loses it as to another window of the program.
void ActivateForeign();
TWnd *FocusWnd();
TWnd *ActiveWnd();
TWnd *CaptureWnd();
void ForgetWnd(TWnd *W); // a window going away

// ---- Which window a point names (pointer.cpp)
// The program runs on Qt's Wayland platform.
bool OnWayland();
// False where windows are not told where they are (Wayland): each window's coordinates start
// at its own top left corner there.
bool WindowPlacesKnown();
// Where they are not, the windows that report the pointer are watched from here on.
void WatchPointer();
// A key or button press of the user's has reached the program (there, a popup's grab needs one).
bool UserPressSeen();
// The widget of the program at a point of its coordinates; nullptr for none.
QWidget *WidgetAtPoint(const QPoint &Global);

// ---- Popups that take the input by a grab (inputgrab.cpp)
// The window holding the grab, while it is shown.
TWnd *GrabWnd();
// The keyboard and the pointer go to W (shown) until ReleaseGrab; the platform's focus stays.
void GrabInput(TWnd *W);
void ReleaseGrab(TWnd *W);
// A press that the grab brought to W from outside it: the activation moves to the program's
// window there (which then gets the press) or back to the one the platform kept active. True
// when the press was taken care of.
bool PressOutsideGrab(TWnd *W, QMouseEvent *M);
// The platform ended W, a popup being shown with a grab, since it refused the grab: W shows
// again without one. True when that was the platform's reason.
bool GrabRefusedAtShowing(TWnd *W);
// Shows W, shown with a grab, again without one (window.cpp).
void ShowWithoutGrab(TWnd *W);

// ---- A modal window minimised by the window manager (modalrecall.cpp)
TWnd *ModalWnd();
bool IsMinimised(const TWnd *W);
// Brings the modal window back to the front, restored and active.
void RecallModal();
void InstallModalRecall();
// The focus went to another program: the next focus of ours does not come from the modal window.
void ForgetFocusFromModal();

// ---- Compositing (compositing.cpp)
// The platform can blend windows with what lies beneath them (X, where Qt speaks it; Wayland).
bool CanBlendWindows();
// A compositing manager blends them right now: on X, the _NET_WM_CM_S<screen> selection has
// an owner, or the server is XWayland, whose Wayland compositor always blends; on Wayland, always.
bool CompositorRunning();

// ---- The screen's pixels in an area of it (screengrab.cpp). Asked for first and taken when
// needed: on X the request goes out at once, ahead of those that show the window, and its answer
// is read when the window paints, so that the showing does not wait for it. AskScreenArea is
// false where that cannot be done; GrabScreenArea then takes the pixels at once.
bool AskScreenArea(QScreen *S, const QRect &R, TPendingGrab &Out);
QPixmap TakeScreenArea(TPendingGrab &G); // a null pixmap when the server had none
void DropScreenArea(TPendingGrab &G);
QPixmap GrabScreenArea(QScreen *S, const QRect &R);
// What the program has asked of the platform so far goes out now (on X: to the server).
void SendRequestsNow();
// Qt's own connection to the X server; nullptr on another platform.
xcb_connection_t *XConnection();

// ---- Painting (gdi.cpp)
HDC CreatePaintDC(TWnd *W, QPainter *Painter);
void ReleasePaintDC(HDC DC);
// A painter about to end: device contexts still drawing with it draw nothing any more.
void DetachPainter(QPainter *Painter);
QFont FontOf(HFONT F);
HFONT DefaultGuiFont();
HBRUSH StockNullBrush();

// ---- Screen readers (accessible.cpp)
// Our own accessible objects for the windows that paint themselves, and the upkeep of the
// others' names and descriptions; once per application.
void InstallAccessibility();

// ---- Cursors (input.cpp)
const QCursor *CursorOf(HCURSOR C);
void SetCursorTarget(HWND H); // the window a WM_SETCURSOR is being delivered to

} // namespace backend

} // namespace kiv
