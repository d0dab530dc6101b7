// The face for plain Qt programs, offscreen: where each widget's help comes from, what shows it,
// the mouse help mode, and the popup's pixels against the component's own popup.
#include <kiv/qtface/popuphelp.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWhatsThis>
#include <QWhatsThisClickedEvent>

#include <kiv/core/classicform.h>
#include <kiv/core/fileread.h>
#include <kiv/core/textform.h>
#include <kiv/help/kivhelp.h>
#include <kiv/help/popup.h>
#include <kiv/ui/extctrls.h>
#include <kiv/ui/forms.h>
#include <kiv/ui/stdctrls.h>

#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>

using namespace kiv;

namespace {

QApplication &App() {
  static int Argc = 1;
  static char Name[] = "qtface_test";
  static char *Argv[] = {Name, nullptr};
  static QApplication *A = new QApplication(Argc, Argv);
  return *A;
}

// A window of the usual widgets: a name field with a What's This text, a button without one, a
// group box with help holding a check box without.
class PopupHelpTest : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    Window = std::make_unique<QWidget>();
    Window->setObjectName("MainWindow");
    Window->setWindowFlag(Qt::FramelessWindowHint);
    Window->setGeometry(100, 100, 400, 300);
    Name = new QLineEdit(Window.get());
    Name->setObjectName("nameEdit");
    Name->setGeometry(150, 20, 200, 24);
    Name->setWhatsThis("Type your <b>name</b> here.");
    Ok = new QPushButton("OK", Window.get());
    Ok->setObjectName("okButton");
    Ok->setGeometry(150, 60, 80, 26);
    Group = new QGroupBox("Options", Window.get());
    Group->setObjectName("optionsGroup");
    Group->setGeometry(150, 120, 200, 100);
    Group->setWhatsThis("Choose the options you want.");
    Check = new QCheckBox("Loud", Group);
    Check->setObjectName("loudCheck");
    Check->setGeometry(10, 30, 100, 20);
    Help = std::make_unique<PopupHelp>();
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Window->activateWindow();
    QTest::qWait(10);
  }
  void TearDown() override {
    if (QWidget *P = Help->popup()) {
      QTest::keyClick(P, Qt::Key_Escape);
      QTest::qWait(10);
    }
    Help.reset();
    Window.reset();
    QTest::qWait(10);
  }
  // The popup's place, as the component places it beside a widget.
  static QPoint Beside(const QWidget *W, const QWidget *Popup) {
    const QPoint G = W->mapToGlobal(QPoint(0, 0));
    return {std::max(0, G.x() - (Popup->width() - 6) / 2), G.y() + 8};
  }

  std::unique_ptr<QWidget> Window;
  QLineEdit *Name = nullptr;
  QPushButton *Ok = nullptr;
  QGroupBox *Group = nullptr;
  QCheckBox *Check = nullptr;
  std::unique_ptr<PopupHelp> Help;
};

TEST_F(PopupHelpTest, EachWidgetsHelpComesFromItsFirstSource) {
  // A rich text as it was given; a widget without help borrows its parent's.
  EXPECT_EQ(Help->helpText(Name), "Type your <b>name</b> here.");
  EXPECT_EQ(Help->helpText(Check), "Choose the options you want.");
  EXPECT_EQ(Help->helpText(Ok), "");
  // An entry in code comes before the What's This text, and carries a topic.
  Help->setHelp(Name, "From code.", 7);
  EXPECT_EQ(Help->helpText(Name), "From code.");
  EXPECT_EQ(Help->helpContext(Name), 7);
  Help->clearHelp(Name);
  EXPECT_EQ(Help->helpText(Name), "Type your <b>name</b> here.");
  // By name, for this window or for every window; the window's comes first.
  Help->setHelp("okButton", "Every window's.");
  EXPECT_EQ(Help->helpText(Ok), "Every window's.");
  Help->setHelp("okButton", "This window's.", 3, Window.get());
  EXPECT_EQ(Help->helpText(Ok), "This window's.");
  EXPECT_EQ(Help->helpContext(Ok), 3);
  // Redirects by objectName, to a widget's text or to a shared entry; a cycle ends with none.
  Ok->setWhatsThis("unused");
  Help->setHelp(Ok, "->nameEdit");
  EXPECT_EQ(Help->helpText(Ok), "Type your <b>name</b> here.");
  Help->setHelp("Shared", "A text of the table's own.");
  Check->setWhatsThis("->Shared");
  EXPECT_EQ(Help->helpText(Check), "A text of the table's own.");
  // A cycle: the name field's help is none, and the check box borrows its group box's.
  Help->setHelp(Name, "->loudCheck");
  Check->setWhatsThis("->nameEdit");
  EXPECT_EQ(Help->helpText(Name), "");
  EXPECT_EQ(Help->helpText(Check), "Choose the options you want.");
}

