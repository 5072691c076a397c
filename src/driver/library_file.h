// The library file of a multi-module source.
#pragma once

namespace ma85 {

struct AssemblerState;

/// Makes the finished object file the library file libraryFileName and deletes the object
/// file of that name, unless it is the library itself.
void copyToLibrary(AssemblerState& s);

}  // namespace ma85
