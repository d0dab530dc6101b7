/*
 * Shows one topic of a help file as HTML in a text browser and moves between topics by link,
 * Contents and Back. Each request from outside reloads the file through Load and then goes to
 * Navigate, which the buttons and links use directly on the file already loaded. Navigate updates
 * the Back list and hands the page to SetPage, which records the shown context and refreshes the
 * buttons. A shown context of -1 marks a page that is no topic, and such a page never enters the
 * Back list.
 */
#include "helpviewer.h"

#include "backend.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace kiv {

namespace {

// Links inside a page lead to "topic:<context>".
constexpr const char *TopicScheme = "topic";

QString Escaped(const std::string &Utf8) {
  return QString::fromStdString(Utf8).toHtmlEscaped();
}

// The text is escaped before any tag is added, so only the tags made here act as markup. A bold
// span "A&B" with link 12 becomes <b><a href="topic:12">A&amp;B</a></b>; link 0 means plain text.
// Part goes in by the last arg(), so a "%1" in the help text is not taken for a placeholder.
QString SpansHtml(const THelpBlock &Block) {
  QString Html;
  for (const auto &Span : Block.Spans) {
    QString Part = Escaped(Span.Text);
    if (Span.Link != 0)
      Part = QStringLiteral("<a href=\"%1:%2\">%3</a>").arg(TopicScheme).arg(Span.Link).arg(Part);
    if (Span.Italic) Part = "<i>" + Part + "</i>";
    if (Span.Bold) Part = "<b>" + Part + "</b>";
    Html += Part;
  }
  return Html;
}

QString TopicHtml(const THelpTopic &Topic) {
  QString Html = "<h2>" + Escaped(Topic.Title) + "</h2>";
  bool InList = false;
  for (const auto &Block : Topic.Body) {
    const bool Bullet = Block.Kind == THelpBlockKind::Bullet;
    // The list opens or closes only where the kind changes: text, bullet, bullet, text puts both
    // items in one list. A list that ends the topic is closed after the loop.
    if (Bullet != InList) Html += Bullet ? "<ul>" : "</ul>";
    InList = Bullet;
    Html += (Bullet ? "<li>" : "<p>") + SpansHtml(Block) + (Bullet ? "</li>" : "</p>");
  }
  if (InList) Html += "</ul>";
  return Html;
}

} // namespace

THelpViewer::THelpViewer() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("KivHelpViewer"));
  // The viewer never keeps the program alive once its own windows are closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(tr("Help"));

  FContentsButton = new QPushButton(tr("&Contents"), this);
  FContentsButton->setObjectName(QStringLiteral("ContentsButton"));
  FBackButton = new QPushButton(tr("&Back"), this);
  FBackButton->setObjectName(QStringLiteral("BackButton"));
  FBrowser = new QTextBrowser(this);
  FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
  // Our own links are followed here, with our own Back list; nothing leaves the program.
  FBrowser->setOpenLinks(false);
  FBrowser->setOpenExternalLinks(false);

  auto *Buttons = new QHBoxLayout;
  Buttons->addWidget(FContentsButton);
  Buttons->addWidget(FBackButton);
  Buttons->addStretch();
  auto *Layout = new QVBoxLayout(this);
  Layout->addLayout(Buttons);
  Layout->addWidget(FBrowser);

  connect(FContentsButton, &QPushButton::clicked, this, &THelpViewer::GoContents);
  connect(FBackButton, &QPushButton::clicked, this, &THelpViewer::GoBack);
  connect(FBrowser, &QTextBrowser::anchorClicked, this, &THelpViewer::FollowLink);
  resize(560, 440);
  UpdateButtons();
}

bool THelpViewer::Load(const QString &AskedName, const QString &Path) {
  THelpFile File;
  try {
    File.LoadFromFile(QFile::encodeName(Path).toStdString());
  } catch (const Exception &E) {
    ShowFault(tr("The help file %1 could not be read.").arg(AskedName) + "\n\n" +
              QString::fromStdString(E.Message()));
    return false;
  }
  // Another file starts a new Back list; the same file keeps it across the program's calls.
  if (!FLoaded || QFileInfo(Path).canonicalFilePath() != QFileInfo(FPath).canonicalFilePath()) {
    FHistory.clear();
    FShown = -1;
  }
  FFile = std::move(File);
  FLoaded = true;
  FAskedName = AskedName;
  FPath = Path;
  const QString Title = QString::fromStdString(FFile.Title());
  // This title stays when the asked topic is missing; Navigate replaces it when the topic is
  // found.
  setWindowTitle(backend::TitleText(Title.isEmpty() ? QFileInfo(AskedName).fileName() : Title));
  return true;
}

