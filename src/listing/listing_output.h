// Sending listing text to the terminal, the printer and the disk listing file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ma85 {

struct AssemblerState;

/// Sends text to the destinations in force. The terminal writer expands tabs, shows a form
/// feed as a line feed and folds at the page width; the printer and disk writer ends lines
/// with CR LF, keeps tabs on disk, folds, and counts the lines of the page.
void printListing(AssemblerState& s, std::string_view text);
/// Prints listingLine and empties it.
void printListingLine(AssemblerState& s);
/// The same for a listingLine that holds one line, ended by its line feed, whose first plainEnd
/// characters hold `tabs` tabs and no line feed: the disk alone takes it straight into its
/// buffer when it cannot fold.
void printListingLine(AssemblerState& s, std::size_t plainEnd, std::size_t tabs);
/// Writes out what the disk listing buffer holds.
void flushDiskListing(AssemblerState& s);
/// Link-listing mode: flushes the disk listing and gives the position in its file where the next
/// character will stand (0 without a listing file).
uint32_t diskListingPosition(AssemblerState& s);

}  // namespace ma85
