#include <csignal>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "platform/host_platform.h"

int main(int argc, char** argv) {
  // A listing into a pipe that closes early is reported by the run, not ended by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  ma85::HostPlatform host;
  return ma85::runAssembler(args, host.platform());
}
