// Location, sections and modules: SECTION, ENDS, ORG, ASEG, RELATIVE, END, MODULE, ENDMOD,
// EXIT, RADIX, OPTIONS, RECSIZE, FILLCHAR, COMREC.
#pragma once

namespace ma85 {

struct AssemblerState;

void handleSection(AssemblerState& s);
void handleEnds(AssemblerState& s);
void handleOrg(AssemblerState& s);       // ORG, ORIGIN
void handleAbsolute(AssemblerState& s);  // ASEG, ABSOLUTE
void handleRelative(AssemblerState& s);
void handleEnd(AssemblerState& s);
void handleModule(AssemblerState& s);
void handleEndmod(AssemblerState& s);
void handleExit(AssemblerState& s);
void handleRadix(AssemblerState& s);
void handleOptions(AssemblerState& s);
void handleRecsize(AssemblerState& s);
void handleFillchar(AssemblerState& s);
void handleComrec(AssemblerState& s);

}  // namespace ma85
