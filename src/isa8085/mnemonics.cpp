#include "isa8085/mnemonics.h"

#include "driver/assembler_state.h"

namespace ma85 {

bool lookupMnemonic(AssemblerState&) { return false; }

}  // namespace ma85
