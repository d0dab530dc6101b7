// The stand-in for the classic dialog face "MS Sans Serif": the bitmap face's strikes at their
// character heights, its classic bold, a scalable face at every other size, the scalable face
// alone when the bitmap face's file is not there, and on a scaled screen outlines in the
// strikes' metrics.
#include <kiv/backend/backend.h>

#include <kiv/winapi/windows.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QProcess>
#include <QRawFont>

#include <cstring>
#include <string>
#include <vector>

using namespace kiv;

namespace {

const char FacePath[] = "/usr/share/wine/fonts/ms_sans_serif.ttf";
const char Label2Text[] =
    "Press the button with the question mark on it and then select items of interest.";
const char MoreText[] = "Click here or press F1 for more...";

HFONT ClassicFont(int Height, bool Bold = false, bool Italic = false) {
  LOGFONT L;
  L.lfHeight = Height;
  L.lfWeight = Bold ? FW_BOLD : FW_NORMAL;
  L.lfItalic = Italic;
  std::strcpy(L.lfFaceName, "MS Sans Serif");
  return CreateFontIndirect(&L);
}

// A memory DC over a white bitmap, with a font selected and black text on no background.
struct TSurface {
  HDC DC;
  HBITMAP Bmp;
  HGDIOBJ OldBmp, OldFont;
  int W, H;
  TSurface(HFONT Font, int AW = 8, int AH = 8) : W(AW), H(AH) {
    DC = CreateCompatibleDC(nullptr);
    Bmp = CreateCompatibleBitmap(DC, W, H);
    OldBmp = SelectObject(DC, Bmp);
    OldFont = SelectObject(DC, Font);
    TRect R = Rect(0, 0, W, H);
    FillRect(DC, &R, GetStockObject(WHITE_BRUSH));
    SetTextColor(DC, 0);
    SetBkMode(DC, TRANSPARENT);
  }
  ~TSurface() {
    DeleteObject(SelectObject(DC, OldFont));
    SelectObject(DC, OldBmp);
    DeleteDC(DC);
    DeleteObject(Bmp);
  }
  int Width(const std::string &S) {
    TSize Size;
    GetTextExtentPoint(DC, S.c_str(), static_cast<int>(S.size()), &Size);
    return Size.cx;
  }
  TEXTMETRIC Metrics() {
    TEXTMETRIC M;
    GetTextMetrics(DC, &M);
    return M;
  }
  std::vector<COLORREF> Pixels() {
    std::vector<COLORREF> P;
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) P.push_back(GetPixel(DC, X, Y));
    return P;
  }
};

// The face that stands in where the bitmap face has no strike: what fontconfig gives for the
// family name at that pixel size, with the backend's whole-pixel settings.
QFontMetrics ScalableMetrics(int Pixels, bool Italic = false, bool Bold = false) {
  QFont F(QStringLiteral("MS Sans Serif"));
  F.setPixelSize(Pixels);
  F.setItalic(Italic);
  F.setBold(Bold);
  F.setHintingPreference(QFont::PreferFullHinting);
  F.setKerning(false);
  return QFontMetrics(F);
}

class ClassicFace : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::exists(QString::fromLatin1(FacePath)))
        << FacePath << " is missing: scripts/setup installs it (Debian package fonts-wine)";
    DeleteObject(ClassicFont(-11)); // the backend makes the application with the first font
  }
};

// At each strike's character height, regular and bold: the classic line and widths.
void ExpectClassicLinesAndWidths() {
  struct TCase {
    int Height, Line, Ascent, Label2, More, MoreBold;
  } Cases[] = {
      {-11, 13, 11, 364, 152, 186}, {-13, 16, 13, 446, 190, 224}, {-16, 20, 16, 548, 228, 262}};
  for (const TCase &C : Cases)
    for (bool Bold : {false, true}) {
      SCOPED_TRACE(testing::Message() << "height " << C.Height << (Bold ? " bold" : ""));
      TSurface S(ClassicFont(C.Height, Bold));
      const TEXTMETRIC M = S.Metrics();
      EXPECT_EQ(M.tmHeight, C.Line);
      EXPECT_EQ(M.tmAscent, C.Ascent);
      EXPECT_EQ(M.tmInternalLeading, C.Line + C.Height); // the character height is -Height
      EXPECT_EQ(S.Width(MoreText), Bold ? C.MoreBold : C.More);
      // Bold is one pixel wider per character, blanks included.
      EXPECT_EQ(S.Width(Label2Text), C.Label2 + (Bold ? int(std::strlen(Label2Text)) : 0));
      // Widths add up word by word (each with the blanks before it), as line breaking needs.
      const std::string Line = Label2Text;
      int Sum = 0;
      for (size_t From = 0; From < Line.size();) {
        size_t To = Line.find(' ', Line.find_first_not_of(' ', From));
        if (To == std::string::npos) To = Line.size();
        Sum += S.Width(Line.substr(From, To - From));
        From = To;
      }
      EXPECT_EQ(Sum, S.Width(Line));
    }
}

TEST_F(ClassicFace, EachStrikeHasTheClassicLineAndWidths) {
  ExpectClassicLinesAndWidths();
}

