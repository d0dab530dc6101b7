#include <kiv/winapi/winhelp.h>

#include "backend.h"
#include "helpviewer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

namespace kiv {

namespace {

// The application the viewer was made for: a viewer left over from an earlier one is not reused.

THelpViewer *Viewer() {
  if (backend::State().HelpViewerApp != QCoreApplication::instance())
    backend::State().HelpViewer = nullptr;
  if (!backend::State().HelpViewer) {
    backend::State().HelpViewer = new THelpViewer;
    backend::State().HelpViewerApp = QCoreApplication::instance();
    // Gone before the application object, as widgets must be.
    QObject::connect(backend::State().HelpViewerApp, &QCoreApplication::aboutToQuit,
                     backend::State().HelpViewer, [] { delete backend::State().HelpViewer; });
  }
  return backend::State().HelpViewer;
}

// The help file as named, then its bare name in the current directory, then next to the
// executable, then in the shared data folder beside it. Empty when none is a file.
QString FindHelpFile(const QString &Name) {
  const QFileInfo Given(Name);
  const QString Bare = Given.fileName();
  const QString ExeDir = QCoreApplication::applicationDirPath();
  QStringList Candidates{Name, Bare};
  for (const QString &Dir : {ExeDir, ExeDir + QStringLiteral("/../share/kivhelp")}) {
    if (Given.isRelative()) Candidates << QDir(Dir).filePath(Name);
    Candidates << QDir(Dir).filePath(Bare);
  }
  QSet<QString> Tried;
  for (const QString &Candidate : Candidates) {
    const QFileInfo Info(Candidate);
    if (Candidate.isEmpty() || Tried.contains(Info.absoluteFilePath())) continue;
    Tried.insert(Info.absoluteFilePath());
    if (Info.isFile()) return Info.absoluteFilePath();
  }
  return {};
}

} // namespace

THelpHook SetHelpHook(THelpHook Hook) {
  const THelpHook Previous = backend::State().HelpHook;
  backend::State().HelpHook = Hook;
  return Previous;
}

int HelpViewerShownContext() {
  if (backend::State().HelpViewerApp != QCoreApplication::instance() ||
      !backend::State().HelpViewer)
    return -1;
  return backend::State().HelpViewer->ShownContext();
}

bool WinHelp(HWND, const char *HelpFile, unsigned Command, uint32_t Data) {
  if (backend::State().HelpHook) return backend::State().HelpHook(HelpFile, Command, Data);
  if (Command == HELP_QUIT) {
    if (backend::State().HelpViewerApp == QCoreApplication::instance() &&
        backend::State().HelpViewer) {
      backend::State().HelpViewer->close();
      backend::State().HelpViewer->deleteLater();
    }
    backend::State().HelpViewer = nullptr;
    return true;
  }
  if (Command != HELP_CONTEXT && Command != HELP_CONTENTS) return false;
  // The viewer is a window: without a widget application there is nothing to show it on.
  if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return false;

  THelpViewer *View = Viewer();
  const QString Name = HelpFile ? QFile::decodeName(HelpFile) : QString();
  bool Shown = false;
  if (Name.isEmpty()) {
    View->ShowFault(QObject::tr("No help file was named."));
  } else if (const QString Path = FindHelpFile(Name); Path.isEmpty()) {
    View->ShowFault(QObject::tr("The help file %1 could not be found.").arg(Name));
  } else {
    Shown = Command == HELP_CONTEXT ? View->ShowContext(Name, Path, Data)
                                    : View->ShowContents(Name, Path);
  }
  View->Present();
  return Shown;
}

} // namespace kiv
