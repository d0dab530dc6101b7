/*
 * Exercises the help viewer from outside: WinHelp calls go in, and the results are read from its
 * return value, from HelpViewerShownContext and from the widgets the viewer puts up. The fixture
 * writes a small help file into a temporary folder, its helpers find the viewer by object name and
 * send it mouse events, and its teardown quits the viewer so that the next test begins with no
 * window. The tests cover navigation, fault pages, literal markup, file lookup, modality, the hook
 * and quitting. They share one QApplication, so state belonging to the process, such as the
 * current folder or the hook, has to be put back by the test that changes it.
 */
#include <kiv/winapi/winhelp.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QWindow>

#include <string>

using namespace kiv;

namespace {

// One widget application for the whole test program, made on first use and kept to the end.
void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  // Must come before QApplication is constructed, which is when the platform plugin is chosen. A
  // platform already set in the environment wins; otherwise no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps a reference to the count and uses the argument array for as long as it
  // lives, so these are static rather than locals that die on return.
  static int Argc = 1;
  static char Name[] = "winhelp_test";
  static char *Argv[] = {Name, nullptr};
  new QApplication(Argc, Argv);
}

// Topic 1 links to both others, and its links stand in the order 3, 2, so a link is told by its
// target and not by its place. Topic 2 mixes the format's own asterisks, which vanish from the
// page, with HTML characters, which must stay visible.
const char *const TestFile = "@title Test Help\n"
                             "@contents 1\n"
                             "@topic 1 Contents page\n"
                             "Pick [Go to three](3) or [Go to two](2).\n"
                             "@topic 2 Second topic\n"
                             "The *second* body, <b>not markup</b> & more.\n"
                             "@topic 3 Third topic\n"
                             "- The third body.\n";

// Makes missing parent folders first. A failed ASSERT_TRUE here returns from this helper alone,
// and the calling test carries on. The file is closed, and so flushed, when the local QFile goes
// out of scope, which lets the caller open it straight away.
void WriteFile(const QString &Path, const QByteArray &Text) {
  QDir().mkpath(QFileInfo(Path).absolutePath());
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(Text);
}

