// The object writer's buffers and the positions noted while a module is written.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace ma85 {

inline constexpr std::size_t kObjectBlockSize = 8192;

struct ObjectState {
  FileHandle objectFile = kNoFile;
  std::vector<uint8_t> objectBuffer;  // written to the file 8192 bytes at a time
  // Records staged by the current line, written with its code at the start of the next line.
  std::vector<uint8_t> relocationRecords;
  std::vector<uint8_t> externalRecords;
  std::vector<uint8_t> sectionSelectBuffer;
  std::vector<uint8_t> locationBuffer;  // a pending location record waits for code
  std::vector<uint8_t> listingLinkRecords;
  std::array<bool, 255> relocatedByteMarks{};

  uint32_t sectionTablePosition = 0;
  uint32_t publicSymbolPosition = 0;
  uint32_t debugPosition = 0;
  uint32_t endPosition = 0;
  bool symbolsOption = false;  // SYMBOLS, OPTIONS M or Z: debug symbol records
  bool linkListing = false;    // LINKLIST
};

}  // namespace ma85
