// Reading the images the linker writes (Intel HEX, S-records, raw binary) into memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ma85 {

enum class ImageKind { IntelHex, SRecords, Binary };

struct LoadedImage {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(0x10000, 0);
  std::vector<bool> used = std::vector<bool>(0x10000, false);
  std::size_t count = 0;          // bytes placed
  std::optional<uint16_t> start;  // from the end record
  std::string error;              // empty when the image is sound
};

/// The kind a file name's extension gives (.hex .ihx; .s19 .srec .s .mot; .bin .com), if any.
std::optional<ImageKind> imageKindOfName(std::string_view name);
/// The kind the contents show: HEX and S-record files are lines of text starting with ":" or
/// "S" and a digit; anything else is binary.
ImageKind imageKindOfContents(std::string_view contents);

/// Data records (00) and the end record (01, its address the start); lines end in CR LF or LF.
LoadedImage loadIntelHex(std::string_view text);
/// S1 data records and the S9 end record; S0 headers and S5 counts are passed over.
LoadedImage loadSRecords(std::string_view text);
/// The whole file from `address` up; no start address of its own.
LoadedImage loadBinary(std::string_view bytes, uint16_t address);

}  // namespace ma85
