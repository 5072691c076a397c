// The section table: a count byte, then one 55-byte entry per section in index order.
#pragma once

#include <array>
#include <cstdint>

#include "format/object_format.h"
#include "format/symbol_image.h"

namespace ma85 {

/// Offsets within a section entry.
namespace sect {
inline constexpr std::size_t kName = 0;
inline constexpr std::size_t kOrigin = 32;
inline constexpr std::size_t kOriginSegment = 42;
inline constexpr std::size_t kSize = 44;
inline constexpr std::size_t kUsed = 54;
}  // namespace sect

struct SectionImage {
  SymbolName name{};
  ValueBytes origin{};
  uint16_t originSegment = 0;
  ValueBytes size{};
  uint8_t used = 0;  // 1 once the section has held code or data
};

std::array<uint8_t, kSectionEntrySize> encodeSectionImage(const SectionImage& entry);
/// The entry from kSectionEntrySize bytes at `bytes`.
SectionImage decodeSectionImage(const uint8_t* bytes);

}  // namespace ma85
