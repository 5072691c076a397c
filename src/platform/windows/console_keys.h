// The operator's keyboard on the Windows console.
//
// Whether standard input is a console is decided once, at the first use of the keyboard. When it
// is, the console's input mode is set to keys without echo and without line editing for the whole
// run, so that a key typed between two polls is neither echoed nor lost (Ctrl-C and Ctrl-Break
// still end the run); each console line read switches to echoed line input for that read only.
// The mode found at the start comes back when the keyboard is released and when Ctrl-C,
// Ctrl-Break or the closing of the console window ends the run. Keys are asked for at most once
// a millisecond, as on the other hosts.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace ma85 {

class ConsoleKeys {
 public:
  ConsoleKeys() = default;
  ConsoleKeys(const ConsoleKeys&) = delete;
  ConsoleKeys& operator=(const ConsoleKeys&) = delete;
  /// Gives the console back as it was found.
  ~ConsoleKeys();

  /// True when keys can be read: standard input is a console. Decides on the first call.
  bool available();
  /// One non-blocking check for a typed key.
  bool keyWaiting() { return decision_ != Decision::NoKeys && pollKey(); }
  /// One key (waits for it); -1 when the keyboard is not available. A key without a character
  /// of its own (an arrow, a function key) reads as 0 or E0H; its second code is passed over.
  int readKey();
  /// One echoed line from the console, as UTF-8 without its line end; nullopt at the end of the
  /// input (Ctrl-Z at the start of a line). Only while `available()`.
  std::optional<std::string> readLine();
  /// Gives the console back as it was found; the keyboard then reads as unavailable.
  void release();

 private:
  enum class Decision { Undecided, NoKeys, Keys };
  bool pollKey();
  Decision decision_ = Decision::Undecided;
  std::chrono::steady_clock::time_point lastCheck_{};
};

/// True when standard input is a console (not a file or a pipe).
bool inputIsConsole();

}  // namespace ma85
