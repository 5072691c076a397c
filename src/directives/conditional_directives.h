// Conditional assembly: the IF family, ELSE, ENDIF, ENDC and IFCLEAR.
#pragma once

namespace ma85 {

struct AssemblerState;

/// Per-pass reset: no block open, nothing skipped.
void resetConditionalsForPass(AssemblerState& s);

}  // namespace ma85
