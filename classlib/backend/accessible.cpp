// Screen readers through Qt's accessibility: the windows that paint themselves (forms, panels,
// the popup) and group boxes get accessible objects of their own, with the parts they paint
// (controls without a window) as children; every window's name and description come from the
// window by WM_GETACCINFO; NotifyWinEvent becomes Qt's accessibility events.
#include "backend.h"
#include "helpviewer.h"
#include "widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace kiv {

namespace backend {
namespace {

bool AskInfo(HWND H, int Child, ACCINFO &Info) {
  if (!FindWnd(H)) return false;
  LRESULT R = 0;
  Guarded([&] {
    R = SendMessage(H, WM_GETACCINFO, static_cast<WPARAM>(Child), reinterpret_cast<LPARAM>(&Info));
  });
  return R != 0;
}

bool DoDefaultAction(HWND H, int Child) {
  if (!FindWnd(H)) return false;
  LRESULT R = 0;
  Guarded([&] { R = SendMessage(H, WM_ACCDEFAULTACTION, static_cast<WPARAM>(Child), 0); });
  return R != 0;
}

// The platform's text has CR LF line ends.
QString AccText(const std::string &S) {
  QString Q = ToQ(S);
  Q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return Q;
}

QAccessible::Role RoleOf(DWORD Role, QAccessible::Role Default) {
  switch (Role) {
  case ROLE_SYSTEM_WINDOW: return QAccessible::Window;
  case ROLE_SYSTEM_TOOLTIP: return QAccessible::ToolTip;
  case ROLE_SYSTEM_DIALOG: return QAccessible::Dialog;
  case ROLE_SYSTEM_GROUPING: return QAccessible::Grouping;
  case ROLE_SYSTEM_SEPARATOR: return QAccessible::Separator;
  case ROLE_SYSTEM_GRAPHIC: return QAccessible::Graphic;
  case ROLE_SYSTEM_STATICTEXT: return QAccessible::StaticText;
  case ROLE_SYSTEM_PUSHBUTTON: return QAccessible::Button;
  default: return Default;
  }
}

void AddStates(QAccessible::State &S, DWORD Bits) {
  if (Bits & STATE_SYSTEM_UNAVAILABLE) S.disabled = true;
  if (Bits & STATE_SYSTEM_PRESSED) S.pressed = true;
  if (Bits & STATE_SYSTEM_CHECKED) S.checked = true;
  if (Bits & STATE_SYSTEM_CHECKABLE) S.checkable = true;
  if (Bits & STATE_SYSTEM_INVISIBLE) S.invisible = true;
}

// A text read as a whole, never edited: a label's caption, the popup's help text.
class TReadOnlyText : public QAccessibleTextInterface {
public:
  virtual QString WholeText() const = 0;

  void selection(int, int *Start, int *End) const override { *Start = *End = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int Start, int End) const override {
    const QString T = WholeText();
    if (End < 0 || End > T.size()) End = static_cast<int>(T.size());
    Start = std::clamp(Start, 0, End);
    return T.mid(Start, End - Start);
  }
  int characterCount() const override { return static_cast<int>(WholeText().size()); }
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint &) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int *Start, int *End) const override {
    *Start = 0;
    *End = characterCount();
    return QString();
  }
};

bool HasText(QAccessible::Role R) {
  return R == QAccessible::StaticText || R == QAccessible::ToolTip;
}

HWND HandleOf(const QWidget *Wg) {
  auto *K = dynamic_cast<const TKivWidgetBase *>(Wg);
  return K && FindWnd(K->Wnd) ? K->Wnd : nullptr;
}