TEST_F(ClassicFace, OtherSizesAndItalicKeepTheScalableFace) {
  struct TCase {
    int Height;
    bool Italic;
  } Cases[] = {{-10, false}, {-12, false}, {-14, false}, {-20, false}, {-11, true}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(testing::Message() << "height " << C.Height << (C.Italic ? " italic" : ""));
    TSurface S(ClassicFont(C.Height, false, C.Italic));
    const QFontMetrics Scalable = ScalableMetrics(-C.Height, C.Italic);
    EXPECT_EQ(S.Metrics().tmHeight, Scalable.height());
    EXPECT_EQ(S.Width(Label2Text), Scalable.horizontalAdvance(QString::fromLatin1(Label2Text)));
  }
}

// Classic emboldening: each glyph of the regular face drawn at its place and again one pixel to
// the right, and each place one pixel further on than the last.
TEST_F(ClassicFace, BoldIsTheRegularGlyphDrawnTwiceOnePixelApart) {
  for (int Height : {-11, -13, -16}) {
    SCOPED_TRACE(testing::Message() << "height " << Height);
    const std::string Text = "Ideal for Help (saves)";
    TSurface Bold(ClassicFont(Height, true), 200, 24), Twice(ClassicFont(Height), 200, 24);
    TextOut(Bold.DC, 2, 2, Text.c_str(), static_cast<int>(Text.size()));
    int X = 2;
    for (char Ch : Text) {
      for (int Dx : {0, 1}) TextOut(Twice.DC, X + Dx, 2, &Ch, 1);
      X += Twice.Width(std::string(1, Ch)) + 1;
    }
    EXPECT_EQ(X - 2, Bold.Width(Text));
    EXPECT_EQ(Bold.Pixels(), Twice.Pixels());
    // The regular face draws a different picture: bold is not drawn as regular.
    TSurface Regular(ClassicFont(Height), 200, 24);
    TextOut(Regular.DC, 2, 2, Text.c_str(), static_cast<int>(Text.size()));
    EXPECT_NE(Regular.Pixels(), Bold.Pixels());
  }
}

// Runs the tests of Filter in a program of its own, with one setting of the environment.
void RunAlone(const char *Setting, const char *Filter) {
  SCOPED_TRACE(Setting);
  const QStringList NameValue = QString::fromLatin1(Setting).split(QLatin1Char('='));
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(NameValue[0], NameValue[1]);
  QProcess P;
  P.setProcessEnvironment(Env);
  P.setProcessChannelMode(QProcess::MergedChannels);
  P.start(QCoreApplication::applicationFilePath(),
          {QStringLiteral("--gtest_also_run_disabled_tests"),
           QStringLiteral("--gtest_filter=") + QLatin1String(Filter)});
  ASSERT_TRUE(P.waitForFinished(30000));
  const std::string Out = QString::fromLocal8Bit(P.readAll()).toStdString();
  EXPECT_EQ(P.exitCode(), 0) << Out;
  EXPECT_NE(Out.find("[  PASSED  ] 1 test"), std::string::npos) << Out;
}

// The same measurements in a program that cannot find the face's file: the scalable face
// throughout, as before the stand-in existed. On a scaled screen, where the strikes would be
// drawn blown up: outlines, in the classic line and widths still.
TEST_F(ClassicFace, WithoutTheFileTheScalableFaceOnAScaledScreenOutlinesInTheClassicMetrics) {
  RunAlone("KIV_FONT_DIR=", "ClassicFaceAbsent.*");
  RunAlone("QT_SCALE_FACTOR=2", "ClassicFaceScaled.*");
  RunAlone("QT_SCALE_FACTOR=1.5", "ClassicFaceScaled.*");
}

// Run by the test above, in a program of its own.
TEST(ClassicFaceAbsent, DISABLED_EverySizeUsesTheScalableFace) {
  for (int Height : {-11, -13, -16})
    for (bool Bold : {false, true}) {
      SCOPED_TRACE(testing::Message() << "height " << Height << (Bold ? " bold" : ""));
      TSurface S(ClassicFont(Height, Bold));
      const QFontMetrics Scalable = ScalableMetrics(-Height, false, Bold);
      EXPECT_EQ(S.Metrics().tmHeight, Scalable.height());
      EXPECT_EQ(S.Width(Label2Text), Scalable.horizontalAdvance(QString::fromLatin1(Label2Text)));
    }
}

// Run by the test above, in a program of its own.
TEST(ClassicFaceScaled, DISABLED_EachStrikeSizeDrawsOutlinesInTheClassicMetrics) {
  DeleteObject(ClassicFont(-11)); // the backend makes the application with the first font
  ASSERT_NE(qGuiApp->devicePixelRatio(), 1.0);
  ExpectClassicLinesAndWidths();
  for (int Height : {-11, -13, -16})
    for (bool Bold : {false, true}) {
      SCOPED_TRACE(testing::Message() << "height " << Height << (Bold ? " bold" : ""));
      HFONT H = ClassicFont(Height, Bold);
      const QRawFont Raw = QRawFont::fromFont(backend::FontOf(H));
      EXPECT_TRUE(Raw.fontTable("EBDT").isEmpty());
      EXPECT_GT(Raw.fontTable("glyf").size(), 10000);
      DeleteObject(H);
    }
}

} // namespace
