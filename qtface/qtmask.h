// Mouse help mode in a plain Qt program: a widget of no size on the program's window that holds
// the keyboard focus, the keys and the pointer while the user points at the widget of interest,
// run by the component's rules of the mode. A click on a menu bar's title opens its menu with the
// mode still on: the menu holds the pointer then, and a click on one of its items (or Return or F1
// on the highlighted one) picks that item.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "qtanswers.h"

#include <kiv/help/mousehelpmode.h>

class QAction;
class QMenu;
class QMenuBar;

namespace kiv {

class TQtHelpMask : public QWidget, public TMouseHelpMode {
public:
  // Show: help for what lies at a point of the screen in the widget picked, or for its nearest
  // ancestor with help, true when shown. ShowPart: help for a menu's item picked. Done: the end
  // of help without a popup.
  TQtHelpMask(QWidget *Window, std::function<bool(QWidget *, QPoint)> Show,
              std::function<bool(const TPartHelp &)> ShowPart, std::function<void()> Done);
  ~TQtHelpMask() override;

protected:
  bool event(QEvent *E) override;
  bool eventFilter(QObject *Watched, QEvent *E) override;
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
  void OpenMenu(QMenuBar *Bar, QAction *Title);
  void PickItem(QMenu *Menu, QAction *Item, QPoint ScreenPoint);
  void MenusClosed();

  std::function<bool(QWidget *, QPoint)> FShow;
  std::function<bool(const TPartHelp &)> FShowPart;
  bool FInMenu = false;  // a menu opened in the mode holds the pointer
  bool FPicking = false; // the pick is a menu's item, FPicked its help
  std::optional<TPartHelp> FPicked;
  std::function<void()> FDoneWithout;
  QPointer<QWidget> FSavedFocus;
  bool FGrabbed = false;
};

} // namespace kiv
