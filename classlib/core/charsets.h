// Character sets.
//
// The class library's strings (std::string) hold UTF-8: property values, captions, texts and
// list items, names, and the text that the platform calls (classlib/winapi) take and give. Two
// kinds of data keep bytes of their own: a help table's stored texts (TKivHelpData::Text, bytes
// in the help table's code page, converted where they are shown) and the vaString token of a
// binary form description (one byte per character, codes 0 to 255; strings with other characters
// are stored as vaUTF8String). Which characters a form description's bytes stand for:
// formencoding.h; other code pages than the Western one: codepage.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <kiv/core/export.h>

namespace kiv {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
KIV_CORE_API bool IsUtf8(std::string_view S);
// Every byte below 128: the same characters in UTF-8 and in every code page the library takes.
KIV_CORE_API bool IsAscii(std::string_view S);

// The code point at Pos, moving Pos past it; false, with Pos unmoved, at malformed UTF-8. With
// Surrogates, a lone surrogate (U+D800 to U+DFFF, in three bytes) counts as a code point: a
// string made from `#N` character codes may hold one, and keeps it.
KIV_CORE_API bool NextCodePoint(std::string_view S, size_t &Pos, char32_t &C,
                                bool Surrogates = false);
// Appends C in UTF-8; a surrogate code point goes in three bytes like any other.
KIV_CORE_API void AppendUtf8(std::string &Out, char32_t C);

// Each byte the character with its code.
KIV_CORE_API std::string Latin1ToUtf8(std::string_view S);
// The Western code page; its five unassigned bytes stand for the control codes of their value.
KIV_CORE_API std::string Cp1252ToUtf8(std::string_view S);
// One byte per character, when every character of S (UTF-8, lone surrogates allowed) is below
// 256; false otherwise.
KIV_CORE_API bool Utf8ToLatin1(std::string_view S, std::string &Out);
// The Western code page's bytes for S (UTF-8), the inverse of Cp1252ToUtf8 (each of its five
// unassigned bytes for the control code of its value). False at a character that the code page
// has no byte for, or at malformed UTF-8, with Out unchanged, BadAt (when given) the offset in S
// of that character and Bad (when given) the character (0xFFFD for malformed UTF-8).
KIV_CORE_API bool Utf8ToCp1252(std::string_view S, std::string &Out, size_t *BadAt = nullptr,
                               char32_t *Bad = nullptr);

// UTF-16 code units, two bytes each in the byte order given (a byte order mark is not looked for:
// it is a U+FEFF like any other), in UTF-8. False at an odd number of bytes or a surrogate
// without its other half, with Out unchanged and BadAt (when given) the offset in Bytes of the
// byte left over or of the surrogate, whichever comes first.
KIV_CORE_API bool Utf16ToUtf8(std::string_view Bytes, bool BigEndian, std::string &Out,
                              size_t *BadAt = nullptr);
// S (UTF-8) in UTF-16, in the byte order given, without a byte order mark. Each byte of malformed
// UTF-8 (a lone surrogate among them, which UTF-16 cannot hold) becomes U+FFFD.
KIV_CORE_API std::string Utf8ToUtf16(std::string_view S, bool BigEndian);

// S for a message that quotes it: every control character (U+0000 to U+001F, U+007F to U+009F)
// and every byte that is not part of well-formed UTF-8 as `\xNN` (its code, two hex digits), so
// that nothing in it cuts the message short or reaches a terminal as a command.
KIV_CORE_API std::string EscapeControls(std::string_view S);

} // namespace kiv
