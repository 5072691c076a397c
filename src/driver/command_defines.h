// Names defined on the command line with --define NAME=VALUE.
#pragma once

#include <string>

#include "platform/platform.h"

namespace ma85 {

struct AssemblerState;
struct RunOptions;

/// Enters the --define names, in the order given, as if by NAME EQU VALUE lines standing before
/// line 1 (on line 0): absolute, neither listed nor counted, and without marking a section used.
/// Called in each pass of each module, once the symbol table has been reset for the pass.
void enterCommandDefines(AssemblerState& s);

/// Checks every --define before anything is opened: empty when all are good, else why one is
/// refused ("--define 2X: not a name").
std::string checkCommandDefines(const RunOptions& options, Platform& platform);

}  // namespace ma85
