// Listed lines, continuation lines, page headings and the output to the destinations.
#pragma once

#include <cstdint>
#include <string_view>

namespace ma85 {

struct AssemblerState;

/// Sends text to the destinations in force (terminal, printer, disk listing).
void printListing(AssemblerState& s, std::string_view text);
/// Prints listingLine and empties it.
void printListingLine(AssemblerState& s);
void flushDiskListing(AssemblerState& s);
/// Polls the keyboard, then starts a new page when the current one is full.
void pageHeadingCheck(AssemblerState& s);
void hexByte(AssemblerState& s, uint8_t byte);
/// Builds and prints the listing of the current line (and its continuation lines).
void listSourceLine(AssemblerState& s);
void resetListingForPass(AssemblerState& s);

}  // namespace ma85
