// What a run does for make: the dependency file (--depfile) and no object left after a failed
// run (--delete-on-error).
#pragma once

#include <string>
#include <string_view>

namespace ma85 {

struct AssemblerState;

/// A file name as make reads it in a rule: blanks, "#" and "$" escaped ("my\ prog.asm").
std::string makeEscaped(std::string_view name);

/// --depfile: after a run that was not stopped, the rule that the object (or library) and the
/// disk listing, when one was written, depend on the source and every include file read, and
/// an empty rule for each include file. A file that cannot be written fails the run.
void writeDependencyFile(AssemblerState& s);

/// --depfile naming a file the run writes (its object, disk listing or library): the message
/// that refuses it before anything is opened, or "" when it names none of them.
std::string checkDependencyTarget(AssemblerState& s);

/// --delete-on-error: a run that failed leaves no object or library file of its names (an
/// earlier one is removed too), so that make tries again.
void removeOutputsOfFailedRun(AssemblerState& s);

}  // namespace ma85
