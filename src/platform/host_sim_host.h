// The simulator's image file and terminal on a POSIX host.
#pragma once

#include <string>

#include "platform/sim_host.h"

namespace ma85 {

class HostSimHost : public SimHost {
 public:
  HostSimHost() = default;
  HostSimHost(const HostSimHost&) = delete;
  HostSimHost& operator=(const HostSimHost&) = delete;
  ~HostSimHost() override;
  std::optional<std::string> readFile(const std::string& name, std::string& why) override;
  void terminalOut(std::string_view bytes) override;
  int terminalIn() override;
  bool terminalInputReady() override;
  bool terminalEchoes() override;
  void err(std::string_view text) override;
  std::string outputFailure() override { return outFailure_; }

 private:
  void flushErr();
  std::string in_;  // read ahead from standard input
  std::size_t inAt_ = 0;
  bool inEnded_ = false;
  std::string err_;         // standard error text not yet written
  int echoes_ = -1;         // standard input is a terminal: decided at first use
  std::string outFailure_;  // why standard output first lost bytes
};

}  // namespace ma85
