// Basic types of the windowing platform: integers by their classic names, handles, points and
// rectangles, and the message record that window procedures and message handlers take.
#pragma once

#include <cstddef>
#include <cstdint>

#include <kiv/winapi/export.h>

namespace kiv {

//@{
// Integers by their classic names.
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned;
using LONG = int32_t;
using SHORT = int16_t;
using BOOL = int;
using ATOM = WORD;
//@}
// A colour, 0x00BBGGRR.
using COLORREF = DWORD;
//@{
// A message's two parameters, its result, and a window's data: integers as wide as a pointer.
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;
//@}

//@{
// The classic truth values.
inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;
//@}

struct HWND__;
//@{
// Handles are opaque: a stale handle is refused by every call, never followed.
using HWND = HWND__ *;
struct HDC__;
using HDC = HDC__ *;
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__ *;
using HBRUSH = HGDIOBJ;
using HPEN = HGDIOBJ;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;
struct HCURSOR__;
using HCURSOR = HCURSOR__ *;
using HICON = HCURSOR;
struct HMENU__;
using HMENU = HMENU__ *;
struct HMONITOR__;
using HMONITOR = HMONITOR__ *;
//@}
// A module instance, a 16-bit value as GetWindowWord reports it.
using HINSTANCE = WORD;

// The program's own instance: what GetWindowWord(Wnd, GWW_HINSTANCE) answers for our windows.
inline constexpr HINSTANCE HInstance = 0x1A2B;

//@{
// The low and high 16 bits.
constexpr WORD LOWORD(uintptr_t V) {
  return static_cast<WORD>(V & 0xFFFF);
}
constexpr WORD HIWORD(uintptr_t V) {
  return static_cast<WORD>((V >> 16) & 0xFFFF);
}
//@}
//@{
// A parameter packed from two 16-bit halves.
constexpr LPARAM MAKELPARAM(int Lo, int Hi) {
  return static_cast<LPARAM>(static_cast<int32_t>((static_cast<uint32_t>(Hi) & 0xFFFF) << 16 |
                                                  (static_cast<uint32_t>(Lo) & 0xFFFF)));
}
constexpr WPARAM MAKEWPARAM(int Lo, int Hi) {
  return static_cast<WPARAM>((static_cast<uint32_t>(Hi) & 0xFFFF) << 16 |
                             (static_cast<uint32_t>(Lo) & 0xFFFF));
}
//@}
//@{
// Signed coordinates packed into an LPARAM.
constexpr int GET_X_LPARAM(LPARAM L) {
  return static_cast<SHORT>(L & 0xFFFF);
}
constexpr int GET_Y_LPARAM(LPARAM L) {
  return static_cast<SHORT>((L >> 16) & 0xFFFF);
}
//@}

// Resource names may be numbers (MAKEINTRESOURCE).
inline const char *MAKEINTRESOURCE(int Id) {
  return reinterpret_cast<const char *>(static_cast<uintptr_t>(static_cast<WORD>(Id)));
}
// Whether a resource name is a number (MAKEINTRESOURCE).
inline bool IS_INTRESOURCE(const char *Name) {
  return reinterpret_cast<uintptr_t>(Name) <= 0xFFFF;
}

// Points and rectangles hold signed 16-bit coordinates, as the platform's did; arithmetic that
// leaves that range wraps when stored. Right and Bottom are exclusive.
struct KIV_WINAPI_API TPoint {
  //@{
  // The coordinates.
  SHORT X = 0;
  SHORT Y = 0;
  //@}
  friend constexpr bool operator==(const TPoint &, const TPoint &) = default;
};

// A rectangle: Left and Top inclusive, Right and Bottom exclusive.
struct KIV_WINAPI_API TRect {
  //@{
  // The edges.
  SHORT Left = 0;
  SHORT Top = 0;
  SHORT Right = 0;
  SHORT Bottom = 0;
  //@}
  //@{
  // The width and height.
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  //@}
  friend constexpr bool operator==(const TRect &, const TRect &) = default;
};

// A width and height.
struct KIV_WINAPI_API TSize {
  //@{
  // The width and height.
  int cx = 0;
  int cy = 0;
  //@}
};

//@{
// The classic names of the point, rectangle and size.
using POINT = TPoint;
using RECT = TRect;
using SIZE = TSize;
//@}

// The point (X, Y), its coordinates cut to 16 bits.
constexpr TPoint Point(int X, int Y) {
  return TPoint{static_cast<SHORT>(X), static_cast<SHORT>(Y)};
}
// The rectangle of those edges, cut to 16 bits.
constexpr TRect Rect(int Left, int Top, int Right, int Bottom) {
  return TRect{static_cast<SHORT>(Left), static_cast<SHORT>(Top), static_cast<SHORT>(Right),
               static_cast<SHORT>(Bottom)};
}
// The rectangle at (Left, Top) of that size.
constexpr TRect Bounds(int Left, int Top, int Width, int Height) {
  return Rect(Left, Top, Left + Width, Top + Height);
}

// Left <= X < Right and Top <= Y < Bottom.
constexpr BOOL PtInRect(const TRect &R, TPoint P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
// The same for a rectangle by pointer; FALSE for nullptr.
inline BOOL PtInRect(const TRect *R, TPoint P) {
  return R && PtInRect(*R, P);
}
// Dest becomes the overlap of A and B; FALSE (and an empty Dest) when they do not overlap.
KIV_WINAPI_API BOOL IntersectRect(TRect *Dest, const TRect *A, const TRect *B);
// Moves R by (DX, DY).
KIV_WINAPI_API BOOL OffsetRect(TRect *R, int DX, int DY);
// Widens R by DX on the left and right and by DY at the top and bottom (shrinks it, negative).
KIV_WINAPI_API BOOL InflateRect(TRect *R, int DX, int DY);

// One message as a handler sees it. The accessors read the common packings.
struct KIV_WINAPI_API TMessage {
  //@{
  // The message's number, parameters and the handler's result.
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
  //@}

  WORD CharCode() const { return static_cast<WORD>(WParam); } // WM_KEYDOWN, WM_CHAR
  UINT Keys() const { return static_cast<UINT>(WParam); }     // MK_* of a mouse message
  //@{
  int XPos() const { return GET_X_LPARAM(LParam); } // client coordinates
  int YPos() const { return GET_Y_LPARAM(LParam); }
  //@}
  //@{
  // The point of a mouse message, in client coordinates.
  TPoint Pos() const { return Point(XPos(), YPos()); }
  //@}
  //@{
  // A parameter as a window.
  HWND WParamWnd() const { return reinterpret_cast<HWND>(WParam); }
  HWND LParamWnd() const { return reinterpret_cast<HWND>(LParam); }
  //@}
  HDC DC() const { return reinterpret_cast<HDC>(WParam); } // WM_PAINT, WM_ERASEBKGND
};

//@{
// Names the handlers of the classic class library use for their message records.
using TWMKey = TMessage;
using TWMMouse = TMessage;
using TWMEraseBkgnd = TMessage;
using TWMPaint = TMessage;
using TWMSetFocus = TMessage;
using TWMKillFocus = TMessage;
//@}

//@{
// Heap copies of null-terminated strings. StrNew(nullptr) and StrNew("") give nullptr;
// StrDispose(nullptr) does nothing.
KIV_WINAPI_API char *StrNew(const char *S);
KIV_WINAPI_API void StrDispose(char *S);
//@}

} // namespace kiv
