/*
 * Runs the assembler on a fresh fake platform and copies out its status, output and files, so that
 * no fake state passes from one run to the next.
 */
#include "support/harness.h"

#include <cstdio>

#include "driver/run_driver.h"

namespace ma85::test {

RunResult runInMemory(const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& files,
                      const std::string& consoleInput, LineObserver* observer) {
  FakePlatform fake(consoleInput);
  fake.files.files = files;
  RunResult r;
  r.status = runAssembler(args, fake.platform, observer);
  r.console = fake.console.output;
  r.printer = fake.printer.output;
  r.errors = fake.console.errors;
  r.files = fake.files.files;
  return r;
}

// Passes the current pass and line count to the console, which makes the timed keys due by then
// waiting.
void OperatorKeys::lineTaken(const AssemblerState& s) {
  console_.reachLine(s.driver.passNumber, s.driver.linesAssembled);
}

std::string hexBytes(const std::string& bytes) {
  std::string out;
  char buf[4];
  // Unsigned, so that byte FF prints as "FF" and is not sign-extended.
  for (unsigned char c : bytes) {
    if (!out.empty()) out.push_back(' ');
    std::snprintf(buf, sizeof buf, "%02X", c);
    out += buf;
  }
  return out;
}

}  // namespace ma85::test