// Qt asks a widget, then its parents up to and including its window: help given for a window as
// a whole is its own and its children's, but not that of a window of its own inside it.
TEST_F(PopupHelpTest, AWindowsOwnHelpCountsAsInQt) {
  Window->setWhatsThis("The window as a whole.");
  EXPECT_EQ(Help->helpText(Window.get()), "The window as a whole.");
  EXPECT_EQ(Help->helpText(Ok), "The window as a whole.");
  EXPECT_EQ(Help->helpText(Check), "Choose the options you want."); // the nearest first
  QDialog Dialog(Window.get());
  Dialog.setObjectName("settingsDialog");
  Dialog.setWindowFlag(Qt::FramelessWindowHint);
  Dialog.setGeometry(300, 200, 200, 100);
  auto *Field = new QLineEdit(&Dialog);
  Field->setGeometry(20, 20, 100, 24);
  EXPECT_EQ(Help->helpText(Field), "");
  // By the window's name, as a table gives it; F1 in the dialog shows it beside the dialog.
  Help->setHelp("settingsDialog", "The dialog as a whole.", 9);
  EXPECT_EQ(Help->helpText(Field), "The dialog as a whole.");
  EXPECT_EQ(Help->helpContext(Field), 9);
  Dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
  Field->setFocus();
  QTest::keyClick(Field, Qt::Key_F1);
  QWidget *P = Help->popup();
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->pos(), Beside(&Dialog, P));
  QTest::keyClick(P, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Help->popup(); }));
  // A click in the mouse help mode on the window's bare background picks the window.
  Dialog.hide();
  Window->activateWindow();
  Help->enterMouseHelpMode();
  ASSERT_TRUE(Help->inMouseHelpMode());
  QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {}, QPoint(20, 250));
  P = Help->popup();
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->pos(), Beside(Window.get(), P));
}

TEST_F(PopupHelpTest, TablesLoadFromAFormDescriptionOrTheFormToolsJson) {
  QTemporaryDir Dir;
  const QString Json = Dir.filePath("help.json");
  QFile J(Json);
  ASSERT_TRUE(J.open(QIODevice::WriteOnly));
  // Tables in the file's order, a later one's entry for a name in the place of an earlier one's;
  // texts in UTF-8 whatever a form description's code page holds.
  J.write(R"({ "Zeta": [ { "name": "okButton", "contextId": 1, "text": "Not this one." },
                 { "name": "loudCheck", "text": "\u041f\u0443\u0441\u043a" } ],
               "KivHelp1": [ { "name": "okButton", "contextId": 12, "text": "Accepts it all." },
                 { "name": "nameEdit", "text": null }, { "name": "Panel1", "entry": false } ] })");
  J.close();
  QString Error;
  ASSERT_TRUE(Help->loadHelpTable(Json, nullptr, &Error)) << Error.toStdString();
  EXPECT_EQ(Help->helpText(Ok), "Accepts it all.");
  EXPECT_EQ(Help->helpContext(Ok), 12);
  EXPECT_EQ(Help->helpText(Check), QString::fromUtf8("\u041f\u0443\u0441\u043a"));
  EXPECT_EQ(Help->helpText(Name), "Type your <b>name</b> here."); // a null text is no entry
  // The demonstration's main form, a text description: its help table by control names.
  ASSERT_TRUE(Help->loadHelpTable(KIV_SOURCE_DIR "/resources/kivhdem1.kfm", Window.get(), &Error))
      << Error.toStdString();
  Ok->setObjectName("bExit");
  EXPECT_NE(Help->helpText(Ok), "");
  const int Context = Help->helpContext(Ok);
  EXPECT_NE(Context, 0);
  // The same form in the classic binary form, as older programs keep their forms; cut short,
  // it names the byte.
  const std::string Form = ReadFileBytes(KIV_SOURCE_DIR "/resources/kivhdem1.kfm", MaxFormFileSize);
  TCustomMemoryStream FormText(Form.data(), static_cast<int64_t>(Form.size()));
  TMemoryStream Ours, Classic;
  ObjectTextToBinary(&FormText, &Ours);
  TClassicHeader Header;
  BinaryToClassic(Ours.Memory(), static_cast<size_t>(Ours.Size()), &Classic, &Header);
  for (bool Whole : {true, false}) {
    QFile F(Dir.filePath("form.dfm"));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    F.write(reinterpret_cast<const char *>(Classic.Memory()), Whole ? Classic.Size() : 100);
    F.close();
    PopupHelp Other;
    EXPECT_EQ(Other.loadHelpTable(F.fileName(), Window.get(), &Error), Whole);
    if (Whole) {
      EXPECT_EQ(Other.helpText(Ok), Help->helpText(Ok));
      EXPECT_EQ(Other.helpContext(Ok), Context);
    } else {
      EXPECT_TRUE(Error.contains("at byte 12")) << Error.toStdString();
    }
  }
  // A description whose help component names its code page, and the JSON of its table, which
  // names it too: the same characters.
  for (const char *Bytes :
       {"object Form1: TForm\n  object KivHelp1: TKivHelp\n    CodePage = 'cp1251'\n"
        "    HelpText.Strings = (\n      'bExit')\n"
        "    HelpText.HelpData = {01000100000700CCE0F1F1E8E2000100000000}\n  end\nend\n",
        R"({ "Form1/KivHelp1": { "codePage": "cp1251",
             "entries": [ { "name": "bExit", "text": "\u041c\u0430\u0441\u0441\u0438\u0432" } ] } })"}) {
    SCOPED_TRACE(Bytes);
    QFile F(Dir.filePath("ru"));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    F.write(Bytes);
    F.close();
    PopupHelp Russian;
    ASSERT_TRUE(Russian.loadHelpTable(F.fileName(), Window.get(), &Error)) << Error.toStdString();
    EXPECT_EQ(Russian.helpText(Ok), QString::fromUtf8("\u041c\u0430\u0441\u0441\u0438\u0432"));
  }
  // What cannot be read says why and changes nothing.
  const struct {
    const char *Bytes;
    const char *Says;
  } Bad[] = {{"{ \"T\": [ { \"text\": \"x\" } ] }", "T, entry 1: \"name\" (a string) expected"},
             {"{ \"T\": 3 }", "T: an array of entries expected"},
             {"{ oops", "not JSON"},
             // Read as strictly as the form tool reads it.
             {"{ \"T\": [ { \"name\": \"bExit\", \"colour\": 1 } ] }", "unknown key \"colour\""},
             {"{ \"T\": [ { \"name\": \"bExit\", \"contextId\": 99999999999 } ] }",
              "\"contextId\" is 99999999999, not a whole number"},
             {"object Form1: TForm\n  Left = \n", "line"}};
  for (const auto &B : Bad) {
    SCOPED_TRACE(B.Bytes);
    QFile F(Dir.filePath("bad"));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    F.write(B.Bytes);
    F.close();
    Error.clear();
    EXPECT_FALSE(Help->loadHelpTable(F.fileName(), nullptr, &Error));
    EXPECT_TRUE(Error.contains(B.Says, Qt::CaseInsensitive)) << Error.toStdString();
  }
  EXPECT_FALSE(Help->loadHelpTable(Dir.filePath("missing"), nullptr, &Error));
  EXPECT_TRUE(Error.contains("Cannot open")) << Error.toStdString();
  EXPECT_EQ(Help->helpContext(Ok), Context);
}

