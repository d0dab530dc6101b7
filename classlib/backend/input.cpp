// The application object, text and colour conversions, cursors, the pointer, the keyboard
// state, screen metrics, the monitors and the message loop.
#include "backend.h"

#include <kiv/core/resources.h>

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QPalette>
#include <QPointer>
#include <QScreen>

#ifdef KIV_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace kiv {

namespace backend {
namespace {

struct TCursorObj {
  QCursor Cursor;
};

std::unordered_map<uintptr_t, std::unique_ptr<TCursorObj>> &Cursors() {
  static std::unordered_map<uintptr_t, std::unique_ptr<TCursorObj>> T;
  return T;
}
uintptr_t NextCursor = 0x300000;

HCURSOR AddCursor(const QCursor &C) {
  auto O = std::make_unique<TCursorObj>();
  O->Cursor = C;
  auto H = reinterpret_cast<HCURSOR>(NextCursor++);
  Cursors()[reinterpret_cast<uintptr_t>(H)] = std::move(O);
  return H;
}

uint32_t Le32(std::span<const uint8_t> D, size_t At) {
  return D[At] | D[At + 1] << 8 | D[At + 2] << 16 | uint32_t(D[At + 3]) << 24;
}
uint16_t Le16(std::span<const uint8_t> D, size_t At) {
  return static_cast<uint16_t>(D[At] | D[At + 1] << 8);
}

// A cursor file (.cur): its first image, a two-colour XOR bitmap over an AND mask.
bool DecodeCursor(std::span<const uint8_t> D, QCursor &Out) {
  if (D.size() < 22 || Le16(D, 0) != 0 || Le16(D, 2) != 2 || Le16(D, 4) < 1) return false;
  const int HotX = Le16(D, 10), HotY = Le16(D, 12);
  const size_t Size = Le32(D, 14), Off = Le32(D, 18);
  if (Off > D.size() || Size > D.size() - Off || Size < 40) return false;
  std::span<const uint8_t> Img = D.subspan(Off, Size);
  if (Le32(Img, 0) < 40) return false;
  const int W = static_cast<int>(Le32(Img, 4));
  const int H2 = static_cast<int>(Le32(Img, 8));
  const int Bpp = Le16(Img, 14);
  if (W <= 0 || W > 256 || H2 <= 0 || H2 > 512 || H2 % 2 || Bpp != 1 || Le32(Img, 16) != 0)
    return false;
  const int H = H2 / 2;
  const size_t Header = Le32(Img, 0);
  uint32_t Colors = Le32(Img, 32);
  if (Colors == 0) Colors = 2;
  if (Colors > 2) return false;
  const size_t Stride = ((static_cast<size_t>(W) + 31) / 32) * 4;
  const size_t XorAt = Header + Colors * 4, AndAt = XorAt + Stride * H;
  if (AndAt + Stride * H > Img.size()) return false;
  // The colour a 1 bit of the XOR bitmap stands for: the brighter table entry is white.
  auto Bright = [&](size_t I) {
    size_t At = Header + I * 4;
    return Img[At] + Img[At + 1] + Img[At + 2] > 3 * 127;
  };
  const bool OneIsWhite = Colors < 2 || Bright(1);
  QImage Bits(W, H, QImage::Format_RGB32), Mask(W, H, QImage::Format_RGB32);
  QImage Picture(W, H, QImage::Format_ARGB32);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      size_t Row = static_cast<size_t>(H - 1 - Y) * Stride + static_cast<size_t>(X / 8);
      int Shift = 7 - X % 8;
      bool XorBit = (Img[XorAt + Row] >> Shift) & 1;
      bool AndBit = (Img[AndAt + Row] >> Shift) & 1;
      bool White = XorBit == OneIsWhite;
      // Qt: bitmap 1 and mask 1 black, bitmap 0 and mask 1 white, mask 0 transparent.
      Bits.setPixel(X, Y, !AndBit && !White ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
      Mask.setPixel(X, Y, AndBit ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
      Picture.setPixel(X, Y,
                       AndBit  ? qRgba(0, 0, 0, 0)
                       : White ? qRgb(255, 255, 255)
                               : qRgb(0, 0, 0));
    }
  const int HX = std::clamp(HotX, 0, W - 1), HY = std::clamp(HotY, 0, H - 1);
  // Qt's Wayland platform shows a cursor by its picture, which a cursor of two bitmaps has none
  // of there (it showed nothing): there it is made of its picture.
  if (OnWayland())
    Out = QCursor(QPixmap::fromImage(Picture), HX, HY);
  else
    Out = QCursor(QBitmap::fromImage(Bits, Qt::MonoOnly), QBitmap::fromImage(Mask, Qt::MonoOnly),
                  HX, HY);
  return true;
}

Qt::CursorShape SystemShape(uintptr_t Id) {
  switch (Id) {
  case 32513: return Qt::IBeamCursor;
  case 32514: return Qt::WaitCursor;
  case 32515: return Qt::CrossCursor;
  case 32516: return Qt::UpArrowCursor;
  case 32642: return Qt::SizeFDiagCursor;
  case 32643: return Qt::SizeBDiagCursor;
  case 32644: return Qt::SizeHorCursor;
  case 32645: return Qt::SizeVerCursor;
  case 32646: return Qt::SizeAllCursor;
  case 32648: return Qt::ForbiddenCursor;
  case 32649: return Qt::PointingHandCursor;
  case 32650: return Qt::BusyCursor;
  case 32651: return Qt::WhatsThisCursor;
  default: return Qt::ArrowCursor;
  }
}

} // namespace

namespace {

// The offscreen platform says, at every raise and grab, that it cannot do them, and Wayland's at
// every grab of the pointer for a window that is not a popup; Qt routes the program's input as
// asked all the same, so the notices only bury what matters. Where the session has no runtime
// folder (a container, a CI machine, su), Qt says it takes one of its own: nothing the user of
// a program can act on.
void FilterPlatformNotices(QtMsgType Type, const QMessageLogContext &Context, const QString &Msg) {
  if (Type == QtWarningMsg &&
      (Msg.startsWith(QLatin1String("This plugin does not support")) ||
       Msg.startsWith(QLatin1String("This plugin supports grabbing the mouse only for popup")) ||
       Msg.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))))
    return;
  if (State().PreviousHandler) State().PreviousHandler(Type, Context, Msg);
}
} // namespace

