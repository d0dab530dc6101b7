// Windows: classes, creation, messages, placement, focus, capture, cursors and the screen.
#pragma once

#include <kiv/winapi/export.h>
#include <kiv/winapi/winmsg.h>

namespace kiv {

// A window procedure: handles a message sent to a window of its class.
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// A window class to register: its style (CS_*), procedure, background, cursor and name.
struct KIV_WINAPI_API WNDCLASS {
  //@{
  // The fields of the classic structure.
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = 0;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;
  const char *lpszMenuName = nullptr;
  const char *lpszClassName = nullptr;
  //@}
};

// An owner-drawn control's item to draw, sent to its parent with WM_DRAWITEM: the item (its index
// and ODS_ state) on hDC, within rcItem of the control's client area.
struct KIV_WINAPI_API DRAWITEMSTRUCT {
  UINT CtlType = 0; // ODT_LISTBOX
  //@{
  // The control's id, the item's index, what to draw, the item's state, the control, and where.
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0; // ODA_DRAWENTIRE
  UINT itemState = 0;  // ODS_SELECTED, ODS_FOCUS, ODS_DISABLED
  HWND hwndItem = nullptr;
  HDC hDC = nullptr;
  TRect rcItem;
  //@}
  // The item's data.
  uintptr_t itemData = 0;
};

// The sizes a top-level window keeps to as the user sizes it (WM_GETMINMAXINFO). They are of
// the window that the platform shows, which is the client area: the window manager frames it.
// 0 leaves a size free.
struct KIV_WINAPI_API MINMAXINFO {
  //@{
  // Unused; the largest size and its position; the smallest and the largest size the user can
  // give the window.
  TPoint ptReserved;
  TPoint ptMaxSize;
  TPoint ptMaxPosition;
  TPoint ptMinTrackSize;
  TPoint ptMaxTrackSize;
  //@}
};

// A scroll bar's range, page and position (SBM_SETSCROLLINFO, SBM_GETSCROLLINFO): fMask says
// which of them are given or asked for.
struct KIV_WINAPI_API SCROLLINFO {
  //@{
  // The structure's size, and which fields count (SIF_*).
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  //@}
  //@{
  // The range: positions nMin to nMax.
  int nMin = 0;
  int nMax = 0;
  //@}
  // The page: how many positions the thumb's size shows.
  UINT nPage = 0;
  // The position.
  int nPos = 0;
  // The position of a thumb being dragged.
  int nTrackPos = 0;
};

// What BeginPaint tells of a paint: the DC, whether the background needs erasing, and the
// rectangle to paint.
struct KIV_WINAPI_API PAINTSTRUCT {
  //@{
  // The fields of the classic structure.
  HDC hdc = nullptr;
  BOOL fErase = FALSE;
  TRect rcPaint;
  //@}
};

// ---- Window classes. The standard classes "BUTTON", "EDIT" and "LISTBOX" always exist; their
// window procedures give the standard controls' behaviour. Registering a class whose procedure
// is a standard class's makes a class of that kind under another name (with its own style and
// background). Names compare without regard to letter case.

// Registers a window class: as a standard one where its procedure is a standard class's.
KIV_WINAPI_API ATOM RegisterClass(const WNDCLASS *WndClass);
// The registered class of that name, filled into WndClass; FALSE when there is none.
KIV_WINAPI_API BOOL GetClassInfo(HINSTANCE Instance, const char *ClassName, WNDCLASS *WndClass);

// ---- Creation. Param is handed to the window as GWL_USERDATA before any message is sent.

// Makes a window of the class ClassName, with Param as its GWL_USERDATA from the start; nullptr
// when it cannot be made.
KIV_WINAPI_API HWND CreateWindowEx(DWORD ExStyle, const char *ClassName, const char *WindowName,
                                   DWORD Style, int X, int Y, int Width, int Height, HWND Parent,
                                   HMENU Menu, HINSTANCE Instance, void *Param);
// Destroys the window and its child windows (children first); each gets WM_DESTROY and then
// WM_NCDESTROY, after which its handle is stale.
KIV_WINAPI_API BOOL DestroyWindow(HWND Wnd);
// Whether Wnd is a window that has not been destroyed.
KIV_WINAPI_API BOOL IsWindow(HWND Wnd);

// ---- Messages

// Calls the window's procedure with the message at once and returns its result.
KIV_WINAPI_API LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// Queued: delivered by the message loop, later; dropped when the window is gone by then.
KIV_WINAPI_API BOOL PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// Calls Proc with the message (a subclassed window's old procedure).
KIV_WINAPI_API LRESULT CallWindowProc(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM WParam,
                                      LPARAM LParam);
// The platform's default handling of a message.
KIV_WINAPI_API LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

//@{
// A window's data by GWL_* index, and its change (which returns the old value).
KIV_WINAPI_API LONG_PTR GetWindowLongPtr(HWND Wnd, int Index);
KIV_WINAPI_API LONG_PTR SetWindowLongPtr(HWND Wnd, int Index, LONG_PTR Value);
//@}
//@{
// GetWindowLongPtr and SetWindowLongPtr cut to 32 bits.
inline LONG GetWindowLong(HWND Wnd, int Index) {
  return static_cast<LONG>(GetWindowLongPtr(Wnd, Index));
}
inline LONG SetWindowLong(HWND Wnd, int Index, LONG Value) {
  return static_cast<LONG>(SetWindowLongPtr(Wnd, Index, Value));
}
//@}
// GWW_HINSTANCE: HInstance for our windows, 0 for any other (the desktop, a stale handle).
KIV_WINAPI_API WORD GetWindowWord(HWND Wnd, int Index);

//@{
// The window's text (a top-level window's title, a control's caption): set; copied into
// Buffer, at most MaxCount - 1 characters and a NUL, returning the characters copied; its length.
KIV_WINAPI_API BOOL SetWindowText(HWND Wnd, const char *Text);
KIV_WINAPI_API int GetWindowText(HWND Wnd, char *Buffer, int MaxCount);
KIV_WINAPI_API int GetWindowTextLength(HWND Wnd);
//@}

// ---- State and placement. Coordinates of a child window are in its parent's client area; a
// top-level window's are the screen position and size of its client area.

// Shows or hides the window as Cmd (SW_*) says; whether it was visible before.
KIV_WINAPI_API BOOL ShowWindow(HWND Wnd, int Cmd);
// Whether the window and all its parents are visible.
KIV_WINAPI_API BOOL IsWindowVisible(HWND Wnd);
// Enables or disables the window's mouse and keyboard input; whether it was disabled before.
KIV_WINAPI_API BOOL EnableWindow(HWND Wnd, BOOL Enable);
// False for no window, a disabled one, and every window of a form that a modal form blocks.
KIV_WINAPI_API BOOL IsWindowEnabled(HWND Wnd);
// Moves, sizes and restacks the window as Flags (SWP_*) say.
KIV_WINAPI_API BOOL SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int Width, int Height,
                                 UINT Flags);
