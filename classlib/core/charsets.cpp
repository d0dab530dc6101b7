/*
 * Converts text between UTF-8 and Latin-1, the Western code page and UTF-16, and makes strings
 * printable for messages. UTF-8 is read through one decoder, NextCodePoint, which callers run in a
 * loop over a byte offset that it advances; each caller decides whether malformed input is
 * refused, replaced or escaped. AppendUtf8 is the matching encoder for the conversions into UTF-8.
 * Conversions that can fail build their result in a local string and move it to Out as the last
 * step, which is what keeps Out intact on failure.
 */
#include <kiv/core/charsets.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace kiv {

namespace {
// The characters of the bytes 80 to 9F in the Western code page.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

// C serves as the accumulator while decoding, so it may hold a partial value after a false return;
// use it only after true.
bool NextCodePoint(std::string_view S, size_t &Pos, char32_t &C, bool Surrogates) {
  if (Pos >= S.size()) return false;
  auto B = [&](size_t I) { return static_cast<uint8_t>(S[Pos + I]); };
  uint8_t Lead = B(0);
  if (Lead < 0x80) {
    C = Lead;
    ++Pos;
    return true;
  }
  size_t Len;
  char32_t Min;
  // C0 and C1 could start only overlong forms, F5 and above only values past U+10FFFF, and 80 to
  // BF are continuation bytes, so none of them is a lead.
  if (Lead >= 0xC2 && Lead <= 0xDF)
    Len = 2, Min = 0x80, C = Lead & 0x1F;
  else if (Lead >= 0xE0 && Lead <= 0xEF)
    Len = 3, Min = 0x800, C = Lead & 0x0F;
  else if (Lead >= 0xF0 && Lead <= 0xF4)
    Len = 4, Min = 0x10000, C = Lead & 0x07;
  else
    return false;
  // Must precede the loop, which reads up to Len bytes from Pos; the subtraction cannot wrap
  // because Pos is below the size.
  if (S.size() - Pos < Len) return false;
  for (size_t I = 1; I < Len; ++I) {
    if ((B(I) & 0xC0) != 0x80) return false;
    // Six bits per continuation byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
    C = C << 6 | (B(I) & 0x3F);
  }
  // Min catches overlong forms the lead byte cannot reveal: E0 80 80 decodes to 0, below 0x800. F4
  // 90 80 80 gives 0x110000, above the upper limit.
  if (C < Min || C > 0x10FFFF) return false;
  if (C >= 0xD800 && C <= 0xDFFF && !Surrogates) return false;
  Pos += Len;
  return true;
}

bool IsUtf8(std::string_view S) {
  size_t Pos = 0;
  char32_t C;
  while (Pos < S.size()) {
    // Runs of ASCII, the common case, one byte at a time without decoding.
    if (static_cast<uint8_t>(S[Pos]) < 0x80) {
      ++Pos;
      continue;
    }
    if (!NextCodePoint(S, Pos, C)) return false;
  }
  return true;
}

void AppendUtf8(std::string &Out, char32_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    // U+00E9 becomes C3 A9: the top bits 3 go in the lead, the low six bits 0x29 in the
    // continuation byte.
    Out += static_cast<char>(0xC0 | C >> 6);
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += static_cast<char>(0xE0 | C >> 12);
    Out += static_cast<char>(0x80 | (C >> 6 & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | C >> 18);
    Out += static_cast<char>(0x80 | (C >> 12 & 0x3F));
    Out += static_cast<char>(0x80 | (C >> 6 & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

bool IsAscii(std::string_view S) {
  return std::all_of(S.begin(), S.end(), [](char C) { return static_cast<uint8_t>(C) < 0x80; });
}

std::string Latin1ToUtf8(std::string_view S) {
  if (IsAscii(S)) return std::string(S);
  std::string Out;
  Out.reserve(S.size());
  // Without the cast, a signed char such as E9 would widen to a huge code point.
  for (char Ch : S) AppendUtf8(Out, static_cast<uint8_t>(Ch));
  return Out;
}

std::string Cp1252ToUtf8(std::string_view S) {
  std::string Out;
  Out.reserve(S.size());
  for (char Ch : S) {
    auto B = static_cast<uint8_t>(Ch);
    AppendUtf8(Out, B >= 0x80 && B < 0xA0 ? Cp1252High[B - 0x80] : B);
  }
  return Out;
}

bool Utf8ToLatin1(std::string_view S, std::string &Out) {
  std::string Bytes;
  Bytes.reserve(S.size());
  size_t Pos = 0;
  char32_t C;
  while (Pos < S.size()) {
    if (!NextCodePoint(S, Pos, C, true) || C > 0xFF) return false;
    Bytes += static_cast<char>(C);
  }
  Out = std::move(Bytes);
  return true;
}

bool Utf8ToCp1252(std::string_view S, std::string &Out, size_t *BadAt, char32_t *Bad) {
  std::string Bytes;
  Bytes.reserve(S.size());
  size_t Pos = 0;
  char32_t C;
  while (Pos < S.size()) {
    // Kept because a successful decode moves Pos past the character that may turn out to have no
    // byte.
    const size_t At = Pos;
    int Byte = -1;
    const bool Whole = NextCodePoint(S, Pos, C);
    if (Whole && (C < 0x80 || (C >= 0xA0 && C <= 0xFF))) {
      Byte = static_cast<int>(C);
    } else if (Whole) {
      // The 32 characters of 80 to 9F, among them the five control codes that stand for
      // themselves.
      const auto *It = std::find(std::begin(Cp1252High), std::end(Cp1252High), C);
      // The index gives the byte: U+0160 is entry 10, so 0x8A. U+0080 is not in the table, so Byte
      // stays -1 and the conversion fails.
      if (It != std::end(Cp1252High)) Byte = 0x80 + static_cast<int>(It - std::begin(Cp1252High));
    }
    if (Byte < 0) {
      if (BadAt) *BadAt = At;
      if (Bad) *Bad = Whole ? C : 0xFFFD;
      return false;
    }
    Bytes += static_cast<char>(Byte);
  }
  Out = std::move(Bytes);
  return true;
}

bool Utf16ToUtf8(std::string_view Bytes, bool BigEndian, std::string &Out, size_t *BadAt) {
  auto Unit = [&](size_t I) -> char32_t {
    auto A = static_cast<uint8_t>(Bytes[I]), B = static_cast<uint8_t>(Bytes[I + 1]);
    return BigEndian ? char32_t(A) << 8 | B : char32_t(B) << 8 | A;
  };
  std::string Text;
  Text.reserve(Bytes.size() / 2);
  size_t I = 0;
  for (; I + 1 < Bytes.size(); I += 2) {
    char32_t C = Unit(I);
    if (C >= 0xD800 && C <= 0xDFFF) {
      // A low surrogate coming first, or a high one without two more bytes, yields 0, which fails
      // the range test below.
      char32_t Low = C <= 0xDBFF && I + 3 < Bytes.size() ? Unit(I + 2) : 0;
      if (Low < 0xDC00 || Low > 0xDFFF) break;
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      C = 0x10000 + ((C - 0xD800) << 10) + (Low - 0xDC00);
      I += 2;
    }
    AppendUtf8(Text, C);
  }
  if (I < Bytes.size()) {
    if (BadAt) *BadAt = I;
    return false;
  }
  Out = std::move(Text);
  return true;
}

std::string Utf8ToUtf16(std::string_view S, bool BigEndian) {
  std::string Out;
  Out.reserve(S.size() * 2);
  auto Put = [&](char32_t U) {
    auto Hi = static_cast<char>(U >> 8), Lo = static_cast<char>(U & 0xFF);
    Out += BigEndian ? Hi : Lo;
    Out += BigEndian ? Lo : Hi;
  };
  size_t Pos = 0;
  char32_t C;
  while (Pos < S.size()) {
    if (!NextCodePoint(S, Pos, C)) {
      C = 0xFFFD;
      // A failed decode leaves Pos in place, so this step keeps the loop moving. The surrogate
      // bytes ED A0 80 thus give three U+FFFD.
      ++Pos;
    }
    if (C < 0x10000) {
      Put(C);
    } else {
      Put(0xD800 + ((C - 0x10000) >> 10));
      Put(0xDC00 + ((C - 0x10000) & 0x3FF));
    }
  }
  return Out;
}

std::string EscapeControls(std::string_view S) {
  static const char Hex[] = "0123456789ABCDEF";
  auto Escape = [&](std::string &Out, unsigned Code) {
    Out += "\\x";
    Out += Hex[Code >> 4 & 15];
    Out += Hex[Code & 15];
  };
  std::string Out;
  Out.reserve(S.size());
  size_t Pos = 0;
  char32_t C;
  while (Pos < S.size()) {
    size_t At = Pos;
    if (!NextCodePoint(S, Pos, C)) {
      Escape(Out, static_cast<uint8_t>(S[Pos++]));
    } else if (C < 0x20 || (C >= 0x7F && C <= 0x9F)) {
      // U+0085 and a stray byte 85 both come out as \x85, and backslashes pass unchanged, so the
      // result cannot be reliably turned back.
      Escape(Out, C);
    } else {
      Out.append(S.substr(At, Pos - At));
    }
  }
  return Out;
}

} // namespace kiv
