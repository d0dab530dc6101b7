// The face for plain Qt programs. The popup is the component's own window, shown through the
// component's routines; mouse help mode runs the component's rules over a mask of its own on
// the program's window. What is Qt's here is only where help comes from and which widget asks.
#include <kiv/qtface/popuphelp.h>

#include "helpsources.h"
#include "qtanswers.h"
#include "qtmask.h"
#include "qtwhatsthat.h"

#include <kiv/help/kivhelp.h>
#include <kiv/help/popup.h>
#include <kiv/help/resolution.h>
#include <kiv/ui/forms.h>

#include <kiv/backend/qtbridge.h>
#include <kiv/winapi/windows.h>

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontInfo>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QPointer>
#include <QWhatsThis>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace kiv {

namespace {
// The faces alive, the latest made last: that one is in charge.
std::vector<PopupHelpPrivate *> &Faces() {
  static std::vector<PopupHelpPrivate *> F;
  return F;
}
// The program's own handler of help commands, from before the first face.
THelpEvent &SavedOnHelp() {
  static THelpEvent H;
  return H;
}
bool InCharge(const PopupHelpPrivate *P) {
  return !Faces().empty() && Faces().back() == P;
}

TColor ToColor(const QColor &C) {
  return RGB(static_cast<uint8_t>(C.red()), static_cast<uint8_t>(C.green()),
             static_cast<uint8_t>(C.blue()));
}

void CopyFont(const QFont &From, TFont *To) {
  To->SetName(From.family().toStdString());
  To->SetHeight(-QFontInfo(From).pixelSize());
  TFontStyles S;
  if (From.bold()) S.Include(TFontStyle::fsBold);
  if (From.italic()) S.Include(TFontStyle::fsItalic);
  if (From.underline()) S.Include(TFontStyle::fsUnderline);
  if (From.strikeOut()) S.Include(TFontStyle::fsStrikeOut);
  To->SetStyle(S);
  To->SetColor(clBlack);
}

TRect ScreenRect(const QWidget *W) {
  const QPoint P = W->mapToGlobal(QPoint(0, 0));
  return TRect{static_cast<SHORT>(P.x()), static_cast<SHORT>(P.y()),
               static_cast<SHORT>(P.x() + W->width()), static_cast<SHORT>(P.y() + W->height())};
}

// The point of a request by key or in code: the pointer while it is over the widget, else where
// Qt shows Shift+F1's help, the centre of the widget's text cursor (a widget without one answers
// its own middle).
QPoint KeyRequestPoint(const QWidget *W) {
  const QPoint Pointer = QCursor::pos();
  if (W->rect().contains(W->mapFromGlobal(Pointer))) return Pointer;
  return W->mapToGlobal(W->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
}

// QWhatsThis's place for a popup window of Width x Height (its shadow included) asked for at At
// by Widget, whose help it is: 2 pixels below the point, centred on it; on the widget's middle
// where the popup is much wider than the widget, below the widget where it is much taller; then
// pushed back within the monitor. Where Qt measures from the screen's size alone (a slip that
// sends a popup on a second monitor onto the first), the point's monitor's own edges count.
TPoint WhatsThisPlace(int Width, int Height, QPoint At, const TRect &Widget) {
  constexpr int Shadow = 6;
  // Where windows are not told their place, the compositor keeps the popup on the screen.
  MONITORINFO Info;
  const bool Known =
      WindowPlacesKnown() &&
      GetMonitorInfo(MonitorFromPoint(Point(At.x(), At.y()), MONITOR_DEFAULTTONEAREST), &Info);
  const TRect M = Known ? Info.rcMonitor : TRect{};
  int X = Width > Widget.Width() + 16 ? Widget.Left + Widget.Width() / 2 - Width / 2
                                      : At.x() - Width / 2;
  int Y = At.y();
  // Much taller than the widget: below it, or above it where the monitor has no room below.
  if (Height > Widget.Height() + 16) {
    Y = Widget.Bottom + 2;
    if (Known && Y + Height + 10 > M.Bottom) Y = Widget.Top + 2 - Shadow - Height;
  }
  Y += 2;
  if (Known) {
    if (X + Width + Shadow > M.Right) X = std::min<int>(M.Right, Widget.Right) - Width;
    X = std::max<int>(X, M.Left);
    if (Y + Height + Shadow > M.Bottom) Y = std::min<int>(M.Bottom, Widget.Bottom) - Height;
    Y = std::max<int>(Y, M.Top);
  }
  return Point(X, Y);
}
} // namespace

struct TWindowLook {
  std::optional<QColor> Color;
  QFont Font; // invalid: the window's
  bool HasFont = false;
  std::optional<int> MaxWidth;
  std::optional<QString> MoreText;
  std::optional<PopupHelp::Placement> Placement;
};

class PopupHelpPrivate : public QObject {
public:
  explicit PopupHelpPrivate(PopupHelp *Q);
  ~PopupHelpPrivate() override;

