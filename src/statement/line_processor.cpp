/*
 * Gives the pass an empty body: the state comes back unchanged.
 */
#include "statement/line_processor.h"

#include "driver/assembler_state.h"

namespace ma85 {

void processPass(AssemblerState&) {}

}  // namespace ma85
