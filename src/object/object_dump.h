// Reading an object or library file back: every part decoded into one line of text, the file
// checked as it is read.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ma85 {

struct DumpResult {
  bool ok = false;
  std::string text;   // one line per item, each ended by a line feed; as far as decoding got
  std::string error;  // when not ok: what is wrong and at which offset
};

/// Decodes a whole file. Never reads outside `file`; the work is bounded by its size.
DumpResult dumpObject(std::span<const uint8_t> file);

}  // namespace ma85
