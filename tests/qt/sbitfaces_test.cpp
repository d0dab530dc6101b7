// The strikes of a bitmap-only TrueType font split into fonts of their own, on the face that
// stands in for the classic dialog face, and damaged fonts refused.
#include "sbitfaces.h"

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
    const std::vector<kivqt::TStrikeFace> Faces = kivqt::SplitStrikes(File, "Test Face", Bold);
    ASSERT_EQ(Faces.size(), 3u);
    const int Ascents[] = {11, 13, 16}, Descents[] = {2, 3, 4};
    for (size_t I = 0; I < 3; ++I) {
      EXPECT_EQ(Faces[I].Ascent, Ascents[I]);
      EXPECT_EQ(Faces[I].Descent, Descents[I]);
      // A face reads back as a font of one strike.
      EXPECT_EQ(kivqt::SplitStrikes(Faces[I].Font, "Again", false).size(), 1u);
    }
  }
  // Cut short anywhere, the font has a table that runs past its end.
  for (size_t Size = 0; Size + 4 < File.size(); Size += 61)
    EXPECT_TRUE(kivqt::SplitStrikes(std::span(File.data(), Size), "Cut", false).empty()) << Size;
  const std::vector<uint8_t> Noise(4096, 0x5A);
  EXPECT_TRUE(kivqt::SplitStrikes(Noise, "Noise", true).empty());
}

} // namespace
