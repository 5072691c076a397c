#include "object/relocation.h"

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"

namespace ma85 {

bool isRelocatable(AssemblerState& s, int slot) { return s.expr.slot(slot).relocatable; }
bool rejectExternal(AssemblerState& s, int slot) {
  if (!s.expr.slot(slot).external) return false;
  reportError(s, ErrorCode::IllegalExternalReference);
  return true;
}
void recordRelocatable8(AssemblerState&, int) {}
void recordExternal8(AssemblerState&, int) {}
void recordRelocatable16(AssemblerState&, int) {}
void recordExternal16(AssemblerState&, int) {}
void recordRelocatable32(AssemblerState&, int) {}
void recordExternal32(AssemblerState&, int) {}

}  // namespace ma85
