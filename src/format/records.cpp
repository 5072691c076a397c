/*
 * Turns the records of the object file into bytes and back. An encoder writes to a buffer that the
 * caller has made large enough and returns the bytes used. A decoder gets the bytes from the
 * record's start onward, code included, checks the length before reading, and reports the size
 * consumed or a fault. It does not compare the code, so the caller must already have chosen the
 * decoder by it. Every decoder ends its checks before it stores anything, so a fault leaves the
 * caller's record as it was.
 */
#include "format/records.h"

#include <algorithm>
#include <cstring>

#include "format/little_endian.h"

namespace ma85 {

namespace {

// The size includes the code, so it is the distance to the next record.
Decoded ok(std::size_t size) {
  return {RecordFault::None, size, 0};
}
Decoded truncated() {
  return {RecordFault::Truncated, 0, 0};
}
// The size stays 0 on a fault; the detail carries the offending kind or length, as far as there is
// one.
Decoded fault(RecordFault f, std::size_t detail) {
  return {f, 0, detail};
}

// Room for the code and `size` bytes after it.
bool fits(std::span<const uint8_t> bytes, std::size_t size) {
  // Also false for an empty span, whatever the size, because the code itself is counted: a 4-byte
  // position needs 5 bytes.
  return 1 + size <= bytes.size();
}

// A zero-ended text after the code; its length without the zero, or nothing when the file
// ends first.
bool zeroEnded(std::span<const uint8_t> bytes, std::size_t& length) {
  // The span must hold at least the code, as the search starts behind it.
  const auto end = std::find(bytes.begin() + 1, bytes.end(), uint8_t{0});
  if (end == bytes.end()) return false;
  length = static_cast<std::size_t>(end - (bytes.begin() + 1));
  return true;
}

// The view points into the input and lives only as long as those bytes do.
std::string_view textAt(std::span<const uint8_t> bytes, std::size_t from, std::size_t count) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data() + from), count);
}

// Writes at most limit + 2 bytes: the code, the text and the closing zero.
std::size_t encodeText(uint8_t code, std::string_view text, std::size_t limit, uint8_t* out) {
  std::size_t at = 0;
  out[at++] = code;
  // Stops at a zero inside the text as well: the decoder would end the text there and take the
  // rest for further records.
  for (std::size_t i = 0; i < text.size() && i < limit && text[i] != 0; ++i)
    out[at++] = static_cast<uint8_t>(text[i]);
  out[at++] = 0;
  return at;
}

// The records of a position alone.
std::size_t encodePosition(uint8_t code, uint32_t position, uint8_t* out) {
  out[0] = code;
  storeLittle(out + 1, position, 4);
  return 5;
}
Decoded decodePosition(std::span<const uint8_t> bytes, uint32_t& position) {
  if (!fits(bytes, 4)) return truncated();
  position = loadLittle(&bytes[1], 4);
  return ok(5);
}

// The records of a position, a section and a 16-bit value.
std::size_t encodePositionValue(uint8_t code, uint32_t position, uint8_t section, uint16_t value,
                                uint8_t* out) {
  out[0] = code;
  storeLittle(out + 1, position, 4);
  out[5] = section;
  storeLittle(out + 6, value, 2);
  return 8;
}
Decoded decodePositionValue(std::span<const uint8_t> bytes, uint32_t& position, uint8_t& section,
                            uint16_t& value) {
  if (!fits(bytes, 7)) return truncated();
  position = loadLittle(&bytes[1], 4);
  section = bytes[5];
  value = static_cast<uint16_t>(loadLittle(&bytes[6], 2));
  return ok(8);
}

}  // namespace

// Writes the code and the count alone; the counted bytes must follow directly.
std::size_t encodeCodeHead(uint8_t count, uint8_t* out) {
  out[0] = rec::kCode;
  out[1] = count;
  return kCodeHeadSize;
}

// Takes 1 to 255 bytes: the count has one byte to stand in, and the decoder rejects a count of 0.
std::size_t encodeCodeRecord(const CodeRecord& r, uint8_t* out) {
  encodeCodeHead(static_cast<uint8_t>(r.bytes.size()), out);
  std::copy(r.bytes.begin(), r.bytes.end(), out + kCodeHeadSize);
  return kCodeHeadSize + r.bytes.size();
}

