#include "directives/location_directives.h"

#include "driver/assembler_state.h"

namespace ma85 {

void handleSection(AssemblerState&) {}
void handleEnds(AssemblerState&) {}
void handleOrg(AssemblerState&) {}
void handleAbsolute(AssemblerState&) {}
void handleRelative(AssemblerState&) {}
void handleEnd(AssemblerState&) {}
void handleModule(AssemblerState&) {}
void handleEndmod(AssemblerState&) {}
void handleExit(AssemblerState&) {}
void handleRadix(AssemblerState&) {}
void handleOptions(AssemblerState&) {}
void handleRecsize(AssemblerState&) {}
void handleFillchar(AssemblerState&) {}
void handleComrec(AssemblerState&) {}

}  // namespace ma85
