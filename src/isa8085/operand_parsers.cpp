#include "isa8085/operand_parsers.h"

#include <cstdint>
#include <string_view>

#include "driver/assembler_state.h"
#include "statement/char_class.h"

namespace ma85 {

namespace {

constexpr std::string_view kRegisterLetters = "BCDEHLMA";  // by register code
constexpr uint8_t kMemoryCode = 6;                         // M stands where register 6 would be
constexpr uint8_t kPswCode = 0x30;  // PSW stands where SP stands among the pairs

void setWorkingCode(AssemblerState& s, uint8_t code, bool memory, std::size_t delimiter) {
  s.isa.registerCode = code;
  s.isa.memoryOperand = memory;
  s.line.operandCursor = delimiter;
}

// The pair name has been read up to next; the pair stands only when a delimiter follows.
// Nothing is read beyond the character that proved the name wrong, so the scan never passes
// the line feed.
bool parsePair(AssemblerState& s, bool stackPair) {
  const LineState& line = s.line;
  std::size_t at = line.operandCursor;
  std::size_t next = at + 1;
  uint8_t code = 0;
  bool psw = false;
  switch (upperCase(line.at(at))) {
    case 'B': code = 0x00; break;
    case 'D': code = 0x10; break;
    case 'H': code = 0x20; break;
    case 'S':
      if (stackPair || upperCase(line.at(next)) != 'P') return false;
      code = 0x30;
      ++next;
      break;
    case 'P':
      if (!stackPair || upperCase(line.at(next)) != 'S' || upperCase(line.at(next + 1)) != 'W')
        return false;
      code = kPswCode;
      psw = true;
      next += 2;
      break;
    default: return false;
  }
  if (!isOperandEnd(line, next)) return false;
  setWorkingCode(s, code, psw, next);
  return true;
}

}  // namespace

bool parseRegister(AssemblerState& s) {
  const LineState& line = s.line;
  std::size_t at = line.operandCursor;
  std::size_t code = kRegisterLetters.find(upperCase(line.at(at)));
  if (code == std::string_view::npos || !isOperandEnd(line, at + 1)) return false;
  setWorkingCode(s, static_cast<uint8_t>(code), code == kMemoryCode, at + 1);
  return true;
}

bool parseRegisterPair(AssemblerState& s) {
  return parsePair(s, false);
}

bool parseStackPair(AssemblerState& s) {
  return parsePair(s, true);
}

}  // namespace ma85
