#include "driver/operator_console.h"

#include "driver/assembler_state.h"

namespace ma85 {

void pollKeyboard(AssemblerState&) {}
void operatorConsole(AssemblerState&) {}
void showActiveCommands(AssemblerState&) {}
void openDiskListing(AssemblerState&) {}
void stopRun(AssemblerState& s) { s.driver.operatorState = kOperatorStopped; }

}  // namespace ma85