// A left click as the window system delivers it: press and release at one point.
void LeftClick(QWidget *Target, QPoint At) {
  // sendEvent delivers synchronously, so whatever the click triggers directly has happened by the
  // time this returns. The release carries NoButton as its button state because that state
  // describes the buttons still held after the event.
  const QPointF Local(At), Global(Target->mapToGlobal(At));
  QMouseEvent Press(QEvent::MouseButtonPress, Local, Global, Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(Target, &Press);
  QMouseEvent Release(QEvent::MouseButtonRelease, Local, Global, Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(Target, &Release);
}

// Activation arrives through the event loop, so events are pumped in slices of up to 20 ms for at
// most about five seconds. The final comparison, rather than a plain true, makes a timeout come
// back as false.
bool WaitUntilActive(QWidget *Window) {
  QElapsedTimer Timer;
  Timer.start();
  while (QApplication::activeWindow() != Window && Timer.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return QApplication::activeWindow() == Window;
}

// topLevelWidgets also lists hidden windows and those waiting for deferred deletion, so an empty
// result means the viewer object is really gone, not just closed.
QList<QWidget *> Viewers() {
  QList<QWidget *> Found;
  for (QWidget *W : QApplication::topLevelWidgets())
    if (W->objectName() == QLatin1String("KivHelpViewer")) Found << W;
  return Found;
}

class WinHelpTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    // A fatal failure in SetUp makes the test body be skipped, so no test runs without its folder.
    ASSERT_TRUE(FDir.isValid());
    FPath = FDir.filePath("test.hlp");
    WriteFile(FPath, TestFile);
  }
  void TearDown() override {
    WinHelp(nullptr, nullptr, HELP_QUIT, 0);
    // No event loop runs between tests, and processEvents does not carry out deferred deletes, so
    // they are asked for by type. Without this a viewer released by deleteLater would still be
    // counted on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Viewers().isEmpty());
  }

  // An empty File stands for the fixture's own file, so an empty name can't be passed through
  // here; the fault test calls WinHelp directly for that. The encoded name is a temporary that
  // lives until the call has returned.
  bool Ask(unsigned Command, uint32_t Data = 0, const QString &File = {}) {
    return WinHelp(nullptr, QFile::encodeName(File.isEmpty() ? FPath : File).constData(), Command,
                   Data);
  }
  // Gives null for no viewer and also for more than one, so a non-null result doubles as a check
  // that the window is single. Browser, Page and Button use the result unchecked and need an open
  // viewer.
  static QWidget *Viewer() {
    const auto Found = Viewers();
    return Found.size() == 1 ? Found.front() : nullptr;
  }
  static QTextBrowser *Browser() { return Viewer()->findChild<QTextBrowser *>("HelpBrowser"); }
  static QString Page() { return Browser()->toPlainText(); }
  static QPushButton *Button(const char *Name) { return Viewer()->findChild<QPushButton *>(Name); }
  static void Click(const char *Name) {
    // A disabled button would swallow the click, and the test would fail later at a less telling
    // place.
    ASSERT_TRUE(Button(Name)->isEnabled()) << Name;
    LeftClick(Button(Name), Button(Name)->rect().center());
  }
  // Clicks in the middle of the first character of a link's text, as a reader would.
  static void ClickLink(const QString &Text) {
    QTextBrowser *B = Browser();
    // The search ignores case and stops at the first match, so the link's text must not occur
    // earlier on the page.
    const QTextCursor Found = B->document()->find(Text);
    ASSERT_FALSE(Found.isNull()) << Text.toStdString();
    QTextCursor At(B->document());
    At.setPosition(Found.selectionStart() + 1);
    // cursorRect answers in viewport coordinates, which is why the click goes to the viewport and
    // not to the browser widget itself.
    const QPoint Point = B->cursorRect(At).center();
    LeftClick(B->viewport(), Point);
  }

  QTemporaryDir FDir;
  QString FPath;
};

TEST_F(WinHelpTest, ShowsTheAskedTopicInOneRaisedActiveWindow) {
  EXPECT_EQ(HelpViewerShownContext(), -1);
  EXPECT_TRUE(Ask(HELP_CONTEXT, 2));
  ASSERT_NE(Viewer(), nullptr);
  EXPECT_EQ(HelpViewerShownContext(), 2);
  EXPECT_TRUE(Viewer()->isVisible());
  EXPECT_TRUE(Viewer()->isWindow());
  EXPECT_EQ(Viewer()->windowTitle(), "Test Help - Second topic");
  EXPECT_TRUE(Page().startsWith("Second topic")) << Page().toStdString();
  EXPECT_TRUE(Page().contains("The second body, <b>not markup</b> & more."));
  EXPECT_TRUE(WaitUntilActive(Viewer()));
  EXPECT_TRUE(Browser()->hasFocus());

  // A second call reuses the window; closing it by hand leaves nothing shown.
  EXPECT_TRUE(Ask(HELP_CONTEXT, 3));
  EXPECT_EQ(Viewers().size(), 1);
  EXPECT_EQ(HelpViewerShownContext(), 3);
  Viewer()->close();
  EXPECT_EQ(HelpViewerShownContext(), -1);
  EXPECT_TRUE(Ask(HELP_CONTENTS));
  EXPECT_EQ(HelpViewerShownContext(), 1);
  EXPECT_TRUE(Viewer()->isVisible());
}

// The pages shown are 2, 1, 3, and Back then gives 1 and 2 before the button goes grey. Going back
// must not add to the list, or the second Back would return to 3.
TEST_F(WinHelpTest, ContentsBackAndLinksNavigate) {
  ASSERT_TRUE(Ask(HELP_CONTEXT, 2));
  EXPECT_FALSE(Button("BackButton")->isEnabled());
  Click("ContentsButton");
  EXPECT_EQ(HelpViewerShownContext(), 1);
  ClickLink("Go to three");
  EXPECT_EQ(HelpViewerShownContext(), 3);
  EXPECT_TRUE(Page().contains("The third body."));
  Click("BackButton");
  EXPECT_EQ(HelpViewerShownContext(), 1);
  Click("BackButton");
  EXPECT_EQ(HelpViewerShownContext(), 2);
  EXPECT_FALSE(Button("BackButton")->isEnabled());
  // The program's own calls join the same Back list.
  ASSERT_TRUE(Ask(HELP_CONTEXT, 3));
  Click("BackButton");
  EXPECT_EQ(HelpViewerShownContext(), 2);
}

TEST_F(WinHelpTest, FaultsArePagesInTheViewer) {
  const QString Bad = FDir.filePath("bad.hlp");
  // Topic 1 itself exists, but its link to the absent topic 5 makes the whole file unreadable, so
  // even asking for topic 1 fails.
  WriteFile(Bad, "@topic 1 One\nsee [nowhere](5)\n");
  struct TCase {
    QString File;
    // The value 4294967295 is the largest a uint32_t holds. Taken as a signed int it would turn
    // into -1, which is also what HelpViewerShownContext gives when no topic is shown, so the page
    // has to print it unsigned.
    uint32_t Context;
    QString Says;
  } Cases[] = {
      {FDir.filePath("nosuch.hlp"), 1,
       "The help file " + FDir.filePath("nosuch.hlp") + " could not be found."},
      {"kivhelp-test-nosuch.hlp", 1, "The help file kivhelp-test-nosuch.hlp could not be found."},
      {FPath, 42, "There is no topic with context number 42 in " + FPath + "."},
      {FPath, 4294967295u, "There is no topic with context number 4294967295 in " + FPath + "."},
      {Bad, 1, "The help file " + Bad + " could not be read."},
      {Bad, 1, "line 2: the link leads to context number 5, which no topic has"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Says.toStdString());
    // A fault gives false and still opens the window, with the message as its page and no topic
    // counted as shown.
    EXPECT_FALSE(Ask(HELP_CONTEXT, Case.Context, Case.File));
    ASSERT_NE(Viewer(), nullptr);
    EXPECT_TRUE(Viewer()->isVisible());
    EXPECT_EQ(HelpViewerShownContext(), -1);
    EXPECT_TRUE(Page().contains(Case.Says)) << Page().toStdString();
  }
  EXPECT_FALSE(WinHelp(nullptr, "", HELP_CONTEXT, 1));
  EXPECT_TRUE(Page().contains("No help file was named.")) << Page().toStdString();
  // With no file open there is no contents page to go to.
  EXPECT_FALSE(Button("ContentsButton")->isEnabled());

  // After a missing context, the file is still open: Contents works, Back returns.
  ASSERT_TRUE(Ask(HELP_CONTEXT, 3));
  // The fault page takes its own place after topic 3, so one Back leads to 3 and not to whatever
  // came before it.
  EXPECT_FALSE(Ask(HELP_CONTEXT, 42));
  Click("BackButton");
  EXPECT_EQ(HelpViewerShownContext(), 3);
  EXPECT_FALSE(Ask(HELP_CONTEXT, 42));
  Click("ContentsButton");
  EXPECT_EQ(HelpViewerShownContext(), 1);
}

TEST_F(WinHelpTest, MarkupFromTheFileShowsAsItIs) {
  const QString Img = "<img src=\"pic.png\">";
  const QString File = FDir.filePath("markup.hlp");
  WriteFile(File, ("@title <i>Help</i> [*]\n@contents 1\n@topic 1 <h1>Big</h1> " + Img +
                   "\nSee [<b>two</b> " + Img + "](2) and *<u>this</u>*.\n- " + Img +
                   " &amp; &lt;\n@topic 2 Two\nTwo.\n")
                      .toUtf8());
  ASSERT_TRUE(Ask(HELP_CONTEXT, 1, File));
  // The asterisks, the link brackets and the list dash are the format's own and are gone from the
  // plain text, while tags and entities come through letter for letter.
  EXPECT_EQ(Page().toStdString(), ("<h1>Big</h1> " + Img + "\nSee <b>two</b> " + Img +
                                   " and <u>this</u>.\n" + Img + " &amp; &lt;")
                                      .toStdString());
  // winId makes sure the native window exists, so windowHandle is not null. The title is read from
  // there because Qt treats "[*]" in a window title as the modified marker and takes it out on the
  // way to the platform; windowTitle would return the raw text and hide such a loss.
  Viewer()->winId();
  EXPECT_EQ(Viewer()->windowHandle()->title().toStdString(),
            ("<i>Help</i> [*] - <h1>Big</h1> " + Img).toStdString());
  // Nothing in the page is an image, as "<img>" taken for markup would be.
  for (QTextBlock B = Browser()->document()->begin(); B.isValid(); B = B.next())
    for (auto It = B.begin(); !It.atEnd(); ++It)
      EXPECT_FALSE(It.fragment().charFormat().isImageFormat())
          << It.fragment().text().toStdString();
  ClickLink("two");
  EXPECT_EQ(HelpViewerShownContext(), 2);

  // A file name with markup in a page about a fault.
  const QString Missing = FDir.filePath("<b>no</b> " + Img + ".hlp");
  EXPECT_FALSE(Ask(HELP_CONTEXT, 1, Missing));
  EXPECT_EQ(Page().toStdString(),
            ("The help file " + Missing + " could not be found.").toStdString());
}

TEST_F(WinHelpTest, LooksInTheCurrentFolderThenBesideTheProgramThenInShare) {
  const QString Name = "kivhelp-lookup-test.hlp";
  const QString Here = FDir.filePath(Name);
  const QString ExeDir = QCoreApplication::applicationDirPath();
  const QString BesideExe = QDir(ExeDir).filePath(Name);
  const QString InShare = QDir(ExeDir).filePath("../share/kivhelp/" + Name);
  // Has to be read before the loop below, since WriteFile creates the folder.
  const bool ShareExisted = QDir(ExeDir).exists("../share/kivhelp");
  for (const auto &[Path, Title] :
       {std::pair{Here, "Here"}, std::pair{BesideExe, "Beside"}, std::pair{InShare, "Share"}})
    WriteFile(Path, QByteArray("@title ") + Title + "\n@topic 1 T\n");
  const QString OldCurrent = QDir::currentPath();
  // The current folder belongs to the whole process, so the old one is restored at the end.
  QDir::setCurrent(FDir.path());

  // The window's title is the file's, then the topic's.
  const char *Expected[] = {"Here - T", "Beside - T", "Share - T"};
  const QString Removed[] = {Here, BesideExe, InShare};
  // Each pass removes the file that just won, so the next place in the order must answer: Here,
  // then Beside, then Share. A viewer holding on to the first path it found would fail the second
  // pass. After the third pass no copy is left and the same name must fail.
  for (int I = 0; I < 3; ++I) {
    EXPECT_TRUE(Ask(HELP_CONTEXT, 1, Name));
    EXPECT_EQ(Viewer()->windowTitle(), Expected[I]);
    // An absolute path that does not exist falls back on the bare name in the same order.
    EXPECT_TRUE(Ask(HELP_CONTEXT, 1, "/nonexistent/folder/" + Name));
    EXPECT_EQ(Viewer()->windowTitle(), Expected[I]);
    QFile::remove(Removed[I]);
  }
  EXPECT_FALSE(Ask(HELP_CONTEXT, 1, Name));
  QDir::setCurrent(OldCurrent);
  if (!ShareExisted) {
    // rmdir removes a folder only when it is empty, so a share folder with other contents stays.
    QDir(ExeDir).rmdir("../share/kivhelp");
    QDir(ExeDir).rmdir("../share");
  }
}

TEST_F(WinHelpTest, ShippedHelpFileShowsTheTopicsTheProgramAsksFor) {
  const QString Shipped = QString(KIV_SOURCE_DIR) + "/resources/kivhelpp.hlp";
  // Ending on 9999 means the later check for topic 1 can't pass on what this loop left behind.
  for (uint32_t Context : {1u, 9999u}) {
    EXPECT_TRUE(Ask(HELP_CONTEXT, Context, Shipped));
    EXPECT_EQ(HelpViewerShownContext(), static_cast<int>(Context));
  }
  EXPECT_TRUE(Viewer()->windowTitle().contains("TKivHelp"));
  Click("ContentsButton");
  ClickLink("What is popup help?");
  EXPECT_EQ(HelpViewerShownContext(), 1);
  EXPECT_TRUE(Page().contains("Click here or press F1 for more..."));
}

// Help asked while a modal dialog runs (the dialog's own hotspot line) must stay readable.
TEST_F(WinHelpTest, ViewerTakesInputWhileAModalDialogIsUp) {
  // Keeps a balance of block and unblock events sent to the viewer: above zero it is shut out by a
  // modal window. Returning false lets the events go on to their targets.
  struct TBlockWatch : QObject {
    int Blocked = 0;
    bool eventFilter(QObject *Target, QEvent *Event) override {
      if (Target->objectName() == QLatin1String("KivHelpViewer")) {
        if (Event->type() == QEvent::WindowBlocked) ++Blocked;
        if (Event->type() == QEvent::WindowUnblocked) --Blocked;
      }
      return false;
    }
  } Watch;
  // A filter on the application object sees events for the other objects of its thread, so it can
  // be in place before the viewer exists and catch the events sent as it opens.
  qApp->installEventFilter(&Watch);
  QDialog Dialog;
  Dialog.setWindowModality(Qt::ApplicationModal);
  // show, unlike exec, starts no nested event loop, so the test goes on while the dialog is modal.
  Dialog.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::activeModalWidget(), &Dialog);
  EXPECT_TRUE(Ask(HELP_CONTEXT, 2));
  QCoreApplication::processEvents();
  EXPECT_EQ(Watch.Blocked, 0);
  EXPECT_TRUE(WaitUntilActive(Viewer()));
  Dialog.hide();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Ask(HELP_CONTEXT, 3));
  QCoreApplication::processEvents();
  // An unblock without an earlier block would leave -1 here, so this also catches a lopsided pair
  // after the dialog has gone.
  EXPECT_EQ(Watch.Blocked, 0);
  qApp->removeEventFilter(&Watch);
}