Decoded decodeCodeRecord(std::span<const uint8_t> bytes, CodeRecord& r) {
  if (!fits(bytes, 1)) return truncated();
  const std::size_t n = bytes[1];
  if (n == 0) return fault(RecordFault::Empty, 0);
  // A second check, possible only now that the count is known: a count of 3 needs 5 bytes in all.
  if (!fits(bytes, 1 + n)) return truncated();
  r.bytes = bytes.subspan(kCodeHeadSize, n);
  return ok(kCodeHeadSize + n);
}

// A new kind must be entered here, or the decoder rejects it, and in relocationKindHasLowByte if a
// low byte follows it.
bool isRelocationKind(uint8_t k) {
  return k == relkind::kWord || k == relkind::kLow8 || k == relkind::kHigh8 ||
         k == relkind::kLong || k == relkind::kHigh16;
}

// Four bytes, or five for the two high kinds: kWord gives 4, kHigh8 gives 5.
std::size_t encodeRelocation(const RelocationRecord& r, uint8_t* out) {
  std::size_t at = 0;
  out[at++] = rec::kRelocation;
  out[at++] = r.kind;
  out[at++] = r.offset;
  out[at++] = r.section;
  if (relocationKindHasLowByte(r.kind)) out[at++] = r.lowByte;
  return at;
}

Decoded decodeRelocation(std::span<const uint8_t> bytes, RelocationRecord& r) {
  if (!fits(bytes, 3)) return truncated();
  const uint8_t k = bytes[1];
  if (!isRelocationKind(k)) return fault(RecordFault::UnknownKind, k);
  // The kind decides the length, so it is validated before the optional fifth byte is asked for.
  const bool low = relocationKindHasLowByte(k);
  if (!fits(bytes, 3 + (low ? 1 : 0))) return truncated();
  r.kind = k;
  r.offset = bytes[2];
  r.section = bytes[3];
  r.lowByte = low ? bytes[4] : 0;
  return ok(4 + (low ? 1 : 0));
}

// Not the same set as the relocation kinds: 0x09 is a long there but unknown here, where a long is
// 0x08.
bool isExternalKind(uint8_t k) {
  return k == extkind::kWord || k == extkind::kByte || k == extkind::kLong || k == extkind::kLow8 ||
         k == extkind::kHigh8 || k == extkind::kHigh16;
}

std::size_t encodeExternalReference(const ExternalReferenceRecord& r, uint8_t* out) {
  std::size_t at = 0;
  out[at++] = rec::kExternalReference;
  storeLittle(out + at, r.external, 2);
  at += 2;
  out[at++] = r.offset;
  out[at++] = r.kind;
  if (externalKindHasLowByte(r.kind)) out[at++] = r.lowByte;
  return at;
}

// Unlike in a relocation, the kind comes after the offset, as the last of the five fixed bytes, so
// a low byte stands at 5.
Decoded decodeExternalReference(std::span<const uint8_t> bytes, ExternalReferenceRecord& r) {
  if (!fits(bytes, 4)) return truncated();
  const uint8_t k = bytes[4];
  if (!isExternalKind(k)) return fault(RecordFault::UnknownKind, k);
  const bool low = externalKindHasLowByte(k);
  if (!fits(bytes, 4 + (low ? 1 : 0))) return truncated();
  r.external = static_cast<uint16_t>(loadLittle(&bytes[1], 2));
  r.offset = bytes[3];
  r.kind = k;
  r.lowByte = low ? bytes[5] : 0;
  return ok(5 + (low ? 1 : 0));
}

std::size_t encodeSectionSelect(const SectionSelectRecord& r, uint8_t* out) {
  out[0] = rec::kSectionSelect;
  out[1] = r.section;
  return kSectionSelectRecordSize;
}

Decoded decodeSectionSelect(std::span<const uint8_t> bytes, SectionSelectRecord& r) {
  if (!fits(bytes, 1)) return truncated();
  r.section = bytes[1];
  return ok(kSectionSelectRecordSize);
}

std::size_t encodeLocation(const LocationRecord& r, uint8_t* out) {
  out[0] = rec::kLocation;
  storeLittle(out + 1, r.segment, 2);
  storeValue(out + 3, r.value);
  return kLocationRecordSize;
}

