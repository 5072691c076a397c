// Lexical scanning: terms, numbers, character constants, floating-point text.
#pragma once

namespace ma85 {

struct AssemblerState;

/// Per-pass reset of the scanner settings (TWOCHAR off, masks, default radix).
void resetScannerForPass(AssemblerState& s);

}  // namespace ma85
