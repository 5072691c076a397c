// The ma85sim program: its command line, loading the image, the run and its report.
#pragma once

#include <span>
#include <string>

#include "platform/sim_host.h"

namespace ma85 {

/// Runs the simulator with the arguments after the program name; answers the exit status:
/// 0 a normal end, 1 a bad input, 2 a usage error or the T-state limit, 3 something the machine
/// does not have, or the byte written to the exit port.
int runSimulator(std::span<const std::string> args, SimHost& host);

}  // namespace ma85
