// The screen's pixels in an area, as a snapshot window keeps them. On X one request to the
// server reads them (Qt's own grab asks it four times: the root's geometry twice, a translation
// of coordinates, then the pixels of a copy), and its answer is read only when the pixels are
// needed; elsewhere, at other scales and for a screen of another layout, Qt's grab.
#include "backend.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdlib>

#ifdef KIV_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace kiv {
namespace backend {

#ifdef KIV_HAVE_XCB
xcb_connection_t *XConnection() {
  if (!qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto *X = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return X ? X->connection() : nullptr;
}

namespace {

// A 24-bit screen whose pixels the server sends in 32 bits, blue first: as Qt's RGB32 holds
// them.
const xcb_screen_t *PackedScreen(xcb_connection_t *C) {
  const xcb_setup_t *Setup = xcb_get_setup(C);
  if (Setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return nullptr;
  bool Packed = false;
  for (auto It = xcb_setup_pixmap_formats_iterator(Setup); It.rem; xcb_format_next(&It))
    if (It.data->depth == 24) Packed = It.data->bits_per_pixel == 32 && It.data->scanline_pad == 32;
  const xcb_screen_t *Screen = xcb_setup_roots_iterator(Setup).data;
  return Packed && Screen && Screen->root_depth == 24 ? Screen : nullptr;
}
} // namespace

bool AskScreenArea(QScreen *S, const QRect &R, TPendingGrab &Out) {
  DropScreenArea(Out);
  xcb_connection_t *C = XConnection();
  // The server counts device pixels: at other scales Qt's grab maps the area.
  const xcb_screen_t *Screen = C && S->devicePixelRatio() == 1.0 ? PackedScreen(C) : nullptr;
  if (!Screen || R.isEmpty()) return false;
  Out.Sequence =
      xcb_get_image(C, XCB_IMAGE_FORMAT_Z_PIXMAP, Screen->root, static_cast<int16_t>(R.x()),
                    static_cast<int16_t>(R.y()), static_cast<uint16_t>(R.width()),
                    static_cast<uint16_t>(R.height()), ~0u)
          .sequence;
  Out.Area = R;
  // Sent now, ahead of whatever the program asks next.
  xcb_flush(C);
  return true;
}

QPixmap TakeScreenArea(TPendingGrab &G) {
  xcb_connection_t *C = XConnection();
  if (!G.Sequence || !C) return {};
  xcb_get_image_reply_t *Reply = xcb_get_image_reply(C, {G.Sequence}, nullptr);
  const QRect R = G.Area;
  G = TPendingGrab();
  if (!Reply) return {};
  if (xcb_get_image_data_length(Reply) < R.width() * R.height() * 4) {
    std::free(Reply);
    return {};
  }
  return QPixmap::fromImage(QImage(
      xcb_get_image_data(Reply), R.width(), R.height(), R.width() * 4, QImage::Format_RGB32,
      [](void *Data) { std::free(Data); }, Reply));
}

void SendRequestsNow() {
  if (xcb_connection_t *C = XConnection()) xcb_flush(C);
}

void DropScreenArea(TPendingGrab &G) {
  if (xcb_connection_t *C = XConnection(); C && G.Sequence) xcb_discard_reply(C, G.Sequence);
  G = TPendingGrab();
}

#else

void SendRequestsNow() {}

bool AskScreenArea(QScreen *, const QRect &, TPendingGrab &) {
  return false;
}

QPixmap TakeScreenArea(TPendingGrab &G) {
  G = TPendingGrab();
  return {};
}

void DropScreenArea(TPendingGrab &G) {
  G = TPendingGrab();
}

#endif

QPixmap GrabScreenArea(QScreen *S, const QRect &R) {
  if (R.isEmpty()) return {};
  const QRect Local = R.translated(-S->geometry().topLeft());
  return S->grabWindow(0, Local.x(), Local.y(), Local.width(), Local.height());
}

} // namespace backend
} // namespace kiv
