// The token ends shared by parameter substitution and the unique-label marks.
#pragma once

#include <string_view>

#include "expr/operator_table.h"
#include "macro/macro_state.h"

namespace ma85 {

inline bool mayBeginOperator(char c) {
  return std::string_view("()+-*/\\!&^=><~.").find(c) != std::string_view::npos;
}

/// Whether a token of a body line ends at position i: a blank, tab, ",", ";", the end of the
/// text, "|", ":", "@", "#" (when hashEnds), an argument bracket or the start of an operator.
inline bool isTokenEnd(const MacroState& m, std::string_view text, std::size_t i, bool hashEnds) {
  if (i >= text.size()) return true;
  const char c = text[i];
  if (std::string_view(" \t,;|:@").find(c) != std::string_view::npos) return true;
  if (c == '#') return hashEnds;
  if (c != 0 && (c == m.argumentOpen || c == m.argumentClose)) return true;
  return mayBeginOperator(c) && matchOperator(text, i, 0).row >= 0;
}

}  // namespace ma85
