/*
 * Carries out the operators on the top of s.expr.operandStack. A binary operation reads both
 * operands, computes in 80 bits and hands the result to combine, which lowers the depth by one; a
 * unary one works on the top in place. The depth is not checked here, so the caller must have made
 * sure that enough values are there.
 */
#include "expr/operations.h"

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"

namespace ma85 {

namespace {

Int80& top(AssemblerState& s) {
  return s.expr.operandStack[s.expr.operandDepth - 1];
}
Int80& left(AssemblerState& s) {
  return s.expr.operandStack[s.expr.operandDepth - 2];
}
Int80 right(AssemblerState& s) {
  return top(s);
}

/// Replaces the two top values by the result, in the place of the left operand.
int combine(AssemblerState& s, Int80 value) {
  left(s) = value;
  --s.expr.operandDepth;
  return 0;
}

/// The linker can only add an external's address to a value; anything else is still computed.
void onlyAddToExternal(AssemblerState& s) {
  if (s.expr.current().external) reportError(s, ErrorCode::OnlyAddToExternal);
}

// True is all ones, that is -1, so the bitwise operators also serve as logical ones: the
// complement of true is exactly 0.
Int80 truth(bool condition) {
  return condition ? Int80::allOnes() : Int80();
}

/// Counts and powers use only the low byte of the right operand.
unsigned lowByteCount(Int80 v) {
  return v.byte(0);
}

// In pass 1 a zero divisor is let through; the division then gives all ones and the remainder
// gives the dividend. In pass 2 the operation returns before combine, so both operands stay on the
// stack.
bool divisorIsZero(AssemblerState& s) {
  if (!right(s).isZero() || s.driver.passNumber != 2) return false;
  reportError(s, ErrorCode::DivisionByZero);
  return true;
}

}  // namespace

int applyOpenParenthesis(AssemblerState& s) {
  // only met when an unclosed "(" is cleared off the stack at the end
  ++s.expr.parenthesisDepth;
  return 0;
}

int applyAdd(AssemblerState& s) {
  return combine(s, left(s) + right(s));
}

int applySubtract(AssemblerState& s) {
  return combine(s, left(s) - right(s));
}

int applyMultiply(AssemblerState& s) {
  onlyAddToExternal(s);
  return combine(s, left(s) * right(s));
}

int applyDivide(AssemblerState& s) {
  onlyAddToExternal(s);
  if (divisorIsZero(s)) return 1;
  return combine(s, Int80::udiv(left(s), right(s)));
}

int applyPower(AssemblerState& s) {
  onlyAddToExternal(s);
  const Int80 base = left(s);
  Int80 product = Int80::fromUnsigned(1);
  // An exponent of 0 gives 1, and so does 256, whose low byte is 0.
  for (unsigned n = lowByteCount(right(s)); n > 0; --n) product = product * base;
  return combine(s, product);
}

int applyUnaryPlus(AssemblerState&) {
  return 0;
}

int applyUnaryMinus(AssemblerState& s) {
  onlyAddToExternal(s);
  top(s) = -top(s);
  return 0;
}

int applyComplement(AssemblerState& s) {
  onlyAddToExternal(s);
  top(s) = ~top(s);
  // Stays set for the rest of the expression and lets checkWidth accept a negative value whose
  // field has a clear top bit.
  s.expr.result.complementUsed = true;
  return 0;
}

int applyAnd(AssemblerState& s) {
  onlyAddToExternal(s);
  return combine(s, left(s) & right(s));
}

int applyOr(AssemblerState& s) {
  onlyAddToExternal(s);
  return combine(s, left(s) | right(s));
}

int applyExclusiveOr(AssemblerState& s) {
  onlyAddToExternal(s);
  return combine(s, left(s) ^ right(s));
}

int applyEqual(AssemblerState& s) {
  onlyAddToExternal(s);
  return combine(s, truth((left(s) - right(s)).isZero()));
}

int applyGreater(AssemblerState& s) {
  onlyAddToExternal(s);
  const Int80 difference = left(s) - right(s);
  // Signed order is read from the sign of the difference: 5 > -1 gives 6, so true, while .UGT.
  // takes -1 as 2^80 - 1 and gives false.
  return combine(s, truth(!difference.isZero() && !difference.negative()));
}

int applyLess(AssemblerState& s) {
  onlyAddToExternal(s);
  return combine(s, truth((left(s) - right(s)).negative()));
}

int applyUnsignedGreater(AssemblerState& s) {
  onlyAddToExternal(s);
  return combine(s, truth(left(s).wide() > right(s).wide()));
}

int applyUnsignedLess(AssemblerState& s) {
  onlyAddToExternal(s);
  return combine(s, truth(left(s).wide() < right(s).wide()));
}

int applyShiftRight(AssemblerState& s) {
  onlyAddToExternal(s);
  // Zeros come in from the left even for a negative value, and a count from 80 to 255 leaves 0.
  return combine(s, left(s).shiftRight(lowByteCount(right(s))));
}

int applyShiftLeft(AssemblerState& s) {
  onlyAddToExternal(s);
  return combine(s, left(s).shiftLeft(lowByteCount(right(s))));
}

int applyRemainder(AssemblerState& s) {
  onlyAddToExternal(s);
  if (divisorIsZero(s)) return 1;
  return combine(s, Int80::umod(left(s), right(s)));
}

int applyHighByte(AssemblerState& s) {
  OperandAttributes& a = s.expr.current();
  a.highByte = true;
  // Has to be saved before the top is overwritten: 1234H leaves 34H here and 12H as the value.
  a.discardedLowByte = top(s).byte(0);
  top(s) = Int80::fromUnsigned(top(s).byte(1));
  return 0;
}

int applyLowByte(AssemblerState& s) {
  s.expr.current().lowByte = true;
  top(s) = Int80::fromUnsigned(top(s).byte(0));
  return 0;
}

int applyCloseParenthesis(AssemblerState&) {
  return 0;
}

}  // namespace ma85
