// Symbol definition and linkage: EQU, SET, GLOBAL, GLOBALS, EXTRN, ASK.
#pragma once

namespace ma85 {

struct AssemblerState;

void handleEqu(AssemblerState& s);  // EQU, EQUAL
/// What EQU does to the line's label with the expression at operandCursor, without marking the
/// current section as used (a name defined on the command line).
void defineEquValue(AssemblerState& s);
void handleSet(AssemblerState& s);  // SET, DEFL, VAR
/// Pass 2: a line that gives a --define name another value in pass 1 (SET, SECTION) reports
/// what an EQU line defining the name would have reported, since line 0 is never listed.
void reportChangedDefine(AssemblerState& s);
void handleGlobal(AssemblerState& s);  // GLOBAL, PUBLIC, XDEF
void handleGlobals(AssemblerState& s);
void handleExtrn(AssemblerState& s);  // EXTRN, EXTERN, EXTERNAL, XREF
void handleAsk(AssemblerState& s);
/// Module start: no externals declared, no globals counted.
void resetLinkageForModule(AssemblerState& s);
/// Per-pass reset: the globals are counted again (pass 2 gives the count written).
void resetLinkageForPass(AssemblerState& s);

}  // namespace ma85
