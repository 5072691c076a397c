// The operator's keyboard on the controlling terminal (POSIX).
//
// Whether standard input is a terminal that belongs to this run is decided once, at the first use
// of the keyboard. When it is, the terminal is switched to key-at-a-time input without echo for
// the whole run, so that a key typed between two polls is neither echoed nor lost; each console
// line read switches to echoed line input for that read only. The settings found at the start
// come back when the keyboard is released, on SIGINT, SIGTERM, SIGHUP and SIGQUIT (which then end
// the run as they would have), while the run is stopped (SIGTSTP), and while it continues in the
// background; they are put back into key mode when it continues in the foreground. The
// terminal is asked for a key at most once a millisecond: a key typed is then acted on at a
// poll a moment later, and a fast run does not spend its time asking.
#pragma once

#include <chrono>

namespace ma85 {

class TerminalKeys {
 public:
  TerminalKeys() = default;
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;
  /// Restores the terminal and the signal handlers found at the start.
  ~TerminalKeys();

  /// True when keys can be read: standard input is this run's terminal, in the foreground.
  /// Decides on the first call and enters key mode; later calls make no system call.
  bool available();
  /// One non-blocking check for a typed key; without keys, no system call and no call at all.
  bool keyWaiting() { return decision_ != Decision::NoKeys && pollKey(); }
  /// One key (waits for it); -1 when the keyboard is not available.
  int readKey();
  /// Echoed line input from here to endLineInput, when key mode is in force.
  void beginLineInput();
  void endLineInput();
  /// Gives the terminal back as it was found; the keyboard then reads as unavailable.
  void release();

 private:
  enum class Decision { Undecided, NoKeys, Keys };
  bool pollKey();
  Decision decision_ = Decision::Undecided;
  std::chrono::steady_clock::time_point lastCheck_{};  // of the terminal for a key
};

}  // namespace ma85
