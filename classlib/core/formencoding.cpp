/*
 * Works out which encoding a form description's raw bytes are in, and holds the one code page that
 * overrides this for the whole process. A light line scan finds the root's Font.Charset without
 * parsing the form, and a count of good and bad sequences tells damaged UTF-8 from code page text.
 * The report function combines these, trying the stream format before the text encoding. The
 * override is shared without a lock, so set it before other threads read descriptions.
 */
#include <kiv/core/formencoding.h>

#include <kiv/core/charsets.h>
#include <kiv/core/classicform.h>
#include <kiv/core/streams.h>
#include <kiv/core/sysutils.h>
#include <kiv/core/textform.h>

#include <charconv>

namespace kiv {

namespace {
std::optional<TCodePage> &Given() {
  static std::optional<TCodePage> Page;
  return Page;
}

bool IsSpace(char C) {
  return C == ' ' || C == '\t';
}

std::string_view Trim(std::string_view S) {
  while (!S.empty() && (IsSpace(S.front()) || S.front() == '\r')) S.remove_prefix(1);
  while (!S.empty() && (IsSpace(S.back()) || S.back() == '\r')) S.remove_suffix(1);
  return S;
}

// The word must end where Word does: "object" matches "object Form1" but not "objects".
bool StartsWithWord(std::string_view Line, std::string_view Word) {
  if (Line.size() < Word.size() || !SameText(Line.substr(0, Word.size()), Word)) return false;
  if (Line.size() == Word.size()) return true;
  const char C = Line[Word.size()];
  return !((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_');
}
} // namespace

void SetGivenFormCodePage(std::optional<TCodePage> CodePage) {
  Given() = std::move(CodePage);
}

// The pointer leads into the shared setting itself, so a later SetGivenFormCodePage changes or
// ends what it points to.
const TCodePage *GivenFormCodePage() {
  return Given() ? &*Given() : nullptr;
}

std::optional<std::string_view> TextFormCharsetCodePage(std::string_view Bytes) {
  size_t Pos = 0;
  bool First = true;
  while (Pos < Bytes.size()) {
    size_t End = Bytes.find_first_of("\r\n", Pos);
    if (End == std::string_view::npos) End = Bytes.size();
    std::string_view Line = Trim(Bytes.substr(Pos, End - Pos));
    Pos = End + 1;
    if (Line.empty()) continue;
    // The first line with text is the root's own header, which would otherwise stop the scan at
    // the test for "object" below.
    if (First) {
      First = false;
      continue;
    }
    // The root's own properties end at its first child or its end.
    if (StartsWithWord(Line, "object") || StartsWithWord(Line, "inherited") ||
        StartsWithWord(Line, "inline") || StartsWithWord(Line, "end"))
      break;
    if (!StartsWithWord(Line, "Font.Charset")) continue;
    std::string_view Value = Trim(Line.substr(12));
    if (Value.empty() || Value.front() != '=') continue;
    Value = Trim(Value.substr(1));
    int N = 0;
    // The whole value must be a number to count as one; a name, or a number too large for int, is
    // looked up as text instead.
    if (auto [P, Ec] = std::from_chars(Value.data(), Value.data() + Value.size(), N);
        Ec == std::errc() && P == Value.data() + Value.size())
      return CharsetCodePage(N);
    return CharsetCodePage(Value);
  }
  return std::nullopt;
}

std::optional<size_t> DamagedUtf8At(std::string_view Bytes) {
  size_t Pos = 0, Multi = 0, Bad = 0;
  std::optional<size_t> First;
  char32_t C;
  while (Pos < Bytes.size()) {
    const size_t At = Pos;
    if (NextCodePoint(Bytes, Pos, C)) {
      if (Pos - At > 1) ++Multi;
      continue;
    }
    if (!First) First = At;
    ++Bad;
    // Resume one byte after the failed start, so that a valid sequence right behind a bad byte is
    // still counted.
    Pos = At + 1;
  }
  // Five good sequences and one bad byte give that byte's offset; three lone accented letters of a
  // code page (none good, three bad) give none, as does a tie.
  if (First && Multi > Bad) return First;
  return std::nullopt;
}

std::string DescribeFormEncoding(std::string_view Bytes) {
  const auto *Data = reinterpret_cast<const uint8_t *>(Bytes.data());
  switch (TestStreamFormat(Data, Bytes.size())) {
  case TStreamOriginalFormat::sofBinary: return "our binary form";
  case TStreamOriginalFormat::sofClassic: {
    if (const TCodePage *Given = GivenFormCodePage()) return Given->Name() + " (named)";
    // Its charset is known once its strings are read.
    TMemoryStream Scratch;
    TCodePage Page;
    ClassicToBinary(Data, Bytes.size(), &Scratch, nullptr, &Page);
    return Page.Name() + (Page.IsWestern() ? "" : " (its Font.Charset)");
  }
  default: break;
  }
  switch (TextFormEncoding(Bytes)) {
  case TTextFormEncoding::Utf16LE: return "UTF-16LE";
  case TTextFormEncoding::Utf16BE: return "UTF-16BE";
  case TTextFormEncoding::Utf8Bom: return "UTF-8 with a byte order mark";
  case TTextFormEncoding::Utf8: return "UTF-8";
  case TTextFormEncoding::CodePage: break;
  }
  const TCodePage Page = TextFormCodePage(Bytes);
  // The named page is tested first because it wins even when the text has a Font.Charset.
  if (GivenFormCodePage()) return Page.Name() + " (named)";
  if (TextFormCharsetCodePage(Bytes)) return Page.Name() + " (its Font.Charset)";
  return Page.Name() + " (not UTF-8)";
}

} // namespace kiv
