// Macro definition and expansion state.
#pragma once

#include <cstdint>

namespace ma85 {

struct MacroState {
  bool macFirst = false;         // MACFIRST: macros are tried before mnemonics
  bool definitionOpen = false;   // MACRO seen, ENDM not yet
  bool expansionActive = false;  // lines come from an expansion
  bool argumentCheck = true;     // ARGCHK
};

}  // namespace ma85
