// State of the expression evaluator.
#pragma once

#include <array>
#include <cstdint>

#include "expr/expr_value.h"

namespace ma85 {

/// How names in the operand are treated.
enum class EvalMode : uint8_t {
  Normal,
  ConditionValue,  // IF value tests: unknown names are errors in pass 1 too
  DefinitionTest,  // IFDEF, IFNDEF: unknown names are never errors
};

inline constexpr std::size_t kOperandStackSize = 16;
// Every pending operator takes at least one character of the line, so a stack as long as the
// line (plus the sentinel) can never overflow.
inline constexpr std::size_t kOperatorStackSize = 530;

/// One waiting operator: the priority it waits with and its row in the operator table.
struct PendingOperator {
  uint8_t stackPriority = 0;
  uint8_t row = 0;
};

struct ExprState {
  std::array<OperandAttributes, kOperandSlots> operands{};
  int operandSlot = 1;
  ExprValue result;
  uint16_t symbolFound = 0;
  bool spacesSwitch = true;
  EvalMode mode = EvalMode::Normal;
  bool stringDataContext = false;  // DB and kin: a character constant keeps all its characters
  bool bareString = false;         // the last expression was one character constant and no operator
  bool evaluationFailed = false;   // the last expression gave no value (error, failed operation)

  // Working areas of one evaluation.
  std::array<Int80, kOperandStackSize> operandStack{};
  std::size_t operandDepth = 0;
  std::array<PendingOperator, kOperatorStackSize> operatorStack{};
  std::size_t operatorDepth = 0;
  uint16_t parenthesisDepth = 0;
  bool expectingOperand = true;
  uint16_t termCounter = 1;       // 1 while the first term of the expression is scanned
  uint16_t termsScanned = 0;      // terms of the current expression
  bool lastTermConstant = false;  // the last term was a character constant
  bool operationApplied = false;  // an operation (not a parenthesis) was applied

  // Set by every access to a slot: a line that never reached one leaves nothing to clear.
  bool operandsTouched = false;

  OperandAttributes& slot(int n) {
    operandsTouched = true;
    return operands[static_cast<std::size_t>(n)];
  }
  OperandAttributes& current() { return slot(operandSlot); }
};

}  // namespace ma85
