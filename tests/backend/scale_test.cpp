// On a scaled screen (QT_SCALE_FACTOR 2 and 1.5 in runs of their own; skipped at 1): a window
// that keeps the screen beneath shows it pixel for pixel, and a stipple pattern ANDed over it
// is a checkerboard of the screen's own pixels, with no pixel smoothed or doubled.
#include <kiv/ui/forms.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformbackingstore.h>

#include <cmath>

using namespace kiv;

namespace {

// Every pixel of the screen a colour of its own place.
QRgb Texture(int X, int Y) {
  return qRgb((X * 37) & 255, (Y * 53) & 255, ((X ^ Y) * 11) & 255);
}

// A Qt window that paints Texture in the screen's pixels.
class TTextured : public QWidget {
public:
  TTextured() : QWidget(nullptr, Qt::FramelessWindowHint) {}

protected:
  void paintEvent(QPaintEvent *) override {
    const qreal Ratio = devicePixelRatioF();
    QImage I(size() * Ratio, QImage::Format_RGB32);
    for (int Y = 0; Y < I.height(); ++Y)
      for (int X = 0; X < I.width(); ++X) I.setPixel(X, Y, Texture(X, Y));
    I.setDevicePixelRatio(Ratio);
    QPainter(this).drawImage(0, 0, I);
  }
};

// A window that keeps the screen beneath and ANDs the checkerboard over it from (6, 6) on.
class TStippleForm : public TForm {
  KIV_CLASS(TStippleForm, TForm)
  explicit TStippleForm(TComponent *AOwner) : TForm(AOwner) {
    SetBorderStyle(TFormBorderStyle::bsNone);
  }
  void Dispatch(TMessage &M) override {
    if (M.Msg == WM_ERASEBKGND) {
      M.Result = 1;
      return;
    }
    TForm::Dispatch(M);
  }

protected:
  void CreateParams(TCreateParams &P) override {
    TForm::CreateParams(P);
    P.WindowClass.hbrBackground = GetStockObject(NULL_BRUSH);
    P.WindowClass.style |= CS_SAVEBITS;
  }
  void PaintWindow(HDC DC) override {
    static const uint8_t Bits[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0,
                                     0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    HBITMAP Pattern = CreateBitmap(8, 8, 1, 1, Bits);
    HBRUSH Stipple = CreatePatternBrush(Pattern);
    SetTextColor(DC, 0x000000);
    SetBkColor(DC, 0xFFFFFF);
    HGDIOBJ Old = SelectObject(DC, Stipple);
    PatBlt(DC, 6, 6, Width(), Height(), PATAND);
    SelectObject(DC, Old);
    DeleteObject(Stipple);
    DeleteObject(Pattern);
  }
};
TClass TStippleForm::StaticClass() {
  static const TClassInfo Info("TStippleForm", TForm::StaticClass(), nullptr);
  return &Info;
}

// What a top-level window shows, in the screen's pixels.
QImage Shown(QWidget *W) {
  QPlatformBackingStore *Store = W->backingStore() ? W->backingStore()->handle() : nullptr;
  return Store ? Store->toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

TEST(Scaled, TheScreenBeneathAndTheStippleArePixelExact) {
  GetSystemMetrics(SM_CXSCREEN); // the platform is up
  const qreal Ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  if (Ratio == 1) GTEST_SKIP() << "the screen is not scaled";
  TTextured Under;
  Under.setGeometry(0, 0, 300, 200);
  Under.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Under));

  // At (50, 40), 60 x 50: whole pixels of the screen at 2 and at 1.5.
  auto *S = new TStippleForm(Application);
  S->SetBounds(50, 40, 60, 50);
  S->Show();
  QWidget *Win = nullptr;
  for (QWidget *W : QApplication::topLevelWidgets())
    if (W != &Under && W->isVisible() && W->geometry() == QRect(50, 40, 60, 50)) Win = W;
  ASSERT_NE(Win, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Win));
  const QPoint Origin(std::lround(50 * Ratio), std::lround(40 * Ratio));
  const int Band = std::lround(6 * Ratio);
  QImage Got;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        Application->ProcessMessages();
        Got = Shown(Win);
        return !Got.isNull() && Got.pixel(0, 0) == Texture(Origin.x(), Origin.y());
      },
      5000));
  ASSERT_EQ(Got.size(), QSize(60, 50) * Ratio);
  int Wrong = 0;
  for (int Y = 0; Y < Got.height(); ++Y)
    for (int X = 0; X < Got.width(); ++X) {
      QRgb Want = Texture(Origin.x() + X, Origin.y() + Y);
      if (X >= Band && Y >= Band && (X + Y) % 2) Want = qRgb(0, 0, 0);
      if (Got.pixel(X, Y) != Want && ++Wrong <= 8)
        ADD_FAILURE() << "pixel " << X << "," << Y << ": " << std::hex << Got.pixel(X, Y)
                      << ", want " << Want;
    }
  EXPECT_EQ(Wrong, 0);
  delete S;
}

} // namespace
