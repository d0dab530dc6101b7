// The Qt side of the comparisons: Qt's What's This popup and the main form built with Qt.
#include "qtside.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWhatsThis>
#include <QWidget>
#include <QWindow>

#include <qpa/qplatformnativeinterface.h>

#ifdef KIV_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#ifndef KIV_SOURCE_DIR
// Without a definition from the build, the icon path becomes "./resources/qmark.bmp", found only
// when the program runs from the directory that holds resources.
#define KIV_SOURCE_DIR "."
#endif

namespace qtside {
namespace {

QString FromLatin1(const std::string &S) {
  return QString::fromLatin1(S.data(), static_cast<qsizetype>(S.size()));
}

// Watches the application for the paints of Qt's What's This popup (an internal widget class).
class TWatcher : public QObject {
public:
  bool Painted = false;
  // Goes null by itself when the popup is destroyed, so WhatsThisVisible and WhatsThisRect may ask
  // at any time. It is set by a paint, so until the first one there is no popup to ask.
  QPointer<QWidget> Popup;

protected:
  // Returning false lets the event go on to the popup, which still has to paint itself.
  bool eventFilter(QObject *O, QEvent *E) override {
    if (E->type() == QEvent::Paint && O->isWidgetType() && O->inherits("QWhatsThat")) {
      Popup = static_cast<QWidget *>(O);
      // The paint is complete when the event has been handled: the caller tests the flag after
      // its turn of the event loop, as it does for the popup it compares with.
      Painted = true;
    }
    return false;
  }
};

// Made at the first call, which needs the QApplication to exist. ShowWhatsThis calls it before
// showing anything, so the first popup's paint is not missed.
TWatcher &Watcher() {
  static TWatcher *W = [] {
    auto *N = new TWatcher();
    qApp->installEventFilter(N);
    return N;
  }();
  return *W;
}

QFont MakeFont(const TFontSpec &F) {
  QFont Font(FromLatin1(F.Face));
  Font.setPixelSize(F.PixelHeight);
  Font.setBold(F.Bold);
  Font.setItalic(F.Italic);
  Font.setHintingPreference(QFont::PreferFullHinting);
  Font.setKerning(false);
  return Font;
}

// The parent owns the control, and the position is relative to it: RadioButton1 at 8,20 in the
// GroupBox at 8,84 lies at 16,104 of the form. BuildMainForm later finds controls by the object
// name set here.
template <class W>
W *Place(QWidget *Parent, const char *Name, int X, int Y, int Width, int Height) {
  auto *C = new W(Parent);
  C->setObjectName(QLatin1String(Name));
  C->setGeometry(X, Y, Width, Height);
  return C;
}
} // namespace

void ShowWhatsThis(int X, int Y, const std::string &Text, const TFontSpec &Font) {
  TWatcher &W = Watcher();
  // Cleared before the popup is shown, or a paint of the previous one would count for this one.
  W.Painted = false;
  // The popup is out of reach until it paints, so its font is set beforehand by class name.
  QApplication::setFont(MakeFont(Font), "QWhatsThat");
  QString T = FromLatin1(Text);
  T.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QWhatsThis::showText(QPoint(X, Y), T);
}

bool WhatsThisPainted() {
  return Watcher().Painted;
}

bool WhatsThisVisible() {
  QWidget *P = Watcher().Popup;
  return P && P->isVisible();
}

// Gives four zeros when no popup has painted yet or the last one is destroyed.
void WhatsThisRect(int &X, int &Y, int &W, int &H) {
  QWidget *P = Watcher().Popup;
  const QRect R = P ? P->geometry() : QRect();
  X = R.x(), Y = R.y(), W = R.width(), H = R.height();
}

// The first of keyboard grab, active popup and focus window that exists decides alone: with a grab
// elsewhere the answer is false, even if the focus window lies at the point.
bool KeysGoToWindowAt(int X, int Y) {
  if (QWidget *G = QWidget::keyboardGrabber()) return G->window()->geometry().contains(X, Y);
  if (QWidget *P = QApplication::activePopupWidget()) return P->geometry().contains(X, Y);
  QWindow *W = QGuiApplication::focusWindow();
  return W && W == QGuiApplication::topLevelAt(QPoint(X, Y));
}

#ifdef KIV_HAVE_XCB
namespace {
xcb_connection_t *Connection() {
  auto *X = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return X ? X->connection() : nullptr;
}
} // namespace

bool OnX() {
  return Connection() != nullptr;
}

// Gives 0 without an X connection or when the read fails, which a caller cannot tell from a black
// pixel; OnX tells whether there is a connection.
unsigned ScreenPixel(int X, int Y) {
  xcb_connection_t *C = Connection();
  if (!C) return 0;
  const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
  xcb_get_image_reply_t *R =
      xcb_get_image_reply(C,
                          xcb_get_image(C, XCB_IMAGE_FORMAT_Z_PIXMAP, Root, static_cast<int16_t>(X),
                                        static_cast<int16_t>(Y), 1, 1, ~0u),
                          nullptr);
  unsigned Pixel = 0;
  // A 24-bit screen holds a pixel in 32 bits, blue first.
  if (R && xcb_get_image_data_length(R) >= 4) std::memcpy(&Pixel, xcb_get_image_data(R), 4);
  std::free(R);
  // The top byte is not part of the colour: 0xFF336699 becomes 0x336699.
  return Pixel & 0xFFFFFF;
}
namespace {
// One thread with a connection of its own, made at the first watch and kept: making them costs
// the program's thread and the server more than a showing takes, and would fall inside the
// time measured. Between watches it sleeps and asks the server nothing.
struct TScreenReader {
  // Guards the plain fields below. Found and At are atomic because Seen reads them without the
  // lock.
  std::mutex Lock;
  // Serves both directions: a new watch wakes the thread, and the thread wakes the constructor
  // that waits for its first reading. Each waiter tests its own condition.
  std::condition_variable Wake;
  // Set by the program's thread: the spot and colour of the current watch (Generation counts
  // them; 0 for none).
  int X = 0, Y = 0;
  unsigned Colour = 0;
  uint64_t Generation = 0;
  bool Armed = false;
  // Set by the watching thread: the watch it has read the screen for at least once, and the
  // moment the colour showed.
  uint64_t Polling = 0;
  std::atomic<bool> Found{false};
  std::atomic<double> At{0};
  bool Failed = false;

