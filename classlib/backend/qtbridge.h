// What the library's face for plain Qt programs asks of the backend: which Qt widgets are the
// backend's own windows, which widget a point names, and whose window a popup belongs to.
#pragma once

#include <kiv/winapi/export.h>
#include <kiv/winapi/wintypes.h>

class QPoint;
class QWidget;

// Exported from the library the backend is built into, for the Qt face alone (the header is not
// installed).
namespace kiv::backend {

// The Qt widget that realises a window; nullptr for none.
KIV_WINAPI_API QWidget *WidgetOfWindow(HWND Wnd);
// The backend takes the program's QApplication as its own and watches its input from now on.
KIV_WINAPI_API void EnsureApplication();
// The widget is (a part of) one of the backend's windows.
KIV_WINAPI_API bool IsBackendWidget(const QWidget *Widget);
// The widget of the program at a point of its coordinates (on Wayland, the point is one of the
// window the pointer is over); nullptr for none.
KIV_WINAPI_API QWidget *WidgetAtPoint(const QPoint &Global);
// The top-level window Wnd belongs to is a plain Qt one: where windows are not told their
// place, Wnd shown at a point is placed relative to it.
KIV_WINAPI_API void SetOwnerWidget(HWND Wnd, QWidget *Window);

} // namespace kiv::backend
