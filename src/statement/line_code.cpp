/*
 * Appends code bytes to the current line within its fixed capacity.
 */
#include "statement/line_code.h"

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"

namespace ma85 {

void placeByte(AssemblerState& s, uint8_t byte) {
  LineState& line = s.line;
  // The length is also the next write index, so equality means full.
  if (line.lineCodeLength >= kLineCodeSize) {
    reportError(s, ErrorCode::TooLarge);
    return;
  }
  line.lineCode[line.lineCodeLength++] = byte;
}

}  // namespace ma85
