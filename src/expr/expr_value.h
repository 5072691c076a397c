// The value of an operand and the attributes that travel with it.
#pragma once

#include <array>
#include <cstdint>

#include "expr/int80.h"

namespace ma85 {

/// Attributes of one operand slot of the current line.
struct OperandAttributes {
  bool external = false;
  uint16_t externalNumber = 0;
  bool relocatable = false;
  uint8_t sectionIndex = 0;
  bool lowByte = false;
  bool highByte = false;
  uint8_t discardedLowByte = 0;
  bool undefined = false;
  bool addressMark = false;
};

struct ExprValue {
  Int80 value;
  uint16_t segment = 0;
  bool negative = false;
  bool complementUsed = false;
};

inline constexpr int kOperandSlots = 7;

}  // namespace ma85
