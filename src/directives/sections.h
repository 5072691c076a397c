// Section switching and the per-pass section reset.
#pragma once

namespace ma85 {

struct AssemblerState;
struct SymbolRecord;

/// Makes the section named by the symbol current; "returning" is set by ENDS (nothing pushed).
/// A 256th distinct section name is refused with "TOO MANY SECTIONS" and the current section
/// stays, since the object file counts sections in one byte.
void switchSection(AssemblerState& s, SymbolRecord& section, bool returning);
/// Per-module reset: no END start address, the OPTIONS letters cleared.
void resetSectionsForModule(AssemblerState& s);
/// Per-pass reset: CODE and DATA only, section 0 current, counters zero, relative mode.
void resetSectionsForPass(AssemblerState& s);
/// Per-line reset: no comment record waits for the line.
void resetSectionsForLine(AssemblerState& s);
/// Stores the current section's counter, size and content flag into its table entry.
void saveCurrentSection(AssemblerState& s);

}  // namespace ma85
