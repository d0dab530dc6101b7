// Popup menus: made item by item, shown at a screen point, and destroyed again.
#pragma once

#include <kiv/winapi/export.h>
#include <kiv/winapi/wintypes.h>

namespace kiv {

//@{
// AppendMenu's flags, as the classic platform numbers them.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010; // NewItem is the HMENU of a submenu
inline constexpr UINT MF_SEPARATOR = 0x0800;
//@}

//@{
// TrackPopupMenu's flags, as the classic platform numbers them.
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;
//@}

// A new, empty popup menu.
KIV_WINAPI_API HMENU CreatePopupMenu();
// Destroys the menu and the submenus appended to it; a stale handle is refused.
KIV_WINAPI_API BOOL DestroyMenu(HMENU Menu);
// Whether Menu is a menu that has not been destroyed.
KIV_WINAPI_API BOOL IsMenu(HMENU Menu);
// Text: '&' marks the next character as the item's mnemonic, "&&" is '&'.
KIV_WINAPI_API BOOL AppendMenu(HMENU Menu, UINT Flags, uintptr_t NewItem, const char *Text);
KIV_WINAPI_API int GetMenuItemCount(HMENU Menu); // -1 for a stale handle

// Shows the menu with its top left at (X, Y) on the screen and returns when it closes. With
// TPM_RETURNCMD the result is the chosen item's id (0: none); otherwise the choice is posted to
// Owner as WM_COMMAND (id in the low word) and the result says whether something was chosen.
KIV_WINAPI_API BOOL TrackPopupMenu(HMENU Menu, UINT Flags, int X, int Y, int Reserved, HWND Owner,
                                   const TRect *Ignored);
// Closes the menu being shown, as if nothing had been chosen; FALSE when none is shown.
KIV_WINAPI_API BOOL EndMenu();

} // namespace kiv
