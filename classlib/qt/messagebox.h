// The message box that MessageBox shows on a screen, made apart from running it so that it can
// be looked at.
#pragma once

#include <kiv/winapi/windows.h>

#include <QMessageBox>

#include <memory>

namespace kiv {

namespace kivqt {

// Text and Caption are shown as they are: messages quote names and values from files, so any
// markup in them is plain text.
std::unique_ptr<QMessageBox> NewMessageBox(const char *Text, const char *Caption, UINT Type);

} // namespace kivqt

} // namespace kiv
