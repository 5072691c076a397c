#include "format/section_entry.h"

#include <algorithm>

#include "format/little_endian.h"

namespace ma85 {

std::array<uint8_t, kSectionEntrySize> encodeSectionImage(const SectionImage& e) {
  std::array<uint8_t, kSectionEntrySize> b{};
  for (std::size_t i = 0; i < kNameSize; ++i) b[sect::kName + i] = static_cast<uint8_t>(e.name[i]);
  std::copy(e.origin.begin(), e.origin.end(), &b[sect::kOrigin]);
  storeLittle(&b[sect::kOriginSegment], e.originSegment, 2);
  std::copy(e.size.begin(), e.size.end(), &b[sect::kSize]);
  b[sect::kUsed] = e.used;
  return b;
}

SectionImage decodeSectionImage(const uint8_t* b) {
  SectionImage e;
  for (std::size_t i = 0; i < kNameSize; ++i) e.name[i] = static_cast<char>(b[sect::kName + i]);
  std::copy(&b[sect::kOrigin], &b[sect::kOrigin] + kValueSize, e.origin.begin());
  e.originSegment = static_cast<uint16_t>(loadLittle(&b[sect::kOriginSegment], 2));
  std::copy(&b[sect::kSize], &b[sect::kSize] + kValueSize, e.size.begin());
  e.used = b[sect::kUsed];
  return e;
}

}  // namespace ma85
