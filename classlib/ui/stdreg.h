// Makes every control class of the class library known by name, so that form descriptions can
// name them, and puts the library's own bitmaps (the standard button glyphs) among the program's
// resources.
#pragma once

namespace kiv {

// Registers the control classes and the standard bitmaps.
void RegisterStandardClasses();

} // namespace kiv
