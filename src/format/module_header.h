// The 317-byte module header, and the parts of it written again once a module is complete.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "format/object_format.h"
#include "format/symbol_image.h"

namespace ma85 {

/// The header fields; the bytes between them (59 to 62, 103 to 314) are zero.
struct ModuleHeader {
  uint8_t signature = hdr::kSignatureLast;
  uint8_t processor = hdr::kProcessorCode;
  uint8_t segmentDigits = hdr::kSegmentDigitCount;
  uint8_t addressDigits = hdr::kAddressDigitCount;
  uint32_t publicPosition = 0;
  uint32_t sectionTablePosition = 0;
  uint32_t debugPosition = 0;
  uint8_t format = 0;
  uint8_t recordSize = 0;
  uint8_t fillCharacter = 0;
  std::array<uint8_t, kOptionAreaSize> options{};
  uint32_t nextModule = 0;  // a module of a library: where the next one begins
  uint32_t length = 0;
  SymbolName moduleName{};
  uint16_t externalCount = 0;
};

using ModuleHeaderBytes = std::array<uint8_t, kModuleHeaderSize>;

ModuleHeaderBytes encodeModuleHeader(const ModuleHeader& header);
/// The header from kModuleHeaderSize bytes at `bytes`.
ModuleHeader decodeModuleHeader(const uint8_t* bytes);

/// The bytes of an encoded header that a module rewrites in place: the positions and settings
/// (kHeaderPatchSize bytes from hdr::kPublicPosition), the library fields (kLibraryFieldsSize
/// from hdr::kNextModule), the signature and the external count.
inline std::span<const uint8_t> headerPatch(const ModuleHeaderBytes& b) {
  return std::span<const uint8_t>(b).subspan(hdr::kPublicPosition, kHeaderPatchSize);
}
inline std::span<const uint8_t> headerLibraryFields(const ModuleHeaderBytes& b) {
  return std::span<const uint8_t>(b).subspan(hdr::kNextModule, kLibraryFieldsSize);
}
inline std::span<const uint8_t> headerSignature(const ModuleHeaderBytes& b) {
  return std::span<const uint8_t>(b).subspan(hdr::kSignature, 1);
}
inline std::span<const uint8_t> headerExternalCount(const ModuleHeaderBytes& b) {
  return std::span<const uint8_t>(b).subspan(hdr::kExternalCount, kExternalCountSize);
}

}  // namespace ma85
