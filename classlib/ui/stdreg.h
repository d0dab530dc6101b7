// Makes every control class of the class library known by name, so that form descriptions can
// name them, and puts the library's own bitmaps (the standard button glyphs) among the program's
// resources.
#pragma once

#include <kiv/ui/export.h>

namespace kiv {

// Registers the control classes and the standard bitmaps.
KIV_UI_API void RegisterStandardClasses();

} // namespace kiv
