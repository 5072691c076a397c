// The 8085 mnemonic tables and their lookup.
#pragma once

namespace ma85 {

struct AssemblerState;

/// Finds operationField among the mnemonics; when found the encoder has placed the bytes.
bool lookupMnemonic(AssemblerState& s);

}  // namespace ma85
