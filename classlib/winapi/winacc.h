// What assistive technology (a screen reader) learns of the program's windows. The platform asks
// a window about itself and about the parts it paints itself (controls without a window of their
// own) by WM_GETACCINFO, and the window tells it of changes by NotifyWinEvent. Roles, states and
// events carry the classic accessibility numbers.
#pragma once

#include <string>

#include <kiv/winapi/export.h>
#include <kiv/winapi/wintypes.h>

namespace kiv {

// ---- Roles
//@{
// Roles of ACCINFO, as the classic platform numbers them.
inline constexpr DWORD ROLE_SYSTEM_WINDOW = 0x09;
inline constexpr DWORD ROLE_SYSTEM_TOOLTIP = 0x0D;
inline constexpr DWORD ROLE_SYSTEM_DIALOG = 0x12;
inline constexpr DWORD ROLE_SYSTEM_GROUPING = 0x14;
inline constexpr DWORD ROLE_SYSTEM_SEPARATOR = 0x15;
inline constexpr DWORD ROLE_SYSTEM_GRAPHIC = 0x28;
inline constexpr DWORD ROLE_SYSTEM_STATICTEXT = 0x29;
inline constexpr DWORD ROLE_SYSTEM_PUSHBUTTON = 0x2B;
//@}

// ---- States
inline constexpr DWORD STATE_SYSTEM_UNAVAILABLE = 0x00000001; // disabled
//@{
// States of ACCINFO, as the classic platform numbers them.
inline constexpr DWORD STATE_SYSTEM_PRESSED = 0x00000008;
inline constexpr DWORD STATE_SYSTEM_CHECKED = 0x00000010;
inline constexpr DWORD STATE_SYSTEM_INVISIBLE = 0x00008000;
// Beyond the classic states: a button that stays down when pressed, and up when pressed again.
inline constexpr DWORD STATE_SYSTEM_CHECKABLE = 0x80000000;
//@}

// ---- Events, for NotifyWinEvent
//@{
// NotifyWinEvent's events and ids, as the classic platform numbers them.
inline constexpr DWORD EVENT_OBJECT_SHOW = 0x8002;
inline constexpr DWORD EVENT_OBJECT_HIDE = 0x8003;
inline constexpr DWORD EVENT_OBJECT_REORDER = 0x8004; // parts came, went or changed places
inline constexpr DWORD EVENT_OBJECT_STATECHANGE = 0x800A;
inline constexpr DWORD EVENT_OBJECT_NAMECHANGE = 0x800C;
inline constexpr DWORD EVENT_OBJECT_DESCRIPTIONCHANGE = 0x800D;
inline constexpr LONG OBJID_CLIENT = -4;
inline constexpr LONG CHILDID_SELF = 0;
//@}

// What a window tells of itself (WParam 0) or of its N-th part (WParam N, from 1 on, in the order
// it paints them). An empty field leaves what the window's class says: a window's name is its
// text, its role the one of its class.
struct KIV_WINAPI_API ACCINFO {
  DWORD Role = 0;            // ROLE_SYSTEM_*
  DWORD State = 0;           // STATE_SYSTEM_*
  std::string Name;          // what a screen reader calls it
  std::string Description;   // what it says of it beyond the name
  std::string DefaultAction; // the name of what WM_ACCDEFAULTACTION does; empty: nothing
  std::string Shortcut;      // the key that does the default action, as "F1"
  TRect Bounds;              // a part's place in the window's client area
  LONG_PTR Id = 0;           // a part's identity, the same for as long as the part lives
  int PartCount = 0;         // asked of the window itself: how many parts it has
};

// ---- Messages the platform sends

// WParam: 0 for the window itself, N for its N-th part; LParam: the ACCINFO to fill in. Result:
// TRUE when it was filled in; FALSE for a part that does not exist.
inline constexpr UINT WM_GETACCINFO = 0x03A0;
// Does the default action of the window (WParam 0) or of its N-th part. Result: TRUE when done.
inline constexpr UINT WM_ACCDEFAULTACTION = 0x03A1;

// Tells assistive technology that something changed about the window (Child CHILDID_SELF) or its
// Child-th part; Object is OBJID_CLIENT. Does nothing while no assistive technology listens.
KIV_WINAPI_API void NotifyWinEvent(DWORD Event, HWND Wnd, LONG Object, LONG Child);

} // namespace kiv
