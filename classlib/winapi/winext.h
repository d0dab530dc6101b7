// What the class library needs of its platform beyond the classic calls: the message loop,
// calls queued to it, the program-wide cursor, modality and where a failing handler's error goes.
#pragma once

#include <exception>

#include <kiv/winapi/wintypes.h>

namespace kiv {

// Delivers what is waiting (input, queued messages and calls, repaints); with Wait, first waits
// until something is there. Returns FALSE once the platform asked the program to end.
BOOL PumpMessages(BOOL Wait);

// Queues Proc(Data) to the message loop, behind what is already queued.
using TQueuedProc = void (*)(void *Data);
BOOL PostCall(TQueuedProc Proc, void *Data);

// The cursor shown over every window of the program, also over other programs' windows while
// the mouse is captured; nullptr gives each window its own cursor back.
void SetOverrideCursor(HCURSOR Cursor);

// A top-level window shown while Modal is TRUE blocks every other top-level window of the
// program (they take no input and report disabled); a window shown later, while it is up, is
// not blocked. Set before showing the window.
BOOL SetWindowModal(HWND Wnd, BOOL Modal);

// FALSE where the platform tells no window where it is on the screen (Wayland). There each
// window's screen coordinates start at its own top left corner, a window shown at a point is
// placed relative to the window it belongs to (GWW_HWNDPARENT), and the platform keeps it on
// the screen: the program has no monitor edges to keep it within.
BOOL WindowPlacesKnown();

// A handler that fails while the platform delivers one of its own events (a key, a click, a
// repaint, a queued message) must not unwind through the platform: the error goes here. Without
// a hook it is written to the standard error stream.
using TExceptionHook = void (*)(std::exception_ptr Error);
TExceptionHook SetExceptionHook(TExceptionHook Hook);

} // namespace kiv
