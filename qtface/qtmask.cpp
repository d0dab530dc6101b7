#include "qtmask.h"

#include <kiv/backend/qtbridge.h>

#include <kiv/help/kivhelp.h>
#include <kiv/ui/forms.h>

#include <QApplication>
#include <QKeyEvent>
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
                         std::function<void()> Done)
    : QWidget(Window), FShow(std::move(Show)), FDoneWithout(std::move(Done)) {
  setObjectName(QStringLiteral("KivMask"));
  setGeometry(0, 0, 0, 0);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
}

TQtHelpMask::~TQtHelpMask() {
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
  QWidget *W = InputWidgetAt(P);
  return W && FShow(W, ToQ(P));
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
  if (E->button() == Qt::LeftButton) ButtonDown(ToPoint(E->globalPosition()));
}

void TQtHelpMask::focusOutEvent(QFocusEvent *E) {
  QWidget::focusOutEvent(E);
  // A popup the mode shows takes the focus as the mode ends; anything else ends the mode.
  FocusLost();
}

} // namespace kiv