namespace {
// Whether an X server answers on DISPLAY.
bool XDisplayAnswers() {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
#ifdef KIV_HAVE_XCB
  xcb_connection_t *C = xcb_connect(nullptr, nullptr);
  const bool Up = !xcb_connection_has_error(C);
  xcb_disconnect(C);
  return Up;
#else
  return true;
#endif
}

bool WaylandDesktop() {
  return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
}

// On a Wayland desktop Qt takes its Wayland platform, where a window cannot place itself on the
// screen, read the screen or hold the pointer across programs: forms show where the desktop
// puts them, and mouse help mode cannot point at other programs' windows. Unless the user chose
// a platform, the program takes the desktop's X server (XWayland) where there is one, and says
// so; without one it runs on Wayland, where the popup is a popup of its form's window.
bool ChooseXOnWayland() {
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !WaylandDesktop() || !XDisplayAnswers())
    return false;
  std::fprintf(stderr,
               "%s: on a Wayland desktop popup help runs on its X server (XWayland), where it "
               "can place its windows, read the screen and hold the pointer; "
               "QT_QPA_PLATFORM=wayland runs it on Wayland\n",
               program_invocation_short_name);
  return true;
}

} // namespace

void EnsureApplication() {
  static QCoreApplication *Hooked = nullptr;
  static QCoreApplication *Made = nullptr;
  static bool Filtered = false;
  if (!Filtered) {
    Filtered = true;
    State().PreviousHandler = qInstallMessageHandler(&FilterPlatformNotices);
  }
  if (!QCoreApplication::instance()) {
    static char Name[] = "kivhelp";
    static char Platform[] = "-platform";
    static char X[] = "xcb";
    static char *Argv[] = {Name, Platform, X, nullptr};
    static int Argc = ChooseXOnWayland() ? 3 : 1;
    if (Argc == 1) Argv[1] = nullptr;
    Made = new QApplication(Argc, Argv);
    // Controls look the same whether their window is active or not; that also spares every
    // window a full repaint each time the activation moves (the popup takes it at each showing).
    QPalette P = QApplication::palette();
    for (int R = 0; R < QPalette::NColorRoles; ++R) {
      const auto Role = static_cast<QPalette::ColorRole>(R);
      P.setBrush(QPalette::Inactive, Role, P.brush(QPalette::Active, Role));
    }
    QApplication::setPalette(P);
  }
  if (Hooked != QCoreApplication::instance()) {
    Hooked = QCoreApplication::instance();
    InstallApplicationHooks(Made == Hooked);
  }
}

