#include "object/object_writer.h"

#include <algorithm>
#include <cstring>

#include "driver/assembler_state.h"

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

// A record byte behind a line's code is not tested against the mark; the spare room takes it.
// Only a buffer with no room left at all is written early, which changes when the bytes are
// written but never what the file holds.
void putRecordByte(AssemblerState& s, uint8_t byte) {
  ObjectBuffer& buffer = s.object.objectBuffer;
  buffer.bytes[buffer.size++] = byte;
  if (buffer.size >= kObjectBufferSize) writeBuffer(s);
}

/// Bytes in runs, each stopping where putRecordByte (mark kObjectBufferSize) or putChecked
/// (mark kObjectBlockSize) would write the buffer.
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

void putRecordBytes(AssemblerState& s, const uint8_t* bytes, std::size_t count) {
  putRun<kObjectBufferSize>(s, bytes, count);
}

void putRecords(AssemblerState& s, std::vector<uint8_t>& records) {
  if (records.empty()) return;  // most lines stage none
  putRecordBytes(s, records.data(), records.size());
  records.clear();
}

template <std::size_t N>
void putCheckedBytes(AssemblerState& s, const std::array<uint8_t, N>& bytes) {
  for (uint8_t b : bytes) putChecked(s, b);
}

void putLittle(uint8_t* out, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

std::array<uint8_t, kHeaderPatchSize> encodeHeaderPatch(const AssemblerState& s) {
  std::array<uint8_t, kHeaderPatchSize> b{};
  putLittle(&b[0], s.object.publicSymbolPosition, 4);
  putLittle(&b[4], s.object.sectionTablePosition, 4);
  putLittle(&b[8], s.object.debugPosition, 4);
  b[12] = hdr::kFormatConstant;
  b[13] = s.sections.recordSize;
  b[14] = s.sections.fillCharacter;
  for (std::size_t i = 0; i < kOptionAreaSize; ++i) {
    b[15 + i] = static_cast<uint8_t>(s.sections.optionLetters[i]);
  }
  return b;
}

// Offsets 63 to 102 of a module closed by ENDMOD.
std::array<uint8_t, 40> encodeTrailer(const AssemblerState& s) {
  std::array<uint8_t, 40> b{};
  putLittle(&b[0], s.object.endPosition, 4);
  putLittle(&b[4], s.object.endPosition - s.driver.moduleStart, 4);
  const std::string& name = s.driver.moduleName;
  for (std::size_t i = 0; i < name.size() && i < kNameSize; ++i) {
    b[8 + i] = static_cast<uint8_t>(name[i]);
  }
  return b;
}

uint32_t notePosition(AssemblerState& s) {
  flushObject(s);
  return objectPosition(s);
}

}  // namespace

