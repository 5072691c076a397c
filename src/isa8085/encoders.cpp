#include "isa8085/encoders.h"

#include <cstdint>

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"
#include "expr/evaluator.h"
#include "isa8085/operand_parsers.h"
#include "object/relocation.h"
#include "statement/char_class.h"
#include "statement/line_code.h"

namespace ma85 {

namespace {

constexpr int kSlot = 1;  // instruction operands are evaluated into the line's first slot
constexpr uint8_t kMoveRegister = 0x40;
constexpr uint8_t kMoveFromMemory = 0x46;
constexpr uint8_t kMoveToMemory = 0x70;
// encodeRestart builds on this constant and does not read the opcode of the RST row.
constexpr uint8_t kRestart = 0xC7;
constexpr uint8_t kPairD = 0x10;

// A failed parse leaves the cursor where the register should stand.
void requireRegister(AssemblerState& s) {
  if (!parseRegister(s)) reportErrorAt(s, ErrorCode::IllegalAddressingMode, s.line.operandCursor);
}

// The separator of a two-operand instruction is taken whatever it is, so the second operand is
// read from the next character; only the line feed is left in place, as it ends the line.
void takeComma(AssemblerState& s) {
  char c = s.line.current();
  if (c != ',') reportError(s, ErrorCode::SyntaxError);
  if (c != '\n') ++s.line.operandCursor;
}

// The relocation services name the field by the fill position, so they are called just
// before the field's first byte is placed.
void placeByteOperand(AssemblerState& s) {
  recordRelocatable8(s, kSlot);
  recordExternal8(s, kSlot);
  placeByte(s, s.expr.result.value.byte(0));
}

// The low byte goes first: 1234H is placed as 34H 12H.
void placeWordOperand(AssemblerState& s) {
  recordRelocatable16(s, kSlot);
  recordExternal16(s, kSlot);
  placeByte(s, s.expr.result.value.byte(0));
  placeByte(s, s.expr.result.value.byte(1));
}

// Moves a register code into bits 3 to 5 of the opcode: A, code 7, becomes 38H.
uint8_t shifted(uint8_t code) {
  return static_cast<uint8_t>(code << 3);
}

}  // namespace

void encodeImplied(AssemblerState& s) {
  placeByte(s, s.isa.opcode);
  s.line.noOperandFlag = true;
}

void encodeImmediate8(AssemblerState& s) {
  evaluateImmediate8(s);
  placeByte(s, s.isa.opcode);
  placeByteOperand(s);
}

void encodeRegister(AssemblerState& s) {
  requireRegister(s);
  // M takes the row's alternate opcode whole, while another register fills the low three bits: ADD
  // C is 80H | 1 = 81H, ADD M is 86H.
  placeByte(s, s.isa.memoryOperand ? s.isa.alternateOpcode : s.isa.opcode | s.isa.registerCode);
}

void encodeIncDec(AssemblerState& s) {
  requireRegister(s);
  // INR D is 04H with code 2 shifted to 10H, giving 14H; INR M is 34H.
  placeByte(
      s, s.isa.memoryOperand ? s.isa.alternateOpcode : s.isa.opcode | shifted(s.isa.registerCode));
}

void encodeAddress16(AssemblerState& s) {
  evaluateAddress16(s);
  placeByte(s, s.isa.opcode);
  placeWordOperand(s);
}

void encodeRegisterPair(AssemblerState& s) {
  if (!parseRegisterPair(s)) reportError(s, ErrorCode::IllegalAddressingMode);
  // Pair codes already stand in bits 4 and 5, so they need no shift: DAD H is 09H | 20H = 29H.
  placeByte(s, s.isa.opcode | s.isa.registerCode);
}

void encodeIndirectPair(AssemblerState& s) {
  LineState& line = s.line;
  char name = upperCase(line.current());
  if (name != '\n') ++line.operandCursor;
  uint8_t byte = s.isa.opcode;
  if (name != 'B') {
    if (name != 'D') reportError(s, ErrorCode::IllegalAddressingMode);
    // A wrong name also gets the D form, so one byte is still placed. LDAX D is 0AH | 10H = 1AH.
    byte |= kPairD;
  }
  if (!isFieldEnd(line, line.operandCursor)) reportError(s, ErrorCode::SyntaxError);
  placeByte(s, byte);
}

void encodeMove(AssemblerState& s) {
  IsaState& isa = s.isa;
  requireRegister(s);
  // The second parse reuses registerCode and memoryOperand, so the destination is saved before it.
  isa.firstRegister = isa.registerCode;
  isa.firstMemory = isa.memoryOperand;
  takeComma(s);
  requireRegister(s);
  if (isa.firstMemory) {
    // MOV M,M would come out as 70H | 6 = 76H, which is HLT, so it is reported.
    if (isa.memoryOperand) reportError(s, ErrorCode::IllegalAddressingMode);
    placeByte(s, kMoveToMemory | isa.registerCode);
  } else if (isa.memoryOperand) {
    placeByte(s, kMoveFromMemory | shifted(isa.firstRegister));
  } else {
    // MOV B,C gives 40H | 0 | 1 = 41H.
    placeByte(s, kMoveRegister | shifted(isa.firstRegister) | isa.registerCode);
  }
}

void encodeMoveImmediate(AssemblerState& s) {
  IsaState& isa = s.isa;
  requireRegister(s);
  isa.firstRegister = isa.registerCode;
  isa.firstMemory = isa.memoryOperand;
  takeComma(s);
  evaluateImmediate8(s);
  placeByte(s, isa.firstMemory ? isa.alternateOpcode : isa.opcode | shifted(isa.firstRegister));
  placeByteOperand(s);
}

void encodeLoadPair(AssemblerState& s) {
  IsaState& isa = s.isa;
  if (!parseRegisterPair(s)) reportError(s, ErrorCode::IllegalAddressingMode);
  isa.firstRegister = isa.registerCode;
  takeComma(s);
  evaluateImmediate16(s);
  placeByte(s, isa.opcode | isa.firstRegister);
  placeWordOperand(s);
}

void encodeStackPair(AssemblerState& s) {
  if (!parseStackPair(s)) reportError(s, ErrorCode::IllegalAddressingMode);
  placeByte(s, s.isa.memoryOperand ? s.isa.alternateOpcode : s.isa.opcode | s.isa.registerCode);
}

void encodeRestart(AssemblerState& s) {
  evaluateUnsignedByte(s);
  rejectExternal(s, kSlot);
  // Both the restart number (0 to 7) and the restart address (a multiple of 8 up to 38H) are
  // accepted.
  uint8_t value = s.expr.result.value.byte(0);
  uint8_t number = 0;
  // RST 5 and RST 40 both give number 5 and the byte C7H | 28H = EFH. A value that is neither form
  // keeps number 0, and the error is held back until pass 2.
  if (value <= 7) {
    number = value;
  } else if (value % 8 == 0 && value <= 56) {
    number = static_cast<uint8_t>(value / 8);
  } else if (s.driver.passNumber == 2) {
    reportError(s, ErrorCode::IllegalArgument);
  }
  placeByte(s, kRestart | shifted(number));
}

void encodeImpliedPair(AssemblerState& s) {
  LineState& line = s.line;
  // Without an operand the instruction stands alone, like its implied neighbours.
  if (!isFieldEnd(line, line.operandCursor) &&
      (!parseRegisterPair(s) || s.isa.registerCode != s.isa.alternateOpcode))
    reportError(s, ErrorCode::IllegalAddressingMode);
  placeByte(s, s.isa.opcode);
}

}  // namespace ma85
