// The text form of a form description, readable and diffable, converted losslessly to and from
// the binary form:
//
//   object KivHelp1: TKivHelp
//     HelpText.Strings = (
//       'A'
//       'B')
//     Color = 15269887
//     MoreText = 'Click here or press F1 for more...'
//   end
//
// Strings are quoted with '' for a quote and `#N` for characters outside printable ASCII (one `#N`
// per UTF-16 code unit), pieces joined with +; integers in decimal or $hex; floating-point
// numbers with a fraction or an exponent (0.01, 1e3), or a suffix: s single, c currency, d date;
// identifiers stand for enumerations, colours, events and components; sets in brackets; lists in
// parentheses; binary values as hex digits in braces; collections in angle brackets, each item
// from 'item' to 'end'. Owned components nest as objects: 'object', or 'inherited' for one that
// an ancestor's description made, or 'inline' for a frame, each with an optional position among
// its siblings in brackets after the class name. The text is UTF-8, with or without a byte order
// mark, or UTF-16 with its byte order mark, or in a code page (formencoding.h says which). CR LF,
// LF and CR alone each end a line; a Ctrl-Z at the very end (blanks around it aside), which old
// editors wrote, is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <kiv/core/codepage.h>
#include <kiv/core/export.h>
#include <kiv/core/streams.h>

namespace kiv {

// sofBinary is our binary form (valuestream.h), sofClassic the classic one (classicform.h).
enum class KIV_CORE_API TStreamOriginalFormat { sofUnknown, sofBinary, sofText, sofClassic };

//@{
// Which form a description's bytes are in; sofUnknown for none of them.
KIV_CORE_API TStreamOriginalFormat TestStreamFormat(const uint8_t *Data, size_t Size);
KIV_CORE_API TStreamOriginalFormat TestStreamFormat(TStream *Stream); // keeps the stream's position

// The characters of a text description in UTF-8: its byte order mark dropped, and converted from
// UTF-16 or from its code page. Malformed UTF-16 (an odd number of bytes, a surrogate without its
// other half), UTF-8 damaged in a few places, and bytes that the code page has no character for
// fail with EReadError, naming the line and the byte.
KIV_CORE_API std::string TextFormToUtf8(std::string Text);

// What a text description's bytes are in, as TextFormToUtf8 reads them, so that an offset into
// its UTF-8 form can be taken back to the bytes: UTF-8 as it is, or after a byte order mark of
// three bytes; a code page (TextFormCodePage), after a UTF-8 byte order mark when the bytes start
// with one (a description that has the mark but is not UTF-8); UTF-16, two bytes a code unit
// after a byte order mark of two, little endian (FF FE) or big endian (FE FF).
enum class KIV_CORE_API TTextFormEncoding { Utf8, Utf8Bom, CodePage, Utf16LE, Utf16BE };
//@}
// What the text description's bytes are in.
KIV_CORE_API TTextFormEncoding TextFormEncoding(std::string_view Bytes);
// The code page of a text description read in one: the one named for the process, else its
// Font.Charset's, else the Western one.
KIV_CORE_API TCodePage TextFormCodePage(std::string_view Bytes);

// Where the objects and properties of a text description begin: for each, its offset in the
// binary form made of it and its line in the text, in order.
struct KIV_CORE_API TTextLines {
  // The offset in the binary form and the line in the text of each object and property.
  std::vector<std::pair<size_t, int>> Marks;
  // For each mark, in the same order, where its object (from its keyword to its 'end') or its
  // property (from its name to the end of its value) lies in the text: character offsets into
  // the text's UTF-8 form (TextFormToUtf8), begin and end.
  std::vector<std::pair<size_t, size_t>> Spans;
  // The line of the last object or property that begins at or before Offset.
  int LineAt(size_t Offset) const;
};

//@{
// Both convert from Input's current position to its end, appending to Output; the first can note
// where in the text each object and property was. The second reads either binary form, the
// classic one with or without its resource header; its messages name offsets into Input.
KIV_CORE_API void ObjectTextToBinary(TStream *Input, TStream *Output, TTextLines *Lines = nullptr);
KIV_CORE_API void ObjectBinaryToText(TStream *Input, TStream *Output);
//@}

} // namespace kiv
