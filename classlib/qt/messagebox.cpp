#include "messagebox.h"

#include "backend.h"

#include <QGuiApplication>

#include <iostream>

namespace kiv {

namespace kivqt {

std::unique_ptr<QMessageBox> NewMessageBox(const char *Text, const char *Caption, UINT Type) {
  auto Box = std::make_unique<QMessageBox>(
      (Type & 0xF0) == MB_ICONSTOP ? QMessageBox::Critical : QMessageBox::Information,
      TitleText(ToQ(Caption ? Caption : "")), QString(), QMessageBox::Ok);
  // Left to itself, QMessageBox takes text that looks like markup for rich text.
  Box->setTextFormat(Qt::PlainText);
  Box->setText(ToQ(Text ? Text : ""));
  return Box;
}

} // namespace kivqt

using namespace kivqt;

int MessageBox(HWND, const char *Text, const char *Caption, UINT Type) {
  EnsureApplication();
  // Without a screen to show it on, the message goes to the standard error stream.
  if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
      QGuiApplication::platformName() == QLatin1String("minimal")) {
    std::cerr << (Caption ? Caption : "") << ": " << (Text ? Text : "") << '\n';
    return IDOK;
  }
  NewMessageBox(Text, Caption, Type)->exec();
  return IDOK;
}

} // namespace kiv
