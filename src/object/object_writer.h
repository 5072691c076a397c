// Writing the object file: module header, externals, section table, record stream,
// public symbols, end of module, multi-module trailer. Short writes set diskFull.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "expr/int80.h"
#include "format/object_format.h"

namespace ma85 {

struct AssemblerState;
struct SectionEntry;

/// Appends lineCode[0..lineCodeLength) to the object buffer (not a code record); the caller
/// empties lineCode afterwards.
void writeStaged(AssemblerState& s);
void flushObject(AssemblerState& s);
/// Pass 2: the previous line's section select, comment, location, code and operand records.
/// Empties what it has written (the location record only when it went out before code), so
/// a second call for the same line writes only new code.
void emitLineRecords(AssemblerState& s);
/// Empties the per-line record buffers (not the pending location record).
void clearLineRecords(AssemblerState& s);

void writeModuleHeader(AssemblerState& s);   // before pass 1, at moduleStart
void writeSectionTable(AssemblerState& s);   // after pass 1, with the start of the record stream
void writeEndOfCode(AssemblerState& s);      // after pass 2: start address, 0x7E, public symbols
void writeEndOfModule(AssemblerState& s);    // 0x7F and the header patch
void writeModuleTrailer(AssemblerState& s);  // a module closed by ENDMOD: 5CH, next, length, name
void resetObjectForModule(AssemblerState& s);
/// Per-line reset in link-listing mode, pass 2: no byte of the line is marked relocated yet.
void resetRelocationMarksForLine(AssemblerState& s);

/// Stages a LocationRecord for the next code, replacing any pending one (SECTION, ENDS, ORG,
/// DS and kin).
void stageLocationRecord(AssemblerState& s, uint16_t segment, const Int80& location);
/// Stages a SectionSelectRecord, replacing one staged earlier on the line.
void stageSectionSelect(AssemblerState& s, uint8_t section);
/// Link-listing mode, start of pass 2: stages the record that tells the linker where the line
/// left for it in the disk listing stands; it goes out with the first line.
void stageListingStart(AssemblerState& s, uint32_t listingStart);

/// Appends a record to one of the per-line buffers, which have their room already: `encode`
/// writes at most `maxSize` bytes. Inlined, so that the encoder is called directly.
template <typename Record, typename Encode>
[[gnu::always_inline]] inline void stageRecord(std::vector<uint8_t>& buffer, const Record& r,
                                               std::size_t maxSize, Encode encode) {
  constexpr std::size_t kSmall = 64;  // every record but a listing name
  const std::size_t at = buffer.size();
  if (maxSize <= kSmall) {
    uint8_t bytes[kSmall];
    const std::size_t size = encode(r, bytes);
    buffer.resize(at + size);
    std::memcpy(buffer.data() + at, bytes, size);
    return;
  }
  buffer.resize(at + maxSize);
  buffer.resize(at + encode(r, buffer.data() + at));
}

/// The file position the next byte given to the object writer will have.
uint32_t objectPosition(AssemblerState& s);

/// The 55-byte section table entry.
std::array<uint8_t, kSectionEntrySize> encodeSectionEntry(const SectionEntry& e);

}  // namespace ma85
