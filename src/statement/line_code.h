// Placing code bytes into the current line.
#pragma once

#include <cstdint>

namespace ma85 {

struct AssemblerState;

/// Appends one byte to lineCode. A line holds at most 255 bytes: a byte beyond that is not
/// placed and the line records "# TOO LARGE" (shown in pass 2; both passes place the same bytes).
void placeByte(AssemblerState& s, uint8_t byte);

/// Per-line reset before a line is taken: no code bytes, the line listed as usual.
void resetLineCodeForLine(AssemblerState& s);
/// Per-line reset once the line is in place: none of the listing and checking marks set.
void resetLineMarksForLine(AssemblerState& s);

}  // namespace ma85
