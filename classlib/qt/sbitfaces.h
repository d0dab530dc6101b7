// The strikes of a bitmap-only TrueType font, each made a font of its own, regular or emboldened.
// Qt registers only the first strike of such a font and draws its bold as the regular glyphs;
// one font per strike and weight lets it pick every strike, each at its character height.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kiv {

namespace kivqt {

struct TStrikeFace {
  int Ascent = 0;  // pixels above the baseline; also the face's pixel size (its character height)
  int Descent = 0; // pixels below it
  std::vector<uint8_t> Font; // a complete TrueType font holding just this strike
};

// One face per strike of Font, named Family, with its pixel size set to the strike's ascent:
// in the classic raster faces the internal leading equals the descent, so the ascent is the
// character height that a negative font height asks for (the 13-pixel line is height -11).
// Bold faces are emboldened the classic way: every glyph drawn again one pixel to its right,
// and one pixel wider and one pixel further advanced. Glyph substitution and positioning are
// left out, as the classic text output has none (no "..." ligature, no "TM" sign).
// Empty when Font is not a bitmap-only TrueType font with one-bit strikes.
std::vector<TStrikeFace> SplitStrikes(std::span<const uint8_t> Font, const std::string &Family,
                                      bool Bold);

} // namespace kivqt

} // namespace kiv
