// A modal window that the window manager minimised (some offer it although the window asks for
// no minimise button) comes back when the user turns to a window it blocks: those take no input
// and would show no sign of why.
#include "backend.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <utility>

#ifdef KIV_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace kiv {
namespace backend {
namespace {

void RecallModalLater() {
  QMetaObject::invokeMethod(qApp, &RecallModal, Qt::QueuedConnection);
}

#ifdef KIV_HAVE_XCB
bool IsBlockedTopLevel(const QWindow *Win) {
  TWnd *W = WndOfWindow(Win);
  return W && W->Blocked;
}

// The focus last left the modal window, and has gone to no other window of the program nor to
// another program since: the next window of the program to take it has it straight from the
// modal one. That is the window manager's choice as it minimises the modal window (some take
// the focus away before they unmap the window, some after), or the user's as they pick another
// window over a modal one still shown, which Qt itself hands the focus back to.

// The X input extension's events, which carry the pointer's presses to Qt: their opcode, 0 when
// the server has none.
uint8_t InputExtension() {
  static int Opcode = -1;
  if (Opcode >= 0) return static_cast<uint8_t>(Opcode);
  Opcode = 0;
  auto *X = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (xcb_connection_t *C = X ? X->connection() : nullptr) {
    const char Name[] = "XInputExtension";
    xcb_query_extension_reply_t *R =
        xcb_query_extension_reply(C, xcb_query_extension(C, sizeof Name - 1, Name), nullptr);
    if (R && R->present) Opcode = R->major_opcode;
    std::free(R);
  }
  return static_cast<uint8_t>(Opcode);
}

// The window a press is for, from a core press or from the input extension's (whose device
// events carry the event window at byte 24), or 0 for any other event.
xcb_window_t PressedWindow(const xcb_generic_event_t *E) {
  const auto Kind = E->response_type & 0x7F;
  if (Kind == XCB_BUTTON_PRESS) return reinterpret_cast<const xcb_button_press_event_t *>(E)->event;
  if (Kind != XCB_GE_GENERIC) return 0;
  const auto *G = reinterpret_cast<const xcb_ge_generic_event_t *>(E);
  constexpr uint16_t XIButtonPress = 4;
  if (!InputExtension() || G->extension != InputExtension() || G->event_type != XIButtonPress)
    return 0;
  xcb_window_t W;
  std::memcpy(&W, reinterpret_cast<const char *>(E) + 24, sizeof W);
  return W;
}

// On X, Qt drops a press on a window that a modal one blocks before any widget sees it (and a
// click on a window that has the focus already changes no activation), and it does not report
// the focus that the window manager gives to a blocked window: it asks for the modal window's
// activation instead, which waits while that one is minimised. Presses and focus events are
// looked at here, before Qt's handling.
class TBlockedWindowWatch : public QAbstractNativeEventFilter {
public:
  bool nativeEventFilter(const QByteArray &Type, void *Message, qintptr *) override {
    if (Type != "xcb_generic_event_t") return false;
    const auto *E = static_cast<const xcb_generic_event_t *>(Message);
    if (xcb_window_t Pressed = PressedWindow(E)) {
      QWidget *Wg = QWidget::find(static_cast<WId>(Pressed));
      if (Wg && !QApplication::activePopupWidget() && IsBlockedTopLevel(Wg->windowHandle()))
        RecallModalLater();
      return false;
    }
    const auto Kind = E->response_type & 0x7F;
    if (Kind != XCB_FOCUS_IN && Kind != XCB_FOCUS_OUT) return false;
    // Both kinds share one layout.
    const auto *F = static_cast<const xcb_focus_in_event_t *>(Message);
    if (F->detail == XCB_NOTIFY_DETAIL_POINTER) return false; // only the pointer is over it
    if (Kind == XCB_FOCUS_OUT) {
      QWindow *M = QGuiApplication::modalWindow();
      State().FocusFromModal = M && M->winId() == F->event;
      return false;
    }
    QWidget *Wg = QWidget::find(static_cast<WId>(F->event));
    if (!std::exchange(State().FocusFromModal, false) && Wg &&
        IsBlockedTopLevel(Wg->windowHandle()))
      RecallModalLater();
    return false;
  }
};
#endif

} // namespace

TWnd *ModalWnd() {
  return WndOfWindow(QGuiApplication::modalWindow());
}

bool IsMinimised(const TWnd *W) {
  const QWidget *Wg = W->Widget;
  return Wg && (Wg->isMinimized() || (Wg->windowHandle() && !Wg->windowHandle()->isExposed()));
}

// Brings the program's modal window to the front, out of the minimised state that some window
// managers let the user put it in although it asks for no minimise button: the windows it
// blocks take no input and would show no sign of why.
void RecallModal() {
  TWnd *M = ModalWnd();
  if (!M || !M->Widget) return;
  QWidget *Wg = M->Widget;
  if (Wg->isMinimized()) Wg->setWindowState(Wg->windowState() & ~Qt::WindowMinimized);
  RaiseWnd(M);
  Wg->activateWindow();
  ActivateNow(M);
}

void InstallModalRecall() {
#ifdef KIV_HAVE_XCB
  static TBlockedWindowWatch Watch;
  qApp->installNativeEventFilter(&Watch);
#endif
}

void ForgetFocusFromModal() {
#ifdef KIV_HAVE_XCB
  State().FocusFromModal = false;
#endif
}

} // namespace backend
} // namespace kiv
