// Conditional assembly: the IF family, ELSE, ENDIF, ENDC and IFCLEAR.
#pragma once

#include <string_view>

namespace ma85 {

struct AssemblerState;

/// Per-pass reset: no block open, nothing skipped.
void resetConditionalsForPass(AssemblerState& s);

/// IF, COND, IFNZ, IFTRUE, IFNFALSE: true when the value is not zero.
void handleIfNonZero(AssemblerState& s);
/// IFZ, IFNTRUE, IFFALSE: true when the value is zero.
void handleIfZero(AssemblerState& s);
/// IFDEF, IFNDEF: whether the name is defined on this line or an earlier one.
void handleIfDef(AssemblerState& s);
void handleIfNotDef(AssemblerState& s);
/// IFEXT, IFNEXT: whether the value refers to an external symbol.
void handleIfExt(AssemblerState& s);
void handleIfNotExt(AssemblerState& s);
/// IFREL, IFNABS and IFNREL, IFABS: whether the value is relocatable.
void handleIfRel(AssemblerState& s);
void handleIfAbs(AssemblerState& s);
/// IFSAME, IFNDIFF and IFNSAME, IFDIFF: whether two strings are equal.
void handleIfSame(AssemblerState& s);
void handleIfDiff(AssemblerState& s);
/// IFMA, IFNMA: whether argument n of the innermost macro call is there.
void handleIfMacroArgument(AssemblerState& s);
void handleIfNoMacroArgument(AssemblerState& s);
void handleElse(AssemblerState& s);
/// ENDIF, ENDC and IFCLEAR.
void handleEndif(AssemblerState& s);
/// CONDLIST ON or OFF: whether skipped lines and the ELSE and ENDIF lines are listed.
void handleCondlist(AssemblerState& s);

/// The argument walk of IFMA: for n = 0, true when the argument text holds no argument; for
/// n from 1, true when argument n is there and not empty. Text between single or double
/// quotation marks or between the open and close brackets (0: none) is one piece; ";" or "*"
/// outside them ends the arguments, as does a line feed or the end of the text.
bool macroArgumentPresent(std::string_view arguments, unsigned n, char open, char close);

}  // namespace ma85
