// Working values of the instruction being encoded.
#pragma once

#include <cstdint>

namespace ma85 {

struct IsaState {
  bool undocumentedEnabled = false;  // --undocumented, for the whole run: the undocumented rows
                                     // are instructions
  uint8_t opcode = 0;                // copied from the mnemonic row before its encoder runs
  uint8_t alternateOpcode = 0;       // the M or PSW form of the same row
  // The register or pair code last parsed. M keeps 6 and PSW 0x30, the places they take in the
  // opcode map, so that a field the encoder does not single out still gets a plausible value.
  uint8_t registerCode = 0;
  bool memoryOperand = false;  // the last register parsed was M (or the pair PSW)
  uint8_t firstRegister = 0;   // first operand of MOV, MVI, LXI, kept across the second
  bool firstMemory = false;
};

}  // namespace ma85
