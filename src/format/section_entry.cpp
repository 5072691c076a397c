/*
 * Converts a section table entry between its struct and its 55 bytes, one field at a time at fixed
 * offsets, so the struct's padding does not reach the file.
 */
#include "format/section_entry.h"

#include "format/little_endian.h"

namespace ma85 {

std::array<uint8_t, kSectionEntrySize> encodeSectionImage(const SectionImage& e) {
  std::array<uint8_t, kSectionEntrySize> b{};
  storeName(&b[sect::kName], e.name);
  storeValue(&b[sect::kOrigin], e.origin);
  storeLittle(&b[sect::kOriginSegment], e.originSegment, 2);
  storeValue(&b[sect::kSize], e.size);
  // Offset 54 is the last byte; the fields before it leave no gaps.
  b[sect::kUsed] = e.used;
  return b;
}

SectionImage decodeSectionImage(const uint8_t* b) {
  SectionImage e;
  e.name = loadName(&b[sect::kName]);
  e.origin = loadValue(&b[sect::kOrigin]);
  e.originSegment = static_cast<uint16_t>(loadLittle(&b[sect::kOriginSegment], 2));
  e.size = loadValue(&b[sect::kSize]);
  e.used = b[sect::kUsed];
  return e;
}

}  // namespace ma85
