// Temporary output files that a signal ending the process must not leave behind (POSIX).
//
// An output is written under a temporary name and renamed into place when complete. Should
// SIGINT, SIGTERM, SIGHUP or SIGQUIT end the run before that, the handler removes every
// temporary file still pending and then lets the signal end the process as it would have (a
// handler found in place, such as the terminal's, runs after it). The real names are never
// touched. A signal the process was started to ignore stays ignored.
#pragma once

#include <string>

namespace ma85 {

/// Notes a temporary file to be removed if a signal ends the process; the handlers are set up
/// on the first call. A name that does not fit the table is not noted.
void notePendingOutput(const std::string& name);
/// The file has been renamed into place or removed: a signal leaves it alone from now on.
void forgetPendingOutput(const std::string& name);

}  // namespace ma85
