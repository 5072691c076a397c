// Conditional assembly state.
#pragma once

#include <cstdint>

namespace ma85 {

struct ConditionalState {
  int16_t conditionalDepth = 0;
  int16_t activeDepth = 0;
  bool skipping = false;
};

}  // namespace ma85
