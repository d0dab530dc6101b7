// Text from outside the program (names and values quoted from form descriptions and help files)
// shows in Qt's widgets as it is: markup in it is never obeyed, "[*]" never taken for a mark.
#include "messagebox.h"
#include <kiv/ui/forms.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWindow>

using namespace kiv;

namespace {

const char *const Markup = "Class <b>TForm1</b> not found in <img src=\"/tmp/x.png\"> & [*]";

void EnsureQt() {
  if (QCoreApplication::instance()) return;
  static int Argc = 1;
  static char Name[] = "plaintext_test";
  static char *Argv[] = {Name, nullptr};
  new QApplication(Argc, Argv);
}

// The titles that Qt gives the window system for the top-level windows that show.
QStringList ShownTitles() {
  QStringList Titles;
  for (QWindow *W : QGuiApplication::topLevelWindows())
    if (W->isVisible()) Titles << W->title();
  return Titles;
}

TEST(PlainText, MessageBoxShowsItsTextAndCaptionAsTheyAre) {
  EnsureQt();
  for (UINT Type : {MB_OK | MB_ICONSTOP, MB_OK | MB_ICONINFORMATION}) {
    SCOPED_TRACE(Type);
    auto Box = kivqt::NewMessageBox(Markup, "<i>Demo</i> [*]", Type);
    EXPECT_EQ(Box->icon(), Type & MB_ICONSTOP ? QMessageBox::Critical : QMessageBox::Information);
    EXPECT_EQ(Box->textFormat(), Qt::PlainText);
    auto *Label = Box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(Label, nullptr);
    EXPECT_EQ(Label->textFormat(), Qt::PlainText);
    EXPECT_EQ(Label->text().toStdString(), Markup);
    Box->winId();
    EXPECT_EQ(Box->windowHandle()->title().toStdString(), "<i>Demo</i> [*]");
  }
  auto Empty = kivqt::NewMessageBox(nullptr, nullptr, MB_OK);
  EXPECT_TRUE(Empty->text().isEmpty());
}

TEST(PlainText, FormCaptionsShowAsTheyAre) {
  EnsureQt();
  Application->Reset();
  auto *F = new TForm(Application);
  F->SetCaption(Markup); // before the window exists
  F->Show();
  EXPECT_TRUE(ShownTitles().contains(QString::fromLatin1(Markup)))
      << ShownTitles().join('|').toStdString();
  const char *const Changed = "[*][*] twice, [*] once";
  F->SetCaption(Changed); // on the window that shows
  EXPECT_TRUE(ShownTitles().contains(QString::fromLatin1(Changed)))
      << ShownTitles().join('|').toStdString();
  delete F;
}

} // namespace
