// The one place where Qt events become messages: input, focus, activation (a modal window coming
// back when a window it blocks is clicked or activated), painting, closing, Qt's notifications of
// the standard controls, and the queue of posted messages and calls.
#include "backend.h"
#include "widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <cstring>
#include <iostream>
#include <unordered_map>
#include <utility>

namespace kiv {

namespace backend {
namespace {

// Keeps the count of Qt events in delivery to a window for as long as the event is handled.
class TDispatchScope {
public:
  explicit TDispatchScope(TWnd *W) : FHandle(W->Handle) { ++W->Dispatching; }
  ~TDispatchScope() {
    if (TWnd *W = FindWnd(FHandle)) --W->Dispatching;
  }
  bool Alive() const { return FindWnd(FHandle) != nullptr; }

private:
  HWND FHandle;
};

// Sends a message that stands for the current Qt event; Requested tells whether the handlers
// asked for Qt's own handling of the event.
LRESULT Deliver(TWnd *W, UINT Msg, WPARAM WP, LPARAM LP, bool &Requested) {
  HWND H = W->Handle;
  TPendingDefault P;
  P.Msg = Msg;
  P.Prev = W->Pending;
  W->Pending = &P;
  LRESULT R = 0;
  Guarded([&] { R = SendMessage(H, Msg, WP, LP); });
  if (TWnd *Still = FindWnd(H)) Still->Pending = P.Prev;
  Requested = P.Requested;
  return R;
}

WPARAM MouseKeys(Qt::MouseButtons B, Qt::KeyboardModifiers M) {
  WPARAM K = 0;
  if (B & Qt::LeftButton) K |= MK_LBUTTON;
  if (B & Qt::RightButton) K |= MK_RBUTTON;
  if (B & Qt::MiddleButton) K |= MK_MBUTTON;
  if (M & Qt::ShiftModifier) K |= MK_SHIFT;
  if (M & Qt::ControlModifier) K |= MK_CONTROL;
  return K;
}

UINT MouseMessage(const QMouseEvent *M, const TWnd *W) {
  int Base;
  switch (M->button()) {
  case Qt::LeftButton: Base = WM_LBUTTONDOWN; break;
  case Qt::RightButton: Base = WM_RBUTTONDOWN; break;
  case Qt::MiddleButton: Base = WM_MBUTTONDOWN; break;
  default: return WM_NULL;
  }
  switch (M->type()) {
  case QEvent::MouseButtonPress: return Base;
  case QEvent::MouseButtonRelease: return Base + 1;
  case QEvent::MouseButtonDblClick: return (W->Class->Style & CS_DBLCLKS) ? Base + 2 : Base;
  default: return WM_NULL;
  }
}

bool TranslateMouse(TWnd *W, TDispatchScope &Scope, QMouseEvent *M,
                    const std::function<bool(QEvent *)> &Base) {
  UINT Msg = M->type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessage(M, W);
  if (Msg == WM_NULL) return Base(M);
  // While a window holds the capture, every mouse message is its own.
  TWnd *Target = State().Capture && State().Capture->Widget ? State().Capture : W;
  QPoint Local = Target->Widget->mapFromGlobal(M->globalPosition().toPoint());
  bool Requested = false;
  if (Msg == WM_MOUSEMOVE && !State().Capture) {
    SetCursorTarget(Target->Handle);
    Deliver(Target, WM_SETCURSOR, reinterpret_cast<WPARAM>(Target->Handle),
            MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), Requested);
    SetCursorTarget(nullptr);
    if (!Scope.Alive()) return true;
  }
  // A left press focuses the button it reaches before the program hears of it; the right and
  // middle buttons leave the focus where it is.
  if (Target == W && M->button() == Qt::LeftButton && M->type() != QEvent::MouseButtonRelease &&
      qobject_cast<QAbstractButton *>(W->Widget.data())) {
    W->Widget->setFocus(Qt::MouseFocusReason);
    if (!Scope.Alive()) return true;
  }
  Deliver(Target, Msg, MouseKeys(M->buttons(), M->modifiers()), MAKELPARAM(Local.x(), Local.y()),
          Requested);
  if (Requested && Target == W && Scope.Alive()) Base(M);
  M->accept();
  return true;
}

// The native virtual key of a key event is its keysym on X and on Wayland. Qt reports as Meta
// both logo keys (Super, Hyper) and the Alt keys pressed under Shift (X's Meta keysyms): the
// keysym tells which key it was.
constexpr quint32 XK_Meta_L = 0xFFE7, XK_Meta_R = 0xFFE8, XK_Super_R = 0xFFEC, XK_Hyper_R = 0xFFEE;

WORD MetaKey(const QKeyEvent *K) {
  const quint32 Sym = K->nativeVirtualKey();
  if (Sym == XK_Meta_L || Sym == XK_Meta_R) return VK_MENU;
  return Sym == XK_Super_R || Sym == XK_Hyper_R ? VK_RWIN : VK_LWIN;
}

WORD VirtualKey(const QKeyEvent *K) {
  int Key = K->key();
  if (Key >= Qt::Key_A && Key <= Qt::Key_Z) return static_cast<WORD>('A' + (Key - Qt::Key_A));
  if (Key >= Qt::Key_0 && Key <= Qt::Key_9) {
    if (K->modifiers() & Qt::KeypadModifier)
      return static_cast<WORD>(VK_NUMPAD0 + (Key - Qt::Key_0));
    return static_cast<WORD>('0' + (Key - Qt::Key_0));
  }
  if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24) return static_cast<WORD>(VK_F1 + (Key - Qt::Key_F1));
  switch (Key) {
  case Qt::Key_Escape: return VK_ESCAPE;
  case Qt::Key_Tab:
  case Qt::Key_Backtab: return VK_TAB;
  case Qt::Key_Backspace: return VK_BACK;
  case Qt::Key_Return:
  case Qt::Key_Enter: return VK_RETURN;
  case Qt::Key_Insert: return VK_INSERT;
  case Qt::Key_Delete: return VK_DELETE;
  case Qt::Key_Pause: return VK_PAUSE;
  case Qt::Key_Print: return VK_SNAPSHOT;
  case Qt::Key_Clear: return VK_CLEAR;
  case Qt::Key_Home: return VK_HOME;
  case Qt::Key_End: return VK_END;
  case Qt::Key_Left: return VK_LEFT;
  case Qt::Key_Up: return VK_UP;
  case Qt::Key_Right: return VK_RIGHT;
  case Qt::Key_Down: return VK_DOWN;
  case Qt::Key_PageUp: return VK_PRIOR;
  case Qt::Key_PageDown: return VK_NEXT;
  case Qt::Key_Shift: return VK_SHIFT;
  case Qt::Key_Control: return VK_CONTROL;
  case Qt::Key_Alt: return VK_MENU;
  case Qt::Key_CapsLock: return VK_CAPITAL;
  case Qt::Key_NumLock: return VK_NUMLOCK;
  case Qt::Key_ScrollLock: return VK_SCROLL;
  case Qt::Key_Help: return VK_HELP;
  case Qt::Key_Space: return VK_SPACE;
  case Qt::Key_Asterisk: return (K->modifiers() & Qt::KeypadModifier) ? VK_MULTIPLY : 0;
  case Qt::Key_Plus: return (K->modifiers() & Qt::KeypadModifier) ? VK_ADD : VK_OEM_PLUS;
  case Qt::Key_Minus: return (K->modifiers() & Qt::KeypadModifier) ? VK_SUBTRACT : VK_OEM_MINUS;
  case Qt::Key_Period: return (K->modifiers() & Qt::KeypadModifier) ? VK_DECIMAL : VK_OEM_PERIOD;
  case Qt::Key_Slash: return (K->modifiers() & Qt::KeypadModifier) ? VK_DIVIDE : VK_OEM_2;
  case Qt::Key_Comma: return VK_OEM_COMMA;
  case Qt::Key_Semicolon: return VK_OEM_1;
  case Qt::Key_Equal: return VK_OEM_PLUS;
  case Qt::Key_QuoteLeft: return VK_OEM_3;
  case Qt::Key_BracketLeft: return VK_OEM_4;
  case Qt::Key_Backslash: return VK_OEM_5;
  case Qt::Key_BracketRight: return VK_OEM_6;
  case Qt::Key_Apostrophe: return VK_OEM_7;
  // The classic keyboard's logo and menu keys; the keyboards of X have Super and Hyper there.
  case Qt::Key_Meta: return MetaKey(K);
  case Qt::Key_Super_L:
  case Qt::Key_Hyper_L: return VK_LWIN;
  case Qt::Key_Super_R:
  case Qt::Key_Hyper_R: return VK_RWIN;
  case Qt::Key_Menu: return VK_APPS;
  // AltGr is the right-hand Alt key.
  case Qt::Key_AltGr: return VK_MENU;
  case Qt::Key_Mode_switch: return VK_MODECHANGE;
  case Qt::Key_Kana_Lock:
  case Qt::Key_Kana_Shift: return VK_KANA;
  case Qt::Key_Hangul: return VK_HANGUL;
  case Qt::Key_Kanji: return VK_KANJI;
  case Qt::Key_Hangul_Hanja: return VK_HANJA;
  case Qt::Key_Henkan: return VK_CONVERT;
  case Qt::Key_Muhenkan: return VK_NONCONVERT;
  case Qt::Key_Cancel: return VK_CANCEL;
  case Qt::Key_Select: return VK_SELECT;
  case Qt::Key_Printer: return VK_PRINT;
  case Qt::Key_Execute: return VK_EXECUTE;
  case Qt::Key_SysReq: return VK_SNAPSHOT; // SysRq is Alt with Print Screen
  case Qt::Key_Sleep: return VK_SLEEP;
  case Qt::Key_Play: return VK_PLAY;
  case Qt::Key_Zoom: return VK_ZOOM;
  case Qt::Key_Back: return VK_BROWSER_BACK;
  case Qt::Key_Forward: return VK_BROWSER_FORWARD;
  case Qt::Key_Refresh:
  case Qt::Key_Reload: return VK_BROWSER_REFRESH;
  case Qt::Key_Stop: return VK_BROWSER_STOP;
  case Qt::Key_Search: return VK_BROWSER_SEARCH;
  case Qt::Key_Favorites: return VK_BROWSER_FAVORITES;
  case Qt::Key_HomePage: return VK_BROWSER_HOME;
  case Qt::Key_VolumeMute: return VK_VOLUME_MUTE;
  case Qt::Key_VolumeDown: return VK_VOLUME_DOWN;
  case Qt::Key_VolumeUp: return VK_VOLUME_UP;
  case Qt::Key_MediaNext: return VK_MEDIA_NEXT_TRACK;
  case Qt::Key_MediaPrevious: return VK_MEDIA_PREV_TRACK;
  case Qt::Key_MediaStop: return VK_MEDIA_STOP;
  case Qt::Key_MediaPlay:
  case Qt::Key_MediaPause:
  case Qt::Key_MediaTogglePlayPause: return VK_MEDIA_PLAY_PAUSE;
  case Qt::Key_LaunchMail: return VK_LAUNCH_MAIL;
  case Qt::Key_LaunchMedia: return VK_LAUNCH_MEDIA_SELECT;
  case Qt::Key_Launch0: return VK_LAUNCH_APP1;
  case Qt::Key_Launch1: return VK_LAUNCH_APP2;
  default: return 0;
  }
}

// A key that went down, by its scan code, and the virtual key it went down as: its release is
// the same key, whatever the modifiers made of it meanwhile (on X Hyper comes up as no key at
// all, Alt pressed under Shift as Meta and released as Alt).
std::unordered_map<quint32, WORD> &KeysDown() {
  static std::unordered_map<quint32, WORD> Down;
  return Down;
}

// The virtual key of a key message for the event; 0 for an event that is no key of the keyboard.
// A key the classic keyboard has no name for is a key all the same: what closes on any key (a
// popup) closes on it too.
WORD KeyMessageKey(const QKeyEvent *K) {
  const quint32 Scan = K->nativeScanCode();
  if (K->type() == QEvent::KeyRelease && Scan) {
    auto It = KeysDown().find(Scan);
    if (It != KeysDown().end()) {
      const WORD VK = It->second;
      KeysDown().erase(It);
      return VK;
    }
  }
  WORD VK = VirtualKey(K);
  const bool Named = K->key() != 0 && K->key() != Qt::Key_unknown;
  if (!VK && (Named || Scan)) VK = VK_NONAME;
  if (K->type() == QEvent::KeyPress && Scan && VK) KeysDown()[Scan] = VK;
  return VK;
}

// The character a key press types, as the platform's WM_CHAR gives it; 0 for none.
int TypedChar(const QKeyEvent *K) {
  QString T = K->text();
  if (T.size() != 1) return 0;
  char16_t C = T[0].unicode();
  if (C == 0x7F || C > 0xFF) return 0;
  return C;
}

bool TranslateKey(TWnd *W, TDispatchScope &Scope, QKeyEvent *K,
                  const std::function<bool(QEvent *)> &Base) {
  WORD VK = KeyMessageKey(K);
  int Ch = K->type() == QEvent::KeyPress ? TypedChar(K) : 0;
  if (!VK && !Ch) return Base(K);
  bool Alt = (K->modifiers() & Qt::AltModifier) != 0;
  LPARAM Data = 1 | (Alt ? KF_ALTDOWN : 0) | (K->isAutoRepeat() ? (1 << 30) : 0);
  bool DownDefault = true, CharDefault = true;
  if (K->type() == QEvent::KeyRelease) {
    Deliver(W, Alt ? WM_SYSKEYUP : WM_KEYUP, VK, Data | (LPARAM(1) << 31), DownDefault);
  } else {
    // A key handler that ends the key (Result 1, a dialog key say) also keeps its character.
    LRESULT R = 0;
    if (VK) R = Deliver(W, Alt ? WM_SYSKEYDOWN : WM_KEYDOWN, VK, Data, DownDefault);
    if (R == 1) DownDefault = false;
    if (Ch && R != 1 && Scope.Alive())
      if (Deliver(W, Alt ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(Ch), Data, CharDefault) == 1)
        CharDefault = false;
  }
  if (DownDefault && CharDefault && Scope.Alive()) Base(K);
  K->accept();
  return true;
}

void PostToTopLevels(UINT Msg, WPARAM WP) {
  for (TWnd *W : AllWnds())
    if (!W->IsChild()) PostMessage(W->Handle, Msg, WP, 0);
}

// The window the program activated last, and when: see CheckActivation.

// Called once Qt's focus window has stayed the same for a moment, or before the next input
// event: the platform's word on which window is active. On X it comes tens of milliseconds
// after the program's own activation requests, and a window manager echoes each of them (a
// window shown, then another one activated, arrive as a quick series of changes): reporting
// each change at once would flip the activation between forms of the program. A null or foreign
// focus window (a window of another program, the help viewer) means the program lost the
// activation.
void CheckActivation() {
  QWindow *F = QGuiApplication::focusWindow();
  TWnd *Own = WndOfWindow(F);
  if (F && F->type() == Qt::Popup) return;
  // Under a popup that took the input by a grab the platform keeps a window of the program
  // active (another one, too, when the program brings it to the front; in a plain Qt program
  // one of its own): the program's activation stays with the popup.
  if (F && State().Active && State().Active == GrabWnd()) return;
  // A window that a modal one blocks is never the active one: its activation brings the modal
  // window back. The focus falling onto it from the modal window as that was minimised is the
  // window manager's doing: the modal window stays minimised, and active for the program, until
  // the user comes back to the program or clicks a window it blocks.
  if (Own && Own->Blocked)
    if (TWnd *M = ModalWnd()) {
      if (M != State().Active || !IsMinimised(M)) RecallModal();
      return;
    }
  // A report of another window of ours, just after the program activated a window itself, is
  // the platform catching up on an earlier activation: wait for its word on the latest one.
  if (Own && State().Active && Own != State().Active &&
      State().Active->Handle == State().Requested && State().RequestTime.isValid() &&
      State().RequestTime.elapsed() < 300) {
    if (State().ActivationCheck) State().ActivationCheck->start();
    return;
  }
  if (!Own) {
    ForgetFocusFromModal(); // it went to another program
    if (!State().AppActive) return;
    State().AppActive = false;
    if (TWnd *Old = State().Focus) {
      State().Focus = nullptr;
      HWND H = Old->Handle;
      Guarded([H] { SendMessage(H, WM_KILLFOCUS, 0, 0); });
    }
    if (TWnd *Old = State().Active) {
      State().Active = nullptr;
      HWND H = Old->Handle;
      Guarded([H] { SendMessage(H, WM_ACTIVATE, WA_INACTIVE, 0); });
    }
    PostToTopLevels(WM_ACTIVATEAPP, FALSE);
    return;
  }
  ActivateNow(Own); // nothing when it is the active one already
}

// Input goes to the window that the platform made active for it: a check still waiting is
// made first, so that the activation comes before the press or key that caused it.
void CheckActivationNow() {
  if (State().ActivationCheck && State().ActivationCheck->isActive()) {
    State().ActivationCheck->stop();
    CheckActivation();
  }
}

void ApplyQtFocus(TWnd *T) {
  QWidget *Wg = T->Widget;
  if (!Wg) return;
  // A popup that takes the keys by a grab holds the focus for the program but not for the
  // platform, whose active window keeps its focused widget: a control of ours there shows no
  // focus meanwhile.
  if (GrabWnd() && TopLevelOf(T) == GrabWnd())
    if (QWidget *F = QApplication::focusWidget();
        F && F->window() != Wg->window() && WndOfWidget(F))
      F->clearFocus();
  if (!T->IsChild())
    if (QWidget *F = Wg->focusWidget(); F && F != Wg) F->clearFocus();
  Wg->setFocus(Qt::OtherFocusReason);
}

void MoveFocusImpl(TWnd *Target, bool SetQt) {
  TWnd *Old = State().Focus;
  if (Old == Target) {
    if (SetQt && Target) ApplyQtFocus(Target);
    return;
  }
  State().Focus = Target;
  HWND OldH = Old ? Old->Handle : nullptr;
  HWND NewH = Target ? Target->Handle : nullptr;
  if (Old) Guarded([&] { SendMessage(OldH, WM_KILLFOCUS, reinterpret_cast<WPARAM>(NewH), 0); });
  if (!Target || State().Focus != FindWnd(NewH)) return; // the loser moved it on meanwhile
  if (SetQt) ApplyQtFocus(Target);
  Guarded([&] { SendMessage(NewH, WM_SETFOCUS, reinterpret_cast<WPARAM>(OldH), 0); });
}

// Queued messages and calls.
class TQueue : public QObject {
public:
  struct TItem : QEvent {
    TItem() : QEvent(static_cast<QEvent::Type>(QEvent::User + 0x4B1)) {}
    HWND Wnd = nullptr;
    UINT Msg = 0;
    WPARAM WP = 0;
    LPARAM LP = 0;
    TQueuedProc Proc = nullptr;
    void *Data = nullptr;
  };
  bool event(QEvent *E) override {
    if (E->type() != static_cast<QEvent::Type>(QEvent::User + 0x4B1)) return QObject::event(E);
    auto *I = static_cast<TItem *>(E);
    if (I->Proc)
      Guarded([I] { I->Proc(I->Data); });
    else if (FindWnd(I->Wnd))
      Guarded([I] { SendMessage(I->Wnd, I->Msg, I->WP, I->LP); });
    return true;
  }
};

TQueue *Queue() {
  static QPointer<TQueue> Q;
  if (!Q) {
    EnsureApplication();
    Q = new TQueue;
  }
  return Q;
}

} // namespace