// The QWhatsThisClickedEvent links that reach a widget, by their targets.
class TLinkSpy : public QObject {
public:
  explicit TLinkSpy(QWidget *W) { W->installEventFilter(this); }
  bool eventFilter(QObject *, QEvent *E) override {
    if (E->type() == QEvent::WhatsThisClicked)
      Hrefs.append(static_cast<QWhatsThisClickedEvent *>(E)->href());
    return false;
  }
  QStringList Hrefs;
};

// A text that Qt takes for rich text shows as rich text in the same popup: wrapped at the
// maximum width, with the "more" line and its hotspot; a click on a link sends the widget its
// target, as Qt's popup does, and ends the popup; a screen reader reads the text without markup.
TEST_F(PopupHelpTest, ARichTextShowsAsRichTextAndItsLinksGoToTheWidget) {
  QFont F("MS Sans Serif");
  F.setPixelSize(11);
  Help->setFont(F);
  Help->setMaxWidth(150);
  Help->setHelp(Name,
                "<a href=\"#parcel\">Your name</a> as it should stand on the parcel, in "
                "<b>full</b>:<ul><li>first names</li><li>family name</li></ul>",
                42);
  QSignalSpy Done(Help.get(), &PopupHelp::helpDone);
  QSignalSpy Topic(Help.get(), &PopupHelp::topicRequested);
  TLinkSpy Links(Name);
  // Where a click lands in the popup: on the link (the text's first word), on the text below it,
  // or on the "more" line's hotspot.
  const struct {
    const char *Where;
    std::function<QPoint(QWidget *)> At;
    QStringList Hrefs;
    int Topics;
  } Clicks[] = {
      {"the link", [](QWidget *) { return QPoint(8 + 3, 4 + 6); }, {"#parcel"}, 0},
      {"the text", [](QWidget *P) { return QPoint(8 + 3, P->height() / 2); }, {}, 0},
      {"the hotspot",
       [](QWidget *) {
         const TRect H = HelpPopup->Hotspot();
         return QPoint((H.Left + H.Right) / 2, (H.Top + H.Bottom) / 2);
       },
       {},
       1},
  };
  for (const auto &C : Clicks) {
    SCOPED_TRACE(C.Where);
    ASSERT_TRUE(Help->showHelp(Name));
    QWidget *P = Help->popup();
    ASSERT_NE(P, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    EXPECT_LE(P->width(), 150 + 16 + 6);
    EXPECT_GT(P->height(), 5 * 13); // the lines wrapped and the list's, and the "more" line
    ACCINFO Info;
    HelpPopup->AccessibleInfo(Info);
    EXPECT_EQ(Info.Name,
              "Your name as it should stand on the parcel, in full:\nfirst names\nfamily name");
    // The pointing hand over the link only, as over Qt's.
    for (const QPoint &At : {QPoint(8 + 4, 4 + 6), QPoint(8 + 4, P->height() / 2)}) {
      QCursor::setPos(P->mapToGlobal(At));
      QTest::mouseMove(P->windowHandle(), At);
      EXPECT_EQ(P->cursor().shape(), At.y() < 12 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    Links.Hrefs.clear();
    Topic.clear();
    const int Before = Done.count();
    QTest::mouseClick(P->windowHandle(), Qt::LeftButton, {}, C.At(P));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Help->popup(); }));
    EXPECT_EQ(Links.Hrefs, C.Hrefs);
    EXPECT_EQ(Topic.count(), C.Topics);
    EXPECT_EQ(Done.count(), Before + 1);
  }
}

// A help table's text is rich text where its entry says so, and plain text, its markup shown,
// where it does not.
TEST_F(PopupHelpTest, ATablesTextIsRichTextWhereItsEntrySaysSo) {
  QTemporaryDir Dir;
  QFile J(Dir.filePath("help.json"));
  ASSERT_TRUE(J.open(QIODevice::WriteOnly));
  J.write(R"({ "T": [ { "name": "okButton", "text": "<b>Sends</b> the order.", "richText": true },
                      { "name": "loudCheck", "text": "<b>Sends</b> the order." } ] })");
  J.close();
  ASSERT_TRUE(Help->loadHelpTable(J.fileName()));
  int Width[2] = {};
  for (QWidget *W : {static_cast<QWidget *>(Ok), static_cast<QWidget *>(Check)}) {
    EXPECT_EQ(Help->helpText(W), "<b>Sends</b> the order.");
    ASSERT_TRUE(Help->showHelp(W));
    ASSERT_NE(Help->popup(), nullptr);
    Width[W == Check] = Help->popup()->width();
    ACCINFO Info;
    HelpPopup->AccessibleInfo(Info);
    EXPECT_EQ(Info.Name, W == Ok ? "Sends the order." : "<b>Sends</b> the order.");
    QTest::keyClick(Help->popup(), Qt::Key_Escape);
  }
  EXPECT_LT(Width[0] + 20, Width[1]); // the plain one shows its tags
}

