// A Qt Widgets program with every kind of What's This help a Qt program has: the window's own
// text, a rich text with a link whose QWhatsThisClickedEvent the program handles, a menu bar and
// a tool bar whose actions have texts, a list whose items have Qt::WhatsThisRole, a tab widget
// with setTabWhatsThis, a dialog, and a widget with its own F1. Run with --qt it leaves Qt's own
// What's This in place; otherwise the Qt face shows the help, placed as Qt places it.
//
// It writes one line per event for the end-to-end test: "widget NAME X Y W H" for each named
// widget's place in its window's client area once shown, "ready", "clicked HREF" for a link of
// a help text, "own-f1" for the F1 of the widget that handles it, and, whenever it changes,
// "popup qt X Y W H" (Qt's own popup), "popup face X Y W H TEXT" (the face's popup, its text as
// a screen reader is told) or "popup none"; and, for the test's next step, "mode qt|face|none",
// "focus NAME" (the focus widget), "menu open|none" and "window X Y" (where Qt has the main
// window's client area).
#include <kiv/qtface/popuphelp.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <QWhatsThisClickedEvent>

#include <cstdio>
#include <memory>

namespace {

void say(const QString &line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

template <class W> W *named(W *widget, const char *name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// A button whose help has a link; the program hears of the link as Qt tells it.
class LinkButton : public QPushButton {
public:
  using QPushButton::QPushButton;

protected:
  bool event(QEvent *e) override {
    if (e->type() == QEvent::WhatsThisClicked) {
      say(QStringLiteral("clicked ") + static_cast<QWhatsThisClickedEvent *>(e)->href());
      return true;
    }
    return QPushButton::event(e);
  }
};

// A field that takes F1 for itself (a program's own help key), and has a What's This text too.
class OwnF1Edit : public QLineEdit {
public:
  using QLineEdit::QLineEdit;

protected:
  void keyPressEvent(QKeyEvent *e) override {
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
      say(QStringLiteral("own-f1"));
      e->accept();
      return;
    }
    QLineEdit::keyPressEvent(e);
  }
};

void reportPlace(const QString &name, const QWidget *w, const QWidget *window, const QRect &r) {
  const QPoint at = w->mapTo(window, r.topLeft());
  say(QStringLiteral("widget %1 %2 %3 %4 %5")
          .arg(name)
          .arg(at.x())
          .arg(at.y())
          .arg(r.width())
          .arg(r.height()));
}

// Each named widget, and the parts that help is asked of: "item:TEXT" for a list's items,
// "tab:TEXT" for a tab bar's tabs.
void reportPlaces(const QWidget *window) {
  for (const QWidget *w : window->findChildren<QWidget *>()) {
    if (w->objectName().isEmpty() || w->window() != window || !w->isVisible()) continue;
    reportPlace(w->objectName(), w, window, w->rect());
    if (auto *list = qobject_cast<const QListWidget *>(w))
      for (int i = 0; i < list->count(); ++i)
        reportPlace(QStringLiteral("item:") + list->item(i)->text(), list->viewport(), window,
                    list->visualItemRect(list->item(i)));
    if (auto *bar = qobject_cast<const QTabBar *>(w))
      for (int i = 0; i < bar->count(); ++i)
        reportPlace(QStringLiteral("tab:") + bar->tabText(i), bar, window, bar->tabRect(i));
  }
}

class CasesWindow : public QMainWindow {
public:
  CasesWindow() {
    setWindowTitle(QStringLiteral("Qt Cases"));
    setWhatsThis(QStringLiteral("The window of the cases, as a whole."));

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->menuAction()->setWhatsThis(QStringLiteral("The commands that change the order."));
    QAction *copy = edit->addAction(QStringLiteral("&Copy"));
    copy->setObjectName(QStringLiteral("copyAction"));
    copy->setWhatsThis(QStringLiteral("Copies the chosen colour to the clipboard."));
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QWhatsThis::createAction(this));
    QToolBar *tools = named(addToolBar(QStringLiteral("Tools")), "toolBar");
    tools->setMovable(false);
    tools->addAction(copy);
    QAction *paste = tools->addAction(QStringLiteral("Paste"));
    paste->setWhatsThis(QStringLiteral("Pastes a colour from the clipboard."));
    tools->widgetForAction(copy)->setObjectName(QStringLiteral("copyTool"));
    tools->widgetForAction(paste)->setObjectName(QStringLiteral("pasteTool"));

    auto *central = named(new QWidget, "central");
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(40, 12, 40, 40);
    auto *link = named(new LinkButton(QStringLiteral("Send")), "linkButton");
    link->setWhatsThis(QStringLiteral(
        "<a href=\"topic:orders\">Orders</a> go out when you press this button, at once."));
    column->addWidget(link);
    auto *list = named(new QListWidget, "colourList");
    for (const char *c : {"Red", "Green", "Blue"}) {
      auto *item = new QListWidgetItem(QLatin1String(c), list);
      item->setData(Qt::WhatsThisRole,
                    QStringLiteral("The colour %1, for the whole order.").arg(QLatin1String(c)));
    }
    list->setFixedHeight(70);
    column->addWidget(list);
    auto *tabs = named(new QTabWidget, "tabs");
    tabs->addTab(named(new QLabel(QStringLiteral("Sizes")), "sizesPage"), QStringLiteral("Sizes"));
    tabs->addTab(new QLabel(QStringLiteral("Notes")), QStringLiteral("Notes"));
    tabs->setTabWhatsThis(1, QStringLiteral("Notes for the people who pack the order."));
    tabs->setFixedHeight(70);
    column->addWidget(tabs);
    auto *own = named(new OwnF1Edit, "ownF1Edit");
    own->setWhatsThis(QStringLiteral("A field that answers F1 by itself."));
    column->addWidget(own);
    auto *open = named(new QPushButton(QStringLiteral("Dialog...")), "dialogButton");
    open->setWhatsThis(QStringLiteral("Opens the dialog of the order's address."));
    connect(open, &QPushButton::clicked, this, &CasesWindow::openDialog);
    column->addWidget(open);
    setCentralWidget(central);
  }

private:
  void openDialog() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Qt Cases Dialog"));
    auto *column = new QVBoxLayout(&dialog);
    auto *street = named(new QLineEdit, "streetEdit");
    street->setWhatsThis(QStringLiteral("The street of the address, with the number."));
    column->addWidget(street);
    auto *ok = named(new QPushButton(QStringLiteral("OK")), "okButton");
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    column->addWidget(ok);
    dialog.resize(300, 120);
    QTimer::singleShot(200, &dialog, [&dialog] {
      reportPlaces(&dialog);
      say(QStringLiteral("dialog-ready"));
    });
    dialog.exec();
    say(QStringLiteral("dialog-closed"));
  }
};

