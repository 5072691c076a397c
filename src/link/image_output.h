// The linked image as Intel HEX, raw binary or Motorola S-records, and the link map.
#pragma once

#include <cstdint>
#include <string>

#include "link/linker.h"

namespace ma85 {

enum class ImageFormat { IntelHex, Binary, SRecords };

/// Data records of `recordSize` bytes at most over each run of placed bytes, then the end
/// record carrying the start address. Lines end in CR LF.
std::string intelHexImage(const LinkResult& r);
/// Every byte from the lowest to the highest placed address, the gaps filled with `fill`.
std::string binaryImage(const LinkResult& r, uint8_t fill);
/// S1 data records like the HEX data records, then an S9 record with the start address.
std::string sRecordImage(const LinkResult& r);

/// The link map: modules, sections, publics by name and by address, settings, start address.
std::string linkMap(const LinkResult& r, const std::string& outputName);

}  // namespace ma85
