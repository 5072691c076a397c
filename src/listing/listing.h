// Listed lines, continuation lines, page headings and the output to the destinations.
#pragma once

#include <cstdint>
#include <string_view>

#include "listing/listing_output.h"

namespace ma85 {

struct AssemblerState;

/// Polls the keyboard, then starts a new page when the current one is full.
void pageHeadingCheck(AssemblerState& s);
void hexByte(AssemblerState& s, uint8_t byte);
/// Builds and prints the listing of the current line (and its continuation lines).
void listSourceLine(AssemblerState& s);
void resetListingForPass(AssemblerState& s);

}  // namespace ma85