TWnd *FocusWnd() {
  return State().Focus;
}
TWnd *ActiveWnd() {
  return State().Active;
}
TWnd *CaptureWnd() {
  return State().Capture;
}
void MoveFocus(TWnd *Target) {
  MoveFocusImpl(Target, true);
}

void ActivateNow(TWnd *Top) {
  State().Requested = Top ? Top->Handle : nullptr;
  State().RequestTime.start();
  // The program's first activation (or one after another program had it) is the application's.
  if (Top && !State().AppActive) {
    State().AppActive = true;
    PostToTopLevels(WM_ACTIVATEAPP, TRUE);
  }
  TWnd *Old = State().Active;
  if (Old == Top) return;
  State().Active = Top;
  HWND OldH = Old ? Old->Handle : nullptr;
  HWND NewH = Top ? Top->Handle : nullptr;
  if (Old)
    Guarded([&] { SendMessage(OldH, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(NewH)); });
  if (Top && State().Active == FindWnd(NewH))
    Guarded([&] { SendMessage(NewH, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(OldH)); });
}

void ActivateForeign() {
  TWnd *Old = State().Active;
  if (!Old) return;
  State().Active = nullptr;
  State().Requested = nullptr;
  const HWND OldH = Old->Handle;
  Guarded([&] {
    SendMessage(OldH, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(ForeignWindowHandle()));
  });
}

