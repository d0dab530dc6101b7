// Asks a window for context help as a window manager's "?" title-bar button does: a WM_PROTOCOLS
// client message whose first datum is _NET_WM_CONTEXT_HELP, sent to the client window.
// Usage: contexthelp WINDOW   (the id as xdotool or xwininfo print it, decimal or 0x...)
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fputs("usage: contexthelp WINDOW\n", stderr);
    return 2;
  }
  const Window W = std::strtoul(argv[1], nullptr, 0);
  Display *D = XOpenDisplay(nullptr);
  if (!D) {
    std::fputs("contexthelp: no X display\n", stderr);
    return 2;
  }
  XEvent E{};
  E.xclient.type = ClientMessage;
  E.xclient.window = W;
  E.xclient.message_type = XInternAtom(D, "WM_PROTOCOLS", False);
  E.xclient.format = 32;
  E.xclient.data.l[0] = static_cast<long>(XInternAtom(D, "_NET_WM_CONTEXT_HELP", False));
  E.xclient.data.l[1] = CurrentTime;
  const Status Sent = XSendEvent(D, W, False, NoEventMask, &E);
  XSync(D, False);
  XCloseDisplay(D);
  return Sent ? 0 : 1;
}
