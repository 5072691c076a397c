// The ma85link program: its command line, the link, and the files it writes.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/platform.h"

namespace ma85 {

/// Parses a number as the assembler writes it (4000H, 0FFH, 777Q, 1010B, 100D) or as 0x4000 or
/// decimal; nullopt when it is none of these or exceeds `limit`.
std::optional<uint32_t> parseLinkNumber(const std::string& text, uint32_t limit);

/// Runs the linker with the arguments after the program name, on the platform's files and
/// console (standard output and the error stream); answers the exit status: 0 linked,
/// 1 failed, 2 a usage error.
int runLinker(std::span<const std::string> args, Platform& platform);

}  // namespace ma85
