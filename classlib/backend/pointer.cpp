// Which window of the program a point names. On X the program's coordinates are the screen's,
// and a point names the window under it. On Wayland no window is told where it is: each
// window's coordinates start at its own top left corner, a point alone names none of them, and
// the window that last reported the pointer says which one it is over. A window placed there
// at a point (a popup) is placed relative to the window it belongs to, which the platform then
// keeps on the screen.
#include "backend.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

namespace kiv {
namespace backend {
namespace {

// Sees each input event as the platform delivers it, to the window it came through (before Qt
// hands it on to a grabbing widget, which may be in another window).
class TPointerWatch : public QObject {
public:
  bool eventFilter(QObject *O, QEvent *E) override {
    if (!O->isWindowType()) return false;
    switch (E->type()) {
    case QEvent::KeyPress: State().PressSeen = true; break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: State().PressSeen = true; [[fallthrough]];
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::Enter: State().PointerWindow = static_cast<QWindow *>(O); break;
    case QEvent::Leave:
      if (O == State().PointerWindow) State().PointerWindow = nullptr;
      break;
    default: break;
    }
    return false;
  }
};

} // namespace

bool OnWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool WindowPlacesKnown() {
  return !OnWayland();
}

void WatchPointer() {
  if (WindowPlacesKnown()) return;
  static TPointerWatch Watch;
  qApp->installEventFilter(&Watch); // once per application: installing it again moves it only
}

bool UserPressSeen() {
  return State().PressSeen;
}

QWidget *WidgetAtPoint(const QPoint &Global) {
  if (WindowPlacesKnown()) return QApplication::widgetAt(Global);
  QWindow *Win = State().PointerWindow;
  if (!Win || !Win->isVisible()) return nullptr;
  for (QWidget *T : QApplication::topLevelWidgets()) {
    if (T->windowHandle() != Win) continue;
    const QPoint Local = T->mapFromGlobal(Global);
    if (!T->rect().contains(Local)) return nullptr;
    QWidget *Child = T->childAt(Local);
    return Child ? Child : T;
  }
  return nullptr;
}

} // namespace backend

BOOL WindowPlacesKnown() {
  backend::EnsureApplication();
  return backend::WindowPlacesKnown() ? TRUE : FALSE;
}

} // namespace kiv
