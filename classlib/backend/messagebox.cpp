#include "messagebox.h"

#include "backend.h"

#include <QGuiApplication>
#include <QPushButton>

#include <iostream>

namespace kiv {

namespace backend {

namespace {
QMessageBox::Icon IconOf(UINT Type) {
  switch (Type & 0xF0) {
  case MB_ICONSTOP: return QMessageBox::Critical;
  case MB_ICONQUESTION: return QMessageBox::Question;
  case MB_ICONWARNING: return QMessageBox::Warning;
  default: return QMessageBox::Information;
  }
}
} // namespace

std::unique_ptr<QMessageBox> NewMessageBox(const char *Text, const char *Caption, UINT Type) {
  auto Box = std::make_unique<QMessageBox>(IconOf(Type), TitleText(ToQ(Caption ? Caption : "")),
                                           QString(), QMessageBox::NoButton);
  // The platform's buttons, each with its result and its mnemonic; Escape is Cancel where there
  // is one, else No.
  auto Add = [&](const char *Label, QMessageBox::ButtonRole Role, int Result) {
    QPushButton *B = Box->addButton(QString::fromLatin1(Label), Role);
    B->setProperty("kivResult", Result);
    return B;
  };
  switch (Type & 0x0F) {
  case MB_YESNOCANCEL:
    Box->setDefaultButton(Add("&Yes", QMessageBox::YesRole, IDYES));
    Add("&No", QMessageBox::NoRole, IDNO);
    Box->setEscapeButton(Add("Cancel", QMessageBox::RejectRole, IDCANCEL));
    break;
  case MB_YESNO:
    Box->setDefaultButton(Add("&Yes", QMessageBox::YesRole, IDYES));
    Box->setEscapeButton(Add("&No", QMessageBox::NoRole, IDNO));
    break;
  default: Box->setEscapeButton(Add("OK", QMessageBox::AcceptRole, IDOK)); break;
  }
  // Left to itself, QMessageBox takes text that looks like markup for rich text.
  Box->setTextFormat(Qt::PlainText);
  Box->setText(ToQ(Text ? Text : ""));
  return Box;
}

int MessageBoxResult(const QMessageBox &Box) {
  const QAbstractButton *B = Box.clickedButton();
  if (B && B->property("kivResult").isValid()) return B->property("kivResult").toInt();
  // Closed without a button: as Escape would.
  if (const QAbstractButton *E = Box.escapeButton()) return E->property("kivResult").toInt();
  return IDOK;
}

} // namespace backend

using namespace backend;

int MessageBox(HWND, const char *Text, const char *Caption, UINT Type) {
  EnsureApplication();
  // Without a screen to show it on, the message goes to the standard error stream.
  if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
      QGuiApplication::platformName() == QLatin1String("minimal")) {
    std::cerr << (Caption ? Caption : "") << ": " << (Text ? Text : "") << '\n';
    switch (Type & 0x0F) {
    case MB_YESNOCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
  }
  auto Box = NewMessageBox(Text, Caption, Type);
  Box->exec();
  return MessageBoxResult(*Box);
}

} // namespace kiv