// A file that is no table file (a folder, a pipe, a device, one too large) is refused at once
// with the reason, the program going on with what it had; one of exactly the limit is read.
TEST_F(PopupHelpTest, ATableFileThatCannotBeReadIsRefusedWithTheReasonAndTheHostGoesOn) {
  QTemporaryDir Dir;
  const QString Json = Dir.filePath("table.json");
  QByteArray Bytes = R"({ "KivHelp1": [ { "name": "okButton", "text": "Accepts it all." } ] })";
  Bytes.append(QByteArray(MaxFormFileSize - Bytes.size(), ' '));
  QFile J(Json);
  ASSERT_TRUE(J.open(QIODevice::WriteOnly));
  ASSERT_EQ(J.write(Bytes), Bytes.size());
  J.close();
  QString Error;
  ASSERT_TRUE(Help->loadHelpTable(Json, nullptr, &Error)) << Error.toStdString();
  EXPECT_EQ(Help->helpText(Ok), "Accepts it all.");
  ASSERT_TRUE(QDir(Dir.path()).mkdir("folder"));
  ASSERT_EQ(mkfifo(QFile::encodeName(Dir.filePath("fifo")).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link("/dev/zero", Dir.filePath("zero")));
  ASSERT_TRUE(J.open(QIODevice::Append));
  J.write(" ");
  J.close();
  const struct {
    const char *Name, *Why;
  } Cases[] = {{"folder", "it is a folder"},
               {"fifo", "it is a named pipe (FIFO)"},
               {"zero", "it is a device"},
               {"table.json", "it is larger than 64 MiB"}};
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Name);
    Error.clear();
    const QString Path = Dir.filePath(C.Name);
    EXPECT_FALSE(Help->loadHelpTable(Path, nullptr, &Error));
    EXPECT_EQ(Error, QStringLiteral("Cannot open file \"%1\": %2").arg(Path, C.Why));
  }
  EXPECT_EQ(Help->helpText(Ok), "Accepts it all.");
}

TEST_F(PopupHelpTest, F1ShiftF1AndTheWhatsThisEventShowThePopupBesideTheWidget) {
  QSignalSpy Done(Help.get(), &PopupHelp::helpDone);
  const struct {
    const char *How;
    std::function<void()> Ask;
    QWidget *Focus;
    QWidget *Beside;
  } Cases[] = {
      {"F1", [&] { QTest::keyClick(Name, Qt::Key_F1); }, Name, Name},
      {"Shift+F1", [&] { QTest::keyClick(Name, Qt::Key_F1, Qt::ShiftModifier); }, Name, Name},
      {"F1 borrows", [&] { QTest::keyClick(Check, Qt::Key_F1); }, Check, Group},
      {"WhatsThis event",
       [&] {
         QHelpEvent E(QEvent::WhatsThis, QPoint(5, 5), Check->mapToGlobal(QPoint(5, 5)));
         QApplication::sendEvent(Check, &E);
       },
       Check, Group},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.How);
    C.Focus->setFocus();
    C.Ask();
    QWidget *P = Help->popup();
    ASSERT_NE(P, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return P->isVisible(); }));
    EXPECT_EQ(P->pos(), Beside(C.Beside, P));
    const int Before = Done.count();
    QTest::keyClick(P, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Help->popup(); }));
    ASSERT_EQ(Done.count(), Before + 1);
    EXPECT_EQ(Done.last().at(0).value<QWidget *>(), P);
  }
  // F1 where nothing has help goes on to the program.
  Ok->setFocus();
  EXPECT_FALSE(Help->showHelp(Ok));
  QTest::keyClick(Ok, Qt::Key_F1);
  EXPECT_EQ(Help->popup(), nullptr);
}

// A widget or window that takes F1 for itself keeps it: the face's help is for an F1 nobody took.
// Shift+F1 is What's This, the face's.
TEST_F(PopupHelpTest, F1ThatTheProgramTakesIsNotHelp) {
  class TOwnF1 : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;
    int F1 = 0;

  protected:
    void keyPressEvent(QKeyEvent *E) override {
      if (E->key() != Qt::Key_F1) return QLineEdit::keyPressEvent(E);
      ++F1;
      E->accept();
    }
  };
  auto *Own = new TOwnF1(Group);
  Own->setWhatsThis("Has help of its own too.");
  Own->show();
  Own->setFocus();
  QTest::keyClick(Own, Qt::Key_F1);
  EXPECT_EQ(Own->F1, 1);
  EXPECT_EQ(Help->popup(), nullptr);
  QTest::keyClick(Own, Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_EQ(Own->F1, 1);
  ASSERT_NE(Help->popup(), nullptr);
  EXPECT_EQ(Help->popup()->pos(), Beside(Own, Help->popup()));
}

// Any key hides the popup: the logo, menu and AltGr keys, and a key Qt has no name for.
TEST_F(PopupHelpTest, EveryKeyHidesThePopup) {
  QSignalSpy Done(Help.get(), &PopupHelp::helpDone);
  QSignalSpy Topic(Help.get(), &PopupHelp::topicRequested);
  Help->setHelp(Name, "With a topic.", 42);
  const struct {
    const char *What;
    int Key;
    quint32 ScanCode;
  } Cases[] = {{"Meta (Super)", Qt::Key_Meta, 133},
               {"Menu", Qt::Key_Menu, 135},
               {"AltGr", Qt::Key_AltGr, 92},
               {"an unnamed key", Qt::Key_unknown, 248}};
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.What);
    ASSERT_TRUE(Help->showHelp(Name));
    QWidget *P = Help->popup();
    ASSERT_NE(P, nullptr);
    const int Before = Done.count();
    for (QEvent::Type T : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent K(T, C.Key, Qt::NoModifier, C.ScanCode, 0, 0);
      QApplication::sendEvent(P, &K);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Help->popup(); }));
    EXPECT_EQ(Done.count(), Before + 1);
  }
  EXPECT_EQ(Topic.count(), 0);
}

