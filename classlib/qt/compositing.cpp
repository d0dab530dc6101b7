// Whether a compositing manager blends the program's windows with what lies beneath them: then
// a window with an alpha channel shows the screen through its transparent pixels, and needs no
// picture of it. Asked at every showing, since a compositing manager may come and go.
#include "backend.h"

#include <QGuiApplication>

#include <cstdlib>
#include <string>

#ifdef KIV_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace kiv {
namespace kivqt {

#ifdef KIV_HAVE_XCB
namespace {

xcb_connection_t *Connection() {
  auto *X = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return X ? X->connection() : nullptr;
}

// The screen number that the display name gives, as the connection took it.
int ScreenNumber() {
  int Display = 0, Screen = 0;
  char *Host = nullptr;
  if (!xcb_parse_display(nullptr, &Host, &Display, &Screen)) Screen = 0;
  std::free(Host);
  return Screen;
}

struct TServerFacts {
  xcb_connection_t *For = nullptr;
  xcb_atom_t Selection = XCB_ATOM_NONE; // _NET_WM_CM_S<screen>
  bool XWayland = false;
};

// Asked once per connection: the selection's atom and the kind of server do not change.
const TServerFacts &Facts(xcb_connection_t *C) {
  static TServerFacts F;
  if (F.For == C) return F;
  F = TServerFacts();
  F.For = C;
  const std::string Name = "_NET_WM_CM_S" + std::to_string(ScreenNumber());
  const char Ext[] = "XWAYLAND";
  auto AtomCookie = xcb_intern_atom(C, 0, static_cast<uint16_t>(Name.size()), Name.c_str());
  auto ExtCookie = xcb_query_extension(C, sizeof Ext - 1, Ext);
  if (xcb_intern_atom_reply_t *R = xcb_intern_atom_reply(C, AtomCookie, nullptr)) {
    F.Selection = R->atom;
    std::free(R);
  }
  if (xcb_query_extension_reply_t *R = xcb_query_extension_reply(C, ExtCookie, nullptr)) {
    F.XWayland = R->present;
    std::free(R);
  }
  return F;
}

} // namespace

bool CanBlendWindows() {
  return QGuiApplication::platformName() == QLatin1String("xcb") && Connection();
}

bool CompositorRunning() {
  xcb_connection_t *C = CanBlendWindows() ? Connection() : nullptr;
  if (!C) return false;
  const TServerFacts &F = Facts(C);
  if (F.XWayland) return true;
  if (F.Selection == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t *R =
      xcb_get_selection_owner_reply(C, xcb_get_selection_owner(C, F.Selection), nullptr);
  const bool Owned = R && R->owner != XCB_NONE;
  std::free(R);
  return Owned;
}

#else

bool CanBlendWindows() {
  return false;
}

bool CompositorRunning() {
  return false;
}

#endif

} // namespace kivqt
} // namespace kiv
