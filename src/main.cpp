#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "platform/host_platform.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ma85::HostPlatform host;
  return ma85::runAssembler(args, host.platform());
}
