// Macro expansion: the lines of a called body, with its arguments inserted.
#include "macro/macro.h"

#include "driver/assembler_state.h"

namespace ma85 {

bool nextExpansionLine(AssemblerState& s) {
  s.macro.expansionActive = false;
  return false;
}
std::string_view innermostCallArguments(const AssemblerState&) { return {}; }
void resetMacrosForPass(AssemblerState& s) {
  s.macro.macFirst = false;
  s.macro.definitionOpen = false;
  s.macro.expansionActive = false;
}

}  // namespace ma85
