// Macro definition: the MACRO line, the stored bodies and the directory of names.
#include "macro/macro.h"

#include "driver/assembler_state.h"

namespace ma85 {

void storeMacroLine(AssemblerState&) {}
bool callMacro(AssemblerState&) { return false; }
void beginMacroDefinition(AssemblerState&, const char*) {}
void resetMacrosForModule(AssemblerState&) {}

}  // namespace ma85