  bool eventFilter(QObject *Watched, QEvent *E) override;

  // Help for W or its nearest ancestor up to its window, an entry of Table (made for W's
  // window); Owner: the widget whose help it is.
  TKivHelpData *Resolve(const QWidget *W, std::unique_ptr<TKivHelpText> &Table,
                        const QWidget **Owner = nullptr);
  TWindowLook &LookOf(QWidget *Window);
  // At: the point of the request, on the screen.
  bool ShowFor(QWidget *W, QPoint At);
  PopupHelp::Placement PlacementOf(const QWidget *Window) const;
  // Help for what lies at a point of W, as Qt answers there: its part's help, W's own entry of
  // the face, what W itself answers a What's This request with, else as ShowFor.
  bool ShowAt(QWidget *W, const QPoint &Global);
  bool ShowPart(const TPartHelp &Part);
  // Qt's own popup, made by QWhatsThis::showText: its text in ours instead.
  bool CatchQtPopup(QWidget *Popup, QEvent *E);
  void StartMouseHelp();
  void ActivateLook(const QWidget *Window);
  void HelpDone(TObject *Sender);
  void Help(unsigned Command, uint32_t Data, bool &CallHelp);

  PopupHelp *q;
  THelpSources Sources;
  QHash<const QWidget *, TWindowLook> Looks; // nullptr: every window
  std::unique_ptr<TKivHelp> Settings;
  // The entries of the latest request, which the popup may be showing.
  std::unique_ptr<TKivHelpText> Shown;
  QPointer<TQtHelpMask> Mask;
  QString HelpFile;
  // A What's This request the face sends to a widget, and what the widget answered it with.
  QPointer<QWidget> Asking;
  std::optional<TQtWhatsThisText> Answer;
  QPointer<QWidget> AnswerPopup;
};

PopupHelpPrivate::PopupHelpPrivate(PopupHelp *Q) : q(Q), Sources(this) {
  Settings = std::make_unique<TKivHelp>(nullptr);
  Settings->SetParentFont(false);
  // The program's help commands reach the face in charge, the first face put in between.
  if (Faces().empty()) {
    SavedOnHelp() = Application->OnHelp;
    Application->OnHelp = THelpEvent(nullptr, [](TObject *, unsigned C, uint32_t D, bool &Call) {
      if (Faces().empty()) return SavedOnHelp()(C, D, Call);
      Faces().back()->Help(C, D, Call);
    });
  }
  Faces().push_back(this);
  qApp->installEventFilter(this);
}

PopupHelpPrivate::~PopupHelpPrivate() {
  qApp->removeEventFilter(this);
  delete Mask.data();
  std::erase(Faces(), this);
  // The popup's settings and entries go, and the popup with them, without an end of help: the
  // face announcing it is going away.
  if (CurrentOnHelpDone.Data() == reinterpret_cast<TObject *>(this)) {
    CurrentOnHelpDone = TNotifyEvent();
    if (HelpPopup && HelpPopup->Visible()) HelpPopup->Hide();
  }
  Settings.reset();
  Shown.reset();
  if (Faces().empty()) Application->OnHelp = SavedOnHelp();
}

void PopupHelpPrivate::Help(unsigned Command, uint32_t Data, bool &CallHelp) {
  if (Command == HELP_CONTEXT &&
      q->isSignalConnected(QMetaMethod::fromSignal(&PopupHelp::topicRequested))) {
    CallHelp = false;
    Q_EMIT q->topicRequested(static_cast<int>(Data));
  }
}

void PopupHelpPrivate::HelpDone(TObject *Sender) {
  QWidget *Popup = nullptr;
  if (HelpPopup && Sender == HelpPopup) Popup = backend::WidgetOfWindow(HelpPopup->Handle());
  Q_EMIT q->helpDone(Popup);
}

TKivHelpData *PopupHelpPrivate::Resolve(const QWidget *W, std::unique_ptr<TKivHelpText> &Table,
                                        const QWidget **Owner) {
  if (!W) return nullptr;
  // The entries of W and its parents first: a whole window's only where a redirect needs the
  // names (it gives the same answers, at a cost that grows with the window).
  Table = Sources.TableFor(W->window(), W);
  for (bool Whole = false;; Whole = true) {
    bool Redirected = false;
    // Up through the parents until one has help, the window at the top included, as Qt asks
    // them (a form of the class library is never asked; a Qt window is).
    for (const QWidget *C = W; C && !Redirected; C = C->isWindow() ? nullptr : C->parentWidget()) {
      const TKivHelpResolution R = ResolveHelpEntry(Table.get(), Sources.KeyOf(C));
      if (R.Entry) {
        if (Owner) *Owner = C;
        return R.Entry;
      }
      Redirected = !Whole && R.Names.size() > 1;
    }
    if (!Redirected) return nullptr;
    Table = Sources.TableFor(W->window());
  }
}

TWindowLook &PopupHelpPrivate::LookOf(QWidget *Window) {
  if (Window && !Looks.contains(Window))
    connect(Window, &QObject::destroyed, this, [this, Window] { Looks.remove(Window); });
  return Looks[Window];
}

void PopupHelpPrivate::ActivateLook(const QWidget *Window) {
  const TWindowLook Every = Looks.value(nullptr);
  const TWindowLook Own = Looks.value(Window);
  Settings->SetColor(ToColor(Own.Color.value_or(Every.Color.value_or(QColor(0xFF, 0xFF, 0xE8)))));
  TFont F;
  CopyFont(Own.HasFont ? Own.Font : Every.HasFont ? Every.Font : Window->font(), &F);
  Settings->SetFont(&F);
  Settings->SetMaxWidth(static_cast<uint16_t>(
      std::clamp(Own.MaxWidth.value_or(Every.MaxWidth.value_or(300)), 0, 65535)));
  Settings->SetMoreText(
      Own.MoreText
          .value_or(Every.MoreText.value_or(QStringLiteral("Click here or press F1 for more...")))
          .toStdString());
  CurrentOnHelpDone =
      TNotifyEvent(reinterpret_cast<TObject *>(this), [](TObject *Self, TObject *Sender) {
        reinterpret_cast<PopupHelpPrivate *>(Self)->HelpDone(Sender);
      });
  Settings->ActivateSettings();
}

PopupHelp::Placement PopupHelpPrivate::PlacementOf(const QWidget *Window) const {
  return Looks.value(Window).Placement.value_or(
      Looks.value(nullptr).Placement.value_or(PopupHelp::Placement::Component));
}

bool PopupHelpPrivate::ShowFor(QWidget *W, QPoint At) {
  // The entries of an earlier request go with its popup.
  if (HelpPopup && HelpPopup->Visible()) HelpPopup->Hide();
  const QWidget *Owner = nullptr;
  TKivHelpData *Entry = Resolve(W, Shown, &Owner);
  if (!Entry) return false;
  ActivateLook(Owner->window());
  NeedHelpPopup();
  backend::SetOwnerWidget(HelpPopup->Handle(), Owner->window());
  const TRect Rect = ScreenRect(Owner);
  THelpPopupPlace Place;
  if (PlacementOf(Owner->window()) == PopupHelp::Placement::WhatsThis)
    Place = [At, Rect](int Width, int Height) { return WhatsThisPlace(Width, Height, At, Rect); };
  // A link clicked in a rich text goes to the widget whose help it is, as Qt's popup sends it.
  ShowHelpEntry(
      Entry, Rect,
      [Widget = QPointer<QWidget>(const_cast<QWidget *>(Owner))](const std::string &Href) {
        if (!Widget) return;
        QWhatsThisClickedEvent E(QString::fromStdString(Href));
        QCoreApplication::sendEvent(Widget, &E);
      },
      WesternCodePage(), std::move(Place)); // the face's entries are UTF-8
  return true;
}

bool PopupHelpPrivate::ShowPart(const TPartHelp &Part) {
  QWidget *Window = OwnerWindow(Part.For);
  if (!Window || Part.Text.isEmpty()) return false;
  // A menu just closed can hold the focus (where the platform gave it the focus) until its window
  // is activated again: shown before that, the popup would lose the focus to it and go. It shows
  // once the focus is back.
  if (QWindow *Focus = QGuiApplication::focusWindow(); Focus && !Focus->isVisible()) {
    Window->activateWindow();
    auto *Wait = new QObject(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, Wait, [this, Wait, Part](QWindow *Now) {
      if (Now && !Now->isVisible()) return;
      delete Wait;
      ShowPart(Part);
    });
    return true;
  }
  if (HelpPopup && HelpPopup->Visible()) HelpPopup->Hide();
  Shown = THelpSources::TableOf(THelpSources::AsQtText(Part.Text));
  ActivateLook(Window);
  NeedHelpPopup();
  backend::SetOwnerWidget(HelpPopup->Handle(), Window);
  const QRect &R = Part.Rect;
  const TRect Rect{static_cast<SHORT>(R.left()), static_cast<SHORT>(R.top()),
                   static_cast<SHORT>(R.left() + R.width()),
                   static_cast<SHORT>(R.top() + R.height())};
  THelpPopupPlace Place;
  if (PlacementOf(Window) == PopupHelp::Placement::WhatsThis) {
    const QRect &W = Part.Whole;
    const TRect Whole{static_cast<SHORT>(W.left()), static_cast<SHORT>(W.top()),
                      static_cast<SHORT>(W.left() + W.width()),
                      static_cast<SHORT>(W.top() + W.height())};
    Place = [At = Part.At, Whole](int Width, int Height) {
      return WhatsThisPlace(Width, Height, At, Whole);
    };
  }
  ShowHelpEntry(
      static_cast<TKivHelpData *>(Shown->Objects(0)), Rect,
      [Widget = Part.For](const std::string &Href) {
        if (!Widget) return;
        QWhatsThisClickedEvent E(QString::fromStdString(Href));
        QCoreApplication::sendEvent(Widget, &E);
      },
      WesternCodePage(), std::move(Place));
  return true;
}

bool PopupHelpPrivate::ShowAt(QWidget *W, const QPoint &Global) {
  if (!W) return false;
  // A part's help is the most particular: an item's comes before its view's entry.
  if (auto Part = PartHelpAt(W, Global)) {
    CloseMenus();
    return ShowPart(*Part);
  }
  if (Sources.HasOwnEntry(W)) return ShowFor(W, Global);
  // What W answers, asked as Qt's own mode asks it; its parents are not asked (the face's rules
  // of borrowing decide that), and a showText it calls is caught.
  const bool Menu = qobject_cast<QMenu *>(W) != nullptr;
  Answer.reset();
  Asking = W;
  QHelpEvent Ask(QEvent::WhatsThis, W->mapFromGlobal(Global), Global);
  const bool Handled = QApplication::sendEvent(W, &Ask) && Ask.isAccepted();
  Asking = nullptr;
  if (AnswerPopup) {
    AnswerPopup->releaseKeyboard();
    AnswerPopup->close();
  }
  std::optional<TQtWhatsThisText> Got = std::move(Answer);
  Answer.reset();
  if (Menu) CloseMenus();
  // Its own What's This text goes beside it as ever; a text of its own making at the point.
  if (Got && Got->Text != W->whatsThis()) {
    QWidget *For = Got->For ? Got->For.data() : W;
    return ShowPart({Got->Text, QRect(Global, QSize(1, 1)), For, Global,
                     QRect(For->mapToGlobal(QPoint(0, 0)), For->size())});
  }
  // A widget that took the request and showed nothing has answered it in its own way.
  if (!Got && Handled) return false;
  return ShowFor(W, Global);
}

bool PopupHelpPrivate::CatchQtPopup(QWidget *Popup, QEvent *E) {
  if (E->type() == QEvent::Polish) KeepOffScreen(Popup);
  if (E->type() != QEvent::Show || !Popup->testAttribute(Qt::WA_DontShowOnScreen)) return false;
  std::optional<TQtWhatsThisText> Taken = TakeQtWhatsThis(Popup);
  if (!Taken) {
    static bool Warned = false;
    if (!std::exchange(Warned, true))
      qWarning("kiv::PopupHelp: Qt's What's This popup is not as this build knows it; it shows");
    Popup->setAttribute(Qt::WA_DontShowOnScreen, false);
    return false;
  }
  if (Asking) {
    Answer = std::move(Taken);
    AnswerPopup = Popup;
    return false;
  }
  // A showText of the program's own, or of Qt's outside a request of the face: once showText has
  // returned, Qt's popup goes and ours shows beside the point's widget.
  QMetaObject::invokeMethod(
      this,
      [this, Popup = QPointer<QWidget>(Popup), T = std::move(*Taken)] {
        if (!Popup) return;
        // Beside the widget it was shown for; without one, at the point Qt centred it below.
        const QRect G = Popup->geometry();
        const QPoint Point(G.x() + G.width() / 2, G.y() - 2);
        const QRect At = T.For ? QRect(T.For->mapToGlobal(QPoint(0, 0)), T.For->size())
                               : QRect(Point, QSize(1, 1));
        Popup->releaseKeyboard();
        Popup->close();
        if (InCharge(this)) ShowPart({T.Text, At, T.For, Point, At});
      },
      Qt::QueuedConnection);
  return false;
}

void PopupHelpPrivate::StartMouseHelp() {
  if (Mask && !Mask->FDone) return; // an ended one waits for its release
  QWidget *Window = QApplication::activeWindow();
  if (!Window || backend::IsBackendWidget(Window)) Window = QApplication::activeModalWidget();
  if (!Window)
    for (QWidget *T : QApplication::topLevelWidgets())
      if (T->isVisible() && !backend::IsBackendWidget(T)) Window = T;
  if (!Window) return;
  ActivateLook(Window);
  auto *M = new TQtHelpMask(
      Window, [this](QWidget *Picked, QPoint At) { return ShowAt(Picked, At); },
      [this](const TPartHelp &Part) { return ShowPart(Part); },
      [this] { Q_EMIT q->helpDone(nullptr); });
  Mask = M;
  M->Start();
}

bool PopupHelpPrivate::eventFilter(QObject *Watched, QEvent *E) {
  if (!InCharge(this)) return false;
  if (E->type() == QEvent::EnterWhatsThisMode) {
    // Qt's own mode (its action, the title bar's button; told to the application and to the
    // windows) gives way to ours at once. A click that Qt's mode took first, before this turn
    // came, has ended it with that widget's help already shown (QEvent::WhatsThis, below): then
    // there is no mode to start.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (!QWhatsThis::inWhatsThisMode()) return;
          QWhatsThis::leaveWhatsThisMode();
          StartMouseHelp();
        },
        Qt::QueuedConnection);
    return false;
  }
  if (!Watched->isWidgetType()) return false;
  auto *W = static_cast<QWidget *>(Watched);
  if (IsQtWhatsThisPopup(W)) return CatchQtPopup(W, E);
  switch (E->type()) {
  case QEvent::KeyPress: {
    auto *K = static_cast<QKeyEvent *>(E);
    const auto Mods = K->modifiers() & ~Qt::KeypadModifier;
    if (K->key() != Qt::Key_F1 || (Mods != Qt::NoModifier && Mods != Qt::ShiftModifier))
      return false;
    // Never for the backend's windows, whose keys are the component's own.
    if (backend::IsBackendWidget(W)) return false;
    // In an open menu, the highlighted item's help, the menus closed as a pick closes them.
    if (auto *Menu = qobject_cast<QMenu *>(W)) {
      std::optional<TPartHelp> Part = ActionHelp(Menu, Menu->activeAction());
      if (!Part) return false;
      CloseMenus();
      return ShowPart(*Part);
    }
    QWidget *Focus = QApplication::focusWidget();
    // Shift+F1 at its first delivery, to the focus widget, before Qt shows its own popup there.
    // F1 is the program's first: help at its last delivery, to the window, which only a key
    // that neither the focus widget nor its parents took reaches.
    if (Focus && W != (Mods == Qt::ShiftModifier ? Focus : Focus->window())) return false;
    QWidget *Asked = Focus ? Focus : W;
    if (auto Part = CurrentPartHelp(Asked)) return ShowPart(*Part);
    return ShowFor(Asked, KeyRequestPoint(Asked));
  }
  case QEvent::WhatsThis:
    if (backend::IsBackendWidget(W)) return false;
    // The request the face sends goes to its widget alone: Qt's copies for its parents are
    // stopped, unanswered.
    if (Asking) {
      if (W == Asking) return false;
      E->ignore();
      return true;
    }
    return ShowAt(W, static_cast<QHelpEvent *>(E)->globalPos());
  default: return false;
  }
}

