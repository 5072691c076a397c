// The 8085 mnemonic tables and their lookup.
#pragma once

#include <cstdint>
#include <string_view>

#include "statement/handler.h"

namespace ma85 {

struct AssemblerState;

/// The letters of a name of up to four, packed into one word (the first in the low byte), so
/// that a row is recognised by one comparison. An empty name packs to 0.
constexpr uint32_t packedName(std::string_view name) {
  uint32_t key = 0;
  for (std::size_t i = 0; i < name.size() && i < 4; ++i)
    key |= static_cast<uint32_t>(static_cast<uint8_t>(name[i])) << (8 * i);
  return key;
}

/// Whether a row is one of the processor's documented instructions, or one of those it
/// executes without documenting them (instructions only under --undocumented).
enum class Documented : uint8_t { Yes, No };

/// One mnemonic: its name (2, 3 or 4 characters, upper-case letters and a digit after the
/// first), its opcodes and its encoding class. A row with an empty name ends a letter group.
struct MnemonicRow {
  constexpr MnemonicRow(std::string_view n, uint8_t op, uint8_t alternate, Handler e,
                        Documented d = Documented::Yes)
      : name(n),
        key(packedName(n)),
        opcode(op),
        alternateOpcode(alternate),
        encoder(e),
        undocumented(d == Documented::No) {}

  std::string_view name;
  uint32_t key;  // packedName(name)
  uint8_t opcode;
  uint8_t alternateOpcode;  // the M or PSW form; 0 where the class has none
  Handler encoder;
  bool undocumented;  // an instruction only while undocumented instructions are enabled
};

/// Finds operationField (zero-terminated, upper case) among the mnemonics. When found, the
/// row's encoder has run and placed the instruction's bytes; when not, nothing has happened.
/// An undocumented row is found only while s.isa.undocumentedEnabled is set.
bool lookupMnemonic(AssemblerState& s);

}  // namespace ma85
