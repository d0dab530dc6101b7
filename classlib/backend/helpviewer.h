// The program's one help viewer window: a topic of the help file, with Contents and Back.
#pragma once

#include <kiv/core/helpfile.h>

#include <QString>
#include <QWidget>

#include <vector>

class QPushButton;
class QTextBrowser;
class QUrl;

namespace kiv {

class THelpViewer : public QWidget {
  Q_OBJECT

public:
  THelpViewer();

  // AskedName is the help file as the program named it (used in messages), Path where it was
  // found. Each loads the file again, so that edits show; false when a fault page is shown.
  bool ShowContext(const QString &AskedName, const QString &Path, int64_t Context);
  bool ShowContents(const QString &AskedName, const QString &Path);
  // A page that only tells what went wrong; the file shown before is forgotten.
  void ShowFault(const QString &Text);

  // -1 while a fault page is shown or the window is hidden.
  int ShownContext() const { return isVisible() ? FShown : -1; }
  // Puts the window on top, active, with the keyboard in the text.
  void Present();

private slots:
  void GoContents();
  void GoBack();
  void FollowLink(const QUrl &Url);

private:
  bool Load(const QString &AskedName, const QString &Path);
  // Shows a topic of the loaded file, or the "no topic" page; Remember puts the current topic
  // on the Back list first.
  bool Navigate(int64_t Context, bool Remember);
  void SetPage(const QString &Html, int Shown);
  void UpdateButtons();

  THelpFile FFile;
  bool FLoaded = false;
  QString FAskedName;
  QString FPath;
  int FShown = -1;
  std::vector<int32_t> FHistory;
  QTextBrowser *FBrowser;
  QPushButton *FContentsButton;
  QPushButton *FBackButton;
};

} // namespace kiv
