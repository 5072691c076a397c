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
/// The file the current source line came from (an include file by the name it was opened
/// under, which the search may have found in another folder) and its line number there.
const std::string& currentSourceName(const AssemblerState& s);
uint32_t currentSourceLine(const AssemblerState& s);
/// Takes a freshly opened file as the main source (kNoFile: none); its bytes are read once.
void takeMainFile(AssemblerState& s, FileHandle file);
/// Places the reading of the main file at an offset.
void seekMainFile(AssemblerState& s, uint32_t position);
/// The INCLUDE directive.
void openInclude(AssemblerState& s);
/// How many include files are being read: 0 in the main file, 1 in an include file, more for
/// an include file that another one includes (--nested-includes).
std::size_t includeDepth(const AssemblerState& s);
/// Closes the main file and every include file still open, at the end of the run.
void closeSourceFiles(AssemblerState& s);

}  // namespace ma85