// The popup holds the pointer by a grab: a click elsewhere in the program's own window ends it,
// and that click reaches nobody (as a click outside a menu).
TEST_F(PopupHelpTest, AClickElsewhereInTheWindowEndsThePopup) {
  QSignalSpy Done(Help.get(), &PopupHelp::helpDone);
  QSignalSpy Clicked(Ok, &QPushButton::clicked);
  Window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  ASSERT_TRUE(Help->showHelp(Name));
  ASSERT_NE(Help->popup(), nullptr);
  QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {}, Ok->geometry().center());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Help->popup(); }));
  EXPECT_EQ(Done.count(), 1);
  EXPECT_EQ(Clicked.count(), 0);
}
TEST_F(PopupHelpTest, TheTopicGoesToTheSignalWhileOneListens) {
  Help->setHelp(Name, "With a topic.", 42);
  QSignalSpy Topic(Help.get(), &PopupHelp::topicRequested);
  ASSERT_TRUE(Help->showHelp(Name));
  QWidget *P = Help->popup();
  ASSERT_NE(P, nullptr);
  QTest::keyClick(P, Qt::Key_F1);
  ASSERT_EQ(Topic.count(), 1);
  EXPECT_EQ(Topic.first().at(0).toInt(), 42);
  EXPECT_EQ(Help->popup(), nullptr);
}

TEST_F(PopupHelpTest, ASecondFaceTakesOverUntilItGoes) {
  Help->setHelp(Name, "The first face's.", 5);
  auto Second = std::make_unique<PopupHelp>();
  Second->setHelp(Name, "The second face's.", 6);
  QSignalSpy First(Help.get(), &PopupHelp::topicRequested);
  QSignalSpy Other(Second.get(), &PopupHelp::topicRequested);
  auto AskTopic = [&] {
    Name->setFocus();
    QTest::keyClick(Name, Qt::Key_F1);
    ASSERT_NE(Help->popup(), nullptr);
    QTest::keyClick(Help->popup(), Qt::Key_F1);
  };
  AskTopic();
  ASSERT_EQ(Other.count(), 1);
  EXPECT_EQ(Other.first().at(0).toInt(), 6);
  EXPECT_EQ(First.count(), 0);
  Second.reset();
  AskTopic();
  ASSERT_EQ(First.count(), 1);
  EXPECT_EQ(First.first().at(0).toInt(), 5);
}

TEST_F(PopupHelpTest, MouseHelpModePicksTheWidgetUnderTheClickAndEndsCleanly) {
  QSignalSpy Done(Help.get(), &PopupHelp::helpDone);
  Name->setFocus();
  // A click on a widget: the popup beside the widget whose help it is, the focus back.
  Help->enterMouseHelpMode();
  ASSERT_TRUE(Help->inMouseHelpMode());
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {},
                    Check->mapTo(Window.get(), QPoint(5, 5)));
  QWidget *P = Help->popup();
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->pos(), Beside(Group, P));
  EXPECT_FALSE(Help->inMouseHelpMode());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  QTest::keyClick(P, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Help->popup(); }));
  EXPECT_EQ(Done.count(), 1);
  // Escape, and a click on a widget without help, end it without help and without a popup.
  for (int Way = 0; Way < 2; ++Way) {
    SCOPED_TRACE(Way);
    Help->enterMouseHelpMode();
    ASSERT_TRUE(Help->inMouseHelpMode());
    if (Way == 0)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
      QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(Help->inMouseHelpMode());
    EXPECT_EQ(Help->popup(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Done.count(), 2 + Way);
    EXPECT_EQ(Done.last().at(0).value<QWidget *>(), nullptr);
  }
  // Qt's own mode gives way to ours.
  QWhatsThis::enterWhatsThisMode();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Help->inMouseHelpMode(); }));
  EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
  // Destroyed during the mode, the face leaves no cursor and no grab behind, and Qt's own What's
  // This is back.
  Help.reset();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
  QWhatsThis::enterWhatsThisMode();
  QTest::qWait(20);
  EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
  QWhatsThis::leaveWhatsThisMode();
  Help = std::make_unique<PopupHelp>();
}

// QApplication::quit() closes every window, in no set order, and gives up at the first that
// refuses: the program ends whatever the face shows, and the help ends as any other ending is told.
TEST_F(PopupHelpTest, QuitEndsTheProgramWhateverTheFaceShows) {
  QSignalSpy Done(Help.get(), &PopupHelp::helpDone);
  const struct {
    const char *What;
    bool Popup;
    std::function<void()> End;
  } Cases[] = {
      {"the popup up", true, [] { QApplication::quit(); }},
      {"the mouse help mode", false, [] { QApplication::quit(); }},
      {"the popup's window closed first", true,
       [&] {
         EXPECT_TRUE(Help->popup()->windowHandle()->close());
         QApplication::quit();
       }},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.What);
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Name->setFocus();
    QPointer<QWidget> Shown;
    QTimer::singleShot(0, [&] {
      if (C.Popup)
        Help->showHelp(Name), Shown = Help->popup();
      else
        Help->enterMouseHelpMode();
      QTimer::singleShot(200, C.End);
    });
    QTimer Refused; // a quit refused ends the loop here instead
    Refused.setSingleShot(true);
    QObject::connect(&Refused, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    Refused.start(5000);
    const int Before = Done.count();
    EXPECT_EQ(QApplication::exec(), 0);
    Refused.stop();
    EXPECT_EQ(Help->popup(), nullptr);
    EXPECT_FALSE(Help->inMouseHelpMode());
    ASSERT_EQ(Done.count(), Before + 1);
    EXPECT_EQ(Done.last().at(0).value<QWidget *>(), C.Popup ? Shown.data() : nullptr);
    if (C.Popup) {
      EXPECT_NE(Shown, nullptr);
    }
  }
}