  // The thread is detached and uses this object for as long as it runs, so the object must never
  // be destroyed; Reader keeps it for the life of the process.
  TScreenReader() {
    std::thread([this] { Run(); }).detach();
  }

  void Run() {
    xcb_connection_t *C = xcb_connect(nullptr, nullptr);
    // The thread ends here, and Failed stays set: later watches return from their constructor at
    // once and never report the colour.
    if (xcb_connection_has_error(C)) {
      std::lock_guard<std::mutex> G(Lock);
      Failed = true;
      Wake.notify_all();
      return;
    }
    const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
    for (;;) {
      int WX, WY;
      unsigned WColour;
      uint64_t Gen;
      {
        std::unique_lock<std::mutex> G(Lock);
        // Once watch 3 has been read, Polling and Generation are both 3 and the thread sleeps,
        // found or not, as soon as it leaves the inner loop; the next watch makes Generation 4 and
        // wakes it.
        Wake.wait(G, [this] { return Armed && Polling != Generation; });
        // Copied so that the round trips below run without the lock, leaving the program's thread
        // free to end or replace the watch.
        WX = X, WY = Y, WColour = Colour, Gen = Generation;
      }
      bool First = true;
      for (;;) {
        xcb_get_image_reply_t *R = xcb_get_image_reply(
            C,
            xcb_get_image(C, XCB_IMAGE_FORMAT_Z_PIXMAP, Root, static_cast<int16_t>(WX),
                          static_cast<int16_t>(WY), 1, 1, ~0u),
            nullptr);
        // Taken before the lock, so that waiting for it does not add to the time.
        const double Now = std::chrono::duration<double, std::micro>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
        unsigned Pixel = 0;
        if (R && xcb_get_image_data_length(R) >= 4) std::memcpy(&Pixel, xcb_get_image_data(R), 4);
        std::free(R);
        std::lock_guard<std::mutex> G(Lock);
        // The watch may have ended or been replaced during the round trip. A reading made for
        // watch 3 must not set Found for watch 4, whose spot and colour may differ.
        if (!Armed || Generation != Gen) break;
        if ((Pixel & 0xFFFFFF) == WColour) {
          // At goes before Found: Seen tests Found first and may then rely on At.
          At = Now;
          Found = true;
        }
        // Reported after the colour test, so the constructor may return with Seen already true if
        // the colour was there from the start.
        if (First) {
          Polling = Gen;
          First = false;
          Wake.notify_all();
        }
        if (Found) break;
      }
    }
  }
};

TScreenReader &Reader() {
  static TScreenReader *R = new TScreenReader;
  return *R;
}
} // namespace

// One watch at a time: all share the one reader, so a second would take over the first's spot and
// colour, and the end of either stops the reading.
TPixelWatch::TPixelWatch(int X, int Y, unsigned Colour) {
  TScreenReader &W = Reader();
  std::unique_lock<std::mutex> G(W.Lock);
  W.X = X, W.Y = Y, W.Colour = Colour;
  W.Found = false;
  W.Armed = true;
  const uint64_t Gen = ++W.Generation;
  W.Wake.notify_all();
  // The clock starts once the screen is being read.
  W.Wake.wait(G, [&] { return W.Polling == Gen || W.Failed; });
}

// Does not wait for the thread, which notices at its next check under the lock.
TPixelWatch::~TPixelWatch() {
  TScreenReader &W = Reader();
  std::lock_guard<std::mutex> G(W.Lock);
  W.Armed = false;
}

// Leaves At untouched while the colour has not shown.
bool TPixelWatch::Seen(double &At) const {
  TScreenReader &W = Reader();
  if (!W.Found) return false;
  At = W.At;
  return true;
}
#else
bool OnX() {
  return false;
}

TPixelWatch::TPixelWatch(int, int, unsigned) {}
TPixelWatch::~TPixelWatch() = default;
bool TPixelWatch::Seen(double &) const {
  return false;
}

unsigned ScreenPixel(int, int) {
  return 0;
}
#endif

namespace {
void *WaylandDisplay() {
  if (QGuiApplication::platformName() != QLatin1String("wayland")) return nullptr;
  QPlatformNativeInterface *N = QGuiApplication::platformNativeInterface();
  return N ? N->nativeResourceForIntegration("wl_display") : nullptr;
}

// libwayland-client's, which Qt's platform plugin loaded: the benchmarks build without its
// headers.
using TDisplayFlush = int (*)(void *);
// RTLD_NOLOAD gives a handle only if the library is already in the process. The result is kept,
// even a null one, so callers ask WaylandDisplay first: a display means that the plugin is loaded.
TDisplayFlush DisplayFlush() {
  static const TDisplayFlush F = [] {
    void *Lib = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    return Lib ? reinterpret_cast<TDisplayFlush>(dlsym(Lib, "wl_display_flush")) : nullptr;
  }();
  return F;
}
} // namespace

bool OnWayland() {
  return WaylandDisplay() && DisplayFlush();
}

void SendWaylandRequests() {
  // Looked up again on each call until there is one, then kept.
  static void *Display = nullptr;
  if (!Display) Display = WaylandDisplay();
  if (Display && DisplayFlush()) DisplayFlush()(Display);
}

// The caller owns the form and ends it with FreeForm, which deletes the controls and the menu with
// it.
void *BuildMainForm(const THelpTexts &Help) {
  auto *Form = new QWidget(nullptr);
  Form->setObjectName(QStringLiteral("Form1"));
  Form->setWindowTitle(QStringLiteral("TKivHelp Component Demonstration"));
  Form->setGeometry(200, 100, 431, 273);
  // The controls inherit this font; the memo sets a larger one of its own.
  Form->setFont(MakeFont({"MS Sans Serif", 11}));

  auto *Speed = Place<QToolButton>(Form, "SpeedButton", 388, 4, 25, 25);
  Speed->setCheckable(true);
  Speed->setIcon(QIcon(QStringLiteral(KIV_SOURCE_DIR "/resources/qmark.bmp")));
  Place<QLabel>(Form, "Label1", 8, 64, 245, 13)
      ->setText(QStringLiteral("Works with non-Windowed controls too!"));
  auto *Label2 = Place<QLabel>(Form, "Label2", 8, 4, 369, 33);
  Label2->setWordWrap(true);
  Label2->setText(QStringLiteral(
      "Press the button with the question mark on it and then select items of interest."));
  Place<QPushButton>(Form, "bExit", 336, 224, 77, 25)->setText(QStringLiteral("E&xit"));
  auto *Check = Place<QCheckBox>(Form, "CheckBox", 8, 40, 301, 17);
  Check->setText(QStringLiteral("Simple To Use - Minimal Coding Required"));
  Check->setChecked(true);
  Place<QListWidget>(Form, "ListBox", 8, 180, 121, 69)->addItem(QStringLiteral("Standard Listbox"));
  auto *Group = Place<QGroupBox>(Form, "GroupBox", 8, 84, 121, 85);
  Group->setTitle(QStringLiteral("A GroupBox"));
  Place<QRadioButton>(Group, "RadioButton1", 8, 20, 101, 17)
      ->setText(QStringLiteral("RadioButton 1"));
  Place<QRadioButton>(Group, "RadioButton2", 8, 40, 101, 17)
      ->setText(QStringLiteral("RadioButton 2"));
  Place<QRadioButton>(Group, "RadioButton3", 8, 60, 105, 17)
      ->setText(QStringLiteral("RadioButton3"));
  Group->findChild<QRadioButton *>(QStringLiteral("RadioButton1"))->setChecked(true);
  Place<QPushButton>(Form, "bModal", 336, 196, 77, 25)->setText(QStringLiteral("Dialog..."));
  auto *Memo = Place<QPlainTextEdit>(Form, "Memo", 140, 92, 177, 157);
  Memo->setFont(MakeFont({"MS Sans Serif", 13}));
  Memo->setPlainText(QStringLiteral(
      "The Windows 95 style \n\"What's This\" that appears \nwhen you click with the right \n"
      "mouse button can be \nimplemented as well. Try \nright-clicking on various \n"
      "controls - some have it and \nsome (like this memo) don't."));
  Place<QPushButton>(Form, "bModeless", 336, 168, 77, 25)->setText(QStringLiteral("Window..."));
  Place<QPushButton>(Form, "bOrder", 336, 120, 77, 25)->setText(QStringLiteral("Ordering..."));
  auto *Menu = new QMenu(Form);
  Menu->setObjectName(QStringLiteral("PopupMenu1"));
  Menu->addAction(QStringLiteral("What's This?"));
  // The search goes through all levels, so the radio buttons inside the group box are included.
  // The menu is a child of the form too and must not get itself as context menu.
  for (QWidget *C : Form->findChildren<QWidget *>()) {
    if (C == Menu) continue;
    C->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(C, &QWidget::customContextMenuRequested, Menu,
                     [Menu, C](const QPoint &P) { Menu->popup(C->mapToGlobal(P)); });
  }
  // Names without a control are passed over, and an empty list leaves the form without help texts.
  for (const auto &[Name, Text] : Help)
    if (auto *C = Form->findChild<QWidget *>(FromLatin1(Name))) C->setWhatsThis(FromLatin1(Text));
  return Form;
}

void ShowForm(void *Form) {
  static_cast<QWidget *>(Form)->show();
}

void FreeForm(void *Form) {
  delete static_cast<QWidget *>(Form);
}

} // namespace qtside
