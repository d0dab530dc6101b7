// Makes every control class of the class library known by name, so that form descriptions can
// name them, and puts the library's own bitmaps (the standard button glyphs) among the program's
// resources.
#pragma once

#include <kiv/ui/export.h>

namespace kiv {

KIV_UI_API void RegisterStandardClasses();

} // namespace kiv