// Qt's placement: the point of the request decides, as it does for QWhatsThis's own popup.
class PopupHelpPlacement : public PopupHelpTest {
protected:
  void SetUp() override {
    PopupHelpTest::SetUp();
    Help->setPlacement(PopupHelp::Placement::WhatsThis);
    Ok->setWhatsThis("Sends the order, on one line."); // wider than the button
    Name->setWhatsThis("Your name.");
  }
  // The popup shown for a QEvent::WhatsThis at At (on the screen) to W; null when none.
  QWidget *AskAt(QWidget *W, QPoint At) {
    QHelpEvent E(QEvent::WhatsThis, W->mapFromGlobal(At), At);
    QApplication::sendEvent(W, &E);
    return Help->popup();
  }
  void Dismiss() {
    if (QWidget *P = Help->popup()) QTest::keyClick(P, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Help->popup(); }));
  }
  static QPoint Global(const QWidget *W, QPoint P) { return W->mapToGlobal(P); }
};

TEST_F(PopupHelpPlacement, TheSettingIsTheComponentsUnlessChangedAndHoldsPerWindow) {
  PopupHelp Fresh; // takes over from the fixture's face until it goes
  EXPECT_EQ(Fresh.placement(), PopupHelp::Placement::Component);
  QDialog Other;
  Fresh.setPlacement(PopupHelp::Placement::WhatsThis, &Other);
  EXPECT_EQ(Fresh.placement(&Other), PopupHelp::Placement::WhatsThis);
  EXPECT_EQ(Fresh.placement(Window.get()), PopupHelp::Placement::Component);
  // The component's place for a window without the setting.
  Fresh.setHelp(Name, "Your name.");
  ASSERT_TRUE(Fresh.showHelp(Name));
  ASSERT_NE(Fresh.popup(), nullptr);
  EXPECT_EQ(Fresh.popup()->pos(), Beside(Name, Fresh.popup()));
  QTest::keyClick(Fresh.popup(), Qt::Key_Escape);
}

// The point of each kind of request: the click in the mode, the point a QEvent::WhatsThis tells
// (to a widget that borrows its help too), and for a key or a call the pointer over the widget,
// else Qt's point for Shift+F1, the middle of the widget's text cursor or of the widget.
TEST_F(PopupHelpPlacement, EachRequestHasItsPoint) {
  // Popups narrower than their widgets, which stand centred on the point.
  Ok->setWhatsThis("Sends the order.");
  Ok->resize(200, 26);
  const QPoint Away = QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(5, 5);
  const struct {
    const char *How;
    std::function<void()> Ask;
    std::function<QPoint()> At;
  } Cases[] = {
      {"a click in the mouse help mode",
       [&] {
         Help->enterMouseHelpMode();
         QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {},
                           Name->mapTo(Window.get(), QPoint(40, 8)));
       },
       [&] {
         return Global(Name, {40, 8});
       }},
      {"a WhatsThis event to a widget that borrows its help",
       [&] {
         AskAt(Check, Global(Check, {5, 5}));
       },
       [&] {
         return Global(Check, {5, 5});
       }},
      {"F1 with the pointer over the widget",
       [&] {
         QCursor::setPos(Global(Ok, {20, 5}));
         Ok->setFocus();
         QTest::keyClick(Ok, Qt::Key_F1);
       },
       [&] {
         return Global(Ok, {20, 5});
       }},
      {"Shift+F1 with the pointer elsewhere: the button's middle",
       [&] {
         QCursor::setPos(Away);
         Ok->setFocus();
         QTest::keyClick(Ok, Qt::Key_F1, Qt::ShiftModifier);
       },
       [&] {
         return Global(Ok, {100, 12});
       }},
      {"showHelp with the pointer elsewhere: the name field's text cursor",
       [&] {
         QCursor::setPos(Away);
         Name->setText("Ann");
         Help->showHelp(Name);
       },
       [&] {
         return Name->mapToGlobal(Name->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
       }},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.How);
    C.Ask();
    QWidget *P = Help->popup();
    ASSERT_NE(P, nullptr);
    const QPoint At = C.At();
    EXPECT_EQ(P->pos(), QPoint(At.x() - P->width() / 2, At.y() + 2));
    Dismiss();
  }
}

// Near each edge of the screen, and on a second monitor: the popup centred 2 pixels below the
// point (on the widget's middle where the popup is more than 16 pixels wider than the widget),
// pushed back at the edges, onto the point's monitor and never onto its neighbour.
class PopupHelpEdges : public PopupHelpPlacement {
protected:
  struct TCase {
    const char *Where;
    QPoint WindowAt; // the window's top left, from the monitor's
    QWidget *Asked;
    QPoint At; // in the widget
    std::function<QPoint(QSize)> Want;
  };
  void Run(const QRect &M, const std::vector<TCase> &Cases) {
    for (const auto &C : Cases) {
      SCOPED_TRACE(C.Where);
      Window->move(M.topLeft() + C.WindowAt);
      QTest::qWait(10);
      QWidget *P = AskAt(C.Asked, Global(C.Asked, C.At));
      ASSERT_NE(P, nullptr);
      EXPECT_EQ(P->pos(), C.Want(P->size()));
      Dismiss();
    }
  }
  // The widget's edges on the screen.
  static int Left(const QWidget *W) { return W->mapToGlobal(QPoint(0, 0)).x(); }
  static int Right(const QWidget *W) { return Left(W) + W->width(); }
  static int Top(const QWidget *W) { return W->mapToGlobal(QPoint(0, 0)).y(); }
  static int Bottom(const QWidget *W) { return Top(W) + W->height(); }
};

