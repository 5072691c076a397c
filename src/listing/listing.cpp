#include "listing/listing.h"

#include "driver/assembler_state.h"

namespace ma85 {

void pageHeadingCheck(AssemblerState&) {}
void hexByte(AssemblerState& s, uint8_t byte) {
  static constexpr char digits[] = "0123456789ABCDEF";
  s.listing.listingLine.push_back(digits[byte >> 4]);
  s.listing.listingLine.push_back(digits[byte & 15]);
}
void listSourceLine(AssemblerState&) {}
void resetListingForPass(AssemblerState&) {}

}  // namespace ma85
