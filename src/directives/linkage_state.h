// State of the symbol definition and linkage directives.
#pragma once

#include <cstdint>

namespace ma85 {

struct LinkageState {
  uint16_t externalCount = 0;  // EXTRN names of the module; the next external's number
  uint16_t globalCount = 0;    // symbols made global by GLOBAL in pass 2
};

}  // namespace ma85
