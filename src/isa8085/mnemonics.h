// The 8085 mnemonic tables and their lookup.
#pragma once

#include <cstdint>
#include <string_view>

namespace ma85 {

struct AssemblerState;

using Handler = void (*)(AssemblerState&);

/// One mnemonic: its name (2, 3 or 4 upper-case letters), its opcodes and its encoding class.
/// A row with an empty name ends a letter group.
struct MnemonicRow {
  std::string_view name;
  uint8_t opcode;
  uint8_t alternateOpcode;  // the M or PSW form; 0 where the class has none
  Handler encoder;
};

/// Finds operationField (zero-terminated, upper case) among the mnemonics. When found, the
/// row's encoder has run and placed the instruction's bytes; when not, nothing has happened.
bool lookupMnemonic(AssemblerState& s);

}  // namespace ma85