TEST_F(PopupHelpEdges, OnTheScreen) {
  const QRect M = QGuiApplication::primaryScreen()->geometry();
  const int R = M.x() + M.width(), B = M.y() + M.height();
  // The name field (200 x 24 at 150, 20 of the window) has a narrow popup; the button (80 x 26
  // at 150, 60) a wide one.
  Run(M, {
             {"in the middle: centred on the point",
              {100, 100},
              Name,
              {30, 10},
              [&](QSize S) { return QPoint(Left(Name) + 30 - S.width() / 2, Top(Name) + 12); }},
             {"in the middle, wider than the widget: centred on the widget",
              {100, 100},
              Ok,
              {10, 10},
              [&](QSize S) { return QPoint(Left(Ok) + 40 - S.width() / 2, Top(Ok) + 12); }},
             {"at the left edge",
              {-150, 100},
              Ok,
              {10, 10},
              [&](QSize) { return QPoint(M.x(), Top(Ok) + 12); }},
             {"at the right edge: ends at the widget's right",
              {M.width() - 354, 100},
              Name,
              {196, 10},
              [&](QSize S) { return QPoint(Right(Name) - S.width(), Top(Name) + 12); }},
             {"past the right edge: ends at the screen's",
              {M.width() - 210, 100},
              Ok,
              {10, 10},
              [&](QSize S) { return QPoint(R - S.width(), Top(Ok) + 12); }},
             {"at the bottom: ends at the widget's bottom",
              {100, M.height() - 50},
              Name,
              {30, 10},
              [&](QSize S) {
                return QPoint(Left(Name) + 30 - S.width() / 2, Bottom(Name) - S.height());
              }},
             {"past the bottom: ends at the screen's",
              {100, M.height() - 30},
              Name,
              {30, 5},
              [&](QSize S) { return QPoint(Left(Name) + 30 - S.width() / 2, B - S.height()); }},
         });
}

// Much taller than its widget, the popup stands below the widget, whatever the point, and above
// it where the monitor has no room below.
TEST_F(PopupHelpEdges, ATallPopupStandsBelowItsWidgetOrAbove) {
  const QRect M = QGuiApplication::primaryScreen()->geometry();
  Ok->resize(200, 26); // wider than the popup: centred on the point
  Ok->setWhatsThis("One.\nTwo.\nThree.\nFour.\nFive.");
  Run(M, {
             {"below",
              {100, 100},
              Ok,
              {30, 5},
              [&](QSize S) { return QPoint(Left(Ok) + 30 - S.width() / 2, Bottom(Ok) + 4); }},
             {"above, at the bottom",
              {100, M.height() - 120},
              Ok,
              {30, 5},
              [&](QSize S) {
                return QPoint(Left(Ok) + 30 - S.width() / 2, Top(Ok) - 2 - S.height());
              }},
         });
}

// The build runs this on two monitors side by side (the right one lower); it skips on one.
TEST_F(PopupHelpEdges, OnASecondMonitor) {
  const QList<QScreen *> Screens = QGuiApplication::screens();
  if (Screens.size() < 2) GTEST_SKIP() << "one screen";
  const QRect M = Screens[1]->geometry();
  const int B = M.y() + M.height();
  Run(M, {
             {"at its left edge: its own, not the left monitor",
              {-150, 100},
              Ok,
              {10, 10},
              [&](QSize) { return QPoint(M.x(), Top(Ok) + 12); }},
             {"at its right edge",
              {M.width() - 354, 100},
              Name,
              {196, 10},
              [&](QSize S) { return QPoint(Right(Name) - S.width(), Top(Name) + 12); }},
             {"at its bottom, above the left monitor's",
              {100, M.height() - 30},
              Name,
              {30, 5},
              [&](QSize S) { return QPoint(Left(Name) + 30 - S.width() / 2, B - S.height()); }},
         });
}