QString ToQ(std::string_view S) {
  return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size()));
}
QString TitleText(const QString &S) {
  // Qt shows a doubled mark as one and leaves it alone otherwise.
  return QString(S).replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}
std::string FromQ(const QString &S) {
  return S.toUtf8().toStdString();
}
QColor ToQColor(COLORREF C) {
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}
COLORREF FromQColor(const QColor &C) {
  return static_cast<COLORREF>(C.red() | C.green() << 8 | C.blue() << 16);
}

void SetCursorTarget(HWND H) {
  State().CursorTarget = H;
}

const QCursor *CursorOf(HCURSOR C) {
  auto It = Cursors().find(reinterpret_cast<uintptr_t>(C));
  return It == Cursors().end() ? nullptr : &It->second->Cursor;
}

} // namespace backend

using namespace backend;

HCURSOR LoadCursor(HINSTANCE Instance, const char *Name) {
  EnsureApplication();
  if (!Name) return nullptr;
  if (Instance == 0) {
    if (!IS_INTRESOURCE(Name)) return nullptr;
    static std::unordered_map<uintptr_t, HCURSOR> System;
    auto Id = reinterpret_cast<uintptr_t>(Name);
    HCURSOR &Slot = System[Id];
    if (!Slot) Slot = AddCursor(QCursor(SystemShape(Id)));
    return Slot;
  }
  if (Instance != HInstance || IS_INTRESOURCE(Name)) return nullptr;
  std::span<const uint8_t> Data;
  QCursor C;
  if (!FindResource("CURSOR", Name, Data) || !DecodeCursor(Data, C)) return nullptr;
  return AddCursor(C);
}

HCURSOR SetCursor(HCURSOR Cursor) {
  // The window whose WM_SETCURSOR is being handled, else the one that holds the capture or the
  // grab (the pointer is its own), else the one under the pointer.
  TWnd *T = FindWnd(State().CursorTarget);
  if (!T) T = State().Capture;
  if (!T) T = FindWnd(State().Grab);
  if (!T) T = WndOfWidget(QApplication::widgetAt(QCursor::pos()));
  if (T && T->Widget) {
    if (const QCursor *C = CursorOf(Cursor))
      T->Widget->setCursor(*C);
    else
      T->Widget->unsetCursor();
  }
  return nullptr;
}

void SetOverrideCursor(HCURSOR Cursor) {
  EnsureApplication();
  const QCursor *C = CursorOf(Cursor);
  if (!C) {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    return;
  }
  if (QGuiApplication::overrideCursor())
    QGuiApplication::changeOverrideCursor(*C);
  else
    QGuiApplication::setOverrideCursor(*C);
}

BOOL GetCursorPos(TPoint *P) {
  if (!P) return FALSE;
  EnsureApplication();
  QPoint Q = QCursor::pos();
  *P = Point(Q.x(), Q.y());
  return TRUE;
}

SHORT GetKeyState(int VirtKey) {
  EnsureApplication();
  bool Down = false;
  // As the latest input event left them: asking the platform (on X a round trip to the
  // server) would cost every key and press a wait.
  Qt::KeyboardModifiers M = QGuiApplication::keyboardModifiers();
  Qt::MouseButtons B = QGuiApplication::mouseButtons();
  switch (VirtKey) {
  case VK_SHIFT: Down = M & Qt::ShiftModifier; break;
  case VK_CONTROL: Down = M & Qt::ControlModifier; break;
  case VK_MENU: Down = M & Qt::AltModifier; break;
  case VK_LBUTTON: Down = B & Qt::LeftButton; break;
  case VK_RBUTTON: Down = B & Qt::RightButton; break;
  case VK_MBUTTON: Down = B & Qt::MiddleButton; break;
  default: break;
  }
  return Down ? static_cast<SHORT>(0x8000) : 0;
}

