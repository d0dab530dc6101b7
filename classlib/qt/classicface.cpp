#include "classicface.h"

#include "backend.h"
#include "sbitfaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

#include <set>

namespace kiv {

namespace kivqt {
namespace {

// A family of the program's own, so that no font that fontconfig knows is ever taken for it.
const QString Family = QStringLiteral("KivHelp MS Sans Serif");

QString FindFaceFile() {
  const QString Name = QStringLiteral("ms_sans_serif.ttf");
  QStringList Dirs;
  if (qEnvironmentVariableIsSet("KIV_FONT_DIR")) {
    const QString Dir = qEnvironmentVariable("KIV_FONT_DIR");
    if (!Dir.isEmpty()) Dirs << Dir;
  } else {
    Dirs << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kivhelp/fonts")
         << QStringLiteral("/usr/share/wine/fonts");
  }
  for (const QString &Dir : Dirs)
    if (const QFileInfo F(QDir(Dir).filePath(Name)); F.isFile()) return F.absoluteFilePath();
  return {};
}

// The character heights of the strikes registered in both weights; loaded once.
const std::set<int> &Strikes() {
  static const std::set<int> Heights = [] {
    std::set<int> Regular, Both;
    QFile File(FindFaceFile());
    if (File.fileName().isEmpty() || !File.open(QIODevice::ReadOnly)) return Both;
    const QByteArray Bytes = File.readAll();
    const std::span<const uint8_t> Data(reinterpret_cast<const uint8_t *>(Bytes.constData()),
                                        static_cast<size_t>(Bytes.size()));
    for (bool Bold : {false, true})
      for (const TStrikeFace &Face : SplitStrikes(Data, Family.toStdString(), Bold)) {
        const QByteArray Font(reinterpret_cast<const char *>(Face.Font.data()),
                              static_cast<qsizetype>(Face.Font.size()));
        if (QFontDatabase::addApplicationFontFromData(Font) < 0) continue;
        if (!Bold)
          Regular.insert(Face.Ascent);
        else if (Regular.count(Face.Ascent))
          Both.insert(Face.Ascent);
      }
    return Both;
  }();
  return Heights;
}

} // namespace

std::optional<QString> ClassicFamily(int Height) {
  EnsureApplication(); // fonts are registered with the application's font database
  // Scaled screens would draw the strike's pixels blown up, or a strike of another size.
  if (qGuiApp->devicePixelRatio() != 1.0) return std::nullopt;
  if (!Strikes().count(Height)) return std::nullopt;
  return Family;
}

} // namespace kivqt

} // namespace kiv
