// Which characters a form description's bytes stand for.
//
// A text description is UTF-16 when it starts with UTF-16's byte order mark, UTF-8 when it starts
// with UTF-8's; else it is in a code page: the one named for the process (a tool's option), else
// UTF-8 when it is valid UTF-8 as a whole, else the one its form's Font.Charset names, else the
// Western code page (cp1252). A text that is valid UTF-8 but for a few bytes is refused, naming
// the first of them, rather than read as a code page it is plainly not in. The classic binary
// form's short and long strings are bytes in a code page too: the one named, else the form's
// Font.Charset's, else the Western one. Our binary form says what its strings are.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <kiv/core/codepage.h>
#include <kiv/core/export.h>

namespace kiv {

// The code page that every description's 8-bit strings are read and written in, whatever the
// description says; none (the default) lets each say. For a program's options.
KIV_CORE_API void SetGivenFormCodePage(std::optional<TCodePage> CodePage);
// The code page set so; nullptr for none.
KIV_CORE_API const TCodePage *GivenFormCodePage();

// The code page that the root object's Font.Charset names in a text description's bytes (a
// property of the root itself, before its first child); none without one, or for one that names
// no code page of its own.
KIV_CORE_API std::optional<std::string_view> TextFormCharsetCodePage(std::string_view Bytes);

// Where UTF-8 breaks in Bytes when it is "UTF-8 but for a few bytes": valid sequences of more
// than one byte outnumber the bytes that belong to none. The offset of the first such byte;
// none when Bytes is valid UTF-8 or looks like a code page.
KIV_CORE_API std::optional<size_t> DamagedUtf8At(std::string_view Bytes);

// How a description is read, for a report: "UTF-8", "UTF-8 with a byte order mark",
// "UTF-16LE", "cp1251 (named)", "cp932 (its Font.Charset)", "cp1252 (not UTF-8)", "our binary
// form". A classic description is read once to find its Font.Charset.
KIV_CORE_API std::string DescribeFormEncoding(std::string_view Bytes);

} // namespace kiv
