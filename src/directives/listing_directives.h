// The listing controls, the page layout and headings, MESSG, COMMENT, and the switches of the
// source language and the object file that stand beside them.
#pragma once

namespace ma85 {

struct AssemblerState;

void handleList(AssemblerState& s);        // LIST [ON|OFF]
void handleNolist(AssemblerState& s);      // NOLIST, NLIST
void handlePass1(AssemblerState& s);       // PASS1 ON|OFF
void handleAsclist(AssemblerState& s);     // ASCLIST ON|OFF
void handlePage(AssemblerState& s);        // PAGE, PAG, EJECT, EJEC
void handlePageWidth(AssemblerState& s);   // PW n
void handlePageLength(AssemblerState& s);  // PL n
void handleTop(AssemblerState& s);         // TOP n
void handleTitle(AssemblerState& s);       // TITLE, TTL, NAM, NAME, HEADING
void handleSubtitle(AssemblerState& s);    // SUBTTL, STTL, SUBTITLE
void handleMessage(AssemblerState& s);     // MESSG, MESSAGE
void handleComment(AssemblerState& s);     // COMMENT c
void handleMask(AssemblerState& s);        // MASK and,or
void handleLlchar(AssemblerState& s);      // LLCHAR c
void handleLeadzero(AssemblerState& s);    // LEADZERO ON|OFF
void handleTwochar(AssemblerState& s);     // TWOCHAR ON|OFF
void handleSpaces(AssemblerState& s);      // SPACES ON|OFF
void handleSymbols(AssemblerState& s);     // SYMBOLS
void handleLinklist(AssemblerState& s);    // LINKLIST

}  // namespace ma85
