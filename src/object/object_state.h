// The object writer's buffers and the positions noted while a module is written.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace ma85 {

inline constexpr std::size_t kObjectBlockSize = 8192;
// Room after the block for the records appended behind the last code byte of a line.
inline constexpr std::size_t kObjectSpareSize = 200;
inline constexpr std::size_t kObjectBufferSize = kObjectBlockSize + kObjectSpareSize;

inline constexpr std::size_t kRelocationBufferSize = 200;
inline constexpr std::size_t kExternalBufferSize = 200;
inline constexpr std::size_t kSectionSelectBufferSize = 50;
inline constexpr std::size_t kLocationBufferSize = 50;
inline constexpr std::size_t kListingLinkBufferSize = 1285;

/// Bytes not yet written to the object file; `size` is the fill position. Every put leaves
/// the buffer short of full (it is written out at its marks), so the next byte has room.
struct ObjectBuffer {
  std::array<uint8_t, kObjectBufferSize> bytes;
  std::size_t size = 0;
};

struct ObjectState {
  // Every buffer gets its room once per run, so filling them never allocates.
  ObjectState() {
    relocationRecords.reserve(kRelocationBufferSize);
    externalRecords.reserve(kExternalBufferSize);
    sectionSelectBuffer.reserve(kSectionSelectBufferSize);
    locationBuffer.reserve(kLocationBufferSize);
    listingLinkRecords.reserve(kListingLinkBufferSize);
  }

  FileHandle objectFile = kNoFile;
  std::string objectTemporary;  // the name the object file is written under until the run ends
  // It goes out in blocks of 8192 bytes (a block ending in a code byte may carry the spare
  // bytes as well).
  ObjectBuffer objectBuffer;
  // Records staged by the current line, written with its code at the start of the next line.
  std::vector<uint8_t> relocationRecords;
  std::vector<uint8_t> externalRecords;
  std::vector<uint8_t> sectionSelectBuffer;
  std::vector<uint8_t> locationBuffer;  // a pending location record waits for code
  std::vector<uint8_t> listingLinkRecords;
  std::array<bool, 255> relocatedByteMarks{};

  uint32_t sectionTablePosition = 0;
  uint32_t publicSymbolPosition = 0;
  // Start of the debug part; 0 unless the symbol listing writes one, in which case it notes
  // objectPosition() here before its first record.
  uint32_t debugPosition = 0;
  uint32_t endPosition = 0;    // just past the module's closing 0x7F
  bool symbolsOption = false;  // SYMBOLS, OPTIONS M or Z: debug symbol records
  bool linkListing = false;    // LINKLIST
};

}  // namespace ma85
