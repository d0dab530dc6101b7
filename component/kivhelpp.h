// The popup-help unit: help tables, the TKivHelp component and its help state.
#pragma once

#include "helptable.h"
#include "kivhelp.h"