// Which popup shows, Qt's or the face's, where, and with what text; told when it changes.
class PopupWatch : public QObject {
public:
  PopupWatch(kiv::PopupHelp *help, const QWidget *window) : help_(help), window_(window) {
    connect(&timer_, &QTimer::timeout, this, &PopupWatch::look);
    timer_.start(20);
  }

private:
  void look() {
    QString now = QStringLiteral("popup none");
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible() && qstrcmp(w->metaObject()->className(), "QWhatsThat") == 0)
        now = QStringLiteral("popup qt ") + place(w);
    if (QWidget *p = help_ ? help_->popup() : nullptr) {
      QString text;
      if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(p))
        text = a->text(QAccessible::Name);
      now = QStringLiteral("popup face ") + place(p) + QLatin1Char(' ') + text.simplified();
    }
    if (now != last_) say(now);
    last_ = now;
    // The state the test waits for before its next step.
    QString mode = QStringLiteral("mode none");
    if (QWhatsThis::inWhatsThisMode()) mode = QStringLiteral("mode qt");
    if (help_ && help_->inMouseHelpMode()) mode = QStringLiteral("mode face");
    const QWidget *focus = QApplication::focusWidget();
    const QWidget *menu = QApplication::activePopupWidget();
    const QStringList state = {
        mode,
        QStringLiteral("focus ") + (focus ? focus->objectName() : QString()),
        QStringLiteral("menu ") +
            (menu && menu->inherits("QMenu") ? QStringLiteral("open") : QStringLiteral("none")),
        QStringLiteral("window %1 %2").arg(window_->geometry().x()).arg(window_->geometry().y()),
    };
    for (qsizetype i = 0; i < state.size(); ++i)
      if (state[i] != state_.value(i)) say(state[i]);
    state_ = state;
  }
  static QString place(const QWidget *w) {
    const QRect g = w->geometry();
    return QStringLiteral("%1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
  }

  kiv::PopupHelp *help_;
  const QWidget *window_;
  QTimer timer_;
  QString last_;
  QStringList state_;
};

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  std::unique_ptr<kiv::PopupHelp> help;
  if (!app.arguments().contains(QStringLiteral("--qt"))) {
    help = std::make_unique<kiv::PopupHelp>();
    help->setPlacement(app.arguments().contains(QStringLiteral("--beside"))
                           ? kiv::PopupHelp::Placement::Component
                           : kiv::PopupHelp::Placement::WhatsThis);
  }
  CasesWindow window;
  window.resize(420, 400);
  window.show();
  PopupWatch watch(help.get(), &window);
  QTimer::singleShot(300, &window, [&window] {
    reportPlaces(&window);
    say(QStringLiteral("ready"));
  });
  return app.exec();
}
