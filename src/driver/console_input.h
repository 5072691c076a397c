// Lines typed at the console: answers at set-up, operator commands, ASK answers, pauses.
#pragma once

namespace ma85 {

struct AssemblerState;

/// Reads one console line into consoleLine with every blank and tab dropped. False when the
/// console input has ended (consoleLine is then empty).
bool readConsoleLine(AssemblerState& s);

}  // namespace ma85
