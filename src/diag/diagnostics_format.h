// The two ways --diagnostics writes the place of a line.
#pragma once

#include <cstdint>

namespace ma85 {

/// FILE:LINE:COLUMN: (gnu, the default) or FILE(LINE,COLUMN): (msvc, for editors of that habit).
enum class DiagnosticsFormat : uint8_t { Gnu, Msvc };

}  // namespace ma85
