// Tells each time a window of a name goes on the screen or off it, as the X server reports it:
// one line "map ID" or "unmap ID" per event, written at once, after a first line "ready" once it
// listens. It sees the windows that go past the window manager (the popup) and those that the
// manager frames (the frame's client), so that a test can tell a window hidden and shown again
// from one that stayed up.
// Usage: mapwatch NAME   (on the display DISPLAY names; runs until it is stopped)
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Windows go away between an event and a question about them: such errors are no faults here.
int IgnoreErrors(Display *, XErrorEvent *) {
  return 0;
}

bool Named(Display *D, Window W, const char *Name) {
  char *Got = nullptr;
  if (!XFetchName(D, W, &Got) || !Got) return false;
  const bool Same = std::strcmp(Got, Name) == 0;
  XFree(Got);
  return Same;
}

// The window of that name: W itself or, for a frame of the window manager's, a window within it.
Window Find(Display *D, Window W, const char *Name, int Depth = 0) {
  if (Named(D, W, Name)) return W;
  if (Depth == 2) return None;
  Window Root, Parent, *Children = nullptr;
  unsigned N = 0;
  if (!XQueryTree(D, W, &Root, &Parent, &Children, &N)) return None;
  Window Found = None;
  for (unsigned I = 0; I < N && !Found; ++I) Found = Find(D, Children[I], Name, Depth + 1);
  if (Children) XFree(Children);
  return Found;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fputs("usage: mapwatch NAME\n", stderr);
    return 2;
  }
  Display *D = XOpenDisplay(nullptr);
  if (!D) {
    std::fputs("mapwatch: no X display\n", stderr);
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const Window Root = DefaultRootWindow(D);
  XSelectInput(D, Root, SubstructureNotifyMask);
  XSync(D, False);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::puts("ready");
  // The root's children that held a window of the name when they were mapped.
  std::map<Window, Window> Shown;
  for (;;) {
    XEvent E;
    XNextEvent(D, &E);
    if (E.type == MapNotify && E.xmap.event == Root) {
      if (Window W = Find(D, E.xmap.window, argv[1])) {
        Shown[E.xmap.window] = W;
        std::printf("map 0x%lx\n", W);
      }
    } else if (E.type == UnmapNotify && E.xunmap.event == Root) {
      if (auto It = Shown.find(E.xunmap.window); It != Shown.end()) {
        std::printf("unmap 0x%lx\n", It->second);
        Shown.erase(It);
      }
    }
  }
}
