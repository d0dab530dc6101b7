// Compares a shown popup with the screen as it was just before the showing: every pixel of the
// untouched margins must equal the picture from before, and every pixel of the shadow bands must
// be that picture ANDed with the stipple (darkened where x + y is odd on the window's grid).
// Usage: shadowcheck BEFORE.png AFTER.png X Y W H MORE [SCALE]   (X Y W H: the popup window on
// the screen; MORE: 1 when the popup has a "more" line, which leaves 3 rows of the paint box
// open; SCALE: the screen's pixels per pixel of the program, 1 unless given: the margins and
// bands are that many times wider, and the stipple stays one of the screen's pixels)
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
  if (argc != 8 && argc != 9) {
    std::fputs("usage: shadowcheck BEFORE.png AFTER.png X Y W H MORE [SCALE]\n", stderr);
    return 2;
  }
  const QImage Before = QImage(argv[1]).convertToFormat(QImage::Format_RGB32);
  const QImage After = QImage(argv[2]).convertToFormat(QImage::Format_RGB32);
  const int X0 = std::atoi(argv[3]), Y0 = std::atoi(argv[4]);
  const int W = std::atoi(argv[5]), H = std::atoi(argv[6]);
  const bool More = std::atoi(argv[7]) != 0;
  const int S = argc == 9 ? std::atoi(argv[8]) : 1;
  if (Before.isNull() || After.isNull() || Before.size() != After.size()) {
    std::fputs("shadowcheck: the pictures cannot be read or differ in size\n", stderr);
    return 2;
  }
  if (S < 1 || W <= 6 * S || H <= 6 * S || X0 < 0 || Y0 < 0 || X0 + W > After.width() || Y0 + H > After.height()) {
    std::fprintf(stderr, "shadowcheck: the window %d,%d %dx%d is not wholly on the screen\n", X0,
                 Y0, W, H);
    return 2;
  }
  // The frame covers the box; with a "more" line the paint box is 3 rows taller than the frame.
  const int FrameW = W - 6 * S, FrameH = H - 6 * S - (More ? 3 * S : 0);
  int Margin = 0, Band = 0, Wrong = 0;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      if (X < FrameW && Y < FrameH) continue;
      const QRgb Under = Before.pixel(X0 + X, Y0 + Y) & 0xFFFFFF;
      QRgb Want = Under;
      if (X >= 6 * S && Y >= 6 * S) {
        ++Band;
        if ((X + Y) % 2) Want = 0;
      } else {
        ++Margin;
      }
      const QRgb Got = After.pixel(X0 + X, Y0 + Y) & 0xFFFFFF;
      if (Got != Want && ++Wrong <= 8)
        std::fprintf(stderr, "  pixel %d,%d of the window: %06X, want %06X\n", X, Y, Got, Want);
    }
  std::printf("%d margin and %d band pixels checked, %d wrong\n", Margin, Band, Wrong);
  return Wrong ? 1 : 0;
}
