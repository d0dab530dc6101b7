// Text from outside the program (names and values quoted from form descriptions and help files)
// shows in Qt's widgets as it is: markup in it is never obeyed, "[*]" never taken for a mark.
#include "qtapp.h"
#include <kiv/backend/messagebox.h>
#include <kiv/ui/forms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QWindow>

using namespace kiv;

namespace {

const char *const Markup = "Class <b>TForm1</b> not found in <img src=\"/tmp/x.png\"> & [*]";

using qtapp::EnsureQt;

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
    auto Box = backend::NewMessageBox(Markup, "<i>Demo</i> [*]", Type);
    EXPECT_EQ(Box->icon(), Type & MB_ICONSTOP ? QMessageBox::Critical : QMessageBox::Information);
    EXPECT_EQ(Box->textFormat(), Qt::PlainText);
    auto *Label = Box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(Label, nullptr);
    EXPECT_EQ(Label->textFormat(), Qt::PlainText);
    EXPECT_EQ(Label->text().toStdString(), Markup);
    Box->winId();
    EXPECT_EQ(Box->windowHandle()->title().toStdString(), "<i>Demo</i> [*]");
  }
  auto Empty = backend::NewMessageBox(nullptr, nullptr, MB_OK);
  EXPECT_TRUE(Empty->text().isEmpty());
}

TEST(PlainText, AQuestionHasItsButtonsAndSaysWhichEndedIt) {
  EnsureQt();
  struct TCase {
    UINT Type;
    std::vector<std::string> Buttons;
    int Escape;
  };
  for (const TCase &C :
       {TCase{MB_OK, {"OK"}, IDOK}, TCase{MB_YESNO | MB_ICONQUESTION, {"&Yes", "&No"}, IDNO},
        TCase{MB_YESNOCANCEL | MB_ICONQUESTION, {"&Yes", "&No", "Cancel"}, IDCANCEL}}) {
    SCOPED_TRACE(C.Type);
    const std::vector<int> Results{IDYES, IDNO, IDCANCEL};
    for (size_t I = 0; I < C.Buttons.size(); ++I) {
      auto Box = backend::NewMessageBox("Save?", "Editor", C.Type);
      std::vector<std::string> Labels;
      QAbstractButton *Pressed = nullptr;
      for (QAbstractButton *B : Box->buttons()) {
        Labels.push_back(B->text().toStdString());
        if (B->text().toStdString() == C.Buttons[I]) Pressed = B;
      }
      std::sort(Labels.begin(), Labels.end());
      std::vector<std::string> Want = C.Buttons;
      std::sort(Want.begin(), Want.end());
      EXPECT_EQ(Labels, Want);
      ASSERT_NE(Pressed, nullptr);
      Pressed->click();
      EXPECT_EQ(backend::MessageBoxResult(*Box), C.Type == MB_OK ? IDOK : Results[I]);
    }
    auto Closed = backend::NewMessageBox("Save?", "Editor", C.Type);
    EXPECT_EQ(backend::MessageBoxResult(*Closed), C.Escape); // closed without a button
  }
  // Without a screen to ask on, the answer that changes nothing.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    EXPECT_EQ(MessageBox(nullptr, "Save?", "Editor", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "Overwrite?", "Editor", MB_YESNO), IDNO);
  }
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
