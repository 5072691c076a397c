// The files a run writes. Each output is written under a temporary name in its target's folder
// and takes the target's name only when the run has completed it, so no existing file is
// truncated before its replacement is ready and a failed run leaves the old file as it was.
#pragma once

#include <string>

#include "platform/platform.h"

namespace ma85 {

struct AssemblerState;

/// Creates the output that will be named `target`; kNoFile when that fails (the platform's
/// reason is then available through writeFailureReason).
FileHandle createOutput(AssemblerState& s, const std::string& target, std::string& temporaryName);
/// Closes an output and drops its temporary file; the target stays as it was.
void discardOutput(AssemblerState& s, FileHandle& file, std::string& temporaryName);
/// Closes an output and gives it the target's name; false on failure, the temporary file then
/// being dropped (writeFailureReason still tells why).
bool commitOutput(AssemblerState& s, FileHandle& file, std::string& temporaryName,
                  const std::string& target);

/// True when the two names stand for one file (also one not created yet).
bool sameFileName(AssemblerState& s, const std::string& a, const std::string& b);
/// True when two outputs of the run would be one file. Outputs may share a character device
/// (`/dev/null`): none of them replaces anything there.
bool sameOutput(AssemblerState& s, const std::string& a, const std::string& b);

/// The disk listing's name for the object file's (the listing directory taken into account).
/// An object that is a character device used as given has its listing there too, where that
/// name is also one; so has its library.
std::string listingNameOf(AssemblerState& s);
/// The library's name for the object file's.
std::string libraryNameOf(AssemblerState& s);
/// True when `name` stands for a file this run writes: the object file, the disk listing while
/// it is open, the library of a multi-module source.
bool isOutputOfRun(AssemblerState& s, const std::string& name);

/// "ma85: NAME: REASON" on the error stream, the reason being the platform's last failure.
void writeFailureReason(AssemblerState& s, const std::string& name);
/// The same line, written after the error line of the current statement.
void noteFailureReason(AssemblerState& s, const std::string& name);

}  // namespace ma85
