// ma85sim: runs 8085 and 8080 programs from the images ma85link writes.
#include <string>
#include <vector>

#include "platform/host_sim_host.h"
#include "sim/run_sim.h"
#ifdef _WIN32
#include "platform/windows/windows_text.h"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  std::vector<std::string> args = ma85::programArguments();
#else
  std::vector<std::string> args(argv + 1, argv + argc);
#endif
  ma85::HostSimHost host;
  return ma85::runSimulator(args, host);
}
