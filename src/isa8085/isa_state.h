// Working values of the instruction being encoded.
#pragma once

#include <cstdint>

namespace ma85 {

struct IsaState {
  uint8_t opcode = 0;
  uint8_t alternateOpcode = 0;
  uint8_t registerCode = 0;  // last register or pair code parsed
  bool memoryOperand = false;  // the last register parsed was M (or the pair PSW)
  uint8_t firstRegister = 0;   // first operand of MOV, MVI, LXI
  bool firstMemory = false;
};

}  // namespace ma85
