// What the class library needs of its platform beyond the classic calls: the message loop,
// calls queued to it, the program-wide cursor, modality, rich text and where a failing handler's
// error goes.
#pragma once

#include <exception>
#include <string>

#include <kiv/winapi/export.h>
#include <kiv/winapi/wintypes.h>

namespace kiv {

// Delivers what is waiting (input, queued messages and calls, repaints); with Wait, first waits
// until something is there. Returns FALSE once the platform asked the program to end.
KIV_WINAPI_API BOOL PumpMessages(BOOL Wait);

//@{
// Queues Proc(Data) to the message loop, behind what is already queued.
using TQueuedProc = void (*)(void *Data);
KIV_WINAPI_API BOOL PostCall(TQueuedProc Proc, void *Data);
//@}

// The cursor shown over every window of the program, also over other programs' windows while
// the mouse is captured; nullptr gives each window its own cursor back.
KIV_WINAPI_API void SetOverrideCursor(HCURSOR Cursor);

// A top-level window shown while Modal is TRUE blocks every other top-level window of the
// program (they take no input and report disabled); a window shown later, while it is up, is
// not blocked. Set before showing the window.
KIV_WINAPI_API BOOL SetWindowModal(HWND Wnd, BOOL Modal);

// FALSE where the platform tells no window where it is on the screen (Wayland). There each
// window's screen coordinates start at its own top left corner, a window shown at a point is
// placed relative to the window it belongs to (GWW_HWNDPARENT), and the platform keeps it on
// the screen: the program has no monitor edges to keep it within.
KIV_WINAPI_API BOOL WindowPlacesKnown();

// Rich text: Text in the platform's markup (a subset of HTML: bold, italic, lists, tables,
// links), laid out by the platform in the DC's font and text colour from R's top left corner,
// its links underlined in blue, with nothing painted behind it. With DT_WORDBREAK its lines
// break to stay within R's width (a wider word stands alone, as in DrawText); without, only
// where the text breaks them. DT_CALCRECT draws nothing and sets Right and Bottom to the
// measured extent; otherwise the drawing is clipped to R unless DT_NOCLIP. Returns the height.
KIV_WINAPI_API int DrawRichText(HDC DC, const char *Text, TRect *R, UINT Format);
// The target of the link at Point of Text as DrawRichText(DC, Text, R, Format) lays it out, in
// the DC's coordinates; empty where no link is.
KIV_WINAPI_API std::string RichTextLinkAt(HDC DC, const char *Text, const TRect *R, UINT Format,
                                          TPoint Point);
// What a rich text reads as, without its markup: paragraphs and line breaks as line ends.
KIV_WINAPI_API std::string RichTextPlain(const char *Text);

// A handler that fails while the platform delivers one of its own events (a key, a click, a
// repaint, a queued message) must not unwind through the platform: the error goes here. Without
// a hook it is written to the standard error stream.
using TExceptionHook = void (*)(std::exception_ptr Error);
// Sets the hook (nullptr: none) and returns the one it replaces.
KIV_WINAPI_API TExceptionHook SetExceptionHook(TExceptionHook Hook);

} // namespace kiv