// A control without a window: the Index-th part of the window that paints it.
class TPartAccessible : public QAccessibleInterface,
                        public QAccessibleActionInterface,
                        public TReadOnlyText {
public:
  // Both text()s: the interface's by kind and the text interface's by range.
  using TReadOnlyText::text;
  TPartAccessible(QWidget *Owner, int Index, LONG_PTR Key)
      : FOwner(Owner), FIndex(Index), FKey(Key) {}

  LONG_PTR Key() const { return FKey; }
  void SetIndex(int Index) { FIndex = Index; }
  // The states last told, so that a change can say which of them changed.
  DWORD FToldState = 0;

  // What the window tells of the part now; false once the part is gone. A part that moved (one
  // before it came or went) is looked for again.
  bool Info(ACCINFO &I) const;

  bool isValid() const override {
    ACCINFO I;
    return Info(I);
  }
  QObject *object() const override { return nullptr; }
  QWindow *window() const override { return FOwner ? FOwner->window()->windowHandle() : nullptr; }
  QAccessibleInterface *parent() const override {
    return FOwner ? QAccessible::queryAccessibleInterface(FOwner) : nullptr;
  }
  QAccessibleInterface *child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface *) const override { return -1; }
  QAccessibleInterface *childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text T) const override {
    ACCINFO I;
    if (!Info(I)) return QString();
    if (T == QAccessible::Name) return AccText(I.Name);
    if (T == QAccessible::Description) return AccText(I.Description);
    return QString();
  }
  void setText(QAccessible::Text, const QString &) override {}
  QRect rect() const override {
    ACCINFO I;
    if (!Info(I) || (I.State & STATE_SYSTEM_INVISIBLE) || !FOwner->isVisible()) return QRect();
    const TRect &B = I.Bounds;
    return QRect(FOwner->mapToGlobal(QPoint(B.Left, B.Top)), QSize(B.Width(), B.Height()));
  }
  QAccessible::Role role() const override {
    ACCINFO I;
    Info(I);
    return RoleOf(I.Role, QAccessible::Graphic);
  }
  QAccessible::State state() const override {
    QAccessible::State S;
    ACCINFO I;
    if (!Info(I)) {
      S.invalid = true;
      return S;
    }
    AddStates(S, I.State);
    if (!FOwner->isVisible()) S.invisible = true;
    return S;
  }
  void *interface_cast(QAccessible::InterfaceType T) override {
    if (T == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface *>(this);
    if (T == QAccessible::TextInterface && HasText(role()))
      return static_cast<QAccessibleTextInterface *>(this);
    return nullptr;
  }

  QStringList actionNames() const override {
    ACCINFO I;
    if (!Info(I) || I.DefaultAction.empty()) return {};
    return {AccText(I.DefaultAction)};
  }
  void doAction(const QString &Action) override {
    if (FOwner && actionNames().contains(Action)) DoDefaultAction(HandleOf(FOwner), FIndex);
  }
  QStringList keyBindingsForAction(const QString &Action) const override {
    ACCINFO I;
    if (!Info(I) || AccText(I.DefaultAction) != Action || I.Shortcut.empty()) return {};
    return {AccText(I.Shortcut)};
  }

  QString WholeText() const override { return text(QAccessible::Name); }

private:
  QPointer<QWidget> FOwner;
  mutable int FIndex;
  LONG_PTR FKey;
};

// A window that paints itself (or a group box): its own name, description, role, state and
// default action from the window, the parts it paints after its child windows.
class TWindowAccessible : public QAccessibleWidget, public TReadOnlyText {
public:
  using TReadOnlyText::text;
  TWindowAccessible(QWidget *W, QAccessible::Role Role) : QAccessibleWidget(W, Role) {}
  ~TWindowAccessible() override {
    for (const TKnownPart &K : FParts) QAccessible::deleteAccessibleInterface(K.Id);
  }

  // The parts as the window tells them now, each control keeping its object.
  std::vector<TPartAccessible *> Parts() const;
  // The Index-th part (from 1), made when first asked for; nullptr when there is none.
  TPartAccessible *Part(int Index) const {
    const std::vector<TPartAccessible *> P = Parts();
    return Index >= 1 && Index <= static_cast<int>(P.size()) ? P[static_cast<size_t>(Index - 1)]
                                                             : nullptr;
  }

  QAccessible::Role role() const override {
    ACCINFO I;
    AskInfo(HandleOf(widget()), 0, I);
    return RoleOf(I.Role, QAccessibleWidget::role());
  }
  QAccessible::State state() const override {
    QAccessible::State S = QAccessibleWidget::state();
    ACCINFO I;
    if (AskInfo(HandleOf(widget()), 0, I)) AddStates(S, I.State);
    return S;
  }
  QString text(QAccessible::Text T) const override {
    ACCINFO I;
    const bool Told = AskInfo(HandleOf(widget()), 0, I);
    if (T == QAccessible::Name) {
      if (Told && !I.Name.empty()) return AccText(I.Name);
      // A child window (a group box, a panel) is named by its caption.
      if (TWnd *W = FindWnd(HandleOf(widget()));
          W && W->IsChild() && widget()->accessibleName().isEmpty())
        return AccText(StripAccelText(W->Text));
    }
    if (T == QAccessible::Description && Told && !I.Description.empty())
      return AccText(I.Description);
    return QAccessibleWidget::text(T);
  }

