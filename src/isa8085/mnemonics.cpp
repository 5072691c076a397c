#include "isa8085/mnemonics.h"

#include "driver/assembler_state.h"
#include "isa8085/mnemonic_tables.h"

namespace ma85 {

bool lookupMnemonic(AssemblerState& s) {
  // The field is upper case and ends at its first zero.
  const int found = mnemonicIndex.find(loadName(s.line.operationField.data()));
  if (found < 0) return false;
  const auto number = static_cast<std::size_t>(found);
  const MnemonicRow& entry =
      mnemonicTables[number / kMnemonicTableStride].rows[number % kMnemonicTableStride];
  // names are unique: a disabled row leaves the name to the macros and directives
  if (entry.undocumented && !s.isa.undocumentedEnabled) return false;
  s.isa.opcode = entry.opcode;
  s.isa.alternateOpcode = entry.alternateOpcode;
  entry.encoder(s);
  return true;
}

}  // namespace ma85