int GetSystemMetrics(int Index) {
  EnsureApplication();
  QScreen *S = QGuiApplication::primaryScreen();
  switch (Index) {
  case SM_CXSCREEN: return S ? S->geometry().width() : 0;
  case SM_CYSCREEN: return S ? S->geometry().height() : 0;
  // Fixed frame metrics of the classic proportions; forms compute outer sizes from them.
  case SM_CYCAPTION: return 18;
  case SM_CXBORDER:
  case SM_CYBORDER: return 1;
  case SM_CXDLGFRAME:
  case SM_CYDLGFRAME: return 3;
  case SM_CXFRAME:
  case SM_CYFRAME: return 4;
  default: return 0;
  }
}

namespace {
// Monitors by handle: a screen keeps its handle while it is there, and a handle is never used
// again for another one.
constexpr uintptr_t FirstMonitor = 0x400000;
std::vector<QPointer<QScreen>> &KnownScreens() {
  static std::vector<QPointer<QScreen>> Known;
  return Known;
}

HMONITOR MonitorOf(QScreen *S) {
  if (!S) return nullptr;
  auto &Known = KnownScreens();
  auto It = std::find(Known.begin(), Known.end(), S);
  if (It == Known.end()) It = Known.insert(Known.end(), S);
  return reinterpret_cast<HMONITOR>(FirstMonitor + static_cast<uintptr_t>(It - Known.begin()));
}

QScreen *ScreenOf(HMONITOR M) {
  const auto Id = reinterpret_cast<uintptr_t>(M);
  auto &Known = KnownScreens();
  if (Id < FirstMonitor || Id - FirstMonitor >= Known.size()) return nullptr;
  return Known[Id - FirstMonitor];
}

TRect ToRect(const QRect &R) {
  return Bounds(R.x(), R.y(), R.width(), R.height());
}
} // namespace

HMONITOR MonitorFromPoint(POINT P, DWORD Flags) {
  EnsureApplication();
  const QPoint Q(P.X, P.Y);
  // In the platform's order: where monitors overlap, the first that holds the point.
  const QList<QScreen *> All = QGuiApplication::screens();
  for (QScreen *S : All)
    if (S->geometry().contains(Q)) return MonitorOf(S);
  if (Flags == MONITOR_DEFAULTTOPRIMARY) return MonitorOf(QGuiApplication::primaryScreen());
  if (Flags != MONITOR_DEFAULTTONEAREST) return nullptr;
  QScreen *Nearest = nullptr;
  qint64 Best = 0;
  for (QScreen *S : All) {
    const QRect G = S->geometry();
    const qint64 DX = Q.x() < G.left()    ? G.left() - Q.x()
                      : Q.x() > G.right() ? Q.x() - G.right()
                                          : 0;
    const qint64 DY = Q.y() < G.top()      ? G.top() - Q.y()
                      : Q.y() > G.bottom() ? Q.y() - G.bottom()
                                           : 0;
    if (!Nearest || DX * DX + DY * DY < Best) Nearest = S, Best = DX * DX + DY * DY;
  }
  return MonitorOf(Nearest);
}

BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO *Info) {
  QScreen *S = ScreenOf(Monitor);
  if (!S || !Info || Info->cbSize != sizeof(MONITORINFO)) return FALSE;
  Info->rcMonitor = ToRect(S->geometry());
  Info->rcWork = ToRect(S->availableGeometry());
  Info->dwFlags = S == QGuiApplication::primaryScreen() ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

BOOL PumpMessages(BOOL Wait) {
  EnsureApplication();
  QCoreApplication::processEvents(Wait ? QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents
                                       : QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return TRUE;
}

} // namespace kiv
