// Sizes, offsets, record codes and operand kinds of the object and library file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ma85 {

inline constexpr std::size_t kModuleHeaderSize = 317;
inline constexpr std::size_t kSectionEntrySize = 55;
inline constexpr std::size_t kHeaderPatchSize =
    55;  // offsets 4 to 58, written when the module ends
inline constexpr std::size_t kLibraryFieldsSize = 40;  // offsets 63 to 102, written by ENDMOD
inline constexpr std::size_t kExternalCountSize = 2;   // offsets 315 and 316
inline constexpr std::size_t kOptionAreaSize = 40;
inline constexpr std::size_t kCommentTextLimit = 80;
inline constexpr std::size_t kMaxSections = 255;  // the section count is one byte
inline constexpr std::size_t kSectionCountSize = 1;
inline constexpr std::size_t kPublicCountSize = 2;

/// Offsets within the module header.
namespace hdr {
inline constexpr std::size_t kSignature = 0;
inline constexpr std::size_t kProcessor = 1;
inline constexpr std::size_t kSegmentDigits = 2;
inline constexpr std::size_t kAddressDigits = 3;
inline constexpr std::size_t kPublicPosition = 4;
inline constexpr std::size_t kSectionTablePosition = 8;
inline constexpr std::size_t kDebugPosition = 12;
inline constexpr std::size_t kFormat = 16;
inline constexpr std::size_t kRecordSize = 17;
inline constexpr std::size_t kFillCharacter = 18;
inline constexpr std::size_t kOptions = 19;
inline constexpr std::size_t kNextModule = 63;
inline constexpr std::size_t kModuleLength = 67;
inline constexpr std::size_t kModuleName = 71;
inline constexpr std::size_t kExternalCount = 315;

inline constexpr uint8_t kSignatureLast = 0x5A;     // "Z": a lone module, or the last of a library
inline constexpr uint8_t kSignatureChained = 0x5C;  // a module closed by ENDMOD; another follows
inline constexpr uint8_t kProcessorCode = 4;
inline constexpr uint8_t kSegmentDigitCount = 0;
inline constexpr uint8_t kAddressDigitCount = 4;
inline constexpr uint8_t kFormatConstant = 2;
}  // namespace hdr

/// Record codes of the record stream and the debug part.
namespace rec {
inline constexpr uint8_t kCode = 0x01;
inline constexpr uint8_t kRelocation = 0x02;
inline constexpr uint8_t kExternalReference = 0x03;
inline constexpr uint8_t kSectionSelect = 0x04;
inline constexpr uint8_t kLocation = 0x05;
inline constexpr uint8_t kStartAddress = 0x06;
inline constexpr uint8_t kDebugSymbol = 0x07;
inline constexpr uint8_t kComment = 0x09;
inline constexpr uint8_t kListingName = 0x0A;
inline constexpr uint8_t kListingBytePosition = 0x0B;
inline constexpr uint8_t kListingLinePosition = 0x0C;
inline constexpr uint8_t kListingStart = 0x0D;
inline constexpr uint8_t kListingValuePosition = 0x0E;
inline constexpr uint8_t kCrossReferenceMark = 0x0F;
inline constexpr uint8_t kListingExternalPosition = 0x10;
inline constexpr uint8_t kListingAddress = 0x11;
inline constexpr uint8_t kEndOfCode = 0x7E;
inline constexpr uint8_t kEndOfModule = 0x7F;
}  // namespace rec

/// Kinds of a RelocationRecord: how the linker completes a section-relative field.
namespace relkind {
inline constexpr uint8_t kWord = 0x01;    // 16-bit word
inline constexpr uint8_t kLow8 = 0x03;    // byte under .LOW.
inline constexpr uint8_t kHigh8 = 0x04;   // byte under .HIGH.; the discarded low byte follows
inline constexpr uint8_t kLong = 0x09;    // 32-bit value
inline constexpr uint8_t kHigh16 = 0x20;  // word under .HIGH.; the discarded low byte follows
}  // namespace relkind

/// Kinds of an ExternalReferenceRecord.
namespace extkind {
inline constexpr uint8_t kWord = 0x01;
inline constexpr uint8_t kByte = 0x03;
inline constexpr uint8_t kLong = 0x08;
inline constexpr uint8_t kLow8 = 0x1A;
inline constexpr uint8_t kHigh8 = 0x1B;   // the discarded low byte follows
inline constexpr uint8_t kHigh16 = 0x1F;  // the discarded low byte follows
}  // namespace extkind

inline constexpr bool relocationKindHasLowByte(uint8_t k) {
  return k == relkind::kHigh8 || k == relkind::kHigh16;
}
inline constexpr bool externalKindHasLowByte(uint8_t k) {
  return k == extkind::kHigh8 || k == extkind::kHigh16;
}

}  // namespace ma85
