#include "directives/linkage_directives.h"

#include "driver/assembler_state.h"

namespace ma85 {

void handleEqu(AssemblerState&) {}
void handleSet(AssemblerState&) {}
void handleGlobal(AssemblerState&) {}
void handleGlobals(AssemblerState&) {}
void handleExtrn(AssemblerState&) {}
void handleAsk(AssemblerState&) {}
void resetLinkageForModule(AssemblerState& s) { s.linkage = LinkageState{}; }

}  // namespace ma85
