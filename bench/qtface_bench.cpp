// The Qt face's popup in a plain Qt Widgets program against QWhatsThis: the main form's controls
// built with Qt, their help texts as What's This texts, and a kiv::PopupHelp. F1 on the focused
// bExit until the popup's first complete paint, then Escape until it is gone; against
// QWhatsThis::showText with the same text, font and anchor, brought up by the same F1 (a key
// filter of the program's own, as a plain Qt program would have it) and dismissed by the same
// Escape. The keys go as a user's do, through the platform to the focus window. Offscreen; with
// NAME on the X server of DISPLAY, where both are timed to their pixels on the server's screen as
// bench_popup_x11 does it; or with NAME "wayland" on the Wayland desktop of WAYLAND_DISPLAY, timed
// as offscreen until the requests of the turn have gone to the compositor (see bench_popup).
// Then all again with the same words as rich text.
//
//   bench_qtface [CYCLES] [NAME]   (default 1000 offscreen; 200 on X or Wayland, figures
//   qtface_popup_NAME_..., and qtface_rich_popup_NAME_... for the rich text)
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchutil.h"
#include "popupcycle.h"
#include "qtside.h"
#include <kiv/qtface/popuphelp.h>

#ifndef KIV_SOURCE_DIR
#define KIV_SOURCE_DIR "."
#endif

using bench::PumpUntil;

namespace {
kiv::PopupHelp *Help = nullptr;
QWidget *Form = nullptr;
QPointer<QWidget> Popup; // the face's popup window, once it has painted
bool Painted = false;

int AnchorX = 0, AnchorY = 0;
std::string Text;
const qtside::TFontSpec Font{"MS Sans Serif", 11}; // the form's font, which the face takes

// Sees the face's popup paint, and on Qt's turns takes F1 before the face does (application
// filters installed later come first) to show QWhatsThis instead.
class TProbe : public QObject {
public:
  bool QtTurn = false;

protected:
  bool eventFilter(QObject *O, QEvent *E) override {
    if (E->type() == QEvent::Paint && O->isWidgetType()) {
      QWidget *W = static_cast<QWidget *>(O)->window();
      if (W == Help->popup()) Popup = W, Painted = true;
      return false;
    }
    // The face shows whatever QWhatsThis shows in its own popup, Qt's kept off the screen: on
    // Qt's turns Qt's own shows, as in a program without the face.
    if (QtTurn && E->type() == QEvent::Show && O->inherits("QWhatsThat")) {
      static_cast<QWidget *>(O)->setAttribute(Qt::WA_DontShowOnScreen, false);
      return false;
    }
    if (!QtTurn || (E->type() != QEvent::KeyPress && E->type() != QEvent::ShortcutOverride) ||
        static_cast<QKeyEvent *>(E)->key() != Qt::Key_F1)
      return false;
    if (E->type() == QEvent::KeyPress) qtside::ShowWhatsThis(AnchorX, AnchorY, Text, Font);
    E->accept();
    return true;
  }
};
TProbe *Probe = nullptr;

// The platform's focus window; a compositor without a keyboard (weston's headless backend) gives
// none, and the keys go to the form's window, as the focus window would be.
void Key(Qt::Key K) {
  QWindow *W = QGuiApplication::focusWindow();
  QTest::keyClick(W ? W : Form->windowHandle(), K);
}

// A desktop without a keyboard: no window of the program becomes the focus window.
bool NoFocusWindows = false;

// The next F1 goes to bExit: the form has the focus back from the last popup. Offscreen, the
// hide of a Qt::Popup (QWhatsThis's) leaves no window active, where on X the form keeps the focus.
void FormFocused() {
  if (NoFocusWindows) return;
  if (!QGuiApplication::focusWindow()) Form->activateWindow();
  PumpUntil([] { return QGuiApplication::focusWindow() == Form->windowHandle(); },
            "the form's focus");
}

// Where no window gets the platform's focus, the Qt focus stays with a popup once it is gone and
// F1 to the form reaches neither side's help: both popups are shown by the call F1 makes.
QPushButton *Exit = nullptr;

void OursShow() {
  Painted = false;
  if (NoFocusWindows)
    Help->showHelp(Exit);
  else
    Key(Qt::Key_F1);
  PumpUntil([] { return Painted; }, "the popup's paint");
}
void OursHide() {
  Key(Qt::Key_Escape);
  PumpUntil([] { return !Popup || !Popup->isVisible(); }, "the popup's hide");
}
void QtShow() {
  Probe->QtTurn = true;
  if (NoFocusWindows)
    qtside::ShowWhatsThis(AnchorX, AnchorY, Text, Font);
  else
    Key(Qt::Key_F1);
  Probe->QtTurn = false;
  PumpUntil([] { return qtside::WhatsThisPainted(); }, "QWhatsThis's paint");
}
void QtHide() {
  Key(Qt::Key_Escape);
  PumpUntil([] { return !qtside::WhatsThisVisible(); }, "QWhatsThis's hide");
}

// Offscreen or on Wayland: to the first complete paint and to the popup gone, in this thread;
// on Wayland the compositor's replies to the last cycle come in before the next (Settle).
template <class Show, class Hide> void Once(Show S, Hide H, bench::TTimes &T, bool Settle) {
  FormFocused();
  const double T0 = bench::NowUs();
  S();
  const double T1 = bench::NowUs();
  H();
  const double T2 = bench::NowUs();
  T.Show.push_back(T1 - T0);
  T.Hide.push_back(T2 - T1);
  if (Settle)
    bench::Settle(20);
  else
    bench::Turns(3);
}

// The form's help texts, read from its description by the face itself, for a copy of the form
// that is kept (not shown) so that the table stays with that copy and not with the measured one.
qtside::THelpTexts HelpTexts() {
  auto *Copy = static_cast<QWidget *>(qtside::BuildMainForm({}));
  QString Error;
  if (!Help->loadHelpTable(QStringLiteral(KIV_SOURCE_DIR "/resources/kivhdem1.kfm"), Copy,
                           &Error)) {
    std::fprintf(stderr, "bench_qtface: %s\n", qPrintable(Error));
    std::exit(1);
  }
  qtside::THelpTexts Texts;
  for (const QWidget *C : Copy->findChildren<QWidget *>())
    if (const QString T = Help->helpText(C); !T.isEmpty() && !C->objectName().isEmpty())
      Texts.emplace_back(C->objectName().toStdString(), T.toLatin1().toStdString());
  return Texts;
}

// Both sides' cycles, alternated, and their figures, named from Prefix and Name.
void Measure(const std::string &Prefix, const std::string &Name, int Cycles, bool OnX,
             bool OnWayland) {
  bench::TTimes Ours, Qt;
  if (!OnX) {
    static bool Slow;
    Slow = OnWayland;
    bench::Alternate(
        OnWayland ? 20 : 50, Cycles, [](bench::TTimes &T) { Once(OursShow, OursHide, T, Slow); },
        [](bench::TTimes &T) { Once(QtShow, QtHide, T, Slow); }, Ours, Qt);
  } else {
    static bench::TSpot OurSpot, QtSpot;
    OurSpot = bench::FindSpot(
        [] { FormFocused(), OursShow(); }, OursHide,
        [](int &X, int &Y, int &W, int &H) { Popup->geometry().getRect(&X, &Y, &W, &H); },
        "the face's popup");
    QtSpot = bench::FindSpot([] { FormFocused(), QtShow(); }, QtHide, qtside::WhatsThisRect,
                             "QWhatsThis");
    // The form's focus is awaited before the clock starts: the wait is neither's.
    bench::Alternate(
        20, Cycles,
        [](bench::TTimes &T) { FormFocused(), bench::OnceOnX(OursShow, OursHide, OurSpot, T); },
        [](bench::TTimes &T) { FormFocused(), bench::OnceOnX(QtShow, QtHide, QtSpot, T); }, Ours,
        Qt);
  }
  bench::ReportPopup(Prefix, Name, Ours, Qt);
}
} // namespace