std::array<uint8_t, kSectionEntrySize> encodeSectionEntry(const SectionEntry& e) {
  std::array<uint8_t, kSectionEntrySize> b{};
  for (std::size_t i = 0; i < kNameSize; ++i) b[i] = static_cast<uint8_t>(e.name[i]);
  e.origin.toBytes(&b[32]);
  b[42] = static_cast<uint8_t>(e.originSegment);
  b[43] = static_cast<uint8_t>(e.originSegment >> 8);
  e.savedSize.toBytes(&b[44]);
  b[54] = e.used ? 1 : 0;
  return b;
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

void emitLineRecords(AssemblerState& s) {
  ObjectState& o = s.object;
  putRecords(s, o.sectionSelectBuffer);
  if (s.sections.commentRecordPending) {
    putRecordByte(s, rec::kComment);
    const std::string& text = s.sections.commentRecordText;
    for (std::size_t i = 0; i < text.size() && i < kCommentTextLimit && text[i] != 0; ++i) {
      putRecordByte(s, static_cast<uint8_t>(text[i]));
    }
    putRecordByte(s, 0);
    s.sections.commentRecordPending = false;
  }
  const uint16_t n = s.line.lineCodeLength;
  if (n != 0) {
    putRecords(s, o.locationBuffer);
    const uint8_t codeRecord[2] = {rec::kCode, static_cast<uint8_t>(n)};
    putRecordBytes(s, codeRecord, 2);
    putRun<kObjectBlockSize>(s, s.line.lineCode.data(), n);
    putRecords(s, o.relocationRecords);
    putRecords(s, o.externalRecords);
  }
  // Operand records belong to code bytes; without code they describe nothing.
  o.relocationRecords.clear();
  o.externalRecords.clear();
  putRecords(s, o.listingLinkRecords);
}

void clearLineRecords(AssemblerState& s) {
  s.object.relocationRecords.clear();
  s.object.externalRecords.clear();
  s.object.sectionSelectBuffer.clear();
  s.object.listingLinkRecords.clear();
}

void stageLocationRecord(AssemblerState& s, uint16_t segment, const Int80& location) {
  std::vector<uint8_t>& r = s.object.locationBuffer;
  r.assign(13, 0);
  r[0] = rec::kLocation;
  r[1] = static_cast<uint8_t>(segment);
  r[2] = static_cast<uint8_t>(segment >> 8);
  location.toBytes(&r[3]);
}

void stageSectionSelect(AssemblerState& s, uint8_t section) {
  s.object.sectionSelectBuffer.assign({rec::kSectionSelect, section});
}

void writeModuleHeader(AssemblerState& s) {
  seekObject(s, s.driver.moduleStart);
  std::array<uint8_t, kModuleHeaderSize> header{};
  header[hdr::kSignature] = hdr::kSignatureLast;
  header[hdr::kProcessor] = hdr::kProcessorCode;
  header[hdr::kSegmentDigits] = hdr::kSegmentDigitCount;
  header[hdr::kAddressDigits] = hdr::kAddressDigitCount;
  putCheckedBytes(s, header);  // offsets 4 on are placeholders until the module is complete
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
  putChecked(s, rec::kSectionSelect);
  putChecked(s, 0);

  // The stream starts at location 0 of CODE; the record waits for the first code.
  stageLocationRecord(s, 0, Int80());

  if (o.linkListing) {
    o.listingLinkRecords.push_back(rec::kListingName);
    for (char c : s.driver.listingFileName) {
      if (c == 0) break;
      o.listingLinkRecords.push_back(static_cast<uint8_t>(c));
    }
    o.listingLinkRecords.push_back(0);
    emitLineRecords(s);
  }
}

void writeEndOfCode(AssemblerState& s) {
  SectionState& sec = s.sections;
  if (sec.startAddressGiven) {
    putChecked(s, rec::kStartAddress);
    putChecked(s, static_cast<uint8_t>(sec.startAddressSegment));
    putChecked(s, static_cast<uint8_t>(sec.startAddressSegment >> 8));
    for (int i = 0; i < 10; ++i) putChecked(s, sec.startAddress.byte(i));
    putChecked(s, sec.startAddressKind);
    if (sec.startAddressKind == 2) putChecked(s, sec.startAddressSection);
  }
  if (s.object.linkListing && s.driver.crossReference) putChecked(s, rec::kCrossReferenceMark);
  putChecked(s, rec::kEndOfCode);
  s.object.publicSymbolPosition = notePosition(s);

  const uint16_t count = static_cast<uint16_t>(s.linkage.globalCount + s.symbols.autoGlobalCount);
  putChecked(s, static_cast<uint8_t>(count));
  putChecked(s, static_cast<uint8_t>(count >> 8));
  forEachSymbol(s, [&s](SymbolRecord& r) {
    if (r.kind & kind::kGlobal) putCheckedBytes(s, r.encode());
  });
  flushObject(s);
  s.line.lineCodeLength = 0;
}

void writeEndOfModule(AssemblerState& s) {
  // A stopped run has had its files closed and deleted.
  if (s.driver.operatorState == kOperatorStopped) return;
  putChecked(s, rec::kEndOfModule);
  s.object.endPosition = notePosition(s);
  s.line.lineCodeLength = 0;

  seekObject(s, s.driver.moduleStart + hdr::kPublicPosition);
  const auto patch = encodeHeaderPatch(s);
  writeToFile(s, patch.data(), patch.size());
  seekObject(s, s.driver.moduleStart + hdr::kExternalCount);
  const uint8_t count[2] = {static_cast<uint8_t>(s.linkage.externalCount),
                            static_cast<uint8_t>(s.linkage.externalCount >> 8)};
  writeToFile(s, count, 2);
  // Back to the end, where the next module of a library begins.
  seekObject(s, s.object.endPosition);
}

void writeModuleTrailer(AssemblerState& s) {
  if (s.driver.operatorState == kOperatorStopped) return;
  seekObject(s, s.driver.moduleStart + hdr::kSignature);
  const uint8_t chained = hdr::kSignatureChained;
  writeToFile(s, &chained, 1);
  seekObject(s, s.driver.moduleStart + hdr::kNextModule);
  const auto trailer = encodeTrailer(s);
  writeToFile(s, trailer.data(), trailer.size());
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

}  // namespace ma85