// Moves and sizes the window; Repaint: repaints it.
KIV_WINAPI_API BOOL MoveWindow(HWND Wnd, int X, int Y, int Width, int Height, BOOL Repaint);
// Puts the window at the top of its siblings' stacking order.
KIV_WINAPI_API BOOL BringWindowToTop(HWND Wnd);
//@{
KIV_WINAPI_API HWND GetParent(HWND Wnd); // nullptr for a top-level window
//@}
// The client area: (0, 0) to its width and height.
KIV_WINAPI_API BOOL GetClientRect(HWND Wnd, TRect *R);
KIV_WINAPI_API BOOL GetWindowRect(HWND Wnd, TRect *R); // screen coordinates
//@{
// Converts P between the window's client coordinates and the screen's.
KIV_WINAPI_API BOOL ClientToScreen(HWND Wnd, TPoint *P);
KIV_WINAPI_API BOOL ScreenToClient(HWND Wnd, TPoint *P);
//@}
// The innermost enabled, visible window of ours under the point (a disabled child gives its
// parent); the desktop window where none of ours is.
KIV_WINAPI_API HWND WindowFromPoint(TPoint P);
// The desktop window: the screen, as the parent of top-level windows.
KIV_WINAPI_API HWND GetDesktopWindow();

// ---- Painting

// Adds R (nullptr: the whole client area) to what the next WM_PAINT paints; Erase: its
// background is erased first.
KIV_WINAPI_API BOOL InvalidateRect(HWND Wnd, const TRect *R, BOOL Erase);
// Sends WM_PAINT now when part of the window needs painting.
KIV_WINAPI_API BOOL UpdateWindow(HWND Wnd);
//@{
// Start and end of WM_PAINT's painting: the DC clipped to what needs painting, filled into PS.
KIV_WINAPI_API HDC BeginPaint(HWND Wnd, PAINTSTRUCT *PS);
KIV_WINAPI_API BOOL EndPaint(HWND Wnd, const PAINTSTRUCT *PS);
//@}
// Outside WM_PAINT a window DC measures and selects as usual, but what it draws is not shown.
KIV_WINAPI_API HDC GetDC(HWND Wnd);
// Gives back a DC of GetDC.
KIV_WINAPI_API int ReleaseDC(HWND Wnd, HDC DC);

