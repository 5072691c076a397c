#include "isa8085/operand_parsers.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "driver/assembler_state.h"
#include "statement/char_class.h"

namespace ma85 {

namespace {

constexpr std::string_view kRegisterLetters = "BCDEHLMA";  // by register code
constexpr uint8_t kMemoryCode = 6;                         // M stands where register 6 would be
constexpr uint8_t kPswCode = 0x30;  // PSW stands where SP stands among the pairs

// By character: the register code plus one (0: no register letter).
constexpr std::array<uint8_t, 256> kRegisterOf = [] {
  std::array<uint8_t, 256> t{};
  for (std::size_t code = 0; code < kRegisterLetters.size(); ++code) {
    const auto letter = static_cast<unsigned char>(kRegisterLetters[code]);
    t[letter] = static_cast<uint8_t>(code + 1);
    t[letter + ('a' - 'A')] = static_cast<uint8_t>(code + 1);
  }
  return t;
}();

// By character: it ends an operand.
constexpr std::array<bool, 256> kEndsOperand = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[static_cast<std::size_t>(c)] = isOperandEndChar(static_cast<char>(c));
  return t;
}();

/// A delimiter right after a letter: a letter is no quote, so the delimiter cannot be one
/// quoted alone, and its character alone decides (what isOperandEnd gives there).
bool endsOperandAfterLetter(const LineState& line, std::size_t at) {
  return kEndsOperand[static_cast<unsigned char>(line.at(at))];
}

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
  if (!endsOperandAfterLetter(line, next)) return false;
  setWorkingCode(s, code, psw, next);
  return true;
}

}  // namespace

bool parseRegister(AssemblerState& s) {
  const LineState& line = s.line;
  std::size_t at = line.operandCursor;
  const unsigned number = kRegisterOf[static_cast<unsigned char>(line.at(at))];
  if (number == 0 || !endsOperandAfterLetter(line, at + 1)) return false;
  const auto code = static_cast<uint8_t>(number - 1);
  setWorkingCode(s, code, code == kMemoryCode, at + 1);
  return true;
}

bool parseRegisterPair(AssemblerState& s) {
  return parsePair(s, false);
}

bool parseStackPair(AssemblerState& s) {
  return parsePair(s, true);
}

}  // namespace ma85
