// The source reader: lines of the main file and of the include files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace ma85 {

struct AssemblerState;

/// Fills sourceLine with the next line, or sets endOfSource.
void readSourceLine(AssemblerState& s);
/// Positions the main file for pass 2 of the current module.
void repositionSource(AssemblerState& s);
/// Per-pass reset: empty main buffer, no include file, no end request.
void resetSourceForPass(AssemblerState& s);
/// File offset of the next unread byte of the main file.
uint32_t mainStreamOffset(const AssemblerState& s);
/// Takes a freshly opened file as the main source (kNoFile: none); its bytes are read once.
void takeMainFile(AssemblerState& s, FileHandle file);
/// Places the reading of the main file at an offset.
void seekMainFile(AssemblerState& s, uint32_t position);
/// The INCLUDE directive.
void openInclude(AssemblerState& s);
/// Closes the main file and every include file still open, at the end of the run.
void closeSourceFiles(AssemblerState& s);

}  // namespace ma85
