// Evaluation entry points. Each evaluates the expression at operandCursor into the result and
// the attributes of operandSlot, leaves the cursor on the character that ended it and applies
// its width check ("# TOO LARGE", pass 2 only). Result 1: an operation failed; else 0 (any
// other failure is the error recorded for the line). s.expr.evaluationFailed tells afterwards
// whether the expression gave no value at all, the result then holding whatever was left.
//
// s.expr.mode says how unknown names are treated (ConditionValue for the IF value tests,
// DefinitionTest for IFDEF and IFNDEF, where a symbol defined only further down leaves
// symbolFound at 0). With s.expr.stringDataContext set (DB and kin), a character constant has
// its first character as value, and bareString tells afterwards whether the expression was
// that one constant alone, its characters being in s.scan.quotedText.
#pragma once

namespace ma85 {

struct AssemblerState;

int evaluateExpression(AssemblerState& s);    ///< no check (80 bits)
int evaluateUnsignedByte(AssemblerState& s);  ///< 0 to 255
int evaluateImmediate8(AssemblerState& s);    ///< -128 to 255
int evaluateAddress16(AssemblerState& s);     ///< 0 to 65535
int evaluateImmediate16(AssemblerState& s);   ///< -32768 to 65535
int evaluateImmediate32(AssemblerState& s);   ///< -2^31 to 2^32 - 1

}  // namespace ma85

namespace ma85 {

/// Per-pass reset of the evaluator settings (SPACES on).
void resetExprForPass(AssemblerState& s);
/// Clears the operand attributes of every slot and selects slot 1 (start of a line).
void resetOperandsForLine(AssemblerState& s);

}  // namespace ma85
