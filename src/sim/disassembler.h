// 8085 and 8080 instructions back to assembler text, for the simulator's trace and the object
// inspector's code listing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/machine.h"

namespace ma85 {

struct Disassembly {
  unsigned length = 1;  // bytes taken
  std::string text;     // "LXI  H,010FH": the mnemonic padded to five columns before operands
};

/// The instruction whose bytes start at `bytes`, of which `available` may be read. An opcode
/// the processor does not have, or an instruction cut short, becomes "DB   08H".
Disassembly disassemble(const uint8_t* bytes, std::size_t available, CpuModel model);

/// A byte or word as the assembler writes it: 0FFH, 10H, 0F000H.
std::string hexByte(unsigned value);
std::string hexWord(unsigned value);

}  // namespace ma85