struct TRecorded {
  std::string File;
  unsigned Command = 0;
  uint32_t Data = 0;
  int Calls = 0;
} GRecorded;

bool RecordingHook(const char *File, unsigned Command, uint32_t Data) {
  // The old count is read while the braces are evaluated, before the assignment replaces the
  // record. A null name is swapped for a text because a std::string can't be built from a null
  // pointer.
  GRecorded = {File ? File : "(null)", Command, Data, GRecorded.Calls + 1};
  // The answer depends on the command so that the test can see it handed back by WinHelp: true for
  // HELP_CONTEXT, false for HELP_QUIT, which gives true when no hook is set.
  return Command == HELP_CONTEXT;
}

TEST_F(WinHelpTest, HookTakesTheCallsAndOpensNoViewer) {
  EXPECT_EQ(SetHelpHook(RecordingHook), nullptr);
  EXPECT_TRUE(WinHelp(nullptr, "kivhelpp.hlp", HELP_CONTEXT, 9999));
  EXPECT_EQ(GRecorded.File, "kivhelpp.hlp");
  EXPECT_EQ(GRecorded.Command, HELP_CONTEXT);
  EXPECT_EQ(GRecorded.Data, 9999u);
  EXPECT_FALSE(WinHelp(nullptr, nullptr, HELP_QUIT, 0));
  EXPECT_EQ(GRecorded.File, "(null)");
  EXPECT_EQ(GRecorded.Calls, 2);
  EXPECT_TRUE(Viewers().isEmpty());
  EXPECT_EQ(HelpViewerShownContext(), -1);
  // SetHelpHook returns the hook it replaces. Clearing it here also lets the HELP_QUIT in TearDown
  // reach the real viewer again.
  EXPECT_EQ(SetHelpHook(nullptr), &RecordingHook);
  EXPECT_TRUE(Ask(HELP_CONTEXT, 1));
  EXPECT_EQ(GRecorded.Calls, 2);
}

TEST_F(WinHelpTest, QuitClosesTheViewerAndUnknownCommandsDoNothing) {
  EXPECT_FALSE(Ask(7, 1));
  EXPECT_TRUE(Viewers().isEmpty());
  ASSERT_TRUE(Ask(HELP_CONTEXT, 1));
  EXPECT_TRUE(WinHelp(nullptr, nullptr, HELP_QUIT, 0));
  // The shown context is reset at once, while the window object may wait for its deferred delete,
  // hence the explicit delivery before counting viewers.
  EXPECT_EQ(HelpViewerShownContext(), -1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Viewers().isEmpty());
  EXPECT_TRUE(WinHelp(nullptr, nullptr, HELP_QUIT, 0)); // nothing open: still fine
}

} // namespace
