// Reading Intel HEX and Motorola S-record text back into bytes by address, every checksum
// checked: an independent look at what the linker wrote.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace ma85::test {

struct LoadedImage {
  std::map<uint32_t, uint8_t> bytes;
  std::optional<uint32_t> start;  // from the end record (HEX type 01, S9)
  std::string error;              // empty when every line was sound
};

/// Lines end in CR LF; data records (00) and one end record (01) are understood.
LoadedImage readIntelHex(const std::string& text);
/// Lines end in CR LF; S1 data records and one S9 record are understood.
LoadedImage readSRecords(const std::string& text);

}  // namespace ma85::test
