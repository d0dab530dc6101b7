// Line breaking for DrawText: one routine serves measuring and drawing, so both give the same
// lines. It knows nothing of fonts: the caller measures runs of text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kiv {

namespace backend {

struct TTextLine {
  std::string Text;   // what the line shows, prefixes resolved, trailing blanks dropped
  int Underline = -1; // index in Text of the character a "&" prefix underlines
  int Width = 0;      // in pixels
};

struct TTextLayoutOptions {
  bool WordBreak = false;  // break between words to stay within MaxWidth
  bool SingleLine = false; // no line breaks at all
  bool Prefix = true;      // "&x" underlines x, "&&" shows "&"
  int MaxWidth = 0;
};

// Lines break at CR LF, a lone CR or a lone LF (unless SingleLine) and, with WordBreak, at
// blanks: a line takes as many words as fit within MaxWidth, a word wider than that stands
// alone at its full width, and the blanks at a break belong to neither line. An empty text has
// no lines. Measure must be additive (the width of a run is the sum of the widths of its parts
// split before a blank), as the backend's fonts are: whole-pixel advances and no kerning.
std::vector<TTextLine> LayoutText(std::string_view Text, const TTextLayoutOptions &Options,
                                  const std::function<int(std::string_view)> &Measure);

} // namespace backend

} // namespace kiv
