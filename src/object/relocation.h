// Relocation and external-reference records of operands (pass 2), the relocated-byte marks.
#pragma once

namespace ma85 {

struct AssemblerState;

bool isRelocatable(AssemblerState& s, int slot);
/// "ILLEGAL EXTERNAL REFERENCE" when the slot refers to an external; both passes.
bool rejectExternal(AssemblerState& s, int slot);
void recordRelocatable8(AssemblerState& s, int slot);
void recordExternal8(AssemblerState& s, int slot);
void recordRelocatable16(AssemblerState& s, int slot);
void recordExternal16(AssemblerState& s, int slot);
void recordRelocatable32(AssemblerState& s, int slot);
void recordExternal32(AssemblerState& s, int slot);

}  // namespace ma85
