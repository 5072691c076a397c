/*
 * Answers the macro services as if no macros existed: no name is a call, no expansion supplies a
 * line, and the pass reset and expansion query just clear flags.
 */
#include "macro/macro.h"

#include "driver/assembler_state.h"

namespace ma85 {

void storeMacroLine(AssemblerState&) {}
bool nextExpansionLine(AssemblerState& s) {
  s.macro.expansionActive = false;
  return false;
}
bool callMacro(AssemblerState&) { return false; }
void beginMacroDefinition(AssemblerState&, const char*) {}
std::string_view innermostCallArguments(const AssemblerState&) { return {}; }
void resetMacrosForModule(AssemblerState&) {}
void resetMacrosForPass(AssemblerState& s) {
  s.macro.macFirst = false;
  s.macro.definitionOpen = false;
  s.macro.expansionActive = false;
}

}  // namespace ma85
