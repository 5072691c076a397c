#include "format/symbol_image.h"

#include "format/little_endian.h"

namespace ma85 {

std::array<uint8_t, kSymbolImageSize> encodeSymbolImage(const SymbolImage& image) {
  std::array<uint8_t, kSymbolImageSize> b{};
  for (std::size_t i = 0; i < kNameSize; ++i)
    b[sym::kName + i] = static_cast<uint8_t>(image.name[i]);
  std::copy(image.value.begin(), image.value.end(), &b[sym::kValue]);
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
  for (std::size_t i = 0; i < kNameSize; ++i) image.name[i] = static_cast<char>(b[sym::kName + i]);
  std::copy(&b[sym::kValue], &b[sym::kValue] + kValueSize, image.value.begin());
  image.segment = static_cast<uint16_t>(loadLittle(&b[sym::kSegment], 2));
  image.section = b[sym::kSection];
  image.kind = b[sym::kKind];
  image.sectionAttribute = b[sym::kSectionAttribute];
  image.dataKind = b[sym::kDataKind];
  image.listingMarks = b[sym::kListingMarks];
  image.floatKind = b[sym::kFloatKind];
  image.addressFlag = b[sym::kAddressFlag];
  image.definitionLine = static_cast<uint16_t>(loadLittle(&b[sym::kDefinitionLine], 2));
  image.symbolNumber = static_cast<uint16_t>(loadLittle(&b[sym::kSymbolNumber], 2));
  return image;
}

}  // namespace ma85
