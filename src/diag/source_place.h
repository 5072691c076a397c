// Where the current line stands, as messages name it: the file it came from and its line
// number there. The source reader, the macro expander and the messages all go by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ma85 {

struct AssemblerState;

/// The file the current source line came from (an include file by the name it was opened
/// under, which the search may have found in another folder) and its line number there.
const std::string& currentSourceName(const AssemblerState& s);
uint32_t currentSourceLine(const AssemblerState& s);
/// How many include files are being read: 0 in the main file, 1 in an include file, more for
/// an include file that another one includes (--nested-includes).
std::size_t includeDepth(const AssemblerState& s);

}  // namespace ma85
