#include "driver/run_driver.h"

#include "driver/assembler_state.h"

namespace ma85 {

int runAssembler(std::span<const std::string> args, Platform& platform, LineObserver* observer) {
  AssemblerState s(platform);
  s.driver.args.assign(args.begin(), args.end());
  s.observer = observer;
  return s.driver.exitStatus;
}

}  // namespace ma85
