// Whole runs of the assembler on the fake platform.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "driver/assembler_state.h"
#include "support/fake_platform.h"

namespace ma85::test {

struct RunResult {
  int status = 0;
  std::string console;
  std::string printer;
  std::string errors;                        // the error stream
  std::map<std::string, std::string> files;  // every file after the run
};

/// Runs ma85 with the arguments over the given files and console input.
RunResult runInMemory(const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& files,
                      const std::string& consoleInput = "", LineObserver* observer = nullptr);

/// Makes the fake console's timed keys waiting as the run reaches their lines.
class OperatorKeys : public LineObserver {
 public:
  explicit OperatorKeys(ScriptedConsole& console) : console_(console) {}
  void lineTaken(const AssemblerState& s) override;
  void lineDone(const AssemblerState&) override {}

 private:
  ScriptedConsole& console_;
};

/// Hexadecimal text of bytes, "3E 10 ...".
std::string hexBytes(const std::string& bytes);

}  // namespace ma85::test
