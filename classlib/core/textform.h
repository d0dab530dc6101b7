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
// Strings are quoted with '' for a quote and #NNN for characters outside printable ASCII, pieces
// joined with +; identifiers stand for enumerations, colours, events and components; sets in
// brackets; binary values as hex digits in braces; owned components nested as objects.
#pragma once

#include <cstddef>
#include <cstdint>

#include <kiv/core/streams.h>

namespace kiv {

enum class TStreamOriginalFormat { sofUnknown, sofBinary, sofText };

TStreamOriginalFormat TestStreamFormat(const uint8_t *Data, size_t Size);
TStreamOriginalFormat TestStreamFormat(TStream *Stream); // keeps the stream's position

// Both convert from Input's current position to its end, appending to Output.
void ObjectTextToBinary(TStream *Input, TStream *Output);
void ObjectBinaryToText(TStream *Input, TStream *Output);

} // namespace kiv
