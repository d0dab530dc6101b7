// A plain Qt Widgets program whose What's This help shows in the help component's popup. Qt's
// own ways to ask for help (Shift+F1, the Help menu's "What's This?", the title bar's "?") work
// as before, F1 too; only the popup is the component's. The texts come from three places:
// setWhatsThis() as in any Qt program (one of them rich text with a link), a help table beside
// the program (qtwidgets.json, the JSON that `kivform --help-table --json` writes) whose entries
// lead to topics of the help file qtwidgets.hlp, and one entry set in code. Menus, tool bar
// buttons, list items and tabs give their actions', items' and tabs' What's This texts, as in Qt.
//
// Command line: --report prints, once the window is laid out, each named widget's place in the
// window's client area, each menu's items' places once it opens, and a line for each end of help
// and each link clicked in a help text (for the end-to-end test).
#include <kiv/qtface/popuphelp.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <QWhatsThisClickedEvent>

#include <cstdio>
#include <functional>
#include <utility>

namespace {

// The help file and the table are installed beside the program.
QString besideProgram(const QString &name) {
  return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

template <class W> W *named(W *widget, const char *name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

class OrderWindow : public QMainWindow {
public:
  OrderWindow() {
    setObjectName(QStringLiteral("orderWindow"));
    setWindowTitle(tr("Qt Widgets Example"));
    // Where the window manager knows the protocol, a "?" in the title bar starts What's This.
    setWindowFlag(Qt::WindowContextHelpButtonHint);
    // The window's own help, for every part of it without help of its own.
    setWhatsThis(tr("The order form: fill it in and press OK to send the order."));

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    QAction *newOrder =
        named(file->addAction(tr("&New order"), this, &OrderWindow::clear), "newAction");
    newOrder->setWhatsThis(tr("Starts a new order: every field is emptied."));
    QAction *send = named(file->addAction(tr("&Send"), this, &OrderWindow::send), "sendAction");
    send->setWhatsThis(tr("Sends the order, as the OK button does."));
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);
    QToolBar *tools = named(addToolBar(tr("Order")), "orderTools");
    tools->addAction(newOrder);
    tools->widgetForAction(newOrder)->setObjectName(QStringLiteral("newButton"));
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(QWhatsThis::createAction(this));

    auto *form = named(new QWidget, "orderForm");
    auto *fields = new QFormLayout;
    nameEdit = named(new QLineEdit, "nameEdit");
    nameEdit->setWhatsThis(tr("Type your name as it should stand on the parcel."));
    fields->addRow(tr("&Name:"), nameEdit);
    // Its help, with a topic, comes from the table.
    colourCombo = named(new QComboBox, "colourCombo");
    colourCombo->addItems({tr("Red"), tr("Green"), tr("Blue")});
    fields->addRow(tr("&Colour:"), colourCombo);

    // Rich text, as in any Qt program; its link comes back as a QWhatsThisClickedEvent.
    newsCheck = named(new QCheckBox(tr("Send me the &newsletter")), "newsCheck");
    newsCheck->setWhatsThis(tr("<a href=\"#newsletter\">The newsletter</a> comes once a month, "
                               "with <b>news of the shop</b> by e-mail. You can stop it at "
                               "<i>any</i> time."));
    newsCheck->installEventFilter(this);

    // The group's help comes from the table; the small size has none of its own and borrows it.
    auto *sizeGroup = named(new QGroupBox(tr("Size")), "sizeGroup");
    auto *smallRadio = named(new QRadioButton(tr("&Small")), "smallRadio");
    auto *largeRadio = named(new QRadioButton(tr("&Large")), "largeRadio");
    largeRadio->setWhatsThis(tr("Room for up to four books."));
    smallRadio->setChecked(true);
    auto *sizes = new QVBoxLayout(sizeGroup);
    sizes->addWidget(smallRadio);
    sizes->addWidget(largeRadio);

    okButton = named(new QPushButton(tr("OK")), "okButton");
    okButton->setDefault(true);
    auto *closeButton = named(new QPushButton(tr("Close")), "closeButton");
    closeButton->setWhatsThis(tr("Closes the window; the order is not sent."));
    connect(okButton, &QPushButton::clicked, this, &OrderWindow::send);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);

    // An item view and tabs: their items and tabs have help of their own, as Qt asks them.
    auto *wrapList = named(new QListWidget, "wrapList");
    for (const auto &[item, help] :
         {std::pair{tr("Plain paper"), tr("Brown paper and string.")},
          std::pair{tr("Gift wrap"), tr("Gift paper with a ribbon and a card.")}}) {
      auto *entry = new QListWidgetItem(item, wrapList);
      entry->setData(Qt::WhatsThisRole, help);
    }
    wrapList->setMaximumHeight(40);
    auto *delivery = named(new QTabWidget, "deliveryTabs");
    delivery->addTab(new QWidget, tr("Post"));
    delivery->addTab(new QWidget, tr("Courier"));
    delivery->setTabWhatsThis(0, tr("By post, in three to five days."));
    delivery->setTabWhatsThis(1, tr("By courier, the next working day."));
    delivery->tabBar()->setObjectName(QStringLiteral("deliveryBar"));
    delivery->setMaximumHeight(44);

    auto *column = new QVBoxLayout(form);
    column->addLayout(fields);
    column->addWidget(newsCheck);
    // Beside the size group, the list over the tabs.
    auto *choices = new QVBoxLayout;
    choices->addWidget(wrapList);
    choices->addWidget(delivery);
    auto *row = new QHBoxLayout;
    row->addWidget(sizeGroup);
    row->addLayout(choices, 1);
    column->addLayout(row);
    column->addStretch();
    column->addLayout(buttons);
    setCentralWidget(form);
    statusBar();
    resize(360, 300);
    // The list and the tabs last in the tab order, after the buttons.
    setTabOrder(closeButton, wrapList);
    setTabOrder(wrapList, delivery);
  }

  QLineEdit *nameEdit = nullptr;
  QComboBox *colourCombo = nullptr;
  QCheckBox *newsCheck = nullptr;
  QPushButton *okButton = nullptr;

  // Each link clicked in a What's This text, as it is told.
  std::function<void(const QString &href)> onLink;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::WhatsThisClicked) {
      const QString href = static_cast<QWhatsThisClickedEvent *>(event)->href();
      statusBar()->showMessage(tr("You followed the link %1.").arg(href), 3000);
      if (onLink) onLink(href);
      return true;
    }
    return QMainWindow::eventFilter(watched, event);
  }

