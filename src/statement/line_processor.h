// The line loop of one pass.
#pragma once

namespace ma85 {

struct AssemblerState;

/// Assembles every line of the current pass.
void processPass(AssemblerState& s);

}  // namespace ma85
