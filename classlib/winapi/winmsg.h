// Message numbers, notification codes, styles and key codes, with the platform's values.
#pragma once

#include <kiv/winapi/wintypes.h>

namespace kiv {

// ---- Window messages
//@{
// Window messages, as the classic platform numbers them.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE =
    0x0006; // WParam WA_*, LParam the other window (0: none of ours)
inline constexpr UINT WM_SETFOCUS = 0x0007;  // WParam the window that lost the focus
inline constexpr UINT WM_KILLFOCUS = 0x0008; // WParam the window that gets it (0: none of ours)
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C; // WParam TRUE: activated, FALSE: deactivated
inline constexpr UINT WM_SETCURSOR = 0x0020;
// LParam a MINMAXINFO (winuser.h), asked of a sizeable top-level window whenever it is placed.
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_DRAWITEM = 0x002B; // WParam the control's id, LParam a DRAWITEMSTRUCT
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_CONTEXTMENU = 0x007B; // WParam the window, LParam screen position
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_GETDLGCODE = 0x0087; // WParam the virtual key asked about (0: any)
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_COMMAND = 0x0111; // WParam MAKEWPARAM(id, code), LParam the control
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
// From a scroll bar to its parent as the user works it: WParam MAKEWPARAM(SB_*, the thumb's
// position's low 16 bits with SB_THUMBTRACK and SB_THUMBPOSITION), LParam the scroll bar. The bar
// moves only where the program puts it (SBM_SETPOS), the thumb being dragged aside; the whole
// position of a dragged thumb is SCROLLINFO's nTrackPos.
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_USER = 0x0400;
//@}

//@{
// WM_ACTIVATE's WParam: the window was deactivated, activated, or activated by a click.
inline constexpr WPARAM WA_INACTIVE = 0;
// This and WA_CLICKACTIVE both mean that the window became active, so test for activation with !=
// WA_INACTIVE; comparing with WA_ACTIVE misses activation by a mouse click.
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM WA_CLICKACTIVE = 2;
//@}

//@{
// WM_SYSCOMMAND's close command, and WM_NCHITTEST's results: nowhere, the client area.
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr LPARAM HTNOWHERE = 0;
inline constexpr LPARAM HTCLIENT = 1;
//@}

// ---- Buttons
//@{
// Button messages, notification codes, check states and button styles, as the classic platform
// numbers them.
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;
// Zero is a real notification code, so an empty high word in WM_COMMAND's WParam does not mean
// that no code was given.
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_DOUBLECLICKED = 5;
inline constexpr WPARAM BST_UNCHECKED = 0;
inline constexpr WPARAM BST_CHECKED = 1;
// The button kinds up to BS_OWNERDRAW are numbers, not flags: BS_AUTOCHECKBOX (3) contains the
// bits of both BS_DEFPUSHBUTTON (1) and BS_CHECKBOX (2). Mask the style and compare for equality.
inline constexpr DWORD BS_PUSHBUTTON = 0x00;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
inline constexpr DWORD BS_CHECKBOX = 0x02;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x03;
inline constexpr DWORD BS_RADIOBUTTON = 0x04;
inline constexpr DWORD BS_3STATE = 0x05;
inline constexpr DWORD BS_AUTO3STATE = 0x06;
inline constexpr DWORD BS_GROUPBOX = 0x07;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x09;
inline constexpr DWORD BS_OWNERDRAW = 0x0B;
// Separates the kind from the flags above it: a style of 0x29 gives 0x29 & 0x0F = 0x09,
// BS_AUTORADIOBUTTON, with BS_LEFTTEXT left over.
inline constexpr DWORD BS_TYPEMASK = 0x0F;
inline constexpr DWORD BS_LEFTTEXT = 0x20;
//@}

// ---- Edit controls
//@{
// Edit control styles, messages and notification codes, as the classic platform numbers them.
inline constexpr DWORD ES_LEFT = 0x0000;
// ES_LEFT is zero and cannot be tested with &; text is left-aligned when neither this bit nor
// ES_RIGHT is set.
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080; // multi-line: no word wrap
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
//@}

// ---- List boxes
//@{
// List box messages, results, notification codes and styles, as the classic platform numbers them.
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETCURSEL = 0x0188;
// The message has no room for a buffer size, so the caller must ask LB_GETTEXTLEN first and
// provide one character more for the terminating null.
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
// Index 0 is a valid item, so compare results with LB_ERR rather than testing them for zero, and
// do so before using one as an index.
inline constexpr LRESULT LB_ERR = -1;
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr DWORD LBS_NOTIFY = 0x0001;
// With sorting, LB_ADDSTRING chooses the place and its result tells where the item went;
// LB_INSERTSTRING puts the item at the given index without sorting.
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
//@}

// ---- Scroll bars ("SCROLLBAR"): the thumb moves from nMin to nMax - (nPage - 1)
//@{
// Scroll bar styles, messages, scroll codes (SB_*, the low word of WM_HSCROLL's and WM_VSCROLL's
// WParam) and SCROLLINFO's fMask flags, as the classic platform numbers them.
inline constexpr DWORD SBS_HORZ = 0x0000;
inline constexpr DWORD SBS_VERT = 0x0001;
inline constexpr UINT SBM_SETPOS = 0x00E0; // WParam the position: Result the old one
inline constexpr UINT SBM_GETPOS = 0x00E1;
inline constexpr UINT SBM_SETSCROLLINFO = 0x00E9; // LParam a SCROLLINFO (winuser.h)
inline constexpr UINT SBM_GETSCROLLINFO = 0x00EA;
inline constexpr WORD SB_LINEUP = 0; // left, for a horizontal bar
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_THUMBPOSITION = 4; // the thumb let go
inline constexpr WORD SB_THUMBTRACK = 5;    // the thumb being dragged
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS;
//@}

// ---- Owner-drawn controls (WM_DRAWITEM)
//@{
// DRAWITEMSTRUCT's control type, action and state flags, as the classic platform numbers them.
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
// The ODS_ values are bits of itemState and can be combined: 0x0011 is a selected item with the
// focus. ODA_DRAWENTIRE has this same value but belongs to itemAction.
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_FOCUS = 0x0010;
//@}

// ---- Window styles
//@{
// Window styles (WS_*) and extended styles (WS_EX_*), as the classic platform numbers them.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
// The top bit of the style: GetWindowLong returns a LONG, which is negative for such a window, so
// convert it to DWORD before comparing or shifting.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
// Two bits, WS_BORDER | WS_DLGFRAME. A nonzero Style & WS_CAPTION may be a border alone; a caption
// needs (Style & WS_CAPTION) == WS_CAPTION.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
// The same bit as WS_GROUP, just as WS_MAXIMIZEBOX is the same as WS_TABSTOP. Which is meant
// depends on the window: the boxes on one with a caption, the other two on a control in a dialog.
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Extended styles go in CreateWindowEx's ExStyle and are read with GWL_EXSTYLE. Their values
// overlap the ordinary ones (WS_EX_LAYERED equals WS_SYSMENU), so the two sets must not be mixed.
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
// A window of a save-bits class without a background that may let the screen show through its
// unpainted pixels where a compositing manager runs, instead of keeping a picture of it. Its
// paint then ANDs over them with black and white only: white keeps the screen, black blackens it.
inline constexpr DWORD WS_EX_LAYERED = 0x00080000;
//@}

// ---- Window class styles
//@{
// Window class styles, as the classic platform numbers them.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
// A window of a class with this style gets a double-click message in place of the second press;
// one that handles only the button-down messages then misses every second quick click.
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_OWNDC = 0x0020;
inline constexpr UINT CS_PARENTDC = 0x0080;
inline constexpr UINT CS_SAVEBITS = 0x0800; // keep the screen image under the window
//@}

// ---- Window placement
//@{
// SetWindowPos's places in the stacking order and flags, and ShowWindow's commands, as the classic
// platform numbers them.
inline const HWND HWND_TOP = reinterpret_cast<HWND>(0);
// These are markers for SetWindowPos's InsertAfter, not windows. They are const rather than
// constexpr because a reinterpret_cast is not allowed in a constant expression.
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
// HWND_TOP is a null handle, so passing nullptr as InsertAfter raises the window; only this flag
// leaves the order alone. The SWP_NO flags each switch one effect off: 0x0013 (no size, no move,
// no activation) changes the order alone.
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWNA = 8;
//@}

// ---- Window data
//@{
// Indexes of GetWindowLongPtr and GetWindowWord, as the classic platform numbers them.
inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWW_HINSTANCE = -6;
inline constexpr int GWL_HINSTANCE = -6;
inline constexpr int GWW_HWNDPARENT = -8;
inline constexpr int GWW_ID = -12;
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
// CreateWindowEx stores its Param here. Read a pointer back with GetWindowLongPtr: GetWindowLong
// cuts the value to 32 bits.
inline constexpr int GWL_USERDATA = -21;
//@}

// ---- Dialog codes (WM_GETDLGCODE)
//@{
// WM_GETDLGCODE's results: what a control wants of the keys that a dialog uses, and what it is.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
// The DLGC_ values are bits, so an answer to WM_GETDLGCODE may join several: arrows and Tab
// together are 0x0003.
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004; // Enter and Escape too
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;
//@}

// ---- Mouse key flags
//@{
// The buttons and keys held, in a mouse message's WParam.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
// MK_ bits are not the VK_ codes of the buttons: 4 is Shift here, but VK_MBUTTON as a virtual key.
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;
//@}

// ---- Virtual keys; letters and digits are their upper-case ASCII codes.
//@{
// Virtual key codes, as the classic platform numbers them.
inline constexpr WORD VK_LBUTTON = 0x01;
inline constexpr WORD VK_RBUTTON = 0x02;
inline constexpr WORD VK_CANCEL = 0x03;
inline constexpr WORD VK_MBUTTON = 0x04;
inline constexpr WORD VK_BACK = 0x08;
inline constexpr WORD VK_TAB = 0x09;
inline constexpr WORD VK_CLEAR = 0x0C;
inline constexpr WORD VK_RETURN = 0x0D;
inline constexpr WORD VK_SHIFT = 0x10;
inline constexpr WORD VK_CONTROL = 0x11;
inline constexpr WORD VK_MENU = 0x12;
inline constexpr WORD VK_PAUSE = 0x13;
inline constexpr WORD VK_CAPITAL = 0x14;
inline constexpr WORD VK_KANA = 0x15;
inline constexpr WORD VK_HANGUL = 0x15;
inline constexpr WORD VK_KANJI = 0x19;
inline constexpr WORD VK_HANJA = 0x19;
inline constexpr WORD VK_ESCAPE = 0x1B;
inline constexpr WORD VK_CONVERT = 0x1C;
inline constexpr WORD VK_NONCONVERT = 0x1D;
inline constexpr WORD VK_MODECHANGE = 0x1F;
inline constexpr WORD VK_SPACE = 0x20;
inline constexpr WORD VK_PRIOR = 0x21;
inline constexpr WORD VK_NEXT = 0x22;
inline constexpr WORD VK_END = 0x23;
inline constexpr WORD VK_HOME = 0x24;
inline constexpr WORD VK_LEFT = 0x25;
inline constexpr WORD VK_UP = 0x26;
inline constexpr WORD VK_RIGHT = 0x27;
inline constexpr WORD VK_DOWN = 0x28;
inline constexpr WORD VK_SELECT = 0x29;
inline constexpr WORD VK_PRINT = 0x2A;
inline constexpr WORD VK_EXECUTE = 0x2B;
inline constexpr WORD VK_SNAPSHOT = 0x2C;
inline constexpr WORD VK_INSERT = 0x2D;
inline constexpr WORD VK_DELETE = 0x2E;
inline constexpr WORD VK_HELP = 0x2F;
inline constexpr WORD VK_LWIN = 0x5B;
inline constexpr WORD VK_RWIN = 0x5C;
inline constexpr WORD VK_APPS = 0x5D; // the menu key
inline constexpr WORD VK_SLEEP = 0x5F;
inline constexpr WORD VK_NUMPAD0 = 0x60;
inline constexpr WORD VK_MULTIPLY = 0x6A;
inline constexpr WORD VK_ADD = 0x6B;
inline constexpr WORD VK_SUBTRACT = 0x6D;
inline constexpr WORD VK_DECIMAL = 0x6E;
inline constexpr WORD VK_DIVIDE = 0x6F;
inline constexpr WORD VK_F1 = 0x70;
inline constexpr WORD VK_F2 = 0x71;
inline constexpr WORD VK_F3 = 0x72;
inline constexpr WORD VK_F4 = 0x73;
inline constexpr WORD VK_F5 = 0x74;
inline constexpr WORD VK_F6 = 0x75;
inline constexpr WORD VK_F7 = 0x76;
inline constexpr WORD VK_F8 = 0x77;
inline constexpr WORD VK_F9 = 0x78;
inline constexpr WORD VK_F10 = 0x79;
inline constexpr WORD VK_F11 = 0x7A;
inline constexpr WORD VK_F12 = 0x7B;
inline constexpr WORD VK_NUMLOCK = 0x90;
inline constexpr WORD VK_SCROLL = 0x91;
// The left and right Shift, Ctrl and Alt keys: key messages name each pair by VK_SHIFT, VK_CONTROL
// and VK_MENU.
inline constexpr WORD VK_LSHIFT = 0xA0;
inline constexpr WORD VK_RSHIFT = 0xA1;
inline constexpr WORD VK_LCONTROL = 0xA2;
inline constexpr WORD VK_RCONTROL = 0xA3;
inline constexpr WORD VK_LMENU = 0xA4;
inline constexpr WORD VK_RMENU = 0xA5;
inline constexpr WORD VK_BROWSER_BACK = 0xA6;
inline constexpr WORD VK_BROWSER_FORWARD = 0xA7;
inline constexpr WORD VK_BROWSER_REFRESH = 0xA8;
inline constexpr WORD VK_BROWSER_STOP = 0xA9;
inline constexpr WORD VK_BROWSER_SEARCH = 0xAA;
inline constexpr WORD VK_BROWSER_FAVORITES = 0xAB;
inline constexpr WORD VK_BROWSER_HOME = 0xAC;
inline constexpr WORD VK_VOLUME_MUTE = 0xAD;
inline constexpr WORD VK_VOLUME_DOWN = 0xAE;
inline constexpr WORD VK_VOLUME_UP = 0xAF;
inline constexpr WORD VK_MEDIA_NEXT_TRACK = 0xB0;
inline constexpr WORD VK_MEDIA_PREV_TRACK = 0xB1;
inline constexpr WORD VK_MEDIA_STOP = 0xB2;
inline constexpr WORD VK_MEDIA_PLAY_PAUSE = 0xB3;
inline constexpr WORD VK_LAUNCH_MAIL = 0xB4;
inline constexpr WORD VK_LAUNCH_MEDIA_SELECT = 0xB5;
inline constexpr WORD VK_LAUNCH_APP1 = 0xB6;
inline constexpr WORD VK_LAUNCH_APP2 = 0xB7;
inline constexpr WORD VK_OEM_1 = 0xBA; // ;
inline constexpr WORD VK_OEM_PLUS = 0xBB;
inline constexpr WORD VK_OEM_COMMA = 0xBC;
inline constexpr WORD VK_OEM_MINUS = 0xBD;
inline constexpr WORD VK_OEM_PERIOD = 0xBE;
inline constexpr WORD VK_OEM_2 = 0xBF; // /
inline constexpr WORD VK_OEM_3 = 0xC0; // `
inline constexpr WORD VK_OEM_4 = 0xDB; // [
inline constexpr WORD VK_OEM_5 = 0xDC; // backslash
inline constexpr WORD VK_OEM_6 = 0xDD; // ]
inline constexpr WORD VK_OEM_7 = 0xDE; // '
inline constexpr WORD VK_PLAY = 0xFA;
inline constexpr WORD VK_ZOOM = 0xFB;
inline constexpr WORD VK_NONAME = 0xFC; // a key with no name of its own
//@}

// Bit 29 of a key message's LParam: Alt was held.
inline constexpr LPARAM KF_ALTDOWN = 0x20000000;

} // namespace kiv