bool THelpViewer::ShowContext(const QString &AskedName, const QString &Path, int64_t Context) {
  return Load(AskedName, Path) && Navigate(Context, true);
}

bool THelpViewer::ShowContents(const QString &AskedName, const QString &Path) {
  // The contents context is read only after Load has succeeded, so it comes from the file just
  // loaded.
  return Load(AskedName, Path) && Navigate(FFile.ContentsContext(), true);
}

void THelpViewer::ShowFault(const QString &Text) {
  FLoaded = false;
  FFile = THelpFile();
  FHistory.clear();
  FAskedName.clear();
  FPath.clear();
  setWindowTitle(tr("Help"));
  // Escaping comes first, or the <br> tags would be shown as text.
  SetPage("<p>" + Text.toHtmlEscaped().replace('\n', "<br>") + "</p>", -1);
}

bool THelpViewer::Navigate(int64_t Context, bool Remember) {
  // Pushed before the lookup: a link from topic 5 to a missing 77 leaves 5 on the list, so Back
  // returns to it. Showing 5 again while it is open adds nothing.
  if (Remember && FShown != -1 && FShown != Context) FHistory.push_back(FShown);
  if (const THelpTopic *Topic = FFile.FindTopic(Context)) {
    SetPage(TopicHtml(*Topic), Topic->Context);
    // The topic in the title too, so that the window list tells which one is open.
    const QString FileTitle = QString::fromStdString(FFile.Title());
    const QString TopicTitle = QString::fromStdString(Topic->Title);
    setWindowTitle(
        backend::TitleText(FileTitle.isEmpty() ? TopicTitle : FileTitle + " - " + TopicTitle));
    return true;
  }
  SetPage("<p>" +
              tr("There is no topic with context number %1 in %2.")
                  .arg(Context)
                  .arg(FAskedName)
                  .toHtmlEscaped() +
              "</p>",
          -1);
  return false;
}

void THelpViewer::SetPage(const QString &Html, int Shown) {
  FShown = Shown;
  FBrowser->setHtml(Html);
  FBrowser->verticalScrollBar()->setValue(0);
  UpdateButtons();
}

void THelpViewer::UpdateButtons() {
  FContentsButton->setEnabled(FLoaded);
  FBackButton->setEnabled(!FHistory.empty());
}

void THelpViewer::Present() {
  // Help asked from a modal dialog must be readable while the dialog waits: a window that
  // belongs to the modal one is the only kind it leaves unblocked.
  QWidget *Modal = QApplication::activeModalWidget();
  if (Modal == this) Modal = nullptr;
  // Makes the native window now, since windowHandle() is null before that and the transient parent
  // has to be set before showing. Without a modal dialog, null clears the parent left by an
  // earlier one.
  create();
  if (QWindow *Own = windowHandle())
    Own->setTransientParent(Modal ? Modal->window()->windowHandle() : nullptr);
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  FBrowser->setFocus(Qt::OtherFocusReason);
}

void THelpViewer::GoContents() {
  if (FLoaded) Navigate(FFile.ContentsContext(), true);
}

void THelpViewer::GoBack() {
  if (FHistory.empty()) return;
  const int32_t Context = FHistory.back();
  // Popped before Navigate so that SetPage disables Back once the list is empty. The page being
  // left is not remembered, else Back would swing between two topics.
  FHistory.pop_back();
  Navigate(Context, false);
}

void THelpViewer::FollowLink(const QUrl &Url) {
  bool Ok = false;
  // For "topic:12" the scheme is "topic" and the path "12"; a link with another scheme or a path
  // that is no number is ignored.
  const qint64 Context = Url.path().toLongLong(&Ok);
  if (FLoaded && Url.scheme() == QLatin1String(TopicScheme) && Ok) Navigate(Context, true);
}

} // namespace kiv
