// Macro services used by the line loop and the directive table.
#pragma once

#include <string_view>

namespace ma85 {

struct AssemblerState;

/// Stores the current line into the open macro definition (every line while one is open).
void storeMacroLine(AssemblerState& s);
/// Takes the next expansion line into sourceLine; false when no expansion is in progress.
bool nextExpansionLine(AssemblerState& s);
/// Calls the macro named in operationText, if there is one: the following lines come from its
/// body. True when the name is a macro.
bool callMacro(AssemblerState& s);
/// The label of a MACRO line: the name of the macro being defined.
void beginMacroDefinition(AssemblerState& s, const char* name);
/// The argument text of the innermost macro call being expanded (what follows the macro name
/// on the call line); empty when no expansion is in progress. IFMA and IFNMA walk it.
std::string_view innermostCallArguments(const AssemblerState& s);
void resetMacrosForModule(AssemblerState& s);
void resetMacrosForPass(AssemblerState& s);
/// Start of a line: no macro name taken from a label yet.
void resetMacrosForLine(AssemblerState& s);

/// MACRO: opens a definition named by the line's label.
void defineMacro(AssemblerState& s);
/// ENDM and MACEND executed in an expansion: the interrupted expansion, or the source, goes on.
void endExpansion(AssemblerState& s);
/// MACEXIT: closes the conditional blocks opened since the call and ends the expansion.
void exitExpansion(AssemblerState& s);
void handleMacFirst(AssemblerState& s);
void handleMacDelim(AssemblerState& s);
void handleArgChk(AssemblerState& s);
/// MACLIST ON/OFF, MLIST and MNLIST: whether expansion lines are listed.
void handleMacList(AssemblerState& s);
void handleMList(AssemblerState& s);
void handleMnList(AssemblerState& s);

}  // namespace ma85
