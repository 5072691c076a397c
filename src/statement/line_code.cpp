/*
 * Appends code bytes to the current line's buffer and clears, in two separate steps, the marks one
 * line must not hand to the next.
 */
#include "statement/line_code.h"

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"

namespace ma85 {

void placeByte(AssemblerState& s, uint8_t byte) {
  LineState& line = s.line;
  // At length 255 the next index already lies outside the array.
  if (line.lineCodeLength >= kLineCodeSize) {
    reportError(s, ErrorCode::TooLarge);
    return;
  }
  line.lineCode[line.lineCodeLength++] = byte;
}

void resetLineCodeForLine(AssemblerState& s) {
  // Old bytes stay in the array; only the length drops them.
  s.line.lineCodeLength = 0;
  s.line.suppressListing = false;
}

void resetLineMarksForLine(AssemblerState& s) {
  LineState& line = s.line;
  line.noAddressLine = false;
  line.listSwitchLine = false;
  line.noOperandFlag = false;
  line.byteDataLine = false;
  line.wordDataLine = false;
  line.showConditionDepth = false;
  line.showValue = false;
  line.stringData = false;
  line.showStartAddress = false;
  line.addressRecordLine = false;
}

}  // namespace ma85