Decoded decodeLocation(std::span<const uint8_t> bytes, LocationRecord& r) {
  if (!fits(bytes, kLocationRecordSize - 1)) return truncated();
  r.segment = static_cast<uint16_t>(loadLittle(&bytes[1], 2));
  r.value = loadValue(&bytes[3]);
  return ok(kLocationRecordSize);
}

// Only type 2 carries a section, which makes the record one byte longer. The type is written
// unchecked, while the decoder accepts just 1 and 2.
std::size_t encodeStartAddress(const StartAddressRecord& r, uint8_t* out) {
  std::size_t at = 0;
  out[at++] = rec::kStartAddress;
  storeLittle(out + at, r.segment, 2);
  at += 2;
  storeValue(out + at, r.value);
  at += kValueSize;
  out[at++] = r.type;
  if (r.type == 2) out[at++] = r.section;
  return at;
}

Decoded decodeStartAddress(std::span<const uint8_t> bytes, StartAddressRecord& r) {
  if (!fits(bytes, 13)) return truncated();
  // Offset 13 is the code, the 2-byte segment and the value before it, so it holds for a
  // kValueSize of 10 and must change along with that.
  const uint8_t type = bytes[13];
  if (type != 1 && type != 2) return fault(RecordFault::UnknownKind, type);
  if (!fits(bytes, 13 + (type == 2 ? 1 : 0))) return truncated();
  r.segment = static_cast<uint16_t>(loadLittle(&bytes[1], 2));
  r.value = loadValue(&bytes[3]);
  r.type = type;
  r.section = type == 2 ? bytes[14] : 0;
  return ok(14 + (type == 2 ? 1 : 0));
}

std::size_t encodeDebugSymbol(const DebugSymbolRecord& r, uint8_t* out) {
  // A longer name is cut, so that the length byte never exceeds what the decoder admits.
  const std::size_t n = std::min(r.name.size(), kNameSize);
  std::size_t at = 0;
  out[at++] = rec::kDebugSymbol;
  out[at++] = static_cast<uint8_t>(n);
  std::memcpy(out + at, r.name.data(), n);
  at += n;
  out[at++] = r.flags;
  // Five filler bytes between flags and section; the decoder steps over them without looking.
  for (int i = 0; i < 5; ++i) out[at++] = 0;
  out[at++] = r.section;
  storeLittle(out + at, r.value, 2);
  return at + 2;
}

Decoded decodeDebugSymbol(std::span<const uint8_t> bytes, DebugSymbolRecord& r) {
  if (!fits(bytes, 1)) return truncated();
  const std::size_t n = bytes[1];
  if (n > kNameSize) return fault(RecordFault::TooLong, n);
  if (!fits(bytes, 1 + n + 9)) return truncated();
  // With a name of 3 characters the flags are at 5, the section at 11 and the value at 12 and 13,
  // which makes 14 bytes.
  const std::size_t q = 2 + n;  // the flags
  r.name = textAt(bytes, 2, n);
  r.flags = bytes[q];
  r.section = bytes[q + 6];
  r.value = static_cast<uint16_t>(loadLittle(&bytes[q + 7], 2));
  return ok(q + 9);
}

std::size_t encodeComment(const CommentRecord& r, uint8_t* out) {
  return encodeText(rec::kComment, r.text, kCommentTextLimit, out);
}

// The closing zero is looked for first, so an overlong text without one counts as truncated, not
// as too long.
Decoded decodeComment(std::span<const uint8_t> bytes, CommentRecord& r) {
  std::size_t n = 0;
  if (!zeroEnded(bytes, n)) return truncated();
  if (n > kCommentTextLimit) return fault(RecordFault::TooLong, n);
  r.text = textAt(bytes, 1, n);
  // The code and the closing zero add 2: the text "AB" takes 4 bytes.
  return ok(n + 2);
}

// Must match what encodeListingName writes, so it too ends at the first zero. Without a zero, find
// gives npos and the minimum is the full length.
std::size_t listingNameRecordSize(const ListingNameRecord& r) {
  return std::min(r.name.find('\0'), r.name.size()) + 2;
}

// Its own length as the limit means no cut, so the buffer has to be sized with
// listingNameRecordSize.
std::size_t encodeListingName(const ListingNameRecord& r, uint8_t* out) {
  return encodeText(rec::kListingName, r.name, r.name.size(), out);
}

