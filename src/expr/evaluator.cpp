// Placeholder evaluator: a single decimal or suffixed number, optionally negated.
#include "expr/evaluator.h"

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"
#include "statement/char_class.h"

namespace ma85 {

namespace {

int evaluateNumber(AssemblerState& s) {
  LineState& line = s.line;
  bool negate = false;
  if (line.current() == '-') {
    negate = true;
    ++line.operandCursor;
  }
  std::size_t start = line.operandCursor;
  while (isLetter(line.current()) || isDigit(line.current())) ++line.operandCursor;
  std::size_t end = line.operandCursor;
  if (end == start) {
    reportError(s, ErrorCode::SyntaxError);
    return 0;
  }
  char suffix = upperCase(line.at(end - 1));
  unsigned base = suffix == 'H' ? 16 : suffix == 'B' ? 2 : (suffix == 'O' || suffix == 'Q') ? 8 : 10;
  if (suffix == 'H' || suffix == 'B' || suffix == 'O' || suffix == 'Q' || suffix == 'D') --end;
  Int80 v;
  for (std::size_t i = start; i < end; ++i) {
    char c = upperCase(line.at(i));
    unsigned d = isDigit(c) ? unsigned(c - '0') : unsigned(c - 'A' + 10);
    v = v * Int80::fromUnsigned(base) + Int80::fromUnsigned(d);
  }
  s.expr.result.value = negate ? -v : v;
  s.expr.result.negative = s.expr.result.value.negative();
  return 0;
}

}  // namespace

int evaluateExpression(AssemblerState& s) { return evaluateNumber(s); }
int evaluateUnsignedByte(AssemblerState& s) { return evaluateNumber(s); }
int evaluateImmediate8(AssemblerState& s) { return evaluateNumber(s); }
int evaluateAddress16(AssemblerState& s) { return evaluateNumber(s); }
int evaluateImmediate16(AssemblerState& s) { return evaluateNumber(s); }
int evaluateImmediate32(AssemblerState& s) { return evaluateNumber(s); }

}  // namespace ma85

namespace ma85 {

void resetExprForPass(AssemblerState& s) { s.expr.spacesSwitch = true; }
void resetOperandsForLine(AssemblerState& s) {
  s.expr.operands.fill(OperandAttributes{});
  s.expr.operandSlot = 1;
}

}  // namespace ma85
