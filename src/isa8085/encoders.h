// The encoding classes of the 8085 instructions. Each reads its operand at
// operandCursor, leaves the cursor on the first character it did not take and places the
// same number of bytes whatever errors the operand has.
#pragma once

namespace ma85 {

struct AssemblerState;

void encodeImplied(AssemblerState& s);
void encodeImmediate8(AssemblerState& s);
void encodeRegister(AssemblerState& s);
void encodeIncDec(AssemblerState& s);
void encodeAddress16(AssemblerState& s);
void encodeRegisterPair(AssemblerState& s);
void encodeIndirectPair(AssemblerState& s);
void encodeMove(AssemblerState& s);
void encodeMoveImmediate(AssemblerState& s);
void encodeLoadPair(AssemblerState& s);
void encodeStackPair(AssemblerState& s);
void encodeRestart(AssemblerState& s);
/// An undocumented instruction of one byte whose operand, the register pair it works on, may
/// be written or left out: alternateOpcode holds that pair's code (DSUB B, SHLX D, LHLX D).
void encodeImpliedPair(AssemblerState& s);

}  // namespace ma85
