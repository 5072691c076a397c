// Temporary output files that Ctrl-C, Ctrl-Break or the closing of the console must not leave
// behind (Windows): the same promise as on POSIX, kept by a console control handler.
#include "platform/pending_outputs.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/windows/windows_text.h"

namespace ma85 {

namespace {

constexpr int kSlots = 16;  // a run has a few outputs open at a time
constexpr std::size_t kLongestName = 32768;

struct Slot {
  volatile LONG used = 0;
  std::wstring name;
};

/// What the control handler needs. The system calls it on a thread of its own with nothing but
/// the event, and the handlers belong to the process, so this is process-wide state, like the
/// console's.
struct PendingOutputs {
  Slot slots[kSlots];
  bool installed = false;
};

PendingOutputs pending;  // see PendingOutputs

BOOL WINAPI onEnding(DWORD) {
  for (Slot& slot : pending.slots) {
    if (slot.used) ::DeleteFileW(slot.name.c_str());
  }
  return FALSE;  // the handlers before this one, and then the system, end the run
}

}  // namespace

void notePendingOutput(const std::string& name) {
  if (!pending.installed) {
    pending.installed = true;
    ::SetConsoleCtrlHandler(onEnding, TRUE);
  }
  if (name.empty() || name.size() >= kLongestName) return;
  for (Slot& slot : pending.slots) {
    if (slot.used) continue;
    slot.name = wideText(name);
    // The name is complete before the handler can see the slot in use.
    ::InterlockedExchange(&slot.used, 1);
    return;
  }
}

void forgetPendingOutput(const std::string& name) {
  const std::wstring wide = wideText(name);
  for (Slot& slot : pending.slots) {
    if (slot.used && slot.name == wide) {
      ::InterlockedExchange(&slot.used, 0);
      return;
    }
  }
}

}  // namespace ma85
