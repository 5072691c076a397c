// One run of the assembler: set-up, then each module's two passes, summary and exit status.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace ma85 {

class LineObserver;
struct AssemblerState;

/// Runs the assembler with the command-line arguments (program name not included) and
/// returns the exit status.
int runAssembler(std::span<const std::string> args, Platform& platform,
                 LineObserver* observer = nullptr);

inline constexpr std::string_view kDiskFullMessage = "\nSystem Error.  Disk May Be Full\n\n";

/// Ends the run at once with exit status 1 after the console message; nothing more is listed
/// or closed.
void endRunWith(AssemblerState& s, std::string_view message);

/// The per-module reset of every subsystem, before pass 1 of each module; the symbol table's
/// own reset follows the per-pass reset, as it enters the predefined symbols.
void resetForModule(AssemblerState& s);
/// The per-pass reset of every subsystem, before each pass.
void resetForPass(AssemblerState& s);

/// The exit status at the close-up: 1 when the module (or, with MODULE, any module) counted
/// an error.
void setExitStatus(AssemblerState& s);

}  // namespace ma85
