#include "object/object_writer.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "driver/assembler_state.h"
#include "format/module_header.h"
#include "format/records.h"
#include "format/section_entry.h"

namespace ma85 {

namespace {

// One transfer to the object file. After the first short write nothing more is written: the
// run is ending through the disk-full path, and the file must not grow any further.
void writeToFile(AssemblerState& s, const uint8_t* data, std::size_t count) {
  if (s.driver.diskFull || count == 0) return;
  long written = s.platform.files.write(s.object.objectFile, data, count);
  if (written < 0 || static_cast<std::size_t>(written) != count) {
    s.driver.diskFull = true;
    s.driver.diskFullReason = s.platform.files.lastError();
  }
}

void seekObject(AssemblerState& s, uint32_t position) {
  if (s.driver.diskFull) return;
  if (s.platform.files.seek(s.object.objectFile, position, SeekFrom::Start) < 0) {
    s.driver.diskFull = true;
  }
}

void writeBuffer(AssemblerState& s) {
  ObjectBuffer& buffer = s.object.objectBuffer;
  writeToFile(s, buffer.bytes.data(), buffer.size);
  buffer.size = 0;
}

// A staged or code byte: once the fill position reaches the 8192 mark, everything up to and
// including this byte goes out.
void putChecked(AssemblerState& s, uint8_t byte) {
  ObjectBuffer& buffer = s.object.objectBuffer;
  buffer.bytes[buffer.size++] = byte;
  if (buffer.size >= kObjectBlockSize) writeBuffer(s);
}

/// Bytes in runs, each stopping where the buffer is written: at the mark kObjectBlockSize, as
/// putChecked does, or for the records behind a line's code at kObjectBufferSize.
// Out of line: the writer's callers stay small.
template <std::size_t mark>
[[gnu::noinline]] void putRun(AssemblerState& s, const uint8_t* bytes, std::size_t count) {
  ObjectBuffer& buffer = s.object.objectBuffer;
  while (count > 0) {
    const std::size_t room = mark - std::min(buffer.size, mark - 1);
    const std::size_t run = std::min(count, room);
    std::memcpy(buffer.bytes.data() + buffer.size, bytes, run);
    buffer.size += run;
    bytes += run;
    count -= run;
    if (buffer.size >= mark) writeBuffer(s);
  }
}

// Record bytes behind a line's code are not tested against the block mark; the spare room takes
// them. Only a buffer with no room left at all is written early, which changes when the bytes
// are written but never what the file holds.
void putRecordBytes(AssemblerState& s, const uint8_t* bytes, std::size_t count) {
  putRun<kObjectBufferSize>(s, bytes, count);
}

void putRecords(AssemblerState& s, std::vector<uint8_t>& records) {
  if (records.empty()) return;  // most lines stage none
  putRecordBytes(s, records.data(), records.size());
  records.clear();
}

void putCheckedBytes(AssemblerState& s, std::span<const uint8_t> bytes) {
  for (uint8_t b : bytes) putChecked(s, b);
}

void writeToFile(AssemblerState& s, std::span<const uint8_t> bytes) {
  writeToFile(s, bytes.data(), bytes.size());
}

// What a module's header holds once the module is complete.
ModuleHeader completeHeader(const AssemblerState& s) {
  ModuleHeader h;
  h.signature = hdr::kSignatureChained;
  h.publicPosition = s.object.publicSymbolPosition;
  h.sectionTablePosition = s.object.sectionTablePosition;
  h.debugPosition = s.object.debugPosition;
  h.format = hdr::kFormatConstant;
  h.recordSize = s.sections.recordSize;
  h.fillCharacter = s.sections.fillCharacter;
  for (std::size_t i = 0; i < kOptionAreaSize; ++i)
    h.options[i] = static_cast<uint8_t>(s.sections.optionLetters[i]);
  h.nextModule = s.object.endPosition;
  h.length = s.object.endPosition - s.driver.moduleStart;
  h.moduleName = makeSymbolName(s.driver.moduleName);
  h.externalCount = s.linkage.externalCount;
  return h;
}

uint32_t notePosition(AssemblerState& s) {
  flushObject(s);
  return objectPosition(s);
}

}  // namespace

std::array<uint8_t, kSectionEntrySize> encodeSectionEntry(const SectionEntry& e) {
  SectionImage image;
  image.name = e.name;
  e.origin.toBytes(image.origin.data());
  image.originSegment = e.originSegment;
  e.savedSize.toBytes(image.size.data());
  image.used = e.used ? 1 : 0;
  return encodeSectionImage(image);
}

uint32_t objectPosition(AssemblerState& s) {
  if (s.driver.diskFull) return 0;
  int64_t at = s.platform.files.tell(s.object.objectFile);
  if (at < 0) {
    s.driver.diskFull = true;  // positions in the header would be wrong
    return 0;
  }
  return static_cast<uint32_t>(at + static_cast<int64_t>(s.object.objectBuffer.size));
}

void writeStaged(AssemblerState& s) {
  for (uint16_t i = 0; i < s.line.lineCodeLength; ++i) putChecked(s, s.line.lineCode[i]);
}

void flushObject(AssemblerState& s) {
  writeBuffer(s);
}

namespace {

/// The usual line: code, perhaps its relocation and external records, and nothing else staged.
/// When all of it stays below the block mark, no run would write the buffer, and the records go
/// in as one block. False when the line needs the general path.
/// A line without code that staged nothing has only its operand records dropped.
bool putPlainCodeLine(AssemblerState& s) {
  ObjectState& o = s.object;
  const std::size_t n = s.line.lineCodeLength;
  if (!o.sectionSelectBuffer.empty() || s.sections.commentRecordPending ||
      !o.listingLinkRecords.empty())
    return false;
  if (n == 0) {
    // operand records belong to code bytes; without code they describe nothing
    o.relocationRecords.clear();
    o.externalRecords.clear();
    return true;
  }
  if (!o.locationBuffer.empty()) return false;
  ObjectBuffer& buffer = o.objectBuffer;
  const std::size_t relocations = o.relocationRecords.size();
  const std::size_t externals = o.externalRecords.size();
  const std::size_t codeEnd = buffer.size + kCodeHeadSize + n;
  if (codeEnd >= kObjectBlockSize || codeEnd + relocations + externals >= kObjectBufferSize)
    return false;
  uint8_t* at = buffer.bytes.data() + buffer.size;
  encodeCodeHead(static_cast<uint8_t>(n), at);
  at += kCodeHeadSize;
  // most lines hold at most four code bytes, and the spare room behind the mark takes four
  static_assert(kLineCodeSize >= 4 && kObjectSpareSize >= 4);
  if (n <= 4) {
    std::memcpy(at, s.line.lineCode.data(), 4);
  } else {
    std::memcpy(at, s.line.lineCode.data(), n);
  }
  at += n;
  if (relocations != 0) {
    std::memcpy(at, o.relocationRecords.data(), relocations);
    at += relocations;
    o.relocationRecords.clear();
  }
  if (externals != 0) {
    std::memcpy(at, o.externalRecords.data(), externals);
    o.externalRecords.clear();
  }
  buffer.size = codeEnd + relocations + externals;
  return true;
}

/// Every other line, record by record.
[[gnu::noinline]] void emitStagedRecords(AssemblerState& s) {
  ObjectState& o = s.object;
  putRecords(s, o.sectionSelectBuffer);
  if (s.sections.commentRecordPending) {
    uint8_t comment[kCommentRecordMaxSize];
    putRecordBytes(s, comment, encodeComment({s.sections.commentRecordText}, comment));
    s.sections.commentRecordPending = false;
  }
  const uint16_t n = s.line.lineCodeLength;
  if (n != 0) {
    putRecords(s, o.locationBuffer);
    uint8_t codeHead[kCodeHeadSize];
    putRecordBytes(s, codeHead, encodeCodeHead(static_cast<uint8_t>(n), codeHead));
    putRun<kObjectBlockSize>(s, s.line.lineCode.data(), n);
    putRecords(s, o.relocationRecords);
    putRecords(s, o.externalRecords);
  }
  // Operand records belong to code bytes; without code they describe nothing.
  o.relocationRecords.clear();
  o.externalRecords.clear();
  putRecords(s, o.listingLinkRecords);
}

}  // namespace

void emitLineRecords(AssemblerState& s) {
  if (!putPlainCodeLine(s)) emitStagedRecords(s);
}

void clearLineRecords(AssemblerState& s) {
  s.object.relocationRecords.clear();
  s.object.externalRecords.clear();
  s.object.sectionSelectBuffer.clear();
  s.object.listingLinkRecords.clear();
}

void stageLocationRecord(AssemblerState& s, uint16_t segment, const Int80& location) {
  LocationRecord r;
  r.segment = segment;
  location.toBytes(r.value.data());
  s.object.locationBuffer.clear();
  stageRecord(s.object.locationBuffer, r, kLocationRecordSize, encodeLocation);
}

void stageSectionSelect(AssemblerState& s, uint8_t section) {
  s.object.sectionSelectBuffer.clear();
  stageRecord(s.object.sectionSelectBuffer, SectionSelectRecord{section}, kSectionSelectRecordSize,
              encodeSectionSelect);
}

void stageListingStart(AssemblerState& s, uint32_t listingStart) {
  stageRecord(s.object.listingLinkRecords, ListingStartRecord{listingStart},
              kListingStartRecordSize, encodeListingStart);
}

void writeModuleHeader(AssemblerState& s) {
  seekObject(s, s.driver.moduleStart);
  // Offsets 4 on are placeholders until the module is complete.
  putCheckedBytes(s, encodeModuleHeader(ModuleHeader{}));
  s.line.lineCodeLength = 0;
}

void writeSectionTable(AssemblerState& s) {
  // What the last line of pass 1 left behind is no part of the record stream.
  clearLineRecords(s);
  s.sections.commentRecordPending = false;
  s.line.lineCodeLength = 0;

  ObjectState& o = s.object;
  o.sectionTablePosition = notePosition(s);
  SectionState& sec = s.sections;
  const std::size_t count = std::min<std::size_t>(sec.sectionCount, kMaxSections);
  putChecked(s, static_cast<uint8_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    SectionEntry& e = sec.sectionTable[i];
    if (!e.savedSize.isZero()) e.used = true;
    putCheckedBytes(s, encodeSectionEntry(e));
  }
  uint8_t select[kSectionSelectRecordSize];
  putCheckedBytes(s, std::span(select, encodeSectionSelect({0}, select)));

  // The stream starts at location 0 of CODE; the record waits for the first code.
  stageLocationRecord(s, 0, Int80());

  if (o.linkListing) {
    const ListingNameRecord name{s.driver.listingFileName};
    stageRecord(o.listingLinkRecords, name, listingNameRecordSize(name), encodeListingName);
    emitLineRecords(s);
  }
}

void writeEndOfCode(AssemblerState& s) {
  SectionState& sec = s.sections;
  if (sec.startAddressGiven) {
    StartAddressRecord start;
    start.segment = sec.startAddressSegment;
    sec.startAddress.toBytes(start.value.data());
    start.type = sec.startAddressKind;
    start.section = sec.startAddressSection;
    uint8_t record[kStartAddressRecordMaxSize];
    putCheckedBytes(s, std::span(record, encodeStartAddress(start, record)));
  }
  uint8_t mark[kMarkRecordSize];
  if (s.object.linkListing && s.driver.crossReference)
    putCheckedBytes(s, std::span(mark, encodeMark({rec::kCrossReferenceMark}, mark)));
  putCheckedBytes(s, std::span(mark, encodeMark({rec::kEndOfCode}, mark)));
  s.object.publicSymbolPosition = notePosition(s);

  const uint16_t count = static_cast<uint16_t>(s.linkage.globalCount + s.symbols.autoGlobalCount);
  uint8_t countBytes[kPublicCountSize];
  putCheckedBytes(s, std::span(countBytes, encodePublicCount(count, countBytes)));
  forEachSymbol(s, [&s](SymbolRecord& r) {
    if (r.kind & kind::kGlobal) putCheckedBytes(s, r.encode());
  });
  flushObject(s);
  s.line.lineCodeLength = 0;
}

void writeEndOfModule(AssemblerState& s) {
  // A stopped run has had its files closed and deleted.
  if (s.driver.operatorState == kOperatorStopped) return;
  uint8_t mark[kMarkRecordSize];
  putCheckedBytes(s, std::span(mark, encodeMark({rec::kEndOfModule}, mark)));
  s.object.endPosition = notePosition(s);
  s.line.lineCodeLength = 0;

  const ModuleHeaderBytes header = encodeModuleHeader(completeHeader(s));
  seekObject(s, s.driver.moduleStart + hdr::kPublicPosition);
  writeToFile(s, headerPatch(header));
  seekObject(s, s.driver.moduleStart + hdr::kExternalCount);
  writeToFile(s, headerExternalCount(header));
  // Back to the end, where the next module of a library begins.
  seekObject(s, s.object.endPosition);
}

void writeModuleTrailer(AssemblerState& s) {
  if (s.driver.operatorState == kOperatorStopped) return;
  const ModuleHeaderBytes header = encodeModuleHeader(completeHeader(s));
  seekObject(s, s.driver.moduleStart + hdr::kSignature);
  writeToFile(s, headerSignature(header));
  seekObject(s, s.driver.moduleStart + hdr::kNextModule);
  writeToFile(s, headerLibraryFields(header));
  s.driver.moduleStart = s.object.endPosition;
  seekObject(s, s.object.endPosition);
}

void resetObjectForModule(AssemblerState& s) {
  ObjectState& o = s.object;
  o.objectBuffer.size = 0;
  clearLineRecords(s);
  o.locationBuffer.clear();
  o.relocatedByteMarks.fill(false);
  o.sectionTablePosition = 0;
  o.publicSymbolPosition = 0;
  o.debugPosition = 0;
  o.endPosition = 0;
}

void resetRelocationMarksForLine(AssemblerState& s) {
  s.object.relocatedByteMarks.fill(false);
}

}  // namespace ma85
