#include "listing/symbol_listing.h"

#include "driver/assembler_state.h"

namespace ma85 {

void listSymbolTable(AssemblerState&) {}

}  // namespace ma85
