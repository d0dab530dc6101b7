#include "classicface.h"

#include "backend.h"
#include "sbitfaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <vector>

namespace kiv {

namespace backend {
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

QByteArray FaceBytes() {
  QFile File(FindFaceFile());
  if (File.fileName().isEmpty() || !File.open(QIODevice::ReadOnly)) return {};
  return File.readAll();
}

std::span<const uint8_t> Span(const QByteArray &B) {
  return {reinterpret_cast<const uint8_t *>(B.constData()), static_cast<size_t>(B.size())};
}

// The character heights of the strikes registered in both weights; loaded once.
const std::set<int> &Strikes() {
  static const std::set<int> Heights = [] {
    std::set<int> Regular, Both;
    const QByteArray Bytes = FaceBytes();
    for (bool Bold : {false, true})
      for (const TStrikeFace &Face : SplitStrikes(Span(Bytes), Family.toStdString(), Bold)) {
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

// On a scaled screen: the scalable face's outlines with the strike's metrics, in both weights
// (the bold one a pixel wider per character, as the classic bold is), a family of its own for
// each strike; made once, when first asked for.
std::optional<QString> ScalableTwin(int Height) {
  static std::map<int, std::optional<QString>> Made;
  if (auto It = Made.find(Height); It != Made.end()) return It->second;
  std::optional<QString> &Twin = Made[Height];
  static const std::vector<TStrikeMetrics> All = StrikeMetrics(Span(FaceBytes()));
  const auto Strike = std::find_if(All.begin(), All.end(),
                                   [&](const TStrikeMetrics &M) { return M.Ascent == Height; });
  if (Strike == All.end()) return Twin;
  const QString Name = Family + QStringLiteral(" Scalable %1").arg(Height);
  for (bool Bold : {false, true}) {
    QFont Outline;
    Outline.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    Outline.setPixelSize(Height);
    Outline.setBold(Bold);
    const QRawFont Raw = QRawFont::fromFont(Outline);
    auto Tables = [&](const char *Tag) {
      const QByteArray T = Raw.fontTable(Tag);
      return std::vector<uint8_t>(T.begin(), T.end());
    };
    const std::vector<uint8_t> Font =
        MetricTwin(Tables, *Strike, Bold ? 1 : 0, Name.toStdString(), Bold);
    if (Font.empty() ||
        QFontDatabase::addApplicationFontFromData(QByteArray(
            reinterpret_cast<const char *>(Font.data()), static_cast<qsizetype>(Font.size()))) < 0)
      return Twin;
  }
  Twin = Name;
  return Twin;
}

} // namespace

bool IsClassicFamily(const QString &Name) {
  return Name.startsWith(Family);
}

std::optional<QString> ClassicFamily(int Height) {
  EnsureApplication(); // fonts are registered with the application's font database
  if (!Strikes().count(Height)) return std::nullopt;
  // Scaled screens would draw the strike's pixels blown up, or a strike of another size: they
  // draw the scalable outlines at their own pixel size, in the strike's metrics.
  if (qGuiApp->devicePixelRatio() != 1.0) return ScalableTwin(Height);
  return Family;
}

} // namespace backend

} // namespace kiv