  int childCount() const override {
    return QAccessibleWidget::childCount() + static_cast<int>(Parts().size());
  }
  QAccessibleInterface *child(int Index) const override {
    const int Windows = QAccessibleWidget::childCount();
    if (Index < Windows) {
      QAccessibleInterface *C = QAccessibleWidget::child(Index);
      // A screen reader learns of a child window's help through its parent.
      if (C && C->object() && C->object()->isWidgetType())
        RefreshWidget(static_cast<QWidget *>(C->object()));
      return C;
    }
    return Part(Index - Windows + 1);
  }
  int indexOfChild(const QAccessibleInterface *Child) const override {
    const std::vector<TPartAccessible *> P = Parts();
    for (size_t I = 0; I < P.size(); ++I)
      if (P[I] == Child) return QAccessibleWidget::childCount() + static_cast<int>(I);
    return QAccessibleWidget::indexOfChild(Child);
  }
  // Child windows lie above the parts; of the parts, the last painted lies on top.
  QAccessibleInterface *childAt(int X, int Y) const override {
    for (int I = 0; I < QAccessibleWidget::childCount(); ++I)
      if (QAccessibleInterface *C = QAccessibleWidget::child(I);
          C && C->isValid() && C->rect().contains(X, Y))
        return C;
    const std::vector<TPartAccessible *> P = Parts();
    for (auto It = P.rbegin(); It != P.rend(); ++It)
      if ((*It)->rect().contains(X, Y)) return *It;
    return nullptr;
  }
  void *interface_cast(QAccessible::InterfaceType T) override {
    if (T == QAccessible::TextInterface && HasText(role()))
      return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(T);
  }

  QStringList actionNames() const override {
    QStringList Names = QAccessibleWidget::actionNames();
    if (const QString A = DefaultAction(); !A.isEmpty()) Names.prepend(A);
    return Names;
  }
  void doAction(const QString &Action) override {
    if (!Action.isEmpty() && Action == DefaultAction()) {
      DoDefaultAction(HandleOf(widget()), 0);
      return;
    }
    QAccessibleWidget::doAction(Action);
  }
  QStringList keyBindingsForAction(const QString &Action) const override {
    ACCINFO I;
    if (!Action.isEmpty() && AskInfo(HandleOf(widget()), 0, I) &&
        AccText(I.DefaultAction) == Action && !I.Shortcut.empty())
      return {AccText(I.Shortcut)};
    return QAccessibleWidget::keyBindingsForAction(Action);
  }

  QString WholeText() const override { return text(QAccessible::Name); }

  static void RefreshWidget(QWidget *Wg);

private:
  static std::string StripAccelText(const std::string &S) {
    std::string Out;
    for (size_t I = 0; I < S.size(); ++I) {
      if (S[I] == '&' && I + 1 < S.size()) ++I;
      Out += S[I];
    }
    return Out;
  }
  QString DefaultAction() const {
    ACCINFO I;
    return AskInfo(HandleOf(widget()), 0, I) ? AccText(I.DefaultAction) : QString();
  }
  struct TKnownPart {
    LONG_PTR Key;
    QAccessible::Id Id;
  };
  mutable std::vector<TKnownPart> FParts;
};

std::vector<TPartAccessible *> TWindowAccessible::Parts() const {
  std::vector<TPartAccessible *> Out;
  std::vector<TKnownPart> Kept;
  const HWND H = HandleOf(widget());
  ACCINFO Self;
  const int Count = AskInfo(H, 0, Self) ? Self.PartCount : 0;
  for (int N = 1; N <= Count; ++N) {
    ACCINFO I;
    if (!AskInfo(H, N, I)) break;
    TPartAccessible *P = nullptr;
    for (TKnownPart &K : FParts)
      if (K.Id && K.Key == I.Id) {
        P = static_cast<TPartAccessible *>(QAccessible::accessibleInterface(K.Id));
        if (P) Kept.push_back(K);
        K.Id = 0;
        break;
      }
    if (P) {
      P->SetIndex(N);
    } else {
      P = new TPartAccessible(widget(), N, I.Id);
      P->FToldState = I.State;
      Kept.push_back({I.Id, QAccessible::registerAccessibleInterface(P)});
    }
    Out.push_back(P);
  }
  for (const TKnownPart &K : FParts)
    if (K.Id) QAccessible::deleteAccessibleInterface(K.Id);
  FParts = std::move(Kept);
  return Out;
}

