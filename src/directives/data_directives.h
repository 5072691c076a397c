// Data definition: constants placed in the code, filled blocks and reserved storage.
#pragma once

namespace ma85 {

struct AssemblerState;

void handleByteData(AssemblerState& s);       // DB, DEFB, BYTE, FCB, STRING
void handleDc(AssemblerState& s);             // as DB, the last character of a string gets bit 7
void handleWordData(AssemblerState& s);       // DW, DEFW, WORD, FDB, ACON
void handleLongData(AssemblerState& s);       // LONG, LWORD, LONGW
void handleFloat(AssemblerState& s);          // IEEE single precision
void handleDouble(AssemblerState& s);         // IEEE double precision
void handleAscii(AssemblerState& s);          // raw text up to "|"
void handleFcc(AssemblerState& s);            // text between two delimiters
void handleDate(AssemblerState& s);           // the date and time text and a zero byte
void handleDefineStorage(AssemblerState& s);  // DS, DEFS, RMB
void handleBlkb(AssemblerState& s);
void handleBlkw(AssemblerState& s);
void handleBlkl(AssemblerState& s);

}  // namespace ma85
