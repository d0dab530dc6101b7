// The popup-help unit: help tables, the TKivHelp component and its help state, the popup window
// and mouse help mode.
#pragma once

#include <kiv/help/helptable.h>
#include <kiv/help/kivhelp.h>
#include <kiv/help/mousehelp.h>
#include <kiv/help/popup.h>
