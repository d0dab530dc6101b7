// Types and message numbers that the controls, the forms and the standard controls share, so
// that a unit needs none of the others for them.
#pragma once

#include <kiv/core/object.h>
#include <kiv/ui/export.h>
#include <kiv/winapi/winmsg.h>
#include <kiv/winapi/wintypes.h>

namespace kiv {

// ---- The class library's own messages, beside the platform's.
//@{
// The class library's own messages, beside the platform's: numbers from CM_BASE on.
inline constexpr UINT CM_BASE = 0xB000;
inline constexpr UINT CM_DIALOGKEY = CM_BASE + 1;  // WParam key, LParam key data: Result 1 handled
inline constexpr UINT CM_DIALOGCHAR = CM_BASE + 2; // WParam character: Result 1 handled
inline constexpr UINT CM_FOCUSCHANGED = CM_BASE + 3; // LParam the control that now has the focus
inline constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 4;
inline constexpr UINT CM_FONTCHANGED = CM_BASE + 5;
inline constexpr UINT CM_COLORCHANGED = CM_BASE + 6;
inline constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 7;
inline constexpr UINT CM_VISIBLECHANGED = CM_BASE + 8;
inline constexpr UINT CM_TEXTCHANGED = CM_BASE + 9;
inline constexpr UINT CM_RELEASE = CM_BASE + 10; // a form frees itself
inline constexpr UINT CN_BASE = 0xBC00;          // notifications reflected to the control
inline constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
inline constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM; // LParam the DRAWITEMSTRUCT
inline constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
inline constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;
//@}

// How a modal form ended; a button's ModalResult sets it.
using TModalResult = int;
//@{
// The results of a modal form, as the classic class library numbers them: none yet, then one for
// each kind of button.
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;
extern KIV_UI_API const TTypeInfo TypeInfoModalResult;
//@}

} // namespace kiv
