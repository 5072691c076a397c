// ma85link: links 8085 object files and libraries into a loadable image.
#include <string>
#include <vector>

#include "link/run_linker.h"
#include "platform/program_host.h"

int main(int argc, char** argv) {
  // An image into a pipe that closes early is reported by the run, not ended by a signal.
  std::vector<std::string> args = ma85::startProgram(argc, argv);
  ma85::HostPlatform host;
  return ma85::runLinker(args, host.platform());
}