void ForgetWnd(TWnd *W) {
  if (State().Capture == W) {
    State().Capture = nullptr;
    if (W->Widget) W->Widget->releaseMouse(), W->Widget->releaseKeyboard();
  }
  if (State().Focus == W) State().Focus = nullptr;
  if (State().Active == W) State().Active = nullptr;
}

void Guarded(const std::function<void()> &Fn) {
  try {
    Fn();
  } catch (...) {
    if (State().ExceptionHook) {
      try {
        State().ExceptionHook(std::current_exception());
      } catch (...) {}
      return;
    }
    try {
      throw;
    } catch (const std::exception &E) {
      std::cerr << "Unhandled error: " << E.what() << '\n';
    } catch (...) {
      std::cerr << "Unhandled error\n";
    }
  }
}

void InstallApplicationHooks(bool OwnApplication) {
  // A plain Qt program that hosts our windows keeps its own rule.
  if (OwnApplication) qApp->setQuitOnLastWindowClosed(false);
  auto *Timer = new QTimer(qApp);
  Timer->setSingleShot(true);
  Timer->setInterval(30);
  State().ActivationCheck = Timer;
  QObject::connect(Timer, &QTimer::timeout, [] { CheckActivation(); });
  QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, Timer,
                   [Timer](QWindow *) { Timer->start(); });
  InstallModalRecall();
  InstallAccessibility();
  WatchPointer();
}

