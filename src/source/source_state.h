// Reading state of the main source file and the one include file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace ma85 {

inline constexpr std::size_t kSourceBlockSize = 8192;
inline constexpr uint8_t kBufferEnd = 0x1A;

struct SourceStream {
  FileHandle file = kNoFile;
  // The data, then the 1AH end mark; the slack lets a short line be copied in one fixed move.
  // Not cleared: nothing past the end mark is looked at.
  std::array<uint8_t, kSourceBlockSize + 40> buffer;
  std::size_t readPosition = 0;
  std::size_t dataEnd = 0;   // the first 1AH in the buffer: its data end there
  std::size_t nextZero = 0;  // the first zero byte from the read position on; dataEnd if none
  uint32_t lineNumber = 0;   // lines handed out from this file so far
  // The whole file, read once when its first block is asked for; blocks, pass 2 and the
  // rewinds of a multi-module source are taken from it. `at` is the reading position in it.
  // An include file's copy is shared with the run's store of include files (IncludeCopy).
  std::shared_ptr<uint8_t[]> copy;  // room for copyRoom bytes, of which copySize hold the file
  std::size_t copySize = 0;
  std::size_t copyRoom = 0;
  std::size_t at = 0;
  bool copied = false;
  bool readFailed = false;  // a read failed after the blocks the copy holds
  std::string readError;    // the reason the system gave for it
};

/// An include file that holds the INCLUDE of the one being read (--nested-includes): its
/// reading state waits until the inner file has ended.
struct OuterInclude {
  SourceStream stream;
  std::string name;
  bool ended = false;  // its last line was the INCLUDE
};

/// An include file as it was read, once in the run: every later INCLUDE of the same file, under
/// any name (pass 2, each module, a second INCLUDE, another spelling or a link), takes its lines
/// from here, so that a pipe or a FIFO is read once and a file gives the same lines to both
/// passes.
struct IncludeCopy {
  std::string written;  // the name as the INCLUDE wrote it
  std::string holder;   // the folder of the file that held the INCLUDE, as the search uses it
  std::string found;    // the name it opened under
  std::shared_ptr<uint8_t[]> bytes;
  std::size_t size = 0;
  bool readFailed = false;
  std::string readError;
};

/// Include files nest at most this deep with --nested-includes (the main file not counted).
inline constexpr std::size_t kIncludeLevels = 16;

struct SourceState {
  SourceStream main;
  SourceStream include;  // the innermost include file
  bool endOfSource = false;
  bool sourceEndRequest = false;
  bool includeActive = false;
  bool includeEnded = false;                // the include file's last line has been handed out
  std::string includeName;                  // the include file's name as it was opened
  std::vector<OuterInclude> outerIncludes;  // the include files that hold it, outermost first
  std::vector<std::string> filesRead;       // every include file opened in the run, once each
  std::vector<IncludeCopy> includeCopies;   // every include file read in the run
  // An INCLUDE that the search satisfied under another name: that name, for the listing of its
  // line (foundLine: the line number it belongs to in this pass).
  std::string foundElsewhere;
  uint16_t foundLine = 0;
  uint32_t blockEndPosition = 0;  // main file position just after the last block read
  uint16_t blockLength = 0;       // bytes in that block
  uint32_t moduleLinePosition = 0;
  uint32_t nextModulePosition = 0;
  uint32_t moduleLineNumber = 0;      // main file lines before the one at moduleLinePosition
  uint32_t nextModuleLineNumber = 0;  // main file lines before nextModulePosition
};

}  // namespace ma85
