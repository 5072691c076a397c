/*
 * Writes a symbol to its 59-byte image and reads it back, both functions using the same offsets
 * and widths, so a change to a field in one must be matched in the other.
 */
#include "format/symbol_image.h"

#include "format/little_endian.h"

namespace ma85 {

std::array<uint8_t, kSymbolImageSize> encodeSymbolImage(const SymbolImage& image) {
  // The zero fill matters: no store below touches bytes 51 to 53 or 58.
  std::array<uint8_t, kSymbolImageSize> b{};
  storeName(&b[sym::kName], image.name);
  storeValue(&b[sym::kValue], image.value);
  storeLittle(&b[sym::kSegment], image.segment, 2);
  b[sym::kSection] = image.section;
  b[sym::kKind] = image.kind;
  b[sym::kSectionAttribute] = image.sectionAttribute;
  b[sym::kDataKind] = image.dataKind;
  b[sym::kListingMarks] = image.listingMarks;
  b[sym::kFloatKind] = image.floatKind;
  b[sym::kAddressFlag] = image.addressFlag;
  storeLittle(&b[sym::kDefinitionLine], image.definitionLine, 2);
  storeLittle(&b[sym::kSymbolNumber], image.symbolNumber, 2);
  return b;
}

SymbolImage decodeSymbolImage(const uint8_t* b) {
  SymbolImage image;
  image.name = loadName(&b[sym::kName]);
  // For an external, the first two of these ten bytes are its number, kept here undecoded.
  image.value = loadValue(&b[sym::kValue]);
  image.segment = static_cast<uint16_t>(loadLittle(&b[sym::kSegment], 2));
  image.section = b[sym::kSection];
  image.kind = b[sym::kKind];
  image.sectionAttribute = b[sym::kSectionAttribute];
  image.dataKind = b[sym::kDataKind];
  image.listingMarks = b[sym::kListingMarks];
  image.floatKind = b[sym::kFloatKind];
  image.addressFlag = b[sym::kAddressFlag];
  // Bytes 51 to 53 are skipped, so anything nonzero there is lost on encoding again.
  image.definitionLine = static_cast<uint16_t>(loadLittle(&b[sym::kDefinitionLine], 2));
  image.symbolNumber = static_cast<uint16_t>(loadLittle(&b[sym::kSymbolNumber], 2));
  return image;
}

}  // namespace ma85
