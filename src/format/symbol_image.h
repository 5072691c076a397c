// The 59-byte symbol image: an external or public symbol in the object file, and the record of
// a symbol in the assembler's table.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ma85 {

inline constexpr std::size_t kNameSize = 32;
inline constexpr std::size_t kValueSize = 10;  // an 80-bit value, least significant byte first
inline constexpr std::size_t kSymbolImageSize = 59;

using SymbolName = std::array<char, kNameSize>;  // zero-padded, case kept
using ValueBytes = std::array<uint8_t, kValueSize>;

/// Zero-padded copy of the first 32 characters of a name.
inline SymbolName makeSymbolName(std::string_view text) {
  SymbolName n{};
  std::memcpy(n.data(), text.data(), std::min(text.size(), kNameSize));
  return n;
}

/// The characters of a name before its first zero.
inline std::string_view nameView(const SymbolName& n) {
  return std::string_view(n.data(), strnlen(n.data(), kNameSize));
}

/// The 32 name bytes of an image at `out`.
inline void storeName(uint8_t* out, const SymbolName& n) {
  std::memcpy(out, n.data(), kNameSize);
}

/// The name held by the 32 bytes at `in`.
inline SymbolName loadName(const uint8_t* in) {
  SymbolName n;
  std::memcpy(n.data(), in, kNameSize);
  return n;
}

/// The 10 value bytes of an image at `out`.
inline void storeValue(uint8_t* out, const ValueBytes& v) {
  std::memcpy(out, v.data(), kValueSize);
}

/// The value held by the 10 bytes at `in`.
inline ValueBytes loadValue(const uint8_t* in) {
  ValueBytes v;
  std::memcpy(v.data(), in, kValueSize);
  return v;
}

/// Bits of the kind byte.
namespace kind {
inline constexpr uint8_t kRelocatable = 0x01;
inline constexpr uint8_t kExternal = 0x02;
inline constexpr uint8_t kEqu = 0x04;
inline constexpr uint8_t kSet = 0x08;
inline constexpr uint8_t kGlobal = 0x10;
inline constexpr uint8_t kSectionName = 0x20;
}  // namespace kind

namespace datakind {
inline constexpr uint8_t kByte = 0x01;
inline constexpr uint8_t kWord = 0x02;
inline constexpr uint8_t kLong = 0x04;
inline constexpr uint8_t kFloat = 0x02;   // in floatKind
inline constexpr uint8_t kDouble = 0x04;  // in floatKind
}  // namespace datakind

inline constexpr uint8_t kAddressFlag = 0x04;
inline constexpr uint8_t kListedMark = 0x40;

/// Offsets within the symbol image; bytes 51 to 53 and 58 are always zero.
namespace sym {
inline constexpr std::size_t kName = 0;
inline constexpr std::size_t kValue = 32;  // an external keeps its number in bytes 32 and 33
inline constexpr std::size_t kSegment = 42;
inline constexpr std::size_t kSection = 44;
inline constexpr std::size_t kKind = 45;
inline constexpr std::size_t kSectionAttribute = 46;
inline constexpr std::size_t kDataKind = 47;
inline constexpr std::size_t kListingMarks = 48;
inline constexpr std::size_t kFloatKind = 49;
inline constexpr std::size_t kAddressFlag = 50;
inline constexpr std::size_t kDefinitionLine = 54;
inline constexpr std::size_t kSymbolNumber = 56;
}  // namespace sym

/// The fields of a symbol other than its name and value, the same in the image and in the
/// assembler's table.
struct SymbolAttributes {
  uint16_t segment = 0;
  uint8_t section = 0;
  uint8_t kind = 0;
  uint8_t sectionAttribute = 0;
  uint8_t dataKind = 0;
  uint8_t listingMarks = 0;
  uint8_t floatKind = 0;
  uint8_t addressFlag = 0;
  uint16_t definitionLine = 0;
  uint16_t symbolNumber = 0;
};

struct SymbolImage : SymbolAttributes {
  SymbolName name{};
  ValueBytes value{};
};

std::array<uint8_t, kSymbolImageSize> encodeSymbolImage(const SymbolImage& image);
/// The image from kSymbolImageSize bytes at `bytes`.
SymbolImage decodeSymbolImage(const uint8_t* bytes);

}  // namespace ma85
