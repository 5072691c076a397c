#include "platform/terminal_keys.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace ma85 {

namespace {

constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT};
constexpr int kCaughtCount = sizeof kCaught / sizeof kCaught[0];

/// What the signal handlers need to put the terminal right. A handler can reach nothing but
/// static storage, and a process has one controlling terminal, so this is the one piece of
/// process-wide state; it is owned by at most one TerminalKeys at a time.
struct SharedTerminal {
  termios found{};                     // the settings at the start, given back on every way out
  termios keyMode{};                   // no echo, one key at a time
  volatile sig_atomic_t owned = 0;     // a TerminalKeys holds the terminal
  volatile sig_atomic_t wantKeys = 0;  // key mode is wanted (not during a line read)
  volatile sig_atomic_t applied = 0;   // key mode is in force on the terminal
  bool caught[kCaughtCount] = {};
  struct sigaction foundActions[kCaughtCount] = {};  // the actions in place before ours
};

SharedTerminal terminal;  // see SharedTerminal

bool inForeground() {
  return ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

/// Sets the terminal's modes; also from the background, where a change would otherwise stop
/// the process (SIGTTOU). Safe in a signal handler.
void setModes(const termios& modes) {
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &ttou, &old);
  while (::tcsetattr(STDIN_FILENO, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

void giveBack() {
  if (terminal.applied) {
    setModes(terminal.found);
    terminal.applied = 0;
  }
}

/// Key mode while the run has the terminal in the foreground; otherwise the terminal as found
/// (a line read in the foreground, or a run moved to the background).
void settle() {
  if (!terminal.owned) return;
  const bool foreground = inForeground();
  if (terminal.wantKeys && foreground) {
    setModes(terminal.keyMode);
    terminal.applied = 1;
  } else if (foreground) {
    setModes(terminal.found);
    terminal.applied = 0;
  } else {
    giveBack();
  }
}

void setDefault(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

void onSignal(int signal);

void catchSignal(int signal) {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (int s : kCaught) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, nullptr);
}

void onSignal(int signal) {
  const int savedErrno = errno;
  if (signal == SIGCONT) {
    settle();
  } else if (signal == SIGTSTP) {
    // Stop with the terminal as found; the stop takes effect when the signal is unblocked.
    giveBack();
    setDefault(SIGTSTP);
    ::raise(SIGTSTP);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    // Continued.
    catchSignal(SIGTSTP);
    settle();
  } else {
    // The run ends as the signal would have ended it, with the terminal as found: the action
    // found in place (the default one, or the handler that removes temporary outputs) takes
    // over once this handler returns.
    giveBack();
    for (int i = 0; i < kCaughtCount; ++i) {
      if (kCaught[i] == signal) ::sigaction(signal, &terminal.foundActions[i], nullptr);
    }
    ::raise(signal);
  }
  errno = savedErrno;
}

/// Blocks the caught signals while the shared state and the terminal change together.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : kCaught) sigaddset(&held, s);
    ::sigprocmask(SIG_BLOCK, &held, &old_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

}  // namespace

TerminalKeys::~TerminalKeys() {
  release();
}

bool TerminalKeys::available() {
  if (decision_ != Decision::Undecided) return decision_ == Decision::Keys && terminal.applied;
  decision_ = Decision::NoKeys;
  // Only a terminal has keys: piped or redirected input holds answers, never keystrokes. A run
  // started in the background leaves the terminal alone.
  if (terminal.owned || ::isatty(STDIN_FILENO) != 1 || !inForeground()) return false;
  SignalsHeld held;
  if (::tcgetattr(STDIN_FILENO, &terminal.found) != 0) return false;
  terminal.keyMode = terminal.found;
  terminal.keyMode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  terminal.keyMode.c_cc[VMIN] = 1;
  terminal.keyMode.c_cc[VTIME] = 0;
  for (int i = 0; i < kCaughtCount; ++i) {
    // A signal the run was started to ignore (nohup) stays ignored. A signal that ends the run
    // may have a handler already (the one removing temporary outputs): it runs after ours.
    // Stop and continue are caught only with their default action in place.
    struct sigaction previous {};
    const bool ending = kCaught[i] != SIGTSTP && kCaught[i] != SIGCONT;
    const bool known = ::sigaction(kCaught[i], nullptr, &previous) == 0;
    const bool plain = (previous.sa_flags & SA_SIGINFO) == 0;
    terminal.caught[i] = known && ((plain && previous.sa_handler == SIG_DFL) ||
                                   (ending && !(plain && previous.sa_handler == SIG_IGN)));
    terminal.foundActions[i] = previous;
    if (terminal.caught[i]) catchSignal(kCaught[i]);
  }
  terminal.owned = 1;
  terminal.wantKeys = 1;
  settle();
  decision_ = Decision::Keys;
  return terminal.applied;
}

bool TerminalKeys::pollKey() {
  if (!available()) return false;
  constexpr auto kCheckInterval = std::chrono::milliseconds(1);
  const auto now = std::chrono::steady_clock::now();
  if (now - lastCheck_ < kCheckInterval) return false;
  lastCheck_ = now;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

int TerminalKeys::readKey() {
  if (!available()) return -1;
  unsigned char key = 0;
  return ::read(STDIN_FILENO, &key, 1) == 1 ? key : -1;
}

void TerminalKeys::beginLineInput() {
  if (decision_ != Decision::Keys) return;
  SignalsHeld held;
  terminal.wantKeys = 0;
  if (terminal.applied) settle();
}

void TerminalKeys::endLineInput() {
  if (decision_ != Decision::Keys) return;
  SignalsHeld held;
  terminal.wantKeys = 1;
  settle();
}

void TerminalKeys::release() {
  if (decision_ != Decision::Keys) return;
  decision_ = Decision::NoKeys;
  SignalsHeld held;
  giveBack();
  terminal.wantKeys = 0;
  terminal.owned = 0;
  for (int i = 0; i < kCaughtCount; ++i) {
    // The action found comes back, unless another has replaced ours since.
    struct sigaction current {};
    if (terminal.caught[i] && ::sigaction(kCaught[i], nullptr, &current) == 0 &&
        (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == onSignal)
      ::sigaction(kCaught[i], &terminal.foundActions[i], nullptr);
    terminal.caught[i] = false;
  }
}

}  // namespace ma85
