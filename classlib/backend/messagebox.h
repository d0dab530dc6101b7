// The message box that MessageBox shows on a screen, made apart from running it so that it can
// be looked at.
#pragma once

#include <kiv/winapi/windows.h>

#include <QMessageBox>

#include <memory>

namespace kiv {

namespace backend {

// Text and Caption are shown as they are: messages quote names and values from files, so any
// markup in them is plain text.
// The buttons are those of Type (MB_OK, MB_YESNO, MB_YESNOCANCEL).
std::unique_ptr<QMessageBox> NewMessageBox(const char *Text, const char *Caption, UINT Type);
// The ID of the button that ended the box: IDOK, IDYES, IDNO or IDCANCEL.
int MessageBoxResult(const QMessageBox &Box);

} // namespace backend

} // namespace kiv
