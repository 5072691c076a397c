#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "platform/program_host.h"

int main(int argc, char** argv) {
  // A listing into a pipe that closes early is reported by the run, not ended by a signal.
  std::vector<std::string> args = ma85::startProgram(argc, argv);
  ma85::HostPlatform host;
  return ma85::runAssembler(args, host.platform());
}
