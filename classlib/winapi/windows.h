// The windowing platform the class library is written against, under its classic names and
// values. Implemented by the Qt backend (classlib/qt); nothing here names a Qt type. Its text
// arguments and results (const char *, with counts in bytes) are UTF-8.
#pragma once

#include "winext.h"
#include "wingdi.h"
#include "winhelp.h"
#include "winmsg.h"
#include "wintypes.h"
#include "winuser.h"
