// The windowing platform the class library is written against, under its classic names and
// values. Implemented by the Qt backend (classlib/backend); nothing here names a Qt type. Its text
// arguments and results (const char *, with counts in bytes) are UTF-8.
#pragma once

#include <kiv/winapi/winacc.h>
#include <kiv/winapi/winext.h>
#include <kiv/winapi/wingdi.h>
#include <kiv/winapi/winhelp.h>
#include <kiv/winapi/winmsg.h>
#include <kiv/winapi/wintypes.h>
#include <kiv/winapi/winuser.h>
