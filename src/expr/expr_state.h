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

struct ExprState {
  std::array<OperandAttributes, kOperandSlots> operands{};
  int operandSlot = 1;
  ExprValue result;
  uint16_t symbolFound = 0;
  bool spacesSwitch = true;
  EvalMode mode = EvalMode::Normal;
  bool stringDataContext = false;  // DB and kin: a character constant keeps all its characters
  bool bareString = false;  // the last expression was one character constant and no operator

  OperandAttributes& slot(int n) { return operands[static_cast<std::size_t>(n)]; }
  OperandAttributes& current() { return slot(operandSlot); }
};

}  // namespace ma85
