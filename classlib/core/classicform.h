// The classic binary form description, as older programs keep their forms, converted to and from
// the class library's own binary form (valuestream.h), which everything else reads and writes.
//
// Layout: an optional resource header, the signature "TPF0", then one object:
//   header   = FF 0A 00 name 0 flags:uint16 size:uint32
//              (a 16-bit resource file's entry of type RCDATA: the name is the root's class name
//              upper-cased, the flags 0x1030, the size the count of the bytes that follow)
//   object   = [prefix] class-name:short name:short { property } 0 { object } 0
//   prefix   = 0xF0|flags [position:integer]       flags as ours: inherited 1, position 2,
//                                                  inline 4
//   property = name:short value
//   value    = 1 { value } 0 list     | 2 int8  | 3 int16 | 4 int32 | 5 extended (10 bytes)
//            | 6 short string         | 7 identifier:short | 8 False | 9 True
//            | 10 binary:uint32-count bytes | 11 set { short } 0   | 12 long string:uint32-count
//            | 13 nil                 | 14 collection { item } 0    | 15 single | 16 currency
//            | 17 date                | 18 wide string:uint32-count UTF-16 units | 19 int64
//            | 20 UTF-8 string:uint32-count | 21 double
//   item     = [integer] 1 { property } 0
//   integer  = an int8, int16 or int32 value
// Numbers are little-endian, as ours. What differs from our form: the tags; integers in the
// smallest of four sizes; strings in three kinds (short and long ones are bytes in the code page
// of the program that wrote them, which the file does not say; wide ones UTF-16); nil and double,
// which ours has not (read as the identifier nil and as an extended); the prefix's byte and its
// position, a value of its own.
//
// A short or long string's bytes are characters in a code page (formencoding.h: the one named,
// else the one the root's Font.Charset names, else the Western one), read as those characters and
// written back in the same code page: the Western code page takes each of the 256 bytes to a
// character of its own, so that its strings come back byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <kiv/core/codepage.h>
#include <kiv/core/export.h>
#include <kiv/core/streams.h>
#include <kiv/core/valuestream.h>

namespace kiv {

// The four bytes that open a classic description.
inline constexpr char ClassicSignature[4] = {'T', 'P', 'F', '0'};

// The resource header before a classic description: its resource name and memory flags.
struct KIV_CORE_API TClassicHeader {
  std::string Name; // empty: the root's class name upper-cased
  // The resource's memory flags, as read, or written.
  uint16_t Flags = 0x1030;
};

// Whether Data starts as a classic description does: with its signature or a resource header.
KIV_CORE_API bool IsClassicForm(const uint8_t *Data, size_t Size);
// The resource header a classic description starts with, and its length in bytes; false when it
// has none.
KIV_CORE_API bool ReadClassicHeader(const uint8_t *Data, size_t Size, TClassicHeader &Header,
                                    size_t *HeaderSize = nullptr);

// Appends the description in our binary form to Output. Every read is bounds-checked and a
// malformed description fails with EReadError naming the byte offset in Data. Offsets, when
// given, is filled with where the tokens written lie in Data, for the messages of a reader of
// the result (TValueReader::MapOffsets) and for changes made in Data's own bytes.
// Read, when given, is set to the code page that its strings were read in. Bytes that the code
// page has no character for fail too.
KIV_CORE_API void ClassicToBinary(const uint8_t *Data, size_t Size, TStream *Output,
                                  TOffsetMap *Offsets = nullptr, TCodePage *Read = nullptr);
// Appends our binary form's description (signature included) in the classic form to Output,
// behind a resource header when Header is given. As the classic writer stores them: each integer
// in the smallest size that holds it, a string that the code page holds as bytes (short up to 255
// of them, else long) and any other as a wide string, the identifier nil as nil. The code page:
// the one named for the process, else the root's Font.Charset's, else the Western one. EWriteError
// for a class name of 240 bytes or more, whose length the classic reader would take for a prefix.
KIV_CORE_API void BinaryToClassic(const uint8_t *Data, size_t Size, TStream *Output,
                                  const TClassicHeader *Header);
// One value's tokens in our form, as the classic form's, strings in Page.
KIV_CORE_API std::string ClassicValue(std::string_view Tokens, const TCodePage &Page = TCodePage());

} // namespace kiv
