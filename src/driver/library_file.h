// The library file of a multi-module source.
#pragma once

namespace ma85 {

struct AssemblerState;

/// Makes the finished object file the library file libraryFileName and deletes the object
/// file of that name, unless it is the library itself. False when the library was not made
/// (the run has then been ended).
bool copyToLibrary(AssemblerState& s);

}  // namespace ma85
