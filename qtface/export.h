// What the Qt face exports.
#pragma once

// Built shared, the kivqtface library exports kiv::PopupHelp alone; everything else in it stays
// hidden, and so out of the programs' way.
#define KIV_QTFACE_API __attribute__((visibility("default")))
