#include "textlayout.h"

namespace kiv {

namespace backend {
namespace {

struct TRun {
  std::string Text;
  std::vector<int> Marks; // underlined positions
};

// Resolves "&" prefixes; each paragraph keeps the positions that are underlined.
TRun StripPrefixes(std::string_view S, bool Prefix) {
  TRun R;
  for (size_t I = 0; I < S.size(); ++I) {
    if (Prefix && S[I] == '&') {
      if (I + 1 >= S.size()) break; // a lone "&" at the end shows nothing
      ++I;
      if (S[I] != '&') R.Marks.push_back(static_cast<int>(R.Text.size()));
    }
    R.Text.push_back(S[I]);
  }
  return R;
}

std::vector<std::string_view> Paragraphs(std::string_view S, bool SingleLine) {
  std::vector<std::string_view> P;
  if (S.empty()) return P;
  if (SingleLine) return {S};
  size_t Start = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] != '\r' && S[I] != '\n') continue;
    P.push_back(S.substr(Start, I - Start));
    if (S[I] == '\r' && I + 1 < S.size() && S[I + 1] == '\n') ++I;
    Start = I + 1;
  }
  P.push_back(S.substr(Start));
  return P;
}

size_t TrimEnd(std::string_view S, size_t Begin, size_t End) {
  while (End > Begin && S[End - 1] == ' ') --End;
  return End;
}

} // namespace

std::vector<TTextLine> LayoutText(std::string_view Text, const TTextLayoutOptions &O,
                                  const std::function<int(std::string_view)> &Measure) {
  std::vector<TTextLine> Lines;
  TRun All = StripPrefixes(Text, O.Prefix);
  std::string_view S = All.Text;
  size_t NextMark = 0;
  // Known is the width of S[Begin, End) when the caller has it already, else -1.
  auto Emit = [&](size_t Begin, size_t End, int Known) {
    const size_t Trimmed = TrimEnd(S, Begin, End);
    if (Trimmed != End) Known = -1;
    End = Trimmed;
    TTextLine L;
    L.Text = std::string(S.substr(Begin, End - Begin));
    L.Width = L.Text.empty() ? 0 : Known >= 0 ? Known : Measure(L.Text);
    const size_t Off = static_cast<size_t>(S.data() - All.Text.data());
    while (NextMark < All.Marks.size() && size_t(All.Marks[NextMark]) < Off + Begin) ++NextMark;
    if (NextMark < All.Marks.size() && size_t(All.Marks[NextMark]) < Off + End)
      L.Underline = static_cast<int>(All.Marks[NextMark] - (Off + Begin));
    Lines.push_back(std::move(L));
  };
  for (std::string_view P : Paragraphs(S, O.SingleLine)) {
    const size_t PBegin = static_cast<size_t>(P.data() - S.data());
    const size_t PEnd = PBegin + P.size();
    if (!O.WordBreak || O.SingleLine) {
      Emit(PBegin, PEnd, -1);
      continue;
    }
    size_t LineStart = PBegin;
    do {
      size_t LineEnd = LineStart; // end of the last word taken
      int LineWidth = 0;          // of S[LineStart, LineEnd)
      size_t I = LineStart;
      bool First = true;
      while (I < PEnd || First) {
        size_t WordStart = I;
        while (WordStart < PEnd && S[WordStart] == ' ') ++WordStart;
        size_t WordEnd = WordStart;
        while (WordEnd < PEnd && S[WordEnd] != ' ') ++WordEnd;
        if (WordStart == WordEnd && !First) break; // only blanks left
        // Each word is measured once, with the blanks before it: widths add up, so the line
        // so far is never measured again.
        const int Width = LineWidth + Measure(S.substr(I, WordEnd - I));
        bool Fits = Width <= O.MaxWidth;
        if (!Fits && !First) break;
        LineEnd = WordEnd;
        LineWidth = Width;
        I = WordEnd;
        if (!Fits) break; // a word wider than the line stands alone
        First = false;
      }
      Emit(LineStart, LineEnd, LineWidth);
      LineStart = LineEnd;
      while (LineStart < PEnd && S[LineStart] == ' ') ++LineStart;
    } while (LineStart < PEnd);
  }
  return Lines;
}

} // namespace backend

} // namespace kiv