bool TPartAccessible::Info(ACCINFO &I) const {
  if (!FOwner) return false;
  const HWND H = HandleOf(FOwner);
  if (AskInfo(H, FIndex, I) && I.Id == FKey) return true;
  ACCINFO Self;
  if (!AskInfo(H, 0, Self)) return false;
  for (int N = 1; N <= Self.PartCount; ++N) {
    I = ACCINFO{};
    if (AskInfo(H, N, I) && I.Id == FKey) {
      FIndex = N;
      return true;
    }
  }
  return false;
}

// A standard control's accessible object is Qt's own: its name and description go to it as the
// widget's properties, each time it may be read.
void TWindowAccessible::RefreshWidget(QWidget *Wg) {
  const HWND H = HandleOf(Wg);
  ACCINFO I;
  if (!H || !AskInfo(H, 0, I)) return;
  const QString D = AccText(I.Description);
  if (Wg->accessibleDescription() != D) Wg->setAccessibleDescription(D);
  if (!I.Name.empty())
    if (const QString N = AccText(I.Name); Wg->accessibleName() != N) Wg->setAccessibleName(N);
}

QAccessibleInterface *Factory(const QString &, QObject *Object) {
  // Known by their class: the factory may be asked while the window's record is being made.
  if (auto *Plain = dynamic_cast<TPlainWidget *>(Object))
    return new TWindowAccessible(Plain,
                                 Plain->isWindow() ? QAccessible::Window : QAccessible::Client);
  if (auto *Group = dynamic_cast<TGroupWidget *>(Object))
    return new TWindowAccessible(Group, QAccessible::Grouping);
  // A plain widget is a "filler" to a screen reader; the viewer is a window, named by its title.
  if (auto *Viewer = qobject_cast<THelpViewer *>(Object))
    return new QAccessibleWidget(Viewer, QAccessible::Window);
  return nullptr;
}

// Names and descriptions are brought up to date where a screen reader reads them: as a window
// shows and as a control takes the focus.
class TAccessibleWatch : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *O, QEvent *E) override {
    if ((E->type() == QEvent::Show || E->type() == QEvent::FocusIn) && O->isWidgetType() &&
        QAccessible::isActive())
      TWindowAccessible::RefreshWidget(static_cast<QWidget *>(O));
    return false;
  }
};

} // namespace

void InstallAccessibility() {
  static bool Factored = false;
  if (!Factored) {
    Factored = true;
    QAccessible::installFactory(&Factory);
  }
  qApp->installEventFilter(new TAccessibleWatch(qApp));
}

} // namespace backend

using namespace backend;

void NotifyWinEvent(DWORD Event, HWND H, LONG Object, LONG Child) {
  if (Object != OBJID_CLIENT || !QAccessible::isActive()) return;
  TWnd *W = FindWnd(H);
  if (!W || !W->Widget) return;
  QWidget *Wg = W->Widget;
  if (Event == EVENT_OBJECT_NAMECHANGE || Event == EVENT_OBJECT_DESCRIPTIONCHANGE)
    if (Child == CHILDID_SELF) return TWindowAccessible::RefreshWidget(Wg);
  auto *Window = dynamic_cast<TWindowAccessible *>(QAccessible::queryAccessibleInterface(Wg));
  if (!Window) return;
  if (Event == EVENT_OBJECT_REORDER) {
    QAccessibleEvent E(Window, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&E);
    return;
  }
  TPartAccessible *Part = Child == CHILDID_SELF ? nullptr : Window->Part(Child);
  if (!Part) return;
  switch (Event) {
  case EVENT_OBJECT_SHOW:
  case EVENT_OBJECT_HIDE: {
    QAccessibleEvent E(Part, Event == EVENT_OBJECT_SHOW ? QAccessible::ObjectShow
                                                        : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&E);
    return;
  }
  case EVENT_OBJECT_NAMECHANGE:
  case EVENT_OBJECT_DESCRIPTIONCHANGE: {
    QAccessibleEvent E(Part, Event == EVENT_OBJECT_NAMECHANGE ? QAccessible::NameChanged
                                                              : QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&E);
    return;
  }
  case EVENT_OBJECT_STATECHANGE: {
    ACCINFO I;
    if (!Part->Info(I)) return;
    const DWORD Changed = I.State ^ Part->FToldState;
    Part->FToldState = I.State;
    if (!Changed) return;
    QAccessible::State S;
    AddStates(S, Changed);
    QAccessibleStateChangeEvent E(Part, S);
    QAccessible::updateAccessibility(&E);
    return;
  }
  default: return;
  }
}

} // namespace kiv
