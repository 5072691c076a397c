// Delimiter predicates. A delimiter that stands alone between two equal quote characters
// (',' or ';' written as a character constant) does not end anything.
#pragma once

#include <array>
#include <cstddef>

#include "statement/line_state.h"

namespace ma85 {

constexpr bool isBlankOrTab(char c) {
  return c == ' ' || c == '\t';
}
constexpr bool isFieldEndChar(char c) {
  return c == ' ' || c == '\t' || c == ';' || c == '\n';
}
constexpr bool isListEndChar(char c) {
  return isFieldEndChar(c) || c == ',';
}
constexpr bool isOperandEndChar(char c) {
  return isListEndChar(c) || c == ')' || c == ']' || c == '+' || c == '-';
}

/// True when the character at position i is quoted alone: 'c' or "c".
inline bool isQuotedAlone(const LineState& line, std::size_t i) {
  if (i == 0) return false;
  char before = line.at(i - 1), after = line.at(i + 1);
  return before == after && (before == '\'' || before == '"');
}

/// The predicates ask about the character at position i of the current line. The line feed
/// ends everything at once: it stands only at the line's end (or is what lies past it), so no
/// quote pair can hold it.
inline bool isFieldEnd(const LineState& line, std::size_t i) {
  const char c = line.at(i);
  return c == '\n' || (isFieldEndChar(c) && !isQuotedAlone(line, i));
}
inline bool isListEnd(const LineState& line, std::size_t i) {
  const char c = line.at(i);
  return c == '\n' || (isListEndChar(c) && !isQuotedAlone(line, i));
}
inline bool isOperandEnd(const LineState& line, std::size_t i) {
  const char c = line.at(i);
  return c == '\n' || (isOperandEndChar(c) && !isQuotedAlone(line, i));
}

/// Moves the operand cursor over blanks and tabs.
inline void skipBlanks(LineState& line) {
  while (isBlankOrTab(line.current())) ++line.operandCursor;
}

/// Each character in upper case: one load a character.
inline constexpr std::array<char, 256> kUpperCase = [] {
  std::array<char, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[static_cast<std::size_t>(c)] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return t;
}();
inline char upperCase(char c) {
  return kUpperCase[static_cast<unsigned char>(c)];
}
inline bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace ma85