// The same text, font, colour and place give the same pixels on the screen, whether a plain Qt
// program or a form of the class library asks: a plain text, and a rich one.
TEST(PopupHelpPixels, TheQtFacesPopupIsTheComponentsPopup) {
  App();
  const QRect Place(100, 100, 400, 300);
  // The popup window as it paints itself, the screen beneath included (a grab of the offscreen
  // screen stacks windows by their making, not as shown).
  auto Shot = [](const QRect &At) {
    for (QWidget *W : QApplication::topLevelWidgets())
      if (W->isVisible() && W->geometry() == At) return W->grab().toImage();
    return QImage();
  };
  auto Settle = [] { QTest::qWait(50); };
  for (const char *Text :
       {"Both faces show this text in the same popup, wrapped at the same width.",
        "<b>Both faces</b> show this <i>rich</i> text in the same popup, with a <a "
        "href=\"#x\">link</a>, wrapped at the same width.<ul><li>A list, too</li></ul>"}) {
    SCOPED_TRACE(Text);
    const bool Rich = Qt::mightBeRichText(Text);
    QImage FromQt, FromForm;
    QRect QtPopup, FormPopup;
    {
      Application->Reset();
      auto *Form = new TForm(Application);
      Form->SetBorderStyle(TFormBorderStyle::bsNone);
      Form->SetBounds(Place.x(), Place.y(), Place.width(), Place.height());
      Form->SetColor(RGB(0xC0, 0xC0, 0xC0));
      auto *Target = new TPaintBox(Form);
      Target->SetName("Target");
      Target->SetParent(Form);
      Target->SetBounds(150, 150, 100, 20);
      auto *Help = new TKivHelp(Form);
      Help->SetParentFont(false);
      TKivHelpData *Entry = TKivHelpData::Create(Text);
      Entry->Utf8 = Entry->RichText = Rich;
      Help->HelpText()->AddObject("Target", Entry);
      Form->Show();
      Settle();
      Help->ControlHelp(Target);
      Settle();
      ASSERT_TRUE(HelpPopup && HelpPopup->Visible());
      FormPopup =
          QRect(HelpPopup->Left(), HelpPopup->Top(), HelpPopup->Width(), HelpPopup->Height());
      FromForm = Shot(FormPopup);
      HelpPopup->Hide();
      delete Form;
      Settle();
    }
    {
      QWidget W;
      W.setWindowFlag(Qt::FramelessWindowHint);
      W.setGeometry(Place);
      QPalette Pal = W.palette();
      Pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
      W.setPalette(Pal);
      W.setAutoFillBackground(true);
      W.setStyleSheet("QWidget { background: #C0C0C0; border: none }"); // beneath as the form's
      auto *Target = new QWidget(&W);
      Target->setGeometry(150, 150, 100, 20);
      Target->setWhatsThis(Text);
      // The program's own style sheet and palette are the program's: the popup keeps its look.
      qApp->setStyleSheet(
          "QWidget { background: red; color: blue; font-size: 20px; border: 3px solid green }");
      const QPalette Was = QApplication::palette();
      QPalette Loud = Was;
      Loud.setColor(QPalette::Window, Qt::magenta);
      Loud.setColor(QPalette::WindowText, Qt::cyan);
      Loud.setColor(QPalette::Link, Qt::green);
      QApplication::setPalette(Loud);
      PopupHelp Help;
      QFont F("MS Sans Serif");
      F.setPixelSize(11);
      Help.setFont(F);
      Help.setColor(QColor(0xFF, 0xFF, 0xE8));
      W.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
      Settle();
      ASSERT_TRUE(Help.showHelp(Target));
      Settle();
      QtPopup = Help.popup()->geometry();
      FromQt = Shot(QtPopup);
      qApp->setStyleSheet(QString());
      QApplication::setPalette(Was);
      QTest::keyClick(Help.popup(), Qt::Key_Escape);
      Settle();
    }
    if (qEnvironmentVariableIsSet("KIV_TEST_SAVE"))
      FromQt.save(QStringLiteral("/tmp/fromqt%1.png").arg(Rich)),
          FromForm.save(QStringLiteral("/tmp/fromform%1.png").arg(Rich));
    EXPECT_EQ(QtPopup, FormPopup);
    ASSERT_EQ(FromQt.size(), FromForm.size());
    int Differ = 0, Box = 0, Link = 0;
    for (int Y = 0; Y < FromQt.height(); ++Y)
      for (int X = 0; X < FromQt.width(); ++X) {
        Differ += FromQt.pixel(X, Y) != FromForm.pixel(X, Y);
        Box += FromQt.pixel(X, Y) == qRgb(0xFF, 0xFF, 0xE8);
        Link += FromQt.pixel(X, Y) == qRgb(0, 0, 0xFF);
      }
    EXPECT_EQ(Differ, 0) << "of " << FromQt.width() * FromQt.height();
    EXPECT_GT(Box, FromQt.width() * FromQt.height() / 2); // the box itself, not what is beneath
    EXPECT_EQ(Link > 0, Rich); // the link in its own colour, whatever the program's palette
  }
}

} // namespace

namespace {

// On Wayland (the build runs this under weston; it skips on any other platform) the popup is a
// popup of the window that holds its widget, which the compositor places relative to that window:
// where the rules put it, past the window's left edge too, with its margins transparent.
TEST(WaylandFace, ThePopupIsAPopupOfItsWidgetsWindowBesideTheWidget) {
  App();
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    GTEST_SKIP() << "not on Wayland";
  QWidget W;
  W.resize(300, 200);
  auto *Exit = new QPushButton("Exit", &W);
  Exit->setGeometry(4, 150, 80, 26);
  PopupHelp Help;
  Help.setHelp(Exit, "Ends the program, and a text long enough to make the box wide.");
  W.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
  ASSERT_TRUE(Help.showHelp(Exit));
  QWidget *Popup = Help.popup();
  ASSERT_NE(Popup, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Popup));
  EXPECT_EQ(Popup->windowHandle()->transientParent(), W.windowHandle());
  EXPECT_TRUE(Popup->testAttribute(Qt::WA_TranslucentBackground));
  // Where the compositor put it, as its configure reported.
  const int BoxWidth = Popup->width() - 6;
  EXPECT_EQ(Popup->geometry().topLeft() - W.geometry().topLeft(),
            QPoint(4 - BoxWidth / 2, 150 + 8));
  QTest::keyClick(Popup, Qt::Key_Escape);
  EXPECT_FALSE(Popup->isVisible());
  // Qt's placement, relative to the window as well: below the middle of a button wider than the
  // popup (the point of a request in code, with no pointer over it).
  auto *Wide = new QPushButton("Send", &W);
  Wide->setGeometry(4, 100, 280, 26);
  Wide->show();
  Help.setHelp(Wide, "Sends it.");
  Help.setPlacement(PopupHelp::Placement::WhatsThis);
  ASSERT_TRUE(Help.showHelp(Wide));
  Popup = Help.popup();
  ASSERT_NE(Popup, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Popup));
  EXPECT_EQ(Popup->geometry().topLeft() - W.geometry().topLeft(),
            QPoint(4 + 140 - Popup->width() / 2, 100 + 12 + 2));
  QTest::keyClick(Popup, Qt::Key_Escape);
}

} // namespace
