// The strikes of a bitmap-only TrueType font, each made a font of its own, regular or emboldened.
// Qt registers only the first strike of such a font and draws its bold as the regular glyphs;
// one font per strike and weight lets it pick every strike, each at its character height.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kiv {

namespace backend {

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

// What a strike gives each character: its advance in pixels, for every Latin-1 character that
// has a glyph in the strike (-1 for the others), and the line's ascent and descent.
struct TStrikeMetrics {
  int Ascent = 0;
  int Descent = 0;
  std::array<int, 256> Advances{};
};
// One per strike of Font, in the order of SplitStrikes; empty where that gives no faces.
std::vector<TStrikeMetrics> StrikeMetrics(std::span<const uint8_t> Font);

// A table of a TrueType font by its tag; empty where the font has none.
using TFontTables = std::function<std::vector<uint8_t>(const char *Tag)>;

// A scalable face with a strike's metrics, for screens that have no strike of the size: the
// outlines of Outline (a TrueType font), each Latin-1 character's advance made the strike's
// (plus Extra pixels) with its outline centred on the new advance, and the strike's ascent and
// descent, so that at the strike's character height it measures every text as the strike does,
// and at any other pixel size in proportion. Named Family (Bold: its bold member); without
// kerning, glyph substitution or per-size advances of its own. Empty when Outline has no
// TrueType outlines or cannot be read.
std::vector<uint8_t> MetricTwin(const TFontTables &Outline, const TStrikeMetrics &Strike, int Extra,
                                const std::string &Family, bool Bold);

} // namespace backend

} // namespace kiv
