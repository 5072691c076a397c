#include "expr/evaluator.h"

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"
#include "expr/operator_table.h"
#include "statement/char_class.h"
#include "statement/scanner.h"

namespace ma85 {

namespace {

enum class Outcome {
  Value,            // the result holds the expression's value
  Error,            // an error was recorded; the result holds what the last term left
  OperationFailed,  // an operation failed (division by 0 in pass 2)
};

bool startsTerm(char c) {
  return isLetter(c) || isDigit(c) || c == '_' || c == '$' || c == '\'' || c == '"';
}

/// Operands an operation takes from the stack: "(" none, the prefix operations one.
std::size_t operandsTaken(uint16_t id) {
  switch (id) {
    case 0: return 0;
    case 6:
    case 7:
    case 8:
    case 20:
    case 21: return 1;
    default: return 2;
  }
}

bool pushOperator(AssemblerState& s, uint8_t row) {
  ExprState& e = s.expr;
  if (e.operatorDepth == e.operatorStack.size()) {
    reportError(s, ErrorCode::SyntaxError);
    return false;
  }
  e.operatorStack[e.operatorDepth++] = {static_cast<uint8_t>(operatorTable[row].stack), row};
  return true;
}

const PendingOperator& topOperator(const ExprState& e) {
  return e.operatorStack[e.operatorDepth - 1];
}

/// Pops the top operator and applies it.
Outcome applyTopOperator(AssemblerState& s) {
  ExprState& e = s.expr;
  const OperatorRow& row = operatorTable[e.operatorStack[--e.operatorDepth].row];
  // The operations index the stack without checking its depth, so this test comes first. For "5+"
  // the end of the line finds one value where the addition needs two.
  if (e.operandDepth < operandsTaken(row.id)) {
    // an operator without its operand
    reportError(s, ErrorCode::SyntaxError);
    return Outcome::Error;
  }
  if (row.id != 0) e.operationApplied = true;
  return row.operation(s) != 0 ? Outcome::OperationFailed : Outcome::Value;
}

/// The row a prefix operator takes where an operand is expected; -1 for none.
int unaryRow(int row) {
  const OperatorRow& r = operatorTable[row];
  if (r.symbol[1] == ' ') {
    switch (r.symbol[0]) {
      case '+': return kUnaryPlusRow;
      case '-': return kUnaryMinusRow;
      case '^': return kUnaryComplementRow;
      case '>': return kHighByteRow;
      case '<': return kLowByteRow;
      default: break;
    }
  }
  if (r.id == 8 || r.id == 20 || r.id == 21) return row;
  return -1;
}

Outcome scanOneTerm(AssemblerState& s) {
  ExprState& e = s.expr;
  if (!scanTerm(s)) return Outcome::Error;
  if (e.operandDepth == e.operandStack.size()) {
    // more pending values than the operand stack holds
    reportError(s, ErrorCode::SyntaxError);
    return Outcome::Error;
  }
  e.operandStack[e.operandDepth++] = e.result.value;
  ++e.termCounter;
  ++e.termsScanned;
  e.expectingOperand = false;
  return Outcome::Value;
}

// Applies what waits inside the parentheses before dropping the "(". In "(2+3)*4" the "+" leaves
// 5, which the "*" then finds as its left operand.
Outcome closeParenthesis(AssemblerState& s) {
  ExprState& e = s.expr;
  for (;;) {
    if (topOperator(e).row == kSentinel) {
      reportError(s, ErrorCode::SyntaxError);
      return Outcome::Error;
    }
    if (topOperator(e).row == kOpenParenthesisRow) {
      --e.operatorDepth;
      break;
    }
    const Outcome o = applyTopOperator(s);
    if (o != Outcome::Value) return o;
  }
  --e.parenthesisDepth;
  e.expectingOperand = false;
  return Outcome::Value;
}

Outcome takeOperator(AssemblerState& s, int row) {
  ExprState& e = s.expr;
  if (e.expectingOperand) {
    const int prefix = unaryRow(row);
    if (prefix < 0) {
      // a binary operator where an operand is expected
      reportError(s, ErrorCode::SyntaxError);
      return Outcome::Error;
    }
    // Nothing waiting is applied yet, as the prefix operator's operand is still to come.
    // expectingOperand stays true, so prefixes can follow one another, as in "--5".
    return pushOperator(s, static_cast<uint8_t>(prefix)) ? Outcome::Value : Outcome::Error;
  }
  const uint16_t incoming = operatorTable[row].incoming;
  // The sentinel's priority of 255 would pass the comparison, so its row is tested first. Equal
  // priorities group from the left: "8-3-2" gives 5, then 3. "**" arrives with 6 but waits with 5,
  // so "2**3**2" is 2**9 = 512. A prefix ">" waits with only 1, so ">255+1" takes the high byte of
  // 256, which is 1.
  while (topOperator(e).row != kSentinel && topOperator(e).stackPriority >= incoming) {
    const Outcome o = applyTopOperator(s);
    if (o != Outcome::Value) return o;
  }
  if (!pushOperator(s, static_cast<uint8_t>(row))) return Outcome::Error;
  e.expectingOperand = true;
  return Outcome::Value;
}

Outcome finish(AssemblerState& s) {
  ExprState& e = s.expr;
  while (topOperator(e).row != kSentinel) {
    const Outcome o = applyTopOperator(s);
    if (o != Outcome::Value) return o;
  }
  // An empty expression arrives here with no value and is a syntax error, as is a "(" left open,
  // which parenthesisDepth still counts.
  if (e.operandDepth != 1 || e.parenthesisDepth != 0) {
    reportError(s, ErrorCode::SyntaxError);
    return Outcome::Error;
  }
  e.result.value = e.operandStack[0];
  e.result.negative = e.result.value.negative();
  e.bareString =
      e.stringDataContext && e.termsScanned == 1 && e.lastTermConstant && !e.operationApplied;
  return Outcome::Value;
}

Outcome evaluate(AssemblerState& s) {
  ExprState& e = s.expr;
  LineState& line = s.line;
  s.diag.fieldStart = line.operandCursor;  // an error of the value is the expression's
  e.operatorDepth = 0;
  e.operatorStack[e.operatorDepth++] = {kSentinel, kSentinel};
  e.operandDepth = 0;
  e.parenthesisDepth = 0;
  e.result.negative = false;
  e.result.complementUsed = false;
  e.termCounter = 1;
  e.termsScanned = 0;
  e.lastTermConstant = false;
  e.operationApplied = false;
  e.expectingOperand = true;
  e.bareString = false;

  // Most operands are one number or one name: the term, then the end of the expression, needs
  // no operator work.
  if (e.spacesSwitch) skipBlanks(line);
  if (const char c = line.current(); startsTerm(c)) {
    const Outcome o = scanOneTerm(s);
    if (o != Outcome::Value) return o;
    if (e.spacesSwitch) skipBlanks(line);
    const char next = line.current();
    if (next == '\n' || next == ',' || next == '\t' || next == ';' || next == ' ') {
      // what finish gives for one term and no operator
      e.result.negative = e.result.value.negative();
      e.bareString = e.stringDataContext && e.lastTermConstant;
      return Outcome::Value;
    }
  }

  for (;;) {
    if (e.spacesSwitch) {
      skipBlanks(line);
    }
    const char c = line.current();
    Outcome o = Outcome::Value;
    if (startsTerm(c) || (c == '*' && e.expectingOperand)) {
      o = scanOneTerm(s);  // a "*" where an operand is expected is the location
    } else if (c == '\n' || c == ',' || c == '\t' || c == ';') {
      break;
    } else if (const OperatorMatch m = matchOperator(line, line.operandCursor); m.row >= 0) {
      if (m.row == kCloseParenthesisRow && e.parenthesisDepth == 0) break;  // the caller's ")"
      line.operandCursor += m.length;
      if (m.row == kOpenParenthesisRow) {
        ++e.parenthesisDepth;
        if (!pushOperator(s, kOpenParenthesisRow)) return Outcome::Error;
        e.expectingOperand = true;
      } else if (m.row == kCloseParenthesisRow) {
        o = closeParenthesis(s);
      } else {
        o = takeOperator(s, m.row);
      }
    } else if (c == ' ') {
      break;
    } else {
      o = scanOneTerm(s);
    }
    if (o != Outcome::Value) return o;
  }
  return finish(s);
}

/// The field check of a width-checked entry: N bits, signed values allowed or not.
void checkWidth(AssemblerState& s, unsigned bits, bool signedAllowed) {
  ExprValue& r = s.expr.result;
  if (s.expr.current().external) {
    // the linker adds the address: cut the value to the field instead of checking it
    const Int80 field = Int80::allOnes().shiftRight(80 - bits);
    Int80 v = r.value & field;
    if (signedAllowed && ((r.value.wide() >> (bits - 1)) & 1)) v = v | ~field;
    r.value = v;
    r.negative = v.negative();
    return;
  }
  const Int80 above = r.value.shiftRight(bits);
  bool fits;
  // shiftRight fills with zeros, so the bits above a negative value's field are compared with all
  // ones shifted the same way. In 8 bits -128 fits, but -129 leaves 7FH with its top bit clear and
  // is refused. A complement is excused that bit: ~200 is -201, whose low byte 37H is accepted.
  if (r.negative) {
    const bool topBit = (r.value.wide() >> (bits - 1)) & 1;
    fits =
        signedAllowed && above == Int80::allOnes().shiftRight(bits) && (topBit || r.complementUsed);
  } else {
    fits = above.isZero();
  }
  if (!fits) reportError(s, ErrorCode::TooLarge);
}

int evaluateChecked(AssemblerState& s, unsigned bits, bool signedAllowed) {
  const Outcome o = evaluate(s);
  s.expr.evaluationFailed = o != Outcome::Value;
  if (o == Outcome::OperationFailed) return 1;
  // Only a finished value is checked, so a leftover one cannot add a second error. A value that is
  // too large still leaves evaluationFailed false.
  if (o == Outcome::Value) checkWidth(s, bits, signedAllowed);
  return 0;
}

}  // namespace

int evaluateExpression(AssemblerState& s) {
  const Outcome o = evaluate(s);
  s.expr.evaluationFailed = o != Outcome::Value;
  return o == Outcome::OperationFailed ? 1 : 0;
}
int evaluateUnsignedByte(AssemblerState& s) {
  return evaluateChecked(s, 8, false);
}
int evaluateImmediate8(AssemblerState& s) {
  return evaluateChecked(s, 8, true);
}
int evaluateAddress16(AssemblerState& s) {
  return evaluateChecked(s, 16, false);
}
int evaluateImmediate16(AssemblerState& s) {
  return evaluateChecked(s, 16, true);
}
int evaluateImmediate32(AssemblerState& s) {
  return evaluateChecked(s, 32, true);
}

void resetExprForPass(AssemblerState& s) {
  s.expr.spacesSwitch = true;
}
void resetOperandsForLine(AssemblerState& s) {
  // the slots can only have changed through slot(), which notes it
  if (s.expr.operandsTouched) {
    s.expr.operands = {};
    s.expr.operandsTouched = false;
  }
  s.expr.operandSlot = 1;
}

}  // namespace ma85
