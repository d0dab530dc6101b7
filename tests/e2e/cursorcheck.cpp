// Tells which cursor the X server shows now, wherever the pointer is: its size, its hotspot and
// a checksum of its pixels, one line, so that a test can compare the cursor at two places.
// Usage: cursorcheck   (on the display DISPLAY names)
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdint>
#include <cstdio>

int main() {
  Display *D = XOpenDisplay(nullptr);
  if (!D) {
    std::fputs("cursorcheck: no X display\n", stderr);
    return 2;
  }
  XFixesCursorImage *I = XFixesGetCursorImage(D);
  if (!I) {
    std::fputs("cursorcheck: the server tells no cursor\n", stderr);
    return 2;
  }
  uint32_t Sum = 2166136261u;
  for (int K = 0; K < I->width * I->height; ++K) // each pixel 32-bit ARGB in an unsigned long
    Sum = (Sum ^ static_cast<uint32_t>(I->pixels[K])) * 16777619u;
  std::printf("%dx%d+%d+%d %08x\n", I->width, I->height, I->xhot, I->yhot, Sum);
  XFree(I);
  XCloseDisplay(D);
  return 0;
}
