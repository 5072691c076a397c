// Listed lines, continuation lines, page headings and the listing switches of a pass.
#pragma once

#include <cstdint>
#include <string_view>

#include "listing/listing_output.h"

namespace ma85 {

struct AssemblerState;

/// Polls the keyboard (and runs the operator's command), then starts a new page when the
/// current one is full and the listing goes somewhere.
void pageHeadingCheck(AssemblerState& s);
/// The page part of that check alone: a new page when the current one is full and the listing
/// goes somewhere.
void startPageIfFull(AssemblerState& s);
/// Appends the two upper-case hexadecimal digits of a byte to listingLine.
void hexByte(AssemblerState& s, uint8_t byte);
/// Lists the current line: line number, address, code field, source text and error line, then
/// the continuation lines of the bytes that did not fit. Moves locationCounter on by all of
/// the line's bytes.
void listSourceLine(AssemblerState& s);
/// Start of a pass: page 1, empty page, bare titles, CONDLIST, MACLIST and ASCLIST on, no
/// COMMENT block.
void resetListingForPass(AssemblerState& s);
/// Module start: the page numbers start at 1.
void resetListingForModule(AssemblerState& s);
/// Per-line reset, and at the end of a pass: the listed line is empty.
void resetListingForLine(AssemblerState& s);

}  // namespace ma85
