/*
 * Converts a module header between its fields and its fixed byte layout, in both directions. Each
 * field has its place in the hdr constants, and numbers wider than a byte go least significant
 * byte first, so the encoder and the decoder must agree on every offset and width. Decoding takes
 * the bytes as they stand, without judging the signature or the processor code.
 */
#include "format/module_header.h"

#include <algorithm>

#include "format/little_endian.h"

namespace ma85 {

ModuleHeaderBytes encodeModuleHeader(const ModuleHeader& h) {
  // Zero-filled first, so the gaps between the fields come out as zeros without being written.
  ModuleHeaderBytes b{};
  b[hdr::kSignature] = h.signature;
  b[hdr::kProcessor] = h.processor;
  b[hdr::kSegmentDigits] = h.segmentDigits;
  b[hdr::kAddressDigits] = h.addressDigits;
  storeLittle(&b[hdr::kPublicPosition], h.publicPosition, 4);
  storeLittle(&b[hdr::kSectionTablePosition], h.sectionTablePosition, 4);
  storeLittle(&b[hdr::kDebugPosition], h.debugPosition, 4);
  b[hdr::kFormat] = h.format;
  b[hdr::kRecordSize] = h.recordSize;
  b[hdr::kFillCharacter] = h.fillCharacter;
  std::copy(h.options.begin(), h.options.end(), &b[hdr::kOptions]);
  storeLittle(&b[hdr::kNextModule], h.nextModule, 4);
  storeLittle(&b[hdr::kModuleLength], h.length, 4);
  storeName(&b[hdr::kModuleName], h.moduleName);
  storeLittle(&b[hdr::kExternalCount], h.externalCount, kExternalCountSize);
  return b;
}

// The gaps are not read, so encoding the result again puts zeros there.
ModuleHeader decodeModuleHeader(const uint8_t* b) {
  ModuleHeader h;
  h.signature = b[hdr::kSignature];
  h.processor = b[hdr::kProcessor];
  h.segmentDigits = b[hdr::kSegmentDigits];
  h.addressDigits = b[hdr::kAddressDigits];
  h.publicPosition = loadLittle(&b[hdr::kPublicPosition], 4);
  h.sectionTablePosition = loadLittle(&b[hdr::kSectionTablePosition], 4);
  h.debugPosition = loadLittle(&b[hdr::kDebugPosition], 4);
  h.format = b[hdr::kFormat];
  h.recordSize = b[hdr::kRecordSize];
  h.fillCharacter = b[hdr::kFillCharacter];
  std::copy(&b[hdr::kOptions], &b[hdr::kOptions] + kOptionAreaSize, h.options.begin());
  h.nextModule = loadLittle(&b[hdr::kNextModule], 4);
  h.length = loadLittle(&b[hdr::kModuleLength], 4);
  h.moduleName = loadName(&b[hdr::kModuleName]);
  h.externalCount = static_cast<uint16_t>(loadLittle(&b[hdr::kExternalCount], kExternalCountSize));
  return h;
}

}  // namespace ma85
