// Macro services used by the line loop. Until macros are built, no name is a macro.
#pragma once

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
void resetMacrosForModule(AssemblerState& s);
void resetMacrosForPass(AssemblerState& s);

}  // namespace ma85
