// The object inspector must refuse any corrupt file cleanly: no crash, no endless loop.
#include <cstddef>
#include <cstdint>
#include <span>

#include "object/object_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const ma85::DumpResult r = ma85::dumpObject(std::span<const uint8_t>(data, size));
  if (!r.ok && r.error.empty()) __builtin_trap();
  return 0;
}
