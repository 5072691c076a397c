// Evaluation entry points. Each evaluates the expression at operandCursor into the result and
// the attributes of operandSlot, leaves the cursor on the character that ended it and applies
// its width check ("# TOO LARGE", pass 2 only). Result 1: an operation failed; else 0.
#pragma once

namespace ma85 {

struct AssemblerState;

int evaluateExpression(AssemblerState& s);
int evaluateUnsignedByte(AssemblerState& s);
int evaluateImmediate8(AssemblerState& s);
int evaluateAddress16(AssemblerState& s);
int evaluateImmediate16(AssemblerState& s);
int evaluateImmediate32(AssemblerState& s);

}  // namespace ma85

namespace ma85 {

/// Per-pass reset of the evaluator settings (SPACES on).
void resetExprForPass(AssemblerState& s);
/// Clears the operand attributes of every slot and selects slot 1 (start of a line).
void resetOperandsForLine(AssemblerState& s);

}  // namespace ma85
