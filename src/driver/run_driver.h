// One run of the assembler: set-up, then each module's two passes, summary and exit status.
#pragma once

#include <span>
#include <string>

#include "platform/platform.h"

namespace ma85 {

class LineObserver;

/// Runs the assembler with the command-line arguments (program name not included) and
/// returns the exit status.
int runAssembler(std::span<const std::string> args, Platform& platform,
                 LineObserver* observer = nullptr);

}  // namespace ma85
