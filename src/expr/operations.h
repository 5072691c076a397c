// The operations of the operator table. Each works on the top of the operand stack: a unary
// operation replaces the top value, a binary one combines the two top values (the left operand
// below the right one) into the place of the left. Result 1: the operation failed; else 0.
#pragma once

namespace ma85 {

struct AssemblerState;

using Operation = int (*)(AssemblerState&);

int applyOpenParenthesis(AssemblerState& s);
int applyAdd(AssemblerState& s);
int applySubtract(AssemblerState& s);
int applyMultiply(AssemblerState& s);
int applyDivide(AssemblerState& s);
int applyPower(AssemblerState& s);
int applyUnaryPlus(AssemblerState& s);
int applyUnaryMinus(AssemblerState& s);
int applyComplement(AssemblerState& s);
int applyAnd(AssemblerState& s);
int applyOr(AssemblerState& s);
int applyExclusiveOr(AssemblerState& s);
int applyEqual(AssemblerState& s);
int applyGreater(AssemblerState& s);
int applyLess(AssemblerState& s);
int applyUnsignedGreater(AssemblerState& s);
int applyUnsignedLess(AssemblerState& s);
int applyShiftRight(AssemblerState& s);
int applyShiftLeft(AssemblerState& s);
int applyRemainder(AssemblerState& s);
int applyHighByte(AssemblerState& s);
int applyLowByte(AssemblerState& s);
int applyCloseParenthesis(AssemblerState& s);

}  // namespace ma85
