#include "backend.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <QApplication>
#include <QBackingStore>
#include <QBuffer>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <private/qhighdpiscaling_p.h>
#include <private/qwidget_p.h>
#include <private/qwidgetrepaintmanager_p.h>
#include <private/qwindow_p.h>
#include <qpa/qplatformbackingstore.h>
#include <qpa/qwindowsysteminterface.h>

#include <kiv/core/filereplace.h>
#include <kiv/winapi/windows.h>
#include <kiv/winapi/winsim.h>

namespace kiv {

namespace {
// A key as Qt reports it on X: its Qt key, and its keysym where that tells more (both logo keys are
// Meta there; the right-hand Alt key is AltGr). VK_NONAME stands for a key Qt has no name for.
struct TQtKey {
  Qt::Key Key;
  quint32 Keysym = 0;
};

TQtKey QtKey(WORD Vk) {
  if (Vk >= 'A' && Vk <= 'Z') return {static_cast<Qt::Key>(Qt::Key_A + (Vk - 'A'))};
  if (Vk >= '0' && Vk <= '9') return {static_cast<Qt::Key>(Qt::Key_0 + (Vk - '0'))};
  if (Vk >= VK_F1 && Vk <= VK_F1 + 23) return {static_cast<Qt::Key>(Qt::Key_F1 + (Vk - VK_F1))};
  switch (Vk) {
  case VK_ESCAPE: return {Qt::Key_Escape};
  case VK_RETURN: return {Qt::Key_Return};
  case VK_TAB: return {Qt::Key_Tab};
  case VK_SPACE: return {Qt::Key_Space};
  case VK_SHIFT: return {Qt::Key_Shift};
  case VK_CONTROL: return {Qt::Key_Control};
  case VK_MENU: return {Qt::Key_Alt};
  case VK_RMENU: return {Qt::Key_AltGr, 0xFE03};
  case VK_LWIN: return {Qt::Key_Meta, 0xFFEB};
  case VK_RWIN: return {Qt::Key_Meta, 0xFFEC};
  case VK_APPS: return {Qt::Key_Menu, 0xFF67};
  case VK_VOLUME_MUTE: return {Qt::Key_VolumeMute, 0x1008FF12};
  case VK_LEFT: return {Qt::Key_Left};
  case VK_RIGHT: return {Qt::Key_Right};
  case VK_UP: return {Qt::Key_Up};
  case VK_DOWN: return {Qt::Key_Down};
  default: return {Qt::Key_unknown};
  }
}

// A key event as the platform gives it, queued until the next flush, with a scan code of its own
// for every key: a real key always has one.
void HandleKey(QWindow *W, QEvent::Type Type, WORD Vk, Qt::KeyboardModifiers Mods,
               const QString &Text) {
  const TQtKey K = QtKey(Vk);
  const quint32 Scan = 0x100 + Vk;
  QWindowSystemInterface::handleExtendedKeyEvent(W, Type, K.Key, Mods, Scan, K.Keysym, 0, Text);
}

QString KeyText(WORD Vk) {
  if (Vk >= 'A' && Vk <= 'Z') return QString(QChar(Vk - 'A' + 'a'));
  if (Vk >= '0' && Vk <= '9') return QString(QChar(Vk));
  if (Vk == VK_SPACE) return QStringLiteral(" ");
  if (Vk == VK_RETURN) return QStringLiteral("\r");
  return {};
}

// Where the platform delivers a press at a screen point: the window holding the mouse grab,
// else the top-level window there.
QWindow *TargetWindow(QPoint Global) {
  if (QWidget *Grabber = QWidget::mouseGrabber())
    if (QWidget *Top = Grabber->window(); Top && Top->windowHandle()) return Top->windowHandle();
  if (QWindow *W = QGuiApplication::topLevelAt(Global)) return W;
  return QGuiApplication::focusWindow();
}
// Where the platform delivers a key: the window holding the keyboard grab, else the one with the
// keyboard focus, else that of the class library's focused control, whose activation the
// platform may not have reported yet. One that is hidden, or that a modal window keeps from
// input, would drop the key: the next one takes it.
bool TakesKeys(QWindow *W) {
  return W && W->isVisible() &&
         (!QWindowPrivate::get(W)->blockedByModalWindow || QApplication::activePopupWidget());
}
QWindow *TopLevelWindow(QWidget *W) {
  return W && W->window() ? W->window()->windowHandle() : nullptr;
}
QWindow *KeyWindow() {
  if (QWindow *G = TopLevelWindow(QWidget::keyboardGrabber()); TakesKeys(G)) return G;
  if (QWindow *F = QGuiApplication::focusWindow(); TakesKeys(F)) return F;
  const backend::TWnd *Focus = backend::FindWnd(GetFocus());
  if (QWindow *C = TopLevelWindow(Focus ? Focus->Widget.data() : nullptr); TakesKeys(C)) return C;
  return nullptr;
}
// A mouse event as the platform gives it: its places in the screen's own pixels.
void Mouse(QWindow *W, QPoint Global, Qt::MouseButtons State, Qt::MouseButton Button,
           QEvent::Type Type) {
  const QPointF Local = W->mapFromGlobal(QPointF(Global));
  QWindowSystemInterface::handleMouseEvent(W, QHighDpi::toNativeLocalPosition(Local, W),
                                           QHighDpi::toNativeGlobalPosition(QPointF(Global), W),
                                           State, Button, Type);
  QWindowSystemInterface::flushWindowSystemEvents();
}

} // namespace

BOOL SetCursorPos(int X, int Y) {
  QCursor::setPos(X, Y);
  if (QWindow *W = TargetWindow({X, Y}))
    Mouse(W, {X, Y}, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
  return TRUE;
}

HWND KeyTargetWindow() {
  const backend::TWnd *W = backend::WndOfWindow(KeyWindow());
  return W ? W->Handle : nullptr;
}

BOOL SimulateKey(WORD VirtKey, BOOL Shift) {
  QPointer<QWindow> W = KeyWindow();
  if (!W) return FALSE;
  Qt::KeyboardModifiers Mods = Shift ? Qt::ShiftModifier : Qt::NoModifier;
  QString Text = KeyText(VirtKey);
  if (Shift) Text = Text.toUpper();
  HandleKey(W, QEvent::KeyPress, VirtKey, Mods, Text);
  QWindowSystemInterface::flushWindowSystemEvents();
  // The press may have moved the grab or the focus: the release goes where a key now would.
  if (QWindow *After = KeyWindow()) W = After;
  if (W) {
    HandleKey(W, QEvent::KeyRelease, VirtKey, Mods, Text);
    QWindowSystemInterface::flushWindowSystemEvents();
  }
  return TRUE;
}

BOOL SimulateTypeAhead(const WORD *VirtKeys, int Count) {
  QWindow *W = KeyWindow();
  if (!W) return FALSE;
  for (int I = 0; I < Count; ++I) {
    const QString Text = KeyText(VirtKeys[I]);
    HandleKey(W, QEvent::KeyPress, VirtKeys[I], Qt::NoModifier, Text);
    HandleKey(W, QEvent::KeyRelease, VirtKeys[I], Qt::NoModifier, Text);
  }
  QWindowSystemInterface::flushWindowSystemEvents();
  return TRUE;
}

void SimulateClick(int X, int Y, int Button) {
  Qt::MouseButton B = Button == VK_RBUTTON   ? Qt::RightButton
                      : Button == VK_MBUTTON ? Qt::MiddleButton
                                             : Qt::LeftButton;
  QPoint Global(X, Y);
  QCursor::setPos(Global);
  QWindow *W = TargetWindow(Global);
  if (!W) return;
  Mouse(W, Global, B, B, QEvent::MouseButtonPress);
  // The press may have moved the grab or closed the window; the release goes where it now would.
  W = TargetWindow(Global);
  if (!W) return;
  Mouse(W, Global, Qt::NoButton, B, QEvent::MouseButtonRelease);
}

namespace {
// The picture as a PNG file, whole or not at all: Qt's writer does not see a write that fails
// once its bytes are handed to the file (a full disk), and would leave the part it wrote.
BOOL SavePng(const QImage &Picture, const char *FileName) {
  QByteArray Bytes;
  QBuffer Out(&Bytes);
  if (!Out.open(QIODevice::WriteOnly) || !Picture.save(&Out, "PNG")) {
    errno = EINVAL;
    return FALSE;
  }
  try {
    ReplaceFile(FileName, {Bytes.constData(), static_cast<size_t>(Bytes.size())});
  } catch (const EReplaceFile &E) {
    errno = E.Error();
    return FALSE;
  }
  return TRUE;
}
} // namespace

BOOL SaveScreenImage(const char *FileName) {
  QScreen *S = QGuiApplication::primaryScreen();
  if (!S) return FALSE;
  if (QGuiApplication::platformName() != QLatin1String("offscreen"))
    return SavePng(S->grabWindow(0).toImage(), FileName);
  // The offscreen screen has no desktop and stacks windows in the order they were made: compose
  // the picture as a screen would show it, over a plain desktop, the windows in the order they
  // went on top (the active one above windows not of ours), the modal window above the others
  // and the topmost ones above all.
  // In the screen's own pixels: on a scaled screen, what the user would see, not a smaller copy.
  QImage Picture(S->size() * S->devicePixelRatio(), QImage::Format_RGB32);
  Picture.setDevicePixelRatio(S->devicePixelRatio());
  Picture.fill(QColor(0, 128, 128));
  QWidget *Active = QApplication::activeWindow();
  QWidget *Modal = QApplication::activeModalWidget();
  std::vector<QWidget *> Order;
  for (QWidget *W : QApplication::topLevelWidgets())
    if (W->isVisible() && W->windowHandle()) Order.push_back(W);
  // The backend counts when each of its windows went on top; another is on top when active.
  qint64 Top = 0;
  for (QWidget *W : Order) Top = std::max(Top, W->property("kivStacked").toLongLong());
  auto Rank = [&](QWidget *W) {
    const QVariant Own = W->property("kivStacked");
    const qint64 Stacked = Own.isValid() ? Own.toLongLong() : W == Active ? Top + 1 : 0;
    const int Layer = (W->windowFlags() & Qt::WindowStaysOnTopHint) ? 2 : W == Modal ? 1 : 0;
    return std::make_pair(Layer, Stacked);
  };
  std::stable_sort(Order.begin(), Order.end(),
                   [&](QWidget *A, QWidget *B) { return Rank(A) < Rank(B); });
  QPainter P(&Picture);
  for (QWidget *W : Order) {
    // Qt's offscreen grab of a window on a scaled screen gives only the top left part of it, as
    // many of the window's pixels as it has points: the window's own image is whole.
    QPlatformBackingStore *Store = W->backingStore() ? W->backingStore()->handle() : nullptr;
    QImage Own = Store && S->devicePixelRatio() != 1 ? Store->toImage() : QImage();
    if (!Own.isNull()) {
      Own.setDevicePixelRatio(S->devicePixelRatio());
      P.drawImage(W->geometry().topLeft(), Own);
    } else {
      P.drawPixmap(W->geometry().topLeft(), S->grabWindow(W->winId()));
    }
  }
  P.end();
  return SavePng(Picture, FileName);
}

BOOL ScreenPainted() {
  for (QWidget *W : QApplication::topLevelWidgets()) {
    if (!W->isVisible() || !W->windowHandle()) continue;
    if (!W->windowHandle()->isExposed()) return FALSE;
    // Qt keeps what is still to paint with the window's backing store.
    if (QWidgetRepaintManager *Paints = QWidgetPrivate::get(W)->maybeRepaintManager();
        Paints && Paints->isDirty())
      return FALSE;
  }
  return TRUE;
}

void PostCallAfter(UINT Milliseconds, TQueuedProc Proc, void *Data) {
  QTimer::singleShot(static_cast<int>(Milliseconds), QCoreApplication::instance(),
                     [Proc, Data] { Proc(Data); });
}

} // namespace kiv