// ---------------------------------------------------------------------------------------------

PopupHelp::PopupHelp(QObject *Parent) : QObject(Parent) {
  if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
    qFatal("kiv::PopupHelp needs a QApplication: make it after the QApplication");
  qRegisterMetaType<QWidget *>();
  // The backend watches the program's input from here on (on Wayland a popup's grab needs to
  // know of the user's presses).
  backend::EnsureApplication();
  d = std::make_unique<PopupHelpPrivate>(this);
}

PopupHelp::~PopupHelp() = default;

void PopupHelp::setHelpFile(const QString &Path) {
  d->HelpFile = Path;
  Application->SetHelpFile(Path.toStdString());
}

QString PopupHelp::helpFile() const {
  return d->HelpFile;
}

bool PopupHelp::loadHelpTable(const QString &Path, QWidget *Window, QString *Error) {
  return d->Sources.Load(Path, Window, Error);
}

void PopupHelp::setHelp(QWidget *Widget, const QString &Text, int ContextId) {
  d->Sources.Set(Widget, Text, ContextId);
}

void PopupHelp::setHelp(const QString &ObjectName, const QString &Text, int ContextId,
                        QWidget *Window) {
  d->Sources.Set(ObjectName, Text, ContextId, Window);
}

void PopupHelp::clearHelp(QWidget *Widget) {
  d->Sources.Clear(Widget);
}

