// The library file of a multi-module source.
#pragma once

namespace ma85 {

struct AssemblerState;

/// Copies the finished object file to libraryFileName in 8192-byte blocks and deletes it.
void copyToLibrary(AssemblerState& s);

}  // namespace ma85
