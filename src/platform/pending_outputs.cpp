#include "platform/pending_outputs.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace ma85 {

namespace {

constexpr int kEnding[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kEndingCount = sizeof kEnding / sizeof kEnding[0];
constexpr int kSlots = 16;  // a run has a few outputs open at a time

struct Slot {
  volatile sig_atomic_t used = 0;
  char name[PATH_MAX] = {};
};

/// What the signal handler needs. A handler can reach nothing but static storage, and the
/// handlers belong to the process, so this is process-wide state, like the terminal's.
struct PendingOutputs {
  Slot slots[kSlots];
  struct sigaction found[kEndingCount] = {};  // the actions in place before ours
  bool installed = false;
};

PendingOutputs pending;  // see PendingOutputs

void onEndingSignal(int signal) {
  const int savedErrno = errno;
  for (Slot& slot : pending.slots) {
    if (slot.used) ::unlink(slot.name);
  }
  // The action found in place takes over: the default one ends the process once this handler
  // returns, a handler of its own runs first.
  for (int i = 0; i < kEndingCount; ++i) {
    if (kEnding[i] == signal) ::sigaction(signal, &pending.found[i], nullptr);
  }
  ::raise(signal);
  errno = savedErrno;
}

void installHandlers() {
  pending.installed = true;
  for (int i = 0; i < kEndingCount; ++i) {
    struct sigaction previous {};
    if (::sigaction(kEnding[i], nullptr, &previous) != 0) continue;
    if (previous.sa_handler == SIG_IGN && (previous.sa_flags & SA_SIGINFO) == 0) continue;
    pending.found[i] = previous;
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    for (int s : kEnding) sigaddset(&action.sa_mask, s);
    ::sigaction(kEnding[i], &action, nullptr);
  }
}

}  // namespace

void notePendingOutput(const std::string& name) {
  if (!pending.installed) installHandlers();
  if (name.empty() || name.size() >= PATH_MAX) return;
  for (Slot& slot : pending.slots) {
    if (slot.used) continue;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    // The name is complete before a handler can see the slot in use.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.used = 1;
    return;
  }
}

void forgetPendingOutput(const std::string& name) {
  for (Slot& slot : pending.slots) {
    if (slot.used && name == slot.name) {
      slot.used = 0;
      std::atomic_signal_fence(std::memory_order_seq_cst);
      return;
    }
  }
}

}  // namespace ma85
