// Makes every control class of the class library known by name, so that form descriptions can
// name them, and puts the library's own bitmaps (the standard button glyphs) among the program's
// resources.
#pragma once

namespace kiv {

void RegisterStandardClasses();

} // namespace kiv
