// Listing text, pages, headings and the listing switches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ma85 {

inline constexpr std::size_t kListingLineReserve = 1024;  // a line's 30 columns, text and error
inline constexpr std::size_t kDiskListingBufferSize = 8242;

struct ListingState {
  // The buffers get their room once per run, so listing a line never allocates.
  ListingState() {
    listingLine.reserve(kListingLineReserve);
    terminalText.reserve(2 * kListingLineReserve);
    diskListingBuffer.reserve(kDiskListingBufferSize);
  }

  std::string listingLine;   // text being built, printed with printListing
  std::string terminalText;  // the terminal writer's output of one printListing call
  std::vector<char> diskListingBuffer;
  uint32_t listingPosition = 0;

  uint16_t linesOnPage = 0;
  uint16_t pageNumber = 1;
  uint16_t pageLength = 62;  // PL; kept for the whole run
  uint16_t pageWidth = 132;  // PW operand less one: the folding column; kept for the whole run
  uint8_t topMargin = 0;     // TOP; kept for the whole run
  uint8_t referencesPerLine = 11;
  std::string titleText = "\n";     // eight blanks, the text, a line feed; or a bare line feed
  std::string subtitleText = "\n";

  bool conditionListing = true;  // CONDLIST
  bool macroListing = true;      // MACLIST, MLIST, MNLIST
  bool dataListing = true;       // ASCLIST
};

}  // namespace ma85
