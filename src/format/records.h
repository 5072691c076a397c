// The records of the record stream and the debug part: one type per record kind, and for each
// an encoder that writes the record at `out` (room for its size, the most being named) and
// answers the bytes written, and a decoder that reads it from `bytes`, which start at the
// record's code and run to the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "format/object_format.h"
#include "format/symbol_image.h"

namespace ma85 {

/// What a decoder found wrong; `detail` names the faulty value (a kind, a type, a length).
enum class RecordFault : uint8_t {
  None,
  Truncated,    // the file ends inside the record
  Empty,        // a code record of no bytes
  UnknownKind,  // relocation or external reference kind, start address type
  TooLong,      // a debug symbol name or comment text beyond its limit
};

struct Decoded {
  RecordFault fault = RecordFault::None;
  std::size_t size = 0;  // the record's bytes, its code included, when there is no fault
  std::size_t detail = 0;
  explicit operator bool() const { return fault == RecordFault::None; }
};

/// 01H: `count` bytes of code or data, placed at the section's location counter.
struct CodeRecord {
  std::span<const uint8_t> bytes;  // 1 to 255
};
inline constexpr std::size_t kCodeHeadSize = 2;  // the code and the count
inline constexpr std::size_t kCodeRecordMaxSize = kCodeHeadSize + 255;
/// The code and count that go before `count` bytes.
std::size_t encodeCodeHead(uint8_t count, uint8_t* out);
std::size_t encodeCodeRecord(const CodeRecord& r, uint8_t* out);
Decoded decodeCodeRecord(std::span<const uint8_t> bytes, CodeRecord& r);

/// 02H: a field of the code record before it, section-relative.
struct RelocationRecord {
  uint8_t kind = relkind::kWord;
  uint8_t offset = 0;  // of the field within the code record
  uint8_t section = 0;
  uint8_t lowByte = 0;  // the high-byte kinds only: the discarded low byte
};
inline constexpr std::size_t kRelocationRecordMaxSize = 5;
bool isRelocationKind(uint8_t kind);
std::size_t encodeRelocation(const RelocationRecord& r, uint8_t* out);
Decoded decodeRelocation(std::span<const uint8_t> bytes, RelocationRecord& r);

/// 03H: a field of the code record before it that receives an external symbol.
struct ExternalReferenceRecord {
  uint16_t external = 0;  // the number of the external symbol
  uint8_t offset = 0;
  uint8_t kind = extkind::kWord;
  uint8_t lowByte = 0;  // the high-byte kinds only
};
inline constexpr std::size_t kExternalReferenceRecordMaxSize = 6;
bool isExternalKind(uint8_t kind);
std::size_t encodeExternalReference(const ExternalReferenceRecord& r, uint8_t* out);
Decoded decodeExternalReference(std::span<const uint8_t> bytes, ExternalReferenceRecord& r);

/// 04H: the section the following code belongs to.
struct SectionSelectRecord {
  uint8_t section = 0;
};
inline constexpr std::size_t kSectionSelectRecordSize = 2;
std::size_t encodeSectionSelect(const SectionSelectRecord& r, uint8_t* out);
Decoded decodeSectionSelect(std::span<const uint8_t> bytes, SectionSelectRecord& r);

/// 05H: the location counter of the selected section.
struct LocationRecord {
  uint16_t segment = 0;
  ValueBytes value{};
};
inline constexpr std::size_t kLocationRecordSize = 13;
std::size_t encodeLocation(const LocationRecord& r, uint8_t* out);
Decoded decodeLocation(std::span<const uint8_t> bytes, LocationRecord& r);

/// 06H: the start address END gave.
struct StartAddressRecord {
  uint16_t segment = 0;
  ValueBytes value{};
  uint8_t type = 1;     // 1 absolute, 2 relative to `section`
  uint8_t section = 0;  // type 2 only
};
inline constexpr std::size_t kStartAddressRecordMaxSize = 15;
std::size_t encodeStartAddress(const StartAddressRecord& r, uint8_t* out);
Decoded decodeStartAddress(std::span<const uint8_t> bytes, StartAddressRecord& r);

/// 07H, in the debug part: one symbol for a debugger.
struct DebugSymbolRecord {
  std::string_view name;  // at most kNameSize characters
  uint8_t flags = 0;      // the symbol's kind
  uint8_t section = 0;
  uint16_t value = 0;
};
inline constexpr std::size_t kDebugSymbolRecordMaxSize = 11 + kNameSize;
std::size_t encodeDebugSymbol(const DebugSymbolRecord& r, uint8_t* out);
Decoded decodeDebugSymbol(std::span<const uint8_t> bytes, DebugSymbolRecord& r);

/// 09H: COMREC's text, zero-ended; the encoder stops at kCommentTextLimit characters or a zero.
struct CommentRecord {
  std::string_view text;
};
inline constexpr std::size_t kCommentRecordMaxSize = kCommentTextLimit + 2;
std::size_t encodeComment(const CommentRecord& r, uint8_t* out);
Decoded decodeComment(std::span<const uint8_t> bytes, CommentRecord& r);

/// 0AH: the name of the disk listing the linker completes, zero-ended; the encoder stops at a
/// zero in the name.
struct ListingNameRecord {
  std::string_view name;
};
std::size_t listingNameRecordSize(const ListingNameRecord& r);
std::size_t encodeListingName(const ListingNameRecord& r, uint8_t* out);
Decoded decodeListingName(std::span<const uint8_t> bytes, ListingNameRecord& r);

/// 0BH: where the two digits of a relocated code byte stand in the listing.
struct ListingBytePositionRecord {
  uint32_t position = 0;
  uint8_t index = 0;  // the byte within the code record before it
};
inline constexpr std::size_t kListingBytePositionRecordSize = 6;
std::size_t encodeListingBytePosition(const ListingBytePositionRecord& r, uint8_t* out);
Decoded decodeListingBytePosition(std::span<const uint8_t> bytes, ListingBytePositionRecord& r);

/// 0CH: where a line's address stands; the linker adds its section's move to it.
struct ListingLinePositionRecord {
  uint32_t position = 0;
};
inline constexpr std::size_t kListingLinePositionRecordSize = 5;
std::size_t encodeListingLinePosition(const ListingLinePositionRecord& r, uint8_t* out);
Decoded decodeListingLinePosition(std::span<const uint8_t> bytes, ListingLinePositionRecord& r);

/// 0DH: where the line naming the link goes.
struct ListingStartRecord {
  uint32_t position = 0;
};
inline constexpr std::size_t kListingStartRecordSize = 5;
std::size_t encodeListingStart(const ListingStartRecord& r, uint8_t* out);
Decoded decodeListingStart(std::span<const uint8_t> bytes, ListingStartRecord& r);

/// 0EH: where a relocatable value stands (in the symbol table: one place before its digits).
struct ListingValuePositionRecord {
  uint32_t position = 0;
  uint8_t section = 0;
  uint16_t value = 0;
};
inline constexpr std::size_t kListingValuePositionRecordSize = 8;
std::size_t encodeListingValuePosition(const ListingValuePositionRecord& r, uint8_t* out);
Decoded decodeListingValuePosition(std::span<const uint8_t> bytes, ListingValuePositionRecord& r);

/// 10H, in the debug part: where the value of an external symbol goes in the symbol table.
struct ListingExternalPositionRecord {
  uint32_t position = 0;
  uint8_t section = 0;
  SymbolName name{};
};
inline constexpr std::size_t kListingExternalPositionRecordSize = 6 + kNameSize;
std::size_t encodeListingExternalPosition(const ListingExternalPositionRecord& r, uint8_t* out);
Decoded decodeListingExternalPosition(std::span<const uint8_t> bytes,
                                      ListingExternalPositionRecord& r);

/// 11H: where the address of a line that places no code stands.
struct ListingAddressRecord {
  uint32_t position = 0;
  uint8_t section = 0;
  uint16_t address = 0;
};
inline constexpr std::size_t kListingAddressRecordSize = 8;
std::size_t encodeListingAddress(const ListingAddressRecord& r, uint8_t* out);
Decoded decodeListingAddress(std::span<const uint8_t> bytes, ListingAddressRecord& r);

/// The records of a code alone: 0FH (the listing has a cross-reference), 7EH (end of the record
/// stream), 7FH (end of the module).
struct MarkRecord {
  uint8_t code = rec::kEndOfModule;
};
inline constexpr std::size_t kMarkRecordSize = 1;
std::size_t encodeMark(const MarkRecord& r, uint8_t* out);
Decoded decodeMark(std::span<const uint8_t> bytes, MarkRecord& r);

/// The number of public symbols before their images.
std::size_t encodePublicCount(uint16_t count, uint8_t* out);
Decoded decodePublicCount(std::span<const uint8_t> bytes, uint16_t& count);

}  // namespace ma85