// ---- Focus, activation and capture
KIV_WINAPI_API HWND SetFocus(HWND Wnd); // returns the window that had the focus
// The window of the program that has the keyboard focus; nullptr for none.
KIV_WINAPI_API HWND GetFocus();
// The program's active top-level window; nullptr for none.
KIV_WINAPI_API HWND GetActiveWindow();
KIV_WINAPI_API HWND SetCapture(HWND Wnd); // every mouse message of the program goes to Wnd
// Ends the mouse capture of SetCapture.
KIV_WINAPI_API BOOL ReleaseCapture();
// The window that has the mouse capture; nullptr for none.
KIV_WINAPI_API HWND GetCapture();
//@{
// GUITHREADINFO's flags while a menu of TrackPopupMenu is up.
inline constexpr DWORD GUI_INMENUMODE = 0x0004;
inline constexpr DWORD GUI_POPUPMENUMODE = 0x0010;
//@}
// What GetGUIThreadInfo fills in.
struct KIV_WINAPI_API GUITHREADINFO {
  //@{
  // The fields of the classic structure.
  DWORD cbSize = sizeof(GUITHREADINFO);
  DWORD flags = 0;
  HWND hwndActive = nullptr;
  HWND hwndFocus = nullptr;
  HWND hwndCapture = nullptr;
  HWND hwndMenuOwner = nullptr;
  HWND hwndMoveSize = nullptr;
  HWND hwndCaret = nullptr;
  TRect rcCaret{};
  //@}
};
// Where the program's input goes now: its active window, its focus, its capture and, while a
// menu of TrackPopupMenu is up, GUI_INMENUMODE | GUI_POPUPMENUMODE and the menu's owner. The
// other fields are 0. ThreadId is ignored: the program has one thread of windows.
KIV_WINAPI_API BOOL GetGUIThreadInfo(DWORD ThreadId, GUITHREADINFO *Info);

// ---- Cursors
//@{
// The system cursors, by their classic numbers, for LoadCursor.
inline const char *const IDC_ARROW = MAKEINTRESOURCE(32512);
inline const char *const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const char *const IDC_WAIT = MAKEINTRESOURCE(32514);
inline const char *const IDC_CROSS = MAKEINTRESOURCE(32515);
inline const char *const IDC_UPARROW = MAKEINTRESOURCE(32516);
inline const char *const IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const char *const IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const char *const IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const char *const IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const char *const IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const char *const IDC_NO = MAKEINTRESOURCE(32648);
inline const char *const IDC_HAND = MAKEINTRESOURCE(32649);
inline const char *const IDC_APPSTARTING = MAKEINTRESOURCE(32650);
inline const char *const IDC_HELP = MAKEINTRESOURCE(32651);
//@}
// Instance 0: a system cursor by IDC_* number. HInstance: the program's "CURSOR" resource of
// that name (a .cur file); nullptr when there is none or it cannot be read.
KIV_WINAPI_API HCURSOR LoadCursor(HINSTANCE Instance, const char *Name);
// While WM_SETCURSOR is handled: the shape of the window it is for.
KIV_WINAPI_API HCURSOR SetCursor(HCURSOR Cursor);
// The pointer's position on the screen.
KIV_WINAPI_API BOOL GetCursorPos(TPoint *P);

// ---- Keyboard and screen

// High bit: held as of the input the program has read last (the key or press being handled).
KIV_WINAPI_API SHORT GetKeyState(int VirtKey);
//@{
// Indexes of GetSystemMetrics: the screen's size, the caption's height, the border's, dialog
// frame's and sizing frame's widths and heights.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
//@}
// A size of the screen or of window frames, by SM_* index.
KIV_WINAPI_API int GetSystemMetrics(int Index);

// ---- Monitors: the parts of the screen that the platform shows on separate displays, in screen
// coordinates (SM_CXSCREEN and SM_CYSCREEN are those of the primary one). A monitor's handle
// goes stale when the monitor goes.
//@{
// MonitorFromPoint's choices where no monitor holds the point, and MONITORINFO's flag of the
// primary monitor.
inline constexpr DWORD MONITOR_DEFAULTTONULL = 0;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
inline constexpr DWORD MONITORINFOF_PRIMARY = 1;
//@}
// A monitor's rectangles and flags (GetMonitorInfo).
struct KIV_WINAPI_API MONITORINFO {
  // The structure's size, set by the caller.
  DWORD cbSize = sizeof(MONITORINFO);
  RECT rcMonitor; // the whole monitor
  RECT rcWork;    // less what the desktop keeps for itself (panels, docks)
  // MONITORINFOF_PRIMARY for the primary monitor.
  DWORD dwFlags = 0;
};
// The monitor that holds the point; where none does, as Flags says: none (nullptr), the primary
// one, or the one nearest to the point.
KIV_WINAPI_API HMONITOR MonitorFromPoint(POINT P, DWORD Flags);
// FALSE for a stale handle, or a cbSize that is not sizeof(MONITORINFO).
KIV_WINAPI_API BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO *Info);

//@{
// MessageBox's buttons and icons, and its answers, as the classic platform numbers them.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_ICONSTOP = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONWARNING = 0x0030;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
//@}
// The button pressed. Where there is no screen to ask on, the message goes to the standard error
// stream and the answer is IDOK, or, to a question, the one that changes nothing: IDCANCEL for
// MB_YESNOCANCEL, IDNO for MB_YESNO.
KIV_WINAPI_API int MessageBox(HWND Owner, const char *Text, const char *Caption, UINT Type);

} // namespace kiv
