// What the library's face for plain Qt programs asks of the backend: which Qt widgets are the
// backend's own windows.
#pragma once

#include <kiv/winapi/wintypes.h>

class QWidget;

namespace kiv::kivqt {

// The Qt widget that realises a window; nullptr for none.
QWidget *WidgetOfWindow(HWND Wnd);
// The widget is (a part of) one of the backend's windows.
bool IsBackendWidget(const QWidget *Widget);

} // namespace kiv::kivqt
