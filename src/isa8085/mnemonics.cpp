#include "isa8085/mnemonics.h"

#include "driver/assembler_state.h"
#include "isa8085/mnemonic_tables.h"

namespace ma85 {

bool lookupMnemonic(AssemblerState& s) {
  const auto& field = s.line.operationField;
  // Clearing the case bit lets a lower-case first letter through this test; such a name then
  // simply matches no row.
  char first = static_cast<char>(field[0] & 0xDF);
  if (first < 'A' || first > 'Z') return false;
  // The field is zero-filled after the name: its length shows at fixed places.
  if (field[1] == '\0' || field[4] != '\0') return false;
  const std::size_t length = field[2] == '\0' ? 2 : field[3] == '\0' ? 3 : 4;

  const uint32_t key = packedName(std::string_view(field.data(), length));

  const MnemonicTable& table = mnemonicTables[length - 2];
  // the empty row that ends the group packs to 0
  for (std::size_t row = table.index[static_cast<std::size_t>(first - 'A')];
       table.rows[row].key != 0; ++row) {
    const MnemonicRow& entry = table.rows[row];
    if (entry.key != key) continue;
    // names are unique: a disabled row leaves the name to the macros and directives
    if (entry.undocumented && !s.isa.undocumentedEnabled) return false;
    s.isa.opcode = entry.opcode;
    s.isa.alternateOpcode = entry.alternateOpcode;
    entry.encoder(s);
    return true;
  }
  return false;
}

}  // namespace ma85
