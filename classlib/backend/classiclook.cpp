// The classic look of the standard controls: Qt's built-in "Windows" style with the classic
// system colours, given to the backend's own widgets only, so that a host program's widgets keep
// the application's style.
#include "backend.h"

#include <kiv/core/graphics.h>

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

namespace kiv {

namespace backend {
namespace {

// The style the user asked for: QT_STYLE_OVERRIDE, or -style on the program's command line (Qt
// takes it out of the arguments it keeps, so the command line is read as the system has it).
QString RequestedStyle() {
  QString Name = qEnvironmentVariable("QT_STYLE_OVERRIDE");
  QFile CmdLine(QStringLiteral("/proc/self/cmdline"));
  if (!CmdLine.open(QIODevice::ReadOnly)) return Name;
  const QList<QByteArray> Args = CmdLine.readAll().split('\0');
  for (qsizetype I = 1; I < Args.size(); ++I) {
    const QByteArray &A = Args[I];
    if ((A == "-style" || A == "--style") && I + 1 < Args.size())
      Name = QString::fromLocal8Bit(Args[++I]);
    else if (A.startsWith("-style=") || A.startsWith("--style="))
      Name = QString::fromLocal8Bit(A.mid(A.indexOf('=') + 1));
  }
  return Name;
}

// A style the user asked for is the program's; a name Qt has no style by is ignored by Qt, and
// so here.
bool UserChoseStyle() {
  const QString Name = RequestedStyle();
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

} // namespace backend

} // namespace kiv
