// Input as the user would give it, and the screen as the user sees it: for the demonstration's
// tour and for tests that must go the whole way through the platform's input handling (grabs,
// focus, modality) rather than call handlers directly.
#pragma once

#include <kiv/winapi/winext.h>
#include <kiv/winapi/wintypes.h>

namespace kiv {

// Moves the pointer (no click).
BOOL SetCursorPos(int X, int Y);
// The window that a key goes to now: the one holding the keyboard grab, else the one the platform
// gives the keyboard focus, else the one of the focused control (GetFocus), whose activation the
// platform may not have reported yet; hidden windows and those a modal window blocks take none.
// nullptr where no window would take a key, or where the one that would is not one of the class
// library's (a menu: GetGUIThreadInfo tells when one is up).
HWND KeyTargetWindow();
// A press and release of the key, to the window that keys go to (above); Shift held if asked.
// FALSE, and nothing sent, where no window would take it.
[[nodiscard]] BOOL SimulateKey(WORD VirtKey, BOOL Shift = FALSE);
// Keys typed faster than the program reads them: the presses and releases of all of them are
// queued for the window that keys go to now, and only then handled, in order. FALSE, and nothing
// sent, where no window would take them.
[[nodiscard]] BOOL SimulateTypeAhead(const WORD *VirtKeys, int Count);
// A press and release of a button (VK_LBUTTON, VK_RBUTTON, VK_MBUTTON) at a screen point, to
// whatever window the platform sends it to (the capturing one, the one under the point).
void SimulateClick(int X, int Y, int Button);
// The whole screen as a PNG file.
BOOL SaveScreenImage(const char *FileName);
// Whether the screen shows all that the program's windows show: each shown window has been
// exposed by the platform and has painted all it has to. Right after a window is shown or
// changed it has not: the platform's report and the paint come through the message loop, which
// may run a timer that is due first.
BOOL ScreenPainted();
// Queues Proc(Data) to the message loop once Milliseconds have passed.
void PostCallAfter(UINT Milliseconds, TQueuedProc Proc, void *Data);

} // namespace kiv
