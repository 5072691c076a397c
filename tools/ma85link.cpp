// ma85link: links 8085 object files and libraries into a loadable image.
#include <csignal>
#include <string>
#include <vector>

#include "link/run_linker.h"
#include "platform/host_platform.h"

int main(int argc, char** argv) {
  // An image into a pipe that closes early is reported by the run, not ended by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  ma85::HostPlatform host;
  return ma85::runLinker(args, host.platform());
}
