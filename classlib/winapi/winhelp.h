// The help engine: shows topics of the application help file (docs/help-file-format.md) by
// context number in the program's one help viewer window.
#pragma once

#include <cstdint>

#include <kiv/winapi/export.h>

namespace kiv {

// Same declaration as in windows.h, so that either header may come first.
struct HWND__;
using HWND = HWND__ *;

inline constexpr unsigned HELP_CONTEXT = 1;  // Data: the context number of the topic to show
inline constexpr unsigned HELP_QUIT = 2;     // closes the viewer; Data unused
inline constexpr unsigned HELP_CONTENTS = 3; // shows the contents topic; Data unused

// Opens the viewer on HelpFile (looked up as given, then next to the executable, then in
// `<exe dir>/../share/kivhelp/`), raised and active, and returns at once. A file or context that
// cannot be shown gets a page in the viewer that says so. Returns true when the asked topic is
// shown (or, for HELP_QUIT, the viewer closed); false for an error page, an unknown command or a
// program without a GUI. Wnd is the window asking; the viewer does not depend on it.
KIV_WINAPI_API bool WinHelp(HWND Wnd, const char *HelpFile, unsigned Command, uint32_t Data);

// While a hook is set, WinHelp passes every call to it, returns its result and opens no viewer.
using THelpHook = bool (*)(const char *HelpFile, unsigned Command, uint32_t Data);
// Sets the hook (nullptr removes it) and returns the one it replaces.
KIV_WINAPI_API THelpHook SetHelpHook(THelpHook Hook);

// The context number of the topic the viewer shows now; -1 when it is closed, hidden or shows a
// page about a fault.
KIV_WINAPI_API int HelpViewerShownContext();

} // namespace kiv
