// Whether a compositing manager blends the program's windows with what lies beneath them: then
// a window with an alpha channel shows the screen through its transparent pixels, and needs no
// picture of it. A compositing manager may come and go while the program runs; on X the
// server reports each change of the owner of its selection (the XFIXES extension), so that a
// showing asks nothing of the server.
#include "backend.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#ifdef KIV_HAVE_XCB
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#endif

namespace kiv {
namespace backend {

#ifdef KIV_HAVE_XCB
namespace {

// The screen number that the display name gives, as the connection took it.
int ScreenNumber() {
  int Display = 0, Screen = 0;
  char *Host = nullptr;
  if (!xcb_parse_display(nullptr, &Host, &Display, &Screen)) Screen = 0;
  std::free(Host);
  return Screen;
}

xcb_window_t RootWindow(xcb_connection_t *C, int Screen) {
  xcb_screen_iterator_t It = xcb_setup_roots_iterator(xcb_get_setup(C));
  for (int I = 0; It.rem && I < Screen; ++I) xcb_screen_next(&It);
  return It.rem ? It.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// An XFIXES request by its minor opcode, with its 32-bit fields; the library that Qt links for
// it has no headers here, and three requests do not need it. Returns the reply, or nullptr.
void *XFixesRequest(xcb_connection_t *C, uint8_t Major, uint8_t Minor,
                    std::initializer_list<uint32_t> Fields, bool WithReply) {
  uint32_t Words[4] = {};
  Words[0] = Major | uint32_t(Minor) << 8; // the length is filled in by xcb
  size_t N = 1;
  for (uint32_t F : Fields) Words[N++] = F;
  iovec Parts[4];
  Parts[2].iov_base = Words;
  Parts[2].iov_len = N * 4;
  Parts[3].iov_base = nullptr;
  Parts[3].iov_len = 0;
  xcb_protocol_request_t Request = {2, nullptr, Major, static_cast<uint8_t>(WithReply ? 0 : 1)};
  const unsigned Sequence =
      xcb_send_request(C, WithReply ? XCB_REQUEST_CHECKED : 0, Parts + 2, &Request);
  if (!WithReply) return nullptr;
  xcb_generic_error_t *Error = nullptr;
  void *Reply = xcb_wait_for_reply(C, Sequence, &Error);
  std::free(Error);
  return Reply;
}

// The owner of _NET_WM_CM_S<screen>, kept up to date from the server's reports.
class TCompositorWatch : public QAbstractNativeEventFilter {
public:
  explicit TCompositorWatch(xcb_connection_t *C) : For(C) {
    const std::string Name = "_NET_WM_CM_S" + std::to_string(ScreenNumber());
    const char XWaylandName[] = "XWAYLAND", XFixesName[] = "XFIXES";
    auto AtomCookie = xcb_intern_atom(C, 0, static_cast<uint16_t>(Name.size()), Name.c_str());
    auto WaylandCookie = xcb_query_extension(C, sizeof XWaylandName - 1, XWaylandName);
    auto FixesCookie = xcb_query_extension(C, sizeof XFixesName - 1, XFixesName);
    if (auto *R = xcb_intern_atom_reply(C, AtomCookie, nullptr)) {
      Selection = R->atom;
      std::free(R);
    }
    if (auto *R = xcb_query_extension_reply(C, WaylandCookie, nullptr)) {
      XWayland = R->present;
      std::free(R);
    }
    uint8_t FixesMajor = 0;
    if (auto *R = xcb_query_extension_reply(C, FixesCookie, nullptr)) {
      if (R->present) FixesMajor = R->major_opcode, FixesEvent = R->first_event;
      std::free(R);
    }
    if (XWayland || Selection == XCB_ATOM_NONE) return;
    // Told of every change from here on, then asked once how things stand.
    if (FixesMajor) {
      // The highest version this side knows: the server keeps the client's latest word, and Qt
      // asks for its own on the same connection.
      constexpr uint8_t QueryVersion = 0, SelectSelectionInput = 2;
      constexpr uint32_t AnyChange = 1 | 2 | 4; // a new owner, its window gone, its client gone
      std::free(XFixesRequest(C, FixesMajor, QueryVersion, {6, 0}, true));
      XFixesRequest(C, FixesMajor, SelectSelectionInput,
                    {RootWindow(C, ScreenNumber()), Selection, AnyChange}, false);
      Watching = true;
    }
    Owned = AskOwner();
  }

  bool Running() {
    if (XWayland) return true;
    if (Selection == XCB_ATOM_NONE) return false;
    return Watching ? Owned : AskOwner();
  }

  xcb_connection_t *const For;

protected:
  bool nativeEventFilter(const QByteArray &Type, void *Message, qintptr *) override {
    if (!Watching || Type != "xcb_generic_event_t") return false;
    const auto *E = static_cast<const xcb_generic_event_t *>(Message);
    if ((E->response_type & 0x7F) != FixesEvent) return false;
    // The selection-notify event: subtype, sequence, window, owner, selection, times.
    const auto *Bytes = reinterpret_cast<const uint8_t *>(E);
    xcb_window_t Owner;
    xcb_atom_t Atom;
    std::memcpy(&Owner, Bytes + 8, 4);
    std::memcpy(&Atom, Bytes + 12, 4);
    if (Atom == Selection) Owned = Bytes[1] == 0 && Owner != XCB_WINDOW_NONE;
    return false;
  }

private:
  bool AskOwner() {
    auto *R = xcb_get_selection_owner_reply(For, xcb_get_selection_owner(For, Selection), nullptr);
    const bool Has = R && R->owner != XCB_WINDOW_NONE;
    std::free(R);
    return Has;
  }

  xcb_atom_t Selection = XCB_ATOM_NONE;
  bool XWayland = false;
  bool Watching = false;
  bool Owned = false;
  uint8_t FixesEvent = 0;
};

TCompositorWatch *Watch() {
  static TCompositorWatch *W = nullptr;
  xcb_connection_t *C = XConnection();
  if (!C) return nullptr;
  if (!W || W->For != C) {
    if (W) qApp->removeNativeEventFilter(W);
    W = new TCompositorWatch(C);
    qApp->installNativeEventFilter(W);
  }
  return W;
}

} // namespace

// Every Wayland compositor blends the windows it shows.
bool CanBlendWindows() {
  if (OnWayland()) return true;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  // Watched from the first window that may use it on, so that its showings find out at once.
  return Watch() != nullptr;
}

bool CompositorRunning() {
  if (OnWayland()) return true;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  TCompositorWatch *W = Watch();
  return W && W->Running();
}

#else

bool CanBlendWindows() {
  return OnWayland();
}

bool CompositorRunning() {
  return OnWayland();
}

#endif

} // namespace backend
} // namespace kiv
