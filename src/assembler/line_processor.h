// The line loop of one pass.
#pragma once

namespace ma85 {

struct AssemblerState;

/// Assembles every line of the current pass.
void processPass(AssemblerState& s);

/// The per-line reset before a line is taken: code bytes, staged records, the line's error.
void resetLineBeforeTaken(AssemblerState& s);
/// The per-line reset once the line is in sourceLine: operand slots, listing marks, lookups,
/// the listed line.
void resetLineAfterTaken(AssemblerState& s);
/// Both parts, for a line put in place without the line loop.
void resetForLine(AssemblerState& s);

}  // namespace ma85
