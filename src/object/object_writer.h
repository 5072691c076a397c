// Writing the object file: module header, externals, section table, record stream,
// public symbols, end of module, multi-module trailer. Short writes set diskFull.
#pragma once

#include <cstdint>

namespace ma85 {

struct AssemblerState;

/// Appends lineCode[0..lineCodeLength) to the object buffer (not a code record); the caller
/// empties lineCode afterwards.
void writeStaged(AssemblerState& s);
void flushObject(AssemblerState& s);
/// Pass 2: the previous line's section select, comment, location, code and operand records.
void emitLineRecords(AssemblerState& s);
/// Empties the per-line record buffers (not the pending location record).
void clearLineRecords(AssemblerState& s);

void writeModuleHeader(AssemblerState& s);    // before pass 1, at moduleStart
void writeSectionTable(AssemblerState& s);    // after pass 1, with the start of the record stream
void writeEndOfCode(AssemblerState& s);       // after pass 2: start address, 0x7E, public symbols
void writeEndOfModule(AssemblerState& s);     // 0x7F and the header patch
void writeModuleTrailer(AssemblerState& s);   // a module closed by ENDMOD: 5CH, next, length, name
void resetObjectForModule(AssemblerState& s);

}  // namespace ma85