void ConnectNotifications(TWnd *W) {
  HWND H = W->Handle;
  auto Notify = [H](WORD Code) {
    TWnd *Me = FindWnd(H);
    if (!Me || !Me->Parent) return;
    HWND P = Me->Parent->Handle;
    WPARAM WP = MAKEWPARAM(Me->Id, Code);
    Guarded([=] { SendMessage(P, WM_COMMAND, WP, reinterpret_cast<LPARAM>(H)); });
  };
  QWidget *Wg = W->Widget;
  if (auto *B = qobject_cast<QAbstractButton *>(Wg))
    QObject::connect(B, &QAbstractButton::clicked, B, [Notify] { Notify(BN_CLICKED); });
  if (auto *E = qobject_cast<QLineEdit *>(Wg))
    QObject::connect(E, &QLineEdit::textChanged, E, [Notify] { Notify(EN_CHANGE); });
  if (auto *M = qobject_cast<QPlainTextEdit *>(Wg))
    QObject::connect(M, &QPlainTextEdit::textChanged, M, [Notify] { Notify(EN_CHANGE); });
  if (auto *S = qobject_cast<QScrollBar *>(Wg)) {
    // What the user does to the bar goes to its parent as the platform's codes; the bar itself
    // stays until the program moves it, but for a thumb being dragged.
    auto Scroll = [H, S](WORD Code) {
      TWnd *Me = FindWnd(H);
      if (!Me || !Me->Parent) return;
      HWND P = Me->Parent->Handle;
      const UINT Msg = S->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
      const WPARAM WP = MAKEWPARAM(Code, static_cast<WORD>(S->sliderPosition()));
      Guarded([=] { SendMessage(P, Msg, WP, reinterpret_cast<LPARAM>(H)); });
    };
    QObject::connect(S, &QScrollBar::actionTriggered, S, [S, Scroll](int Action) {
      WORD Code = SB_THUMBTRACK;
      switch (Action) {
      case QAbstractSlider::SliderSingleStepAdd: Code = SB_LINEDOWN; break;
      case QAbstractSlider::SliderSingleStepSub: Code = SB_LINEUP; break;
      case QAbstractSlider::SliderPageStepAdd: Code = SB_PAGEDOWN; break;
      case QAbstractSlider::SliderPageStepSub: Code = SB_PAGEUP; break;
      case QAbstractSlider::SliderToMinimum: Code = SB_TOP; break;
      case QAbstractSlider::SliderToMaximum: Code = SB_BOTTOM; break;
      default: break;
      }
      if (Code != SB_THUMBTRACK) S->setSliderPosition(S->value());
      Scroll(Code);
    });
    QObject::connect(S, &QScrollBar::sliderReleased, S, [Scroll] { Scroll(SB_THUMBPOSITION); });
  }
  if (auto *L = qobject_cast<QListWidget *>(Wg)) {
    bool Wants = W->Style & LBS_NOTIFY;
    QObject::connect(L, &QListWidget::currentRowChanged, L, [Notify, Wants] {
      if (Wants) Notify(LBN_SELCHANGE);
    });
    QObject::connect(L, &QListWidget::itemDoubleClicked, L, [Notify, Wants] {
      if (Wants) Notify(LBN_DBLCLK);
    });
  }
}

