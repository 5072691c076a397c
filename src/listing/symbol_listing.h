// The symbol table and cross-reference listing, with the object file's debug part.
#pragma once

namespace ma85 {

struct AssemblerState;

void listSymbolTable(AssemblerState& s);

}  // namespace ma85
