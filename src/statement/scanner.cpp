#include "statement/scanner.h"

#include "driver/assembler_state.h"

namespace ma85 {

void resetScannerForPass(AssemblerState& s) {
  s.scan.twoChar = false;
  s.scan.andMask = 0xFF;
  s.scan.orMask = 0x00;
  s.scan.defaultRadix = 0;
}

}  // namespace ma85