// Input that reaches a window no longer on the screen was typed or clicked before it went (the
// platform had queued it there: keys for a form that held the focus until it hid, the release of
// a press that ended a popup's grab): it goes where the platform sends input now, as if it had
// come a moment later. Keys go to the focused control, the mouse to the capture or the window under
// the pointer; input for nobody of ours (another program, the desktop, a blocked form) is dropped.
// A hidden window that still holds the focus or the capture keeps its input, as the platform
// would give it (the release of the press that hid it ends its capture). True when the event was
// taken care of here.
bool RedirectFromHidden(TWnd *W, QEvent *E) {
  TWnd *Top = TopLevelOf(W);
  if (!Top->Widget || Top->Widget->isVisible()) return false;
  auto Within = [Top](TWnd *T) { return T && IsInside(T, Top); };
  auto Live = [Top](TWnd *T) {
    if (!T || !T->Widget) return false;
    TWnd *TT = TopLevelOf(T);
    return TT != Top && TT->Widget && TT->Widget->isVisible() && !TT->Blocked;
  };
  if (E->type() == QEvent::KeyPress || E->type() == QEvent::KeyRelease) {
    if (Within(State().Focus)) return false;
    E->accept();
    if (!Live(State().Focus)) return true;
    auto *K = static_cast<QKeyEvent *>(E);
    QKeyEvent Copy(K->type(), K->key(), K->modifiers(), K->nativeScanCode(), K->nativeVirtualKey(),
                   K->nativeModifiers(), K->text(), K->isAutoRepeat(),
                   static_cast<quint16>(K->count()));
    QCoreApplication::sendEvent(State().Focus->Widget, &Copy);
    return true;
  }
  if (Within(State().Capture)) return false;
  E->accept();
  auto *M = static_cast<QMouseEvent *>(E);
  const QPointF Global = M->globalPosition();
  QWidget *Under =
      State().Capture ? State().Capture->Widget.data() : QApplication::widgetAt(Global.toPoint());
  if (!Under || !Live(WndOfWidget(Under))) return true;
  SendMouseTo(Under, M);
  return true;
}

