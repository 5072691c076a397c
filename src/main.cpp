#include <csignal>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#ifdef _WIN32
#include "platform/windows/host_platform.h"
#include "platform/windows/windows_text.h"
#else
#include "platform/host_platform.h"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  std::vector<std::string> args = ma85::programArguments();
#else
  // A listing into a pipe that closes early is reported by the run, not ended by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
#endif
  ma85::HostPlatform host;
  return ma85::runAssembler(args, host.platform());
}
