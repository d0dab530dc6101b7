// Qt's own What's This popup, as QWhatsThis::showText makes it, taken over: it never reaches the
// screen while a face is in charge, and its text and widget go to the face's popup instead.
#pragma once

#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace kiv {

struct TQtWhatsThisText {
  QString Text;
  QPointer<QWidget> For; // the widget showText named, which links in the text are told of
};

// The widget is the window of Qt's own What's This popup.
bool IsQtWhatsThisPopup(const QWidget *Widget);
// Made (its first polish): it is kept off the screen from here on.
void KeepOffScreen(QWidget *Popup);
// Shown (its show event, before it would reach the screen): what it shows. None when the popup is
// not laid out as this build knows it; it is then let onto the screen as Qt made it.
std::optional<TQtWhatsThisText> TakeQtWhatsThis(QWidget *Popup);

} // namespace kiv