Decoded decodeListingName(std::span<const uint8_t> bytes, ListingNameRecord& r) {
  std::size_t n = 0;
  if (!zeroEnded(bytes, n)) return truncated();
  r.name = textAt(bytes, 1, n);
  return ok(n + 2);
}

// The shared encoder fills bytes 0 to 4; the index goes behind them.
std::size_t encodeListingBytePosition(const ListingBytePositionRecord& r, uint8_t* out) {
  encodePosition(rec::kListingBytePosition, r.position, out);
  out[5] = r.index;
  return kListingBytePositionRecordSize;
}

Decoded decodeListingBytePosition(std::span<const uint8_t> bytes, ListingBytePositionRecord& r) {
  if (!fits(bytes, 5)) return truncated();
  r.position = loadLittle(&bytes[1], 4);
  r.index = bytes[5];
  return ok(kListingBytePositionRecordSize);
}

std::size_t encodeListingLinePosition(const ListingLinePositionRecord& r, uint8_t* out) {
  return encodePosition(rec::kListingLinePosition, r.position, out);
}

Decoded decodeListingLinePosition(std::span<const uint8_t> bytes, ListingLinePositionRecord& r) {
  return decodePosition(bytes, r.position);
}

// Same layout as the listing line position; only the code tells the two apart.
std::size_t encodeListingStart(const ListingStartRecord& r, uint8_t* out) {
  return encodePosition(rec::kListingStart, r.position, out);
}

Decoded decodeListingStart(std::span<const uint8_t> bytes, ListingStartRecord& r) {
  return decodePosition(bytes, r.position);
}

std::size_t encodeListingValuePosition(const ListingValuePositionRecord& r, uint8_t* out) {
  return encodePositionValue(rec::kListingValuePosition, r.position, r.section, r.value, out);
}

Decoded decodeListingValuePosition(std::span<const uint8_t> bytes, ListingValuePositionRecord& r) {
  return decodePositionValue(bytes, r.position, r.section, r.value);
}

// The five position bytes come first, then the section at 5 and the name from 6 on.
std::size_t encodeListingExternalPosition(const ListingExternalPositionRecord& r, uint8_t* out) {
  encodePosition(rec::kListingExternalPosition, r.position, out);
  out[5] = r.section;
  storeName(out + 6, r.name);
  return kListingExternalPositionRecordSize;
}

Decoded decodeListingExternalPosition(std::span<const uint8_t> bytes,
                                      ListingExternalPositionRecord& r) {
  if (!fits(bytes, kListingExternalPositionRecordSize - 1)) return truncated();
  r.position = loadLittle(&bytes[1], 4);
  r.section = bytes[5];
  r.name = loadName(&bytes[6]);
  return ok(kListingExternalPositionRecordSize);
}

// Laid out like a listing value position, with the address in the place of the value.
std::size_t encodeListingAddress(const ListingAddressRecord& r, uint8_t* out) {
  return encodePositionValue(rec::kListingAddress, r.position, r.section, r.address, out);
}

Decoded decodeListingAddress(std::span<const uint8_t> bytes, ListingAddressRecord& r) {
  return decodePositionValue(bytes, r.position, r.section, r.address);
}

// The code is the whole record, so it comes from the record instead of being fixed here.
std::size_t encodeMark(const MarkRecord& r, uint8_t* out) {
  out[0] = r.code;
  return kMarkRecordSize;
}

Decoded decodeMark(std::span<const uint8_t> bytes, MarkRecord& r) {
  // Any code is accepted; only an empty span fails.
  if (bytes.empty()) return truncated();
  r.code = bytes[0];
  return ok(kMarkRecordSize);
}

std::size_t encodePublicCount(uint16_t count, uint8_t* out) {
  storeLittle(out, count, kPublicCountSize);
  return kPublicCountSize;
}

// The count has no code before it, so it is read from byte 0 and the size is compared directly,
// not through fits.
Decoded decodePublicCount(std::span<const uint8_t> bytes, uint16_t& count) {
  if (bytes.size() < kPublicCountSize) return truncated();
  count = static_cast<uint16_t>(loadLittle(bytes.data(), kPublicCountSize));
  return ok(kPublicCountSize);
}

}  // namespace ma85
