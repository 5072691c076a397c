#include "directives/conditional_directives.h"

#include "driver/assembler_state.h"

namespace ma85 {

void resetConditionalsForPass(AssemblerState& s) {
  s.conditional = ConditionalState{};
}

}  // namespace ma85
