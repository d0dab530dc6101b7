// The strikes of a bitmap-only TrueType font split into fonts of their own, on the face that
// stands in for the classic dialog face, and damaged fonts refused.
#include <kiv/backend/sbitfaces.h>

#include <gtest/gtest.h>

#include <QFile>

#include <vector>

using namespace kiv;

namespace {

const char FacePath[] = "/usr/share/wine/fonts/ms_sans_serif.ttf";

std::vector<uint8_t> FaceFile() {
  QFile F(QString::fromLatin1(FacePath));
  if (!F.open(QIODevice::ReadOnly)) return {};
  const QByteArray B = F.readAll();
  return std::vector<uint8_t>(B.begin(), B.end());
}

TEST(StrikeFaces, SplitIntoFontsOfTheirOwnAndDamagedFontsGiveNone) {
  const std::vector<uint8_t> File = FaceFile();
  ASSERT_FALSE(File.empty()) << FacePath << " is missing: scripts/setup installs it (fonts-wine)";
  for (bool Bold : {false, true}) {
    const std::vector<backend::TStrikeFace> Faces = backend::SplitStrikes(File, "Test Face", Bold);
    ASSERT_EQ(Faces.size(), 3u);
    const int Ascents[] = {11, 13, 16}, Descents[] = {2, 3, 4};
    for (size_t I = 0; I < 3; ++I) {
      EXPECT_EQ(Faces[I].Ascent, Ascents[I]);
      EXPECT_EQ(Faces[I].Descent, Descents[I]);
      // A face reads back as a font of one strike.
      EXPECT_EQ(backend::SplitStrikes(Faces[I].Font, "Again", false).size(), 1u);
    }
  }
  // Cut short anywhere, the font has a table that runs past its end.
  for (size_t Size = 0; Size + 4 < File.size(); Size += 61)
    EXPECT_TRUE(backend::SplitStrikes(std::span(File.data(), Size), "Cut", false).empty()) << Size;
  const std::vector<uint8_t> Noise(4096, 0x5A);
  EXPECT_TRUE(backend::SplitStrikes(Noise, "Noise", true).empty());
}

// The tables of a font file by tag.
backend::TFontTables TablesOf(const std::vector<uint8_t> &File) {
  return [&File](const char *Tag) {
    const auto U16 = [&](size_t At) { return uint32_t(File[At]) << 8 | File[At + 1]; };
    const auto U32 = [&](size_t At) { return U16(At) << 16 | U16(At + 2); };
    for (size_t I = 0, N = File.size() > 12 ? U16(4) : 0; I < N; ++I) {
      const size_t At = 12 + 16 * I;
      if (std::string(File.begin() + long(At), File.begin() + long(At) + 4) != Tag) continue;
      const size_t Off = U32(At + 8), Len = U32(At + 12);
      if (Off + Len <= File.size())
        return std::vector<uint8_t>(File.begin() + long(Off), File.begin() + long(Off + Len));
    }
    return std::vector<uint8_t>();
  };
}

TEST(StrikeFaces, MetricsPerStrikeAndTheirTwinOnlyOverOutlines) {
  const std::vector<uint8_t> File = FaceFile();
  ASSERT_FALSE(File.empty()) << FacePath << " is missing: scripts/setup installs it (fonts-wine)";
  const std::vector<backend::TStrikeMetrics> M = backend::StrikeMetrics(File);
  ASSERT_EQ(M.size(), 3u);
  EXPECT_EQ(M[0].Ascent, 11);
  EXPECT_EQ(M[0].Descent, 2);
  EXPECT_GT(M[0].Advances['W'], M[0].Advances['i']);
  EXPECT_EQ(M[0].Advances[0x1F], -1); // no control characters
  EXPECT_EQ(M[0].Advances[0x85], -1);
  // The bitmap face itself has no outlines to lend; a font without tables is no font.
  EXPECT_TRUE(backend::MetricTwin(TablesOf(File), M[0], 0, "Twin", false).empty());
  EXPECT_TRUE(backend::MetricTwin([](const char *) { return std::vector<uint8_t>(); }, M[0], 0,
                                  "Twin", false)
                  .empty());
}

} // namespace
