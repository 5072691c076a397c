#include "directives/directive_table.h"

#include "driver/assembler_state.h"

namespace ma85 {

bool findDirective(AssemblerState&) { return false; }
bool readSwitchOperand(AssemblerState&) { return false; }

}  // namespace ma85
