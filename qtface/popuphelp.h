// Popup help for a plain Qt Widgets program: its What's This texts, F1, Shift+F1, the "What's
// This?" mode and the title bar's help button show in the help component's popup. Rich texts
// show as rich text, and a click on a link sends the widget a QWhatsThisClickedEvent, as Qt's
// own popup does.
//
//   QApplication app(argc, argv);
//   kiv::PopupHelp help;            // the one call; destroying it gives Qt's own help back
//   help.setHelpFile("app.hlp");    // topics for the popup's "more" line
//   help.loadHelpTable("main.kfm"); // entries by objectName, from a form description or JSON
//
// GUI thread only. Windows are top-level widgets; a setting or table given for a window holds
// for the widgets inside it, one given without a window for every window.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>

#include <kiv/qtface/export.h>

class QWidget;

namespace kiv {

class PopupHelpPrivate;

// Popup help for a plain Qt Widgets program: one object in main gives its widgets the popup,
// F1 and "What's This?" help and mouse help mode, from help tables, code or whatsThis().
class KIV_QTFACE_API PopupHelp : public QObject {
  Q_OBJECT

public:
  // Where the popup stands.
  enum class Placement {
    // The component's own place: the box centred on the left edge of the widget whose help it
    // is, 8 pixels below its top, kept on that corner's monitor.
    Component,
    // Where Qt's own What's This popup stands: 2 pixels below the point of the request, centred
    // on it (on the widget's middle where the popup is more than 16 pixels wider than the
    // widget; 4 pixels below the widget, or above it at the monitor's bottom, where it is more
    // than 16 pixels taller), kept on that point's monitor. The point: the click in the mouse
    // help mode, the point a QEvent::WhatsThis tells, and for a key or showHelp the pointer
    // when it is over the widget, else the middle of the widget's text cursor (of the widget,
    // where it has none), as Qt takes it for Shift+F1.
    WhatsThis,
  };
  Q_ENUM(Placement)

  // Needs the QApplication to exist already. One at a time: a second one takes over from the
  // first until it is destroyed.
  explicit PopupHelp(QObject *parent = nullptr);
  ~PopupHelp() override;

  //@{
  // The help file whose topics the "more" line and F1 on a shown popup open, in the help viewer.
  void setHelpFile(const QString &path);
  QString helpFile() const;
  //@}

  // Help entries by objectName: the HelpData of a form description (text or binary; of its last
  // help component), or the JSON of `kivform --help-table --json` (all its tables, in order;
  // an entry with "richText": true shows its text as rich text, the others as plain text).
  // For the widgets of window, or of every window when it is null. Entries loaded or set here
  // come before a widget's whatsThis(). False, with the reason in error, when the file cannot
  // be read; nothing changes then.
  bool loadHelpTable(const QString &path, QWidget *window = nullptr, QString *error = nullptr);
  //@{
  // An entry in code: for widget itself, or for the widgets named objectName (of window, or of
  // every window). A text "->name" borrows the help of the widget of that objectName in the same
  // window. contextId 0: no topic. As with whatsThis(), a text that Qt::mightBeRichText takes
  // for rich text shows as rich text.
  void setHelp(QWidget *widget, const QString &text, int contextId = 0);
  void setHelp(const QString &objectName, const QString &text, int contextId = 0,
               QWidget *window = nullptr);
  //@}
  // Drops the entry set in code for widget itself.
  void clearHelp(QWidget *widget);

  //@{
  // The help widget would get: its own entry or text, or its nearest ancestor's up to and
  // including its window, as Qt asks them, with redirects followed; a rich text as it was
  // given. Empty when none.
  QString helpText(const QWidget *widget) const;
  int helpContext(const QWidget *widget) const;
  //@}

  //@{
  // The look, for window or for every window (null). An invalid font (the default) means the
  // window's own font.
  void setColor(const QColor &color, QWidget *window = nullptr);
  void setFont(const QFont &font, QWidget *window = nullptr);
  void setMaxWidth(int pixels, QWidget *window = nullptr);
  void setMoreText(const QString &text, QWidget *window = nullptr);
  //@}
  //@{
  // Placement::Component unless set.
  void setPlacement(Placement where, QWidget *window = nullptr);
  Placement placement(QWidget *window = nullptr) const;
  //@}

  // Help for widget, or for its nearest ancestor with help, in the popup where placement() puts
  // it. False when none of them has help.
  bool showHelp(QWidget *widget);
  //@{
  // The question-mark cursor; the next click picks the widget to show help for. Escape, a click
  // outside the program's windows or the loss of the focus ends it without help.
  void enterMouseHelpMode();
  bool inMouseHelpMode() const;
  //@}
  // The popup's window while it is shown, else null.
  QWidget *popup() const;

Q_SIGNALS:
  // The end of help: the popup went (popup is its window), or the mouse help mode ended without
  // help (popup is null).
  void helpDone(QWidget *popup);
  // While anything is connected here, a topic is announced instead of opened in the help viewer.
  void topicRequested(int contextId);

private:
  std::unique_ptr<PopupHelpPrivate> d;
  friend class PopupHelpPrivate;
};

} // namespace kiv
