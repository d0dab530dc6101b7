// What Qt's own widgets answer a What's This request with, part by part: a menu's or a menu
// bar's item, an item view's item, a tab bar's tab; with the part's rectangle, where the popup
// goes as beside a widget. (A tool button's is its action's already: its whatsThis() follows it.)
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <optional>

class QAction;
class QWidget;

namespace kiv {

struct TPartHelp {
  QString Text;
  QRect Rect;            // on the screen
  QPointer<QWidget> For; // the widget whose part it is, which links in the text are told of
  QPoint At;             // the point of the request, on the screen
  QRect Whole;           // on the screen: the widget whose rectangle Qt's own popup goes by (for a
                         // part asked for by key, the part itself)
};

// The part of Widget at a point of the screen, as Qt asks it; none where Qt would ask the widget.
std::optional<TPartHelp> PartHelpAt(QWidget *Widget, const QPoint &Global);
// The current part of a focused widget (an item view's current item, a tab bar's current tab).
std::optional<TPartHelp> CurrentPartHelp(QWidget *Widget);
// An action of a menu or menu bar: its What's This text, else the menu's own, as Qt gives it.
std::optional<TPartHelp> ActionHelp(QWidget *Menu, QAction *Action);

// The window a part's popup belongs to: a menu's is the window it was opened from.
QWidget *OwnerWindow(QWidget *Widget);
// Every open menu closes, as a click on one of its items closes them.
void CloseMenus();

} // namespace kiv