void SendMouseTo(QWidget *Widget, const QMouseEvent *M) {
  const QPointF Global = M->globalPosition();
  QMouseEvent Copy(M->type(), Widget->mapFromGlobal(Global),
                   Widget->window()->mapFromGlobal(Global), Global, M->button(), M->buttons(),
                   M->modifiers(), M->pointingDevice());
  QCoreApplication::sendEvent(Widget, &Copy);
}

namespace {
bool IsInput(const QEvent *E) {
  switch (E->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
  case QEvent::KeyPress:
  case QEvent::KeyRelease: return true;
  default: return false;
  }
}
} // namespace

bool TranslateEvent(QWidget *Widget, QEvent *E, const std::function<bool(QEvent *)> &Base) {
  auto *K = dynamic_cast<TKivWidgetBase *>(Widget);
  TWnd *W = K ? FindWnd(K->Wnd) : nullptr;
  if (!W) {
    // A window already destroyed whose widget waits to go: it takes no input any more.
    if (!IsInput(E) && E->type() != QEvent::ContextMenu) return Base(E);
    E->accept();
    return true;
  }
  if (IsInput(E) && RedirectFromHidden(W, E)) return true;
  if ((E->type() == QEvent::MouseButtonPress || E->type() == QEvent::MouseButtonDblClick) &&
      PressOutsideGrab(W, static_cast<QMouseEvent *>(E)))
    return true;
  TDispatchScope Scope(W);
  bool Requested = false;
  if (E->type() == QEvent::MouseButtonPress || E->type() == QEvent::MouseButtonDblClick ||
      E->type() == QEvent::KeyPress) {
    CheckActivationNow();
    if (!Scope.Alive()) {
      E->accept();
      return true;
    }
  }
  switch (E->type()) {
  case QEvent::ShortcutOverride:
    // Keys are the class library's: no Qt shortcut may take one first.
    E->accept();
    return true;
  case QEvent::WindowBlocked: W->Blocked = !W->IsChild(); return Base(E);
  case QEvent::WindowUnblocked: W->Blocked = false; return Base(E);
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove: return TranslateMouse(W, Scope, static_cast<QMouseEvent *>(E), Base);
  case QEvent::KeyPress:
  case QEvent::KeyRelease: return TranslateKey(W, Scope, static_cast<QKeyEvent *>(E), Base);
  case QEvent::FocusIn: {
    // A window's activation brings the focus to its control through WM_ACTIVATE, once the
    // activation has settled (CheckActivation); Qt's restoring the focus is not a move.
    auto R = static_cast<QFocusEvent *>(E)->reason();
    if (R != Qt::PopupFocusReason && R != Qt::ActiveWindowFocusReason && State().Focus != W &&
        State().AppActive)
      MoveFocusImpl(W, false);
    return Scope.Alive() ? Base(E) : true;
  }
  case QEvent::FocusOut: {
    auto R = static_cast<QFocusEvent *>(E)->reason();
    // Activation changes are reported by window; a focus lost to a popup menu stays ours.
    if (R != Qt::PopupFocusReason && R != Qt::ActiveWindowFocusReason && State().Focus == W)
      MoveFocusImpl(WndOfWidget(QApplication::focusWidget()), false);
    return Scope.Alive() ? Base(E) : true;
  }
  case QEvent::Paint: {
    auto *PE = static_cast<QPaintEvent *>(E);
    if (W->Class->Kind == TWidgetKind::Plain) {
      QPainter P(Widget);
      if (W->PendingSnapshot.Sequence) W->Snapshot = TakeScreenArea(W->PendingSnapshot);
      if (W->SavesScreen() && !W->SeeThrough && !W->Snapshot.isNull())
        // Where the program put the window, not where Qt thinks it is: at the first paint after a
        // move the platform may not have reported the new position yet (or reports the window
        // manager's frame-relative one).
        P.drawPixmap(W->SnapshotRect.topLeft() - W->Placed.topLeft(), W->Snapshot);
      W->PaintPainter = &P;
      W->PaintRect = PE->rect();
      // A snapshot window larger than the screens is drawn where it can be seen: where the
      // program put it, its part on the screens. (Where windows are not told their place, the
      // program's coordinates say nothing of the screens.)
      if (W->SavesScreen() && WindowPlacesKnown())
        W->PaintRect &= OnScreens(W->Placed).translated(-W->Placed.topLeft());
      Deliver(W, WM_PAINT, 0, 0, Requested);
      if (TWnd *Still = FindWnd(K->Wnd)) Still->PaintPainter = nullptr;
      DetachPainter(&P);
      return true;
    }
    Deliver(W, WM_PAINT, 0, 0, Requested);
    return Requested && Scope.Alive() ? Base(E) : true;
  }
  case QEvent::Close:
    E->ignore();
    if (GrabRefusedAtShowing(W)) return true;
    Deliver(W, WM_CLOSE, 0, 0, Requested);
    if (!Scope.Alive() || !Widget->isVisible()) {
      // The class library closed the window its own way (hid or destroyed it): to Qt it is
      // closed, as asked. Qt's quit closes every window and gives up at the first that stays.
      E->accept();
      return true;
    }
    return Requested ? Base(E) : true;
  case QEvent::Move:
    if (!W->IsChild()) Deliver(W, WM_MOVE, 0, MAKELPARAM(Widget->x(), Widget->y()), Requested);
    return Scope.Alive() ? Base(E) : true;
  case QEvent::ScreenChangeInternal:
    // Moved onto a screen of another scale while shown, a window keeps its size in the screen's
    // pixels on X and so changes it in the program's: it gets back the size it has now, once the
    // platform's resize is through. (A window being shown takes the size the program gave.)
    if (!W->IsChild() && Widget->windowHandle() && Widget->windowHandle()->isVisible()) {
      QPointer<QWidget> Top = Widget;
      QTimer::singleShot(0, Widget, [Top, Keep = Widget->size()] {
        if (Top && Top->size() != Keep) Top->resize(Keep);
      });
    }
    return Scope.Alive() ? Base(E) : true;
  case QEvent::Resize:
    if (!W->IsChild())
      Deliver(W, WM_SIZE, 0, MAKELPARAM(Widget->width(), Widget->height()), Requested);
    return Scope.Alive() ? Base(E) : true;
  case QEvent::ContextMenu: {
    QPoint G = static_cast<QContextMenuEvent *>(E)->globalPos();
    Deliver(W, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(W->Handle), MAKELPARAM(G.x(), G.y()),
            Requested);
    if (Requested && Scope.Alive()) Base(E);
    E->accept();
    return true;
  }
  default: return Base(E);
  }
}

} // namespace backend

