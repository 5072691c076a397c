// The token ends shared by parameter substitution and the unique-label marks.
#pragma once

#include <string_view>

#include "expr/operator_table.h"
#include "macro/macro_state.h"

namespace ma85 {

inline bool mayBeginOperator(char c) {
  switch (c) {
    case '(': case ')': case '+': case '-': case '*': case '/': case '\\': case '!':
    case '&': case '^': case '=': case '>': case '<': case '~': case '.':
      return true;
    default:
      return false;
  }
}

/// Whether a token of a body line ends at position i: a blank, tab, ",", ";", the end of the
/// text, "|", ":", "@", "#" (when hashEnds), an argument bracket or the start of an operator.
inline bool isTokenEnd(const MacroState& m, std::string_view text, std::size_t i, bool hashEnds) {
  if (i >= text.size()) return true;
  const char c = text[i];
  switch (c) {
    case ' ': case '\t': case ',': case ';': case '|': case ':': case '@':
      return true;
    case '#':
      return hashEnds;
    default:
      break;
  }
  if (c != 0 && (c == m.argumentOpen || c == m.argumentClose)) return true;
  return mayBeginOperator(c) && matchOperator(text, i, 0).row >= 0;
}

}  // namespace ma85
