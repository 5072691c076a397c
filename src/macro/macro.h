// Macro services used by the line loop. Until macros are built, no name is a macro.
#pragma once

#include <string_view>

namespace ma85 {

struct AssemblerState;

/// Stores the current line into the open macro definition.
void storeMacroLine(AssemblerState& s);
/// Takes the next expansion line into sourceLine; false when the expansion has ended.
bool nextExpansionLine(AssemblerState& s);
/// Calls the macro named in operationText, if there is one.
bool callMacro(AssemblerState& s);
/// The label of a MACRO line: the name of the macro being defined.
void beginMacroDefinition(AssemblerState& s, const char* name);
/// The argument text of the innermost macro call being expanded (what follows the macro name
/// on the call line); empty when no expansion is in progress. IFMA and IFNMA walk it.
std::string_view innermostCallArguments(const AssemblerState& s);
void resetMacrosForModule(AssemblerState& s);
void resetMacrosForPass(AssemblerState& s);

}  // namespace ma85