QString PopupHelp::helpText(const QWidget *Widget) const {
  std::unique_ptr<TKivHelpText> Table;
  return QString::fromStdString(HelpEntryText(d->Resolve(Widget, Table)));
}

int PopupHelp::helpContext(const QWidget *Widget) const {
  std::unique_ptr<TKivHelpText> Table;
  const TKivHelpData *E = d->Resolve(Widget, Table);
  return E ? E->ContextId : 0;
}

void PopupHelp::setColor(const QColor &Color, QWidget *Window) {
  d->LookOf(Window).Color = Color;
}

void PopupHelp::setFont(const QFont &Font, QWidget *Window) {
  d->LookOf(Window).Font = Font;
  d->LookOf(Window).HasFont = true;
}

void PopupHelp::setMaxWidth(int Pixels, QWidget *Window) {
  d->LookOf(Window).MaxWidth = Pixels;
}

void PopupHelp::setMoreText(const QString &Text, QWidget *Window) {
  d->LookOf(Window).MoreText = Text;
}

void PopupHelp::setPlacement(Placement P, QWidget *Window) {
  d->LookOf(Window).Placement = P;
}

PopupHelp::Placement PopupHelp::placement(QWidget *Window) const {
  return d->PlacementOf(Window);
}

bool PopupHelp::showHelp(QWidget *Widget) {
  return Widget && d->ShowFor(Widget, KeyRequestPoint(Widget));
}

void PopupHelp::enterMouseHelpMode() {
  d->StartMouseHelp();
}

bool PopupHelp::inMouseHelpMode() const {
  return d->Mask && !d->Mask->FDone;
}

QWidget *PopupHelp::popup() const {
  return HelpPopup && HelpPopup->Visible() ? backend::WidgetOfWindow(HelpPopup->Handle()) : nullptr;
}

} // namespace kiv
