#include "qtmask.h"

#include <kiv/backend/qtbridge.h>

#include <kiv/help/kivhelp.h>
#include <kiv/ui/forms.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

namespace kiv {

namespace {
QPoint ToQ(TPoint P) {
  return {P.X, P.Y};
}

TPoint ToPoint(const QPointF &P) {
  const QPoint R = P.toPoint();
  return Point(R.x(), R.y());
}

// The top-level widget of the program under the point, if it takes input now.
QWidget *InputWidgetAt(TPoint P) {
  QWidget *Under = backend::WidgetAtPoint(ToQ(P));
  if (!Under) return nullptr;
  QWidget *Window = Under->window();
  if (!Window->isEnabled()) return nullptr;
  // A modal window blocks the others (widgetAt does not skip them).
  if (QWidget *Modal = QApplication::activeModalWidget())
    if (Window != Modal && !Modal->isAncestorOf(Window)) return nullptr;
  return Under;
}
} // namespace

TQtHelpMask::TQtHelpMask(QWidget *Window, std::function<bool(QWidget *, QPoint)> Show,
                         std::function<bool(const TPartHelp &)> ShowPart,
                         std::function<void()> Done)
    : QWidget(Window), FShow(std::move(Show)), FShowPart(std::move(ShowPart)),
      FDoneWithout(std::move(Done)) {
  setObjectName(QStringLiteral("KivMask"));
  setGeometry(0, 0, 0, 0);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
}

TQtHelpMask::~TQtHelpMask() {
  if (FInMenu) qApp->removeEventFilter(this);
  // Destroyed while the mode runs (its window went, or the popup help): the mode ends here,
  // calling nothing out.
  if (FHolding && !FDone) {
    FDone = true;
    ReleaseHold(THoldEnd::FailedStart);
    Screen->SetCursor(crDefault);
  }
}

void TQtHelpMask::TakeHold() {
  if (!CursorLoaded) {
    NeedKivHelpResources();
    if (HCURSOR Question = LoadCursor(HInstance, "QCURSOR"))
      Screen->SetCursors(crWhatsThis, Question);
    CursorLoaded = true;
  }
  FSavedFocus = window()->focusWidget();
  show();
  raise();
  setFocus(Qt::OtherFocusReason);
  if (FDone) return;
  grabMouse();
  grabKeyboard();
  FGrabbed = true;
}

void TQtHelpMask::ReleaseHold(THoldEnd) {
  if (!FGrabbed) return;
  FGrabbed = false;
  releaseKeyboard();
  releaseMouse();
}

void TQtHelpMask::SetModeCursor(TCursor Cursor) {
  Screen->SetCursor(Cursor);
}

bool TQtHelpMask::ProgramWindowAt(TPoint P) {
  return InputWidgetAt(P) != nullptr;
}

bool TQtHelpMask::ShowHelpAt(TPoint P) {
  if (FPicking) return FPicked && FShowPart(*FPicked);
  QWidget *W = InputWidgetAt(P);
  return W && FShow(W, ToQ(P));
}

void TQtHelpMask::OpenMenu(QMenuBar *Bar, QAction *Title) {
  // The menu takes the pointer and the keys as a menu does; the mode watches its items meanwhile.
  FInMenu = true;
  ReleaseHold(THoldEnd::Pick);
  qApp->installEventFilter(this);
  Bar->setActiveAction(Title);
}

void TQtHelpMask::PickItem(QMenu *Menu, QAction *Item, QPoint At) {
  FPicked = ActionHelp(Menu, Item);
  if (FPicked) FPicked->At = At;
  FPicking = true;
  FInMenu = false;
  qApp->removeEventFilter(this);
  CloseMenus();
  ButtonDown(ToPoint(At));
}

void TQtHelpMask::MenusClosed() {
  // Closed without a pick (a click beside it): the mode goes on where it was, unless the program
  // lost the keys meanwhile.
  if (!FInMenu || qobject_cast<QMenu *>(QApplication::activePopupWidget())) return;
  FInMenu = false;
  qApp->removeEventFilter(this);
  if (FDone) return;
  if (QApplication::applicationState() != Qt::ApplicationActive || !window()->isVisible()) {
    FocusLost();
    return;
  }
  setFocus(Qt::OtherFocusReason);
  grabMouse();
  grabKeyboard();
  FGrabbed = true;
}

bool TQtHelpMask::eventFilter(QObject *Watched, QEvent *E) {
  auto *Menu = qobject_cast<QMenu *>(Watched);
  if (!FInMenu || !Menu) return false;
  switch (E->type()) {
  case QEvent::MouseButtonRelease: {
    // A menu triggers its item at the release; an item with a menu of its own opens it.
    auto *M = static_cast<QMouseEvent *>(E);
    QAction *A = Menu->actionAt(M->position().toPoint());
    if (M->button() != Qt::LeftButton || !A || A->isSeparator() || A->menu()) return false;
    PickItem(Menu, A, M->globalPosition().toPoint());
    return true;
  }
  case QEvent::KeyPress: {
    const int Key = static_cast<QKeyEvent *>(E)->key();
    if (Key == Qt::Key_Escape) {
      FInMenu = false;
      qApp->removeEventFilter(this);
      CloseMenus();
      KeyDown(27);
      return true;
    }
    QAction *A = Menu->activeAction();
    if (!A || A->menu() ||
        (Key != Qt::Key_Return && Key != Qt::Key_Enter && Key != Qt::Key_Space &&
         Key != Qt::Key_F1))
      return false;
    PickItem(Menu, A, Menu->mapToGlobal(Menu->actionGeometry(A).center()));
    return true;
  }
  case QEvent::Hide:
    QMetaObject::invokeMethod(
        this, [this] { MenusClosed(); }, Qt::QueuedConnection);
    return false;
  default: return false;
  }
}

void TQtHelpMask::HelpDone() {
  FDoneWithout();
}

void TQtHelpMask::RestoreFocus() {
  if (FSavedFocus && FSavedFocus->isVisible() && FSavedFocus->isEnabled())
    FSavedFocus->setFocus(Qt::OtherFocusReason);
  else
    clearFocus();
}

void TQtHelpMask::Release() {
  hide();
  deleteLater();
}

bool TQtHelpMask::event(QEvent *E) {
  // The keys are the mode's: none of them is a shortcut of the program meanwhile.
  if (E->type() == QEvent::ShortcutOverride) {
    E->accept();
    return true;
  }
  // Its window closed or hidden under it (the program quitting, say): the mode ends without help
  // at once, as where the focus went; the focus may be told later, or never.
  if (E->type() == QEvent::Hide && FHolding && !FDone) FocusLost();
  return QWidget::event(E);
}

void TQtHelpMask::keyPressEvent(QKeyEvent *E) {
  E->accept();
  KeyDown(E->key() == Qt::Key_Escape ? 27 : 0);
}

void TQtHelpMask::mouseMoveEvent(QMouseEvent *E) {
  MouseMove(ToPoint(E->globalPosition()));
}

void TQtHelpMask::mousePressEvent(QMouseEvent *E) {
  E->accept();
  if (E->button() != Qt::LeftButton) return;
  // A menu bar's title opens its menu, the mode still on.
  if (auto *Bar = qobject_cast<QMenuBar *>(InputWidgetAt(ToPoint(E->globalPosition())));
      Bar && !FDone)
    if (QAction *Title = Bar->actionAt(Bar->mapFromGlobal(E->globalPosition().toPoint()));
        Title && Title->menu() && Title->isEnabled()) {
      OpenMenu(Bar, Title);
      return;
    }
  ButtonDown(ToPoint(E->globalPosition()));
}

void TQtHelpMask::focusOutEvent(QFocusEvent *E) {
  QWidget::focusOutEvent(E);
  if (FInMenu) return; // to the menu opened in the mode
  // A popup the mode shows takes the focus as the mode ends; anything else ends the mode.
  FocusLost();
}

} // namespace kiv
