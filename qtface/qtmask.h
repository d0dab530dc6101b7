// Mouse help mode in a plain Qt program: a widget of no size on the program's window that holds
// the keyboard focus, the keys and the pointer while the user points at the widget of interest,
// run by the component's rules of the mode.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include <kiv/help/mousehelpmode.h>

namespace kiv {

class TQtHelpMask : public QWidget, public TMouseHelpMode {
public:
  // Show: help for the widget picked (at that point of the screen) or its nearest ancestor with
  // help, true when shown. Done: the end of help without a popup.
  TQtHelpMask(QWidget *Window, std::function<bool(QWidget *, QPoint)> Show,
              std::function<void()> Done);
  ~TQtHelpMask() override;

protected:
  bool event(QEvent *E) override;
  void keyPressEvent(QKeyEvent *E) override;
  void mouseMoveEvent(QMouseEvent *E) override;
  void mousePressEvent(QMouseEvent *E) override;
  void focusOutEvent(QFocusEvent *E) override;

  void TakeHold() override;
  void ReleaseHold(THoldEnd How) override;
  void SetModeCursor(TCursor Cursor) override;
  bool ProgramWindowAt(TPoint ScreenPoint) override;
  bool ShowHelpAt(TPoint ScreenPoint) override;
  void HelpDone() override;
  void RestoreFocus() override;
  void Release() override;

private:
  std::function<bool(QWidget *, QPoint)> FShow;
  std::function<void()> FDoneWithout;
  QPointer<QWidget> FSavedFocus;
  bool FGrabbed = false;
};

} // namespace kiv
