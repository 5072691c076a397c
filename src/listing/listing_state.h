// Listing text, pages, headings and the listing switches.
#pragma once

#include <cstdint>
#include <string>

#include "statement/fixed_text.h"

namespace ma85 {

// A listed line: its 30 columns, at most 511 characters of text and the error line; a symbol
// line: its 54 columns and at most 255 references of 7 columns.
inline constexpr std::size_t kListingLineRoom = 2048;
inline constexpr std::size_t kListingLineReserve = 1024;
// A block of 8191 characters, and what a writer may add before it writes the block out: a
// whole listing line, its line feed as CR LF (or a line end and the indent of a folded line).
inline constexpr std::size_t kDiskListingBufferSize = 8191 + kListingLineRoom + 1;

using ListingLine = FixedText<kListingLineRoom>;

struct ListingState {
  ListingState() { terminalText.reserve(2 * kListingLineReserve); }

  ListingLine listingLine;   // text being built, printed with printListing
  std::string terminalText;  // the terminal writer's output of one printListing call
  FixedText<kDiskListingBufferSize> diskListingBuffer;
  uint32_t listingPosition = 0;

  uint16_t linesOnPage = 0;
  uint16_t pageNumber = 1;
  uint16_t pageLength = 62;  // PL; kept for the whole run
  uint16_t pageWidth = 132;  // PW operand less one: the folding column; kept for the whole run
  uint8_t topMargin = 0;     // TOP; kept for the whole run
  uint8_t referencesPerLine = 11;
  std::string titleText = "\n";  // eight blanks, the text, a line feed; or a bare line feed
  std::string subtitleText = "\n";

  bool conditionListing = true;  // CONDLIST
  bool macroListing = true;      // MACLIST, MLIST, MNLIST
  bool dataListing = true;       // ASCLIST
};

}  // namespace ma85
