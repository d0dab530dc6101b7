#include "qtanswers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>

namespace kiv {

namespace {
QRect OnScreen(const QWidget *W, const QRect &R) {
  return R.translated(W->mapToGlobal(QPoint(0, 0)));
}

// A part asked for by key or in code is asked at its middle. Qt's popup goes by the rectangle of
// Whole, the widget that Qt gives it (the view, not its viewport; the tab bar, not the tab).
std::optional<TPartHelp> Part(QString Text, QWidget *W, const QRect &R, QWidget *Whole) {
  if (Text.isEmpty()) return std::nullopt;
  const QRect On = OnScreen(W, R);
  return TPartHelp{std::move(Text), On, W, On.center(), OnScreen(Whole, Whole->rect())};
}

// The item view whose viewport W is.
QAbstractItemView *ViewOfViewport(QWidget *W) {
  auto *View = W ? qobject_cast<QAbstractItemView *>(W->parentWidget()) : nullptr;
  return View && View->viewport() == W ? View : nullptr;
}

std::optional<TPartHelp> ItemHelp(QAbstractItemView *View, const QModelIndex &Index) {
  if (!Index.isValid()) return std::nullopt;
  return Part(Index.data(Qt::WhatsThisRole).toString(), View->viewport(), View->visualRect(Index),
              View);
}

std::optional<TPartHelp> TabHelp(QTabBar *Bar, int Tab) {
  if (Tab < 0) return std::nullopt;
  return Part(Bar->tabWhatsThis(Tab), Bar, Bar->tabRect(Tab), Bar);
}
} // namespace

std::optional<TPartHelp> ActionHelp(QWidget *Menu, QAction *Action) {
  if (!Action || Action->isSeparator()) return std::nullopt;
  QRect R;
  if (auto *M = qobject_cast<QMenu *>(Menu))
    R = M->actionGeometry(Action);
  else if (auto *B = qobject_cast<QMenuBar *>(Menu))
    R = B->actionGeometry(Action);
  else
    return std::nullopt;
  const QString Own = Action->whatsThis();
  return Part(Own.isEmpty() ? Menu->whatsThis() : Own, Menu, R, Menu);
}

std::optional<TPartHelp> PartHelpAt(QWidget *W, const QPoint &Global) {
  if (!W) return std::nullopt;
  const QPoint At = W->mapFromGlobal(Global);
  std::optional<TPartHelp> P;
  if (auto *M = qobject_cast<QMenu *>(W))
    P = ActionHelp(M, M->actionAt(At));
  else if (auto *B = qobject_cast<QMenuBar *>(W))
    P = ActionHelp(B, B->actionAt(At));
  else if (QAbstractItemView *View = ViewOfViewport(W))
    P = ItemHelp(View, View->indexAt(At));
  else if (auto *Bar = qobject_cast<QTabBar *>(W))
    P = TabHelp(Bar, Bar->tabAt(At));
  if (P) P->At = Global;
  return P;
}

std::optional<TPartHelp> CurrentPartHelp(QWidget *W) {
  std::optional<TPartHelp> P;
  if (auto *View = qobject_cast<QAbstractItemView *>(W))
    P = ItemHelp(View, View->currentIndex());
  else if (auto *Bar = qobject_cast<QTabBar *>(W))
    P = TabHelp(Bar, Bar->currentIndex());
  // Qt has no key for a part; asked at its middle, the part stands for the widget.
  if (P) P->Whole = P->Rect;
  return P;
}

QWidget *OwnerWindow(QWidget *W) {
  // A menu is a window of its own, opened from a menu bar, a button or another menu.
  while (W && W->window()->windowType() == Qt::Popup && W->window()->parentWidget())
    W = W->window()->parentWidget();
  return W ? W->window() : nullptr;
}

void CloseMenus() {
  // The innermost first; each hides as Qt hides it, its menu bar told.
  for (int Open = 0; Open < 64; ++Open) {
    auto *M = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!M) return;
    M->hide();
  }
}

} // namespace kiv
