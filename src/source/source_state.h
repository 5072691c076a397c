// Reading state of the main source file and the one include file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace ma85 {

inline constexpr std::size_t kSourceBlockSize = 8192;
inline constexpr uint8_t kBufferEnd = 0x1A;

struct SourceStream {
  FileHandle file = kNoFile;
  std::array<uint8_t, kSourceBlockSize + 10> buffer{};  // data, then the 1AH end mark
  std::size_t readPosition = 0;
  uint32_t lineNumber = 0;  // lines handed out from this file so far
};

struct SourceState {
  SourceStream main;
  SourceStream include;
  bool endOfSource = false;
  bool sourceEndRequest = false;
  bool includeActive = false;
  bool includeEnded = false;  // the include file's last line has been handed out
  std::string includeName;
  uint32_t blockEndPosition = 0;  // main file position just after the last block read
  uint16_t blockLength = 0;       // bytes in that block
  uint32_t moduleLinePosition = 0;
  uint32_t nextModulePosition = 0;
  uint32_t moduleLineNumber = 0;      // main file lines before the one at moduleLinePosition
  uint32_t nextModuleLineNumber = 0;  // main file lines before nextModulePosition
};

}  // namespace ma85