int main(int argc, char **argv) {
  const std::string Name = argc > 2 ? argv[2] : "";
  const bool OnWayland = Name == "wayland";
  const bool OnX = !Name.empty() && !OnWayland;
  const int Cycles = argc > 1 ? std::atoi(argv[1]) : Name.empty() ? 1000 : 200;
  setenv("QT_QPA_PLATFORM", OnX ? "xcb" : OnWayland ? "wayland" : "offscreen", 1);
  QApplication App(argc, argv);
  if (OnWayland)
    bench::Pump = [] {
      QCoreApplication::processEvents();
      qtside::SendWaylandRequests();
    };
  else
    bench::Pump = [] { QCoreApplication::processEvents(); };
  if (OnX && !qtside::OnX()) {
    std::fputs("bench_qtface: not on an X server\n", stderr);
    return 1;
  }
  if (OnWayland && !qtside::OnWayland()) {
    std::fputs("bench_qtface: not on a Wayland desktop\n", stderr);
    return 1;
  }

  Help = new kiv::PopupHelp(&App);
  const qtside::THelpTexts Texts = HelpTexts();
  Form = static_cast<QWidget *>(qtside::BuildMainForm(Texts));
  Exit = Form->findChild<QPushButton *>(QStringLiteral("bExit"));
  Text = Exit->whatsThis().toLatin1().toStdString();
  Probe = new TProbe;
  App.installEventFilter(Probe);
  Form->show();
  Form->activateWindow();
  Exit->setFocus();
  if (OnWayland) {
    // A compositor without a keyboard makes no window the focus window.
    bench::Settle(500);
    NoFocusWindows = !QGuiApplication::focusWindow();
  }
  FormFocused();
  bench::Settle(Name.empty() ? 20 : 500);
  // Qt's popup at the place the face's goes to: the button's left edge, 8 pixels down.
  const QPoint Anchor = Exit->mapToGlobal(QPoint(0, 8));
  AnchorX = Anchor.x(), AnchorY = Anchor.y();

  Measure("qtface_", Name, Cycles, OnX, OnWayland);
  // The same words as rich text (its first word bold, its last italic), which both sides lay
  // out with Qt's text layout: Qt's popup does for rich text, as the face's then does.
  const std::string Plain = Text;
  const size_t First = Plain.find(' '), Last = Plain.rfind(' ');
  Text = "<b>" + Plain.substr(0, First) + "</b>" + Plain.substr(First, Last + 1 - First) + "<i>" +
         Plain.substr(Last + 1) + "</i>";
  Exit->setWhatsThis(QString::fromLatin1(Text.c_str()));
  Measure("qtface_rich_", Name, Cycles, OnX, OnWayland);
  std::_Exit(0);
}
