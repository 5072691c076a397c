// ma85sim: runs 8085 and 8080 programs from the images ma85link writes.
#include <string>
#include <vector>

#include "platform/host_sim_host.h"
#include "sim/run_sim.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ma85::HostSimHost host;
  return ma85::runSimulator(args, host);
}
