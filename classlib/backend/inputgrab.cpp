// A short-lived popup takes the keyboard and the pointer by the platform's grab and never its
// focus: the form beneath keeps the activation, so that hiding the popup leaves the keyboard
// where it was, with no moment in which keys go to nobody (or to the window manager). To the
// class library the popup is still the active window that holds the focus while it is shown.
#include "backend.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

#ifdef KIV_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace kiv {
namespace backend {
namespace {

#ifdef KIV_HAVE_XCB
// The window that holds our grab (while it lasts), or held it last: X reports a grab and its
// end as a focus move to the grabbing window and back ("grab" and "ungrab" focus events), which
// Qt takes for a real one. It is none: those reports are not passed on.

class TGrabFocusFilter : public QAbstractNativeEventFilter {
public:
  bool nativeEventFilter(const QByteArray &Type, void *Message, qintptr *) override {
    if (!State().GrabWindow || Type != "xcb_generic_event_t") return false;
    const auto *E = static_cast<const xcb_generic_event_t *>(Message);
    const auto Kind = E->response_type & 0x7F;
    if (Kind != XCB_FOCUS_IN && Kind != XCB_FOCUS_OUT) return false;
    const auto *F = static_cast<const xcb_focus_in_event_t *>(Message); // one layout for both
    if (F->mode != XCB_NOTIFY_MODE_GRAB && F->mode != XCB_NOTIFY_MODE_UNGRAB) return false;
    // The grabbing window's own reports, and the focus window's loss to the grab while it lasts.
    return F->event == State().GrabWindow || (State().Grab && Kind == XCB_FOCUS_OUT);
  }
};

void WatchGrabFocus() {
  static bool Installed = false;
  if (Installed || !XConnection()) return;
  Installed = true;
  // Installed after the backend's other filters: it is asked first.
  static TGrabFocusFilter Filter;
  qApp->installNativeEventFilter(&Filter);
}
#endif

} // namespace

TWnd *GrabWnd() {
  return FindWnd(State().Grab);
}

void GrabInput(TWnd *W) {
  QWidget *Wg = W->Widget;
  if (!Wg) return;
  State().Grab = W->Handle;
#ifdef KIV_HAVE_XCB
  WatchGrabFocus();
  if (XConnection()) State().GrabWindow = static_cast<xcb_window_t>(Wg->winId());
#endif
  // The window goes past the window manager and is on the screen at once: the grab, asked
  // after the showing, finds it there. Qt sends the keys and presses to the grabbing widget
  // whichever window of the program the platform delivers them to.
  Wg->grabKeyboard();
  Wg->grabMouse();
}

void ReleaseGrab(TWnd *W) {
  if (!W || W->Handle != State().Grab) return;
  State().Grab = nullptr;
  if (QWidget *Wg = W->Widget) {
    Wg->releaseMouse();
    Wg->releaseKeyboard();
  }
  // The window that held the capture before keeps it.
  if (TWnd *C = CaptureWnd(); C && C->Widget) {
    C->Widget->grabMouse();
    if (FocusWnd() == C) C->Widget->grabKeyboard();
  }
}

bool PressOutsideGrab(TWnd *W, QMouseEvent *M) {
  if (W->Handle != State().Grab || !W->Widget) return false;
  const QPoint Global = M->globalPosition().toPoint();
  // On Wayland the press may come from another window of the program, through Qt, in that
  // window's coordinates.
  QWidget *Under = WidgetAtPoint(Global);
  if (WindowPlacesKnown() ? W->Widget->geometry().contains(Global)
                          : Under && Under->window() == W->Widget)
    return false;
  // Outside the popup: the activation moves as the click would move it without the grab. To
  // a window of the program under the pointer, which then gets the press; else back to the
  // window that kept the platform's activation, and the press (on another program or the
  // desktop) ends the popup only.
  TWnd *Target = WndOfWidget(Under);
  TWnd *Top = Target ? TopLevelOf(Target) : nullptr;
  if (Top == W || (Top && (Top->Blocked || !Top->Widget || !Top->Widget->isVisible())))
    Top = nullptr;
  ReleaseGrab(W);
  TWnd *Next = Top ? Top : PlatformActiveWnd();
  if (Next == W) Next = nullptr;
  if (!Next) Next = ModalWnd();
  // In a plain Qt program the window there, or the one the platform kept active, is none of
  // ours: the popup loses the activation to it all the same.
  if (Next)
    ActivateNow(Next);
  else
    ActivateForeign();
  M->accept();
  if (!Top || !FindWnd(Top->Handle) || !Under) return true;
  if (Top->Widget->windowHandle() != QGuiApplication::focusWindow()) {
    RaiseWnd(Top);
    Top->Widget->activateWindow();
  }
  SendMouseTo(Under, M);
  return true;
}

bool GrabRefusedAtShowing(TWnd *W) {
  QWidget *Wg = W->Widget;
  if (W->Handle != State().Grab || !Wg || !Wg->windowHandle() ||
      Wg->windowHandle()->type() != Qt::Popup || Wg->windowHandle()->isExposed())
    return false;
  // Wayland's compositor ends a popup whose grab it refuses (a grab needs the user's latest
  // press, and the popup came later, or after its release) before the popup ever showed: it
  // shows again at once, as a popup without a grab. No one could have clicked it away yet.
  const HWND H = W->Handle;
  QMetaObject::invokeMethod(
      Wg,
      [H] {
        TWnd *Me = FindWnd(H);
        if (Me && Me->Widget && Me->Widget->isVisible() && State().Grab == H) ShowWithoutGrab(Me);
      },
      Qt::QueuedConnection);
  return true;
}

} // namespace backend
} // namespace kiv
