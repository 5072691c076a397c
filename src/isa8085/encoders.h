// The twelve encoding classes of the 8085 instructions. Each reads its operand at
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

}  // namespace ma85
