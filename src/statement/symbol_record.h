// One symbol: the 59-byte record that is also written whole into the object file.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "expr/int80.h"

namespace ma85 {

inline constexpr std::size_t kNameSize = 32;
inline constexpr std::size_t kSymbolImageSize = 59;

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

using SymbolName = std::array<char, kNameSize>;  // zero-padded, case kept

/// Zero-padded copy of the first 32 characters of a name.
inline SymbolName makeSymbolName(std::string_view text) {
  SymbolName n{};
  std::memcpy(n.data(), text.data(), std::min(text.size(), kNameSize));
  return n;
}

inline std::string_view nameView(const SymbolName& n) {
  return std::string_view(n.data(), strnlen(n.data(), kNameSize));
}

struct SymbolRecord {
  SymbolName name{};          // offset 0
  Int80 value;                // 32; an external keeps its number in bytes 32 and 33
  uint16_t segment = 0;       // 42
  uint8_t section = 0;        // 44
  uint8_t kind = 0;           // 45
  uint8_t sectionAttribute = 0;  // 46
  uint8_t dataKind = 0;       // 47
  uint8_t listingMarks = 0;   // 48
  uint8_t floatKind = 0;      // 49
  uint8_t addressFlag = 0;    // 50
  uint16_t definitionLine = 0;  // 54
  uint16_t symbolNumber = 0;    // 56

  /// The 59-byte image, multi-byte numbers little-endian.
  std::array<uint8_t, kSymbolImageSize> encode() const {
    std::array<uint8_t, kSymbolImageSize> b{};
    for (std::size_t i = 0; i < kNameSize; ++i) b[i] = static_cast<uint8_t>(name[i]);
    value.toBytes(&b[32]);
    b[42] = static_cast<uint8_t>(segment);
    b[43] = static_cast<uint8_t>(segment >> 8);
    b[44] = section;
    b[45] = kind;
    b[46] = sectionAttribute;
    b[47] = dataKind;
    b[48] = listingMarks;
    b[49] = floatKind;
    b[50] = addressFlag;
    b[54] = static_cast<uint8_t>(definitionLine);
    b[55] = static_cast<uint8_t>(definitionLine >> 8);
    b[56] = static_cast<uint8_t>(symbolNumber);
    b[57] = static_cast<uint8_t>(symbolNumber >> 8);
    return b;
  }

  /// The record from a 59-byte image (the reverse of encode; bytes 51 to 53 and 58 are not kept).
  static SymbolRecord decode(const uint8_t* b) {
    SymbolRecord r;
    for (std::size_t i = 0; i < kNameSize; ++i) r.name[i] = static_cast<char>(b[i]);
    r.value = Int80::fromBytes(&b[32]);
    r.segment = static_cast<uint16_t>(b[42] | b[43] << 8);
    r.section = b[44];
    r.kind = b[45];
    r.sectionAttribute = b[46];
    r.dataKind = b[47];
    r.listingMarks = b[48];
    r.floatKind = b[49];
    r.addressFlag = b[50];
    r.definitionLine = static_cast<uint16_t>(b[54] | b[55] << 8);
    r.symbolNumber = static_cast<uint16_t>(b[56] | b[57] << 8);
    return r;
  }
};

}  // namespace ma85
