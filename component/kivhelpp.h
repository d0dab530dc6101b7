// The popup-help unit: help tables, the TKivHelp component and its help state, the popup window
// and mouse help mode.
#pragma once

#include "helptable.h"
#include "kivhelp.h"
#include "mousehelp.h"
#include "popup.h"
