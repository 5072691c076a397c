// What the simulator needs of the machine it runs on: the image file, the terminal the simulated
// program talks to, and a stream for messages, dumps and traces.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ma85 {

class SimHost {
 public:
  virtual ~SimHost() = default;
  /// The whole file; nullopt (with `why` set) when it cannot be read.
  virtual std::optional<std::string> readFile(const std::string& name, std::string& why) = 0;
  /// The simulated program's output (standard output), bytes untranslated.
  virtual void terminalOut(std::string_view bytes) = 0;
  /// One byte of the program's input (standard input); -1 once it has ended.
  virtual int terminalIn() = 0;
  /// True when terminalIn would not wait (a byte is there, or the input has ended).
  virtual bool terminalInputReady() = 0;
  /// True when the input is a terminal, which shows what is typed on it itself.
  virtual bool terminalEchoes() = 0;
  /// Messages, the dump and the trace (standard error).
  virtual void err(std::string_view text) = 0;
  /// Empty while everything written to standard output has arrived; else why it was lost.
  virtual std::string outputFailure() { return {}; }
};

}  // namespace ma85
