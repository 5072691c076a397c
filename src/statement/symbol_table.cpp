#include "statement/symbol_table.h"

#include "driver/assembler_state.h"

namespace ma85 {

void defineLabel(AssemblerState&, std::string_view, LabelMode) {}
SymbolRecord* lookupSymbol(AssemblerState&, std::string_view, bool) { return nullptr; }
void resetSymbolsForModule(AssemblerState&) {}
void startSymbolsPass2(AssemblerState&) {}
SymbolRecord& locationSymbol(AssemblerState& s) {
  static_assert(sizeof(SymbolRecord) > 0);
  return s.symbols.dollar;
}
void forEachSymbol(AssemblerState&, const std::function<void(SymbolRecord&)>&) {}

}  // namespace ma85
