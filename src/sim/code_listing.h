// The code records of an object or library file listed as instructions, for the inspector.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "sim/machine.h"

namespace ma85 {

struct CodeListing {
  bool ok = false;
  std::string text;   // as far as the file could be read
  std::string error;  // when not ok: what is wrong and at which offset
};

/// For each module ("module NAME" when it has a name, or when the file holds several), a
/// "section NAME" line wherever the code changes section, then one line per instruction:
/// its address in the module (a relocatable section's counts from the module's own origin),
/// bytes and text. Each code record is decoded on its own, so data stays apart from code.
CodeListing listCode(std::span<const uint8_t> file, CpuModel model);

}  // namespace ma85
