// What the three programs' main functions take from the system they were built for: the host
// platform (POSIX or Windows) and the command line.
#pragma once

#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/windows/host_platform.h"
#include "platform/windows/windows_text.h"
#else
#include <csignal>

#include "platform/host_platform.h"
#endif

namespace ma85 {

/// Prepares the process and gives the arguments after the program name. On POSIX, output into
/// a pipe that closes early is reported by the run, not ended by a signal. On Windows the
/// arguments come as UTF-8 from the wide command line, split by the system's rules and with no
/// wildcard expansion, so every name reaches the files as typed.
inline std::vector<std::string> startProgram(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  return programArguments();
#else
  std::signal(SIGPIPE, SIG_IGN);
  return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

}  // namespace ma85