private:
  void clear() {
    nameEdit->clear();
    statusBar()->showMessage(tr("A new order."), 3000);
  }
  void send() { statusBar()->showMessage(tr("Order sent for %1.").arg(nameEdit->text()), 3000); }
};

// Each named widget's rectangle in the window's client area, the window's first: "widget NAME X
// Y W H".
void reportPlaces(const QWidget *window) {
  QList<QWidget *> widgets = window->findChildren<QWidget *>();
  widgets.prepend(const_cast<QWidget *>(window));
  for (const QWidget *w : widgets) {
    if (w->objectName().isEmpty() || !w->isVisible()) continue;
    const QPoint at = w->mapTo(window, QPoint(0, 0));
    std::printf("widget %s %d %d %d %d\n", qPrintable(w->objectName()), at.x(), at.y(), w->width(),
                w->height());
  }
  // The list's items and the tab bar's tabs: "widget NAME.N X Y W H", N from 0.
  for (const auto *list : window->findChildren<QListWidget *>())
    for (int i = 0; i < list->count(); ++i) {
      const QRect r = list->visualItemRect(list->item(i));
      const QPoint at = list->viewport()->mapTo(window, r.topLeft());
      std::printf("widget %s.%d %d %d %d %d\n", qPrintable(list->objectName()), i, at.x(), at.y(),
                  r.width(), r.height());
    }
  for (const auto *bar : window->findChildren<QTabBar *>())
    for (int i = 0; i < bar->count(); ++i) {
      const QRect r = bar->tabRect(i);
      const QPoint at = bar->mapTo(window, r.topLeft());
      std::printf("widget %s.%d %d %d %d %d\n", qPrintable(bar->objectName()), i, at.x(), at.y(),
                  r.width(), r.height());
    }
  // The menu bar's titles: "widget MENUTitle X Y W H".
  if (const auto *bar = window->findChild<QMenuBar *>())
    for (QAction *a : bar->actions()) {
      if (!a->menu() || a->menu()->objectName().isEmpty()) continue;
      const QRect r = bar->actionGeometry(a);
      const QPoint at = bar->mapTo(window, r.topLeft());
      std::printf("widget %sTitle %d %d %d %d\n", qPrintable(a->menu()->objectName()), at.x(),
                  at.y(), r.width(), r.height());
    }
  std::printf("ready\n");
  std::fflush(stdout);
}

// A menu's items, each time it opens: "widget NAME X Y W H" in the window's client area, as the
// widgets' places.
void reportItems(const QWidget *window, const QMenu *menu) {
  for (QAction *a : menu->actions()) {
    if (a->objectName().isEmpty()) continue;
    const QRect r = menu->actionGeometry(a);
    const QPoint at = window->mapFromGlobal(menu->mapToGlobal(r.topLeft()));
    std::printf("widget %s %d %d %d %d\n", qPrintable(a->objectName()), at.x(), at.y(), r.width(),
                r.height());
  }
  std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  const bool report = app.arguments().contains(QStringLiteral("--report"));

  // The one call: from here on What's This help shows in the component's popup.
  kiv::PopupHelp help;
  help.setHelpFile(besideProgram(QStringLiteral("qtwidgets.hlp")));
  QString error;
  if (!help.loadHelpTable(besideProgram(QStringLiteral("qtwidgets.json")), nullptr, &error))
    std::fprintf(stderr, "qtwidgets_example: %s\n", qPrintable(error));
  // The component's classic look, whatever font the windows have.
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  help.setFont(font);
  help.setColor(QColor(0xFF, 0xFF, 0xE8));

  OrderWindow window;
  help.setHelp(window.okButton, QObject::tr("Sends the order. The parcel leaves the same day."));
  if (report) {
    QObject::connect(&help, &kiv::PopupHelp::helpDone, [](QWidget *popup) {
      std::printf("help-done %s\n", popup ? "popup" : "none");
      std::fflush(stdout);
    });
    window.onLink = [](const QString &href) {
      std::printf("link %s\n", qPrintable(href));
      std::fflush(stdout);
    };
  }
  window.show();
  if (report) {
    QTimer::singleShot(0, &window, [&window] { reportPlaces(&window); });
    for (QMenu *menu : window.menuBar()->findChildren<QMenu *>())
      QObject::connect(menu, &QMenu::aboutToShow, menu, [&window, menu] {
        QTimer::singleShot(0, menu, [&window, menu] { reportItems(&window, menu); });
      });
  }
  return app.exec();
}
