// The classic look of the standard controls: Qt's built-in "Windows" style with the classic
// system colours, given to the backend's own widgets only, so that a host program's widgets keep
// the application's style.
#include "backend.h"

#include "graphics.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QtGui/private/qguiapplication_p.h>

namespace kivqt {
namespace {

// A style the user asked for (QT_STYLE_OVERRIDE or -style, as Qt read them) is the program's;
// a name Qt has no style by is ignored by Qt, and so here.
bool UserChoseStyle() {
  const QString &Name = QGuiApplicationPrivate::styleOverride;
  return !Name.isEmpty() && QStyleFactory::keys().contains(Name, Qt::CaseInsensitive);
}

QColor SysColor(TColor C) {
  return ToQColor(static_cast<COLORREF>(ColorToRGB(C)));
}

QPalette MakeClassicPalette() {
  QPalette P;
  const struct {
    QPalette::ColorRole Role;
    TColor Color;
  } Roles[] = {
      {QPalette::Window, clBtnFace},
      {QPalette::WindowText, clWindowText},
      {QPalette::Base, clWindow},
      {QPalette::AlternateBase, clWindow},
      {QPalette::Text, clWindowText},
      {QPalette::PlaceholderText, clGrayText},
      {QPalette::Button, clBtnFace},
      {QPalette::ButtonText, clBtnText},
      {QPalette::BrightText, clBtnHighlight},
      {QPalette::Light, clBtnHighlight},
      {QPalette::Midlight, cl3DLight},
      {QPalette::Mid, clBtnShadow},
      {QPalette::Dark, clBtnShadow},
      {QPalette::Shadow, cl3DDkShadow},
      {QPalette::Highlight, clHighlight},
      {QPalette::HighlightedText, clHighlightText},
  };
  // Controls look the same whether their window is active or not.
  for (const auto &R : Roles) P.setColor(R.Role, SysColor(R.Color));
  for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    P.setColor(QPalette::Disabled, Role, SysColor(clGrayText));
  P.setColor(QPalette::Disabled, QPalette::Base, SysColor(clBtnFace));
  return P;
}

struct TLook {
  const QCoreApplication *App = nullptr;
  QPointer<QStyle> Style; // nullptr: the user's style stands
  QPalette Palette;
};

// Decided once for each application object; the style goes with the application.
const TLook &Look() {
  static TLook L;
  QCoreApplication *App = QCoreApplication::instance();
  if (L.App != App) {
    L.App = App;
    L.Style = nullptr;
    if (App && !UserChoseStyle()) {
      L.Style = QStyleFactory::create(QStringLiteral("windows"));
      if (L.Style) L.Style->setParent(App);
      L.Palette = MakeClassicPalette();
    }
  }
  return L;
}

} // namespace

void ApplyClassicLook(QWidget *W) {
  const TLook &L = Look();
  if (!L.Style) return;
  W->setPalette(L.Palette);
  // The style does not pass on to children: the widget's own parts (scroll bars, viewports)
  // take it one by one.
  W->setStyle(L.Style);
  for (QWidget *Part : W->findChildren<QWidget *>()) Part->setStyle(L.Style);
}

} // namespace kivqt
