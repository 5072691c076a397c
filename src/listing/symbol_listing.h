// The symbol table and cross-reference listing, with the object file's debug part.
#pragma once

#include <cstdint>

namespace ma85 {

struct AssemblerState;

/// After pass 2: the symbols in alphabetical order with their definition lines, values and
/// references (with the cross-reference), and the debug symbol and listing-link records of
/// the object file's debug part. Does nothing without the cross-reference and SYMBOLS.
void listSymbolTable(AssemblerState& s);

/// Line numbers per cross-reference line for a folding column: (width - 51) / 7, one less
/// below 100, and never less than 1.
uint8_t referencesPerLineFor(uint16_t pageWidth);

}  // namespace ma85
