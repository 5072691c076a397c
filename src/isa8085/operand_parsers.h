// Register and register-pair operands of the instructions.
#pragma once

namespace ma85 {

struct AssemblerState;

/// A register letter (A B C D E H L, or M) followed by an operand delimiter. On success the
/// cursor is on the delimiter and the working register code is set; on failure neither the
/// cursor nor the working code has moved.
bool parseRegister(AssemblerState& s);
/// B, D, H or SP followed by an operand delimiter, for LXI, INX, DCX and DAD.
bool parseRegisterPair(AssemblerState& s);
/// B, D, H or PSW followed by an operand delimiter, for PUSH and POP.
bool parseStackPair(AssemblerState& s);

}  // namespace ma85
