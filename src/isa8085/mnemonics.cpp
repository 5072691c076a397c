#include "isa8085/mnemonics.h"

#include "driver/assembler_state.h"
#include "isa8085/mnemonic_tables.h"

namespace ma85 {

namespace {

/// A name of at most four letters is compared in place, letter by letter.
bool sameLetters(std::string_view name, const char* field) {
  for (std::size_t i = 0; i < name.size(); ++i)
    if (name[i] != field[i]) return false;
  return true;
}

}  // namespace

bool lookupMnemonic(AssemblerState& s) {
  const auto& field = s.line.operationField;
  // Clearing the case bit lets a lower-case first letter through this test; such a name then
  // simply matches no row.
  char first = static_cast<char>(field[0] & 0xDF);
  if (first < 'A' || first > 'Z') return false;
  // The field is zero-filled after the name: its length shows at fixed places.
  if (field[1] == '\0' || field[4] != '\0') return false;
  const std::size_t length = field[2] == '\0' ? 2 : field[3] == '\0' ? 3 : 4;

  const MnemonicTable& table = mnemonicTables[length - 2];
  for (std::size_t row = table.index[static_cast<std::size_t>(first - 'A')];
       !table.rows[row].name.empty(); ++row) {
    const MnemonicRow& entry = table.rows[row];
    // Every name of a table has its length, and the group its first letter: the second
    // letter settles most rows without a full comparison.
    if (entry.name[1] != field[1] || !sameLetters(entry.name, field.data())) continue;
    s.isa.opcode = entry.opcode;
    s.isa.alternateOpcode = entry.alternateOpcode;
    entry.encoder(s);
    return true;
  }
  return false;
}

}  // namespace ma85