using namespace backend;

HWND SetFocus(HWND H) {
  HWND OldH = State().Focus ? State().Focus->Handle : nullptr;
  TWnd *W = FindWnd(H);
  if (!W) {
    if (!H) MoveFocus(nullptr);
    return OldH;
  }
  TWnd *Top = TopLevelOf(W);
  if (Top != State().Active && Top->Widget && Top->Widget->isVisible()) {
    RaiseWnd(Top);
    ActivateTopLevel(Top);
    if (!(W = FindWnd(H))) return OldH;
  }
  MoveFocus(W);
  return OldH;
}

HWND GetFocus() {
  return State().Focus ? State().Focus->Handle : nullptr;
}

HWND SetCapture(HWND H) {
  HWND OldH = State().Capture ? State().Capture->Handle : nullptr;
  TWnd *W = FindWnd(H);
  if (!W || !W->Widget || State().Capture == W) return OldH;
  if (TWnd *Old = State().Capture) {
    if (Old->Widget) Old->Widget->releaseMouse(), Old->Widget->releaseKeyboard();
  }
  State().Capture = W;
  W->Widget->grabMouse();
  // The window that holds the focus and the capture gets every key as well.
  if (State().Focus == W) W->Widget->grabKeyboard();
  if (OldH) SendMessage(OldH, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(H));
  return OldH;
}

BOOL ReleaseCapture() {
  TWnd *C = State().Capture;
  if (!C) return TRUE;
  State().Capture = nullptr;
  if (C->Widget) C->Widget->releaseMouse(), C->Widget->releaseKeyboard();
  SendMessage(C->Handle, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  return State().Capture ? State().Capture->Handle : nullptr;
}

BOOL PostMessage(HWND H, UINT Msg, WPARAM WP, LPARAM LP) {
  if (!FindWnd(H)) return FALSE;
  auto *I = new TQueue::TItem;
  I->Wnd = H;
  I->Msg = Msg;
  I->WP = WP;
  I->LP = LP;
  QCoreApplication::postEvent(Queue(), I);
  return TRUE;
}

BOOL PostCall(TQueuedProc Proc, void *Data) {
  if (!Proc) return FALSE;
  auto *I = new TQueue::TItem;
  I->Proc = Proc;
  I->Data = Data;
  QCoreApplication::postEvent(Queue(), I);
  return TRUE;
}

TExceptionHook SetExceptionHook(TExceptionHook Hook) {
  TExceptionHook Old = State().ExceptionHook;
  State().ExceptionHook = Hook;
  return Old;
}

} // namespace kiv
