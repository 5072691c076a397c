// Relocation and external-reference records of operands (pass 2), the relocated-byte marks.
// The record services are called while the fill position of lineCode is at the field's first
// byte, before the field is placed; they do nothing in pass 1.
#pragma once

namespace ma85 {

struct AssemblerState;

bool isRelocatable(AssemblerState& s, int slot);
/// "ILLEGAL EXTERNAL REFERENCE" when the slot refers to an external; both passes.
bool rejectExternal(AssemblerState& s, int slot);
/// An 8-bit field; a relocatable value needs .LOW. or .HIGH., else
/// "OPERAND MUST BE DEFINED AS AN 8 BIT RELOCATABLE VALUE" and no record.
void recordRelocatable8(AssemblerState& s, int slot);
void recordExternal8(AssemblerState& s, int slot);
/// A 16-bit field (.LOW. is not looked at).
void recordRelocatable16(AssemblerState& s, int slot);
void recordExternal16(AssemblerState& s, int slot);
/// A 32-bit field (neither mark is looked at).
void recordRelocatable32(AssemblerState& s, int slot);
void recordExternal32(AssemblerState& s, int slot);

}  // namespace ma85
