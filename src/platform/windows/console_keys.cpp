#include "platform/windows/console_keys.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <conio.h>
#include <windows.h>

#include "platform/windows/windows_text.h"

namespace ma85 {

namespace {

/// What the console control handler needs to put the console right. The handler is called by
/// the system on a thread of its own with nothing but the event, and a process has one console,
/// so this is the one piece of process-wide state; it is owned by at most one ConsoleKeys.
struct SharedConsole {
  HANDLE input = nullptr;
  DWORD found = 0;    // the input mode at the start, given back on every way out
  DWORD keyMode = 0;  // no echo, no line editing
  volatile LONG owned = 0;
  volatile LONG applied = 0;  // key mode (or line mode) is in force: `found` must come back
};

SharedConsole console;  // see SharedConsole

void giveBack() {
  if (::InterlockedExchange(&console.applied, 0) != 0)
    ::SetConsoleMode(console.input, console.found);
}

/// Ctrl-C, Ctrl-Break, the window closed, logoff, shutdown: the console as found, then the
/// system's own handling ends the run.
BOOL WINAPI onControl(DWORD) {
  if (console.owned) giveBack();
  return FALSE;
}

}  // namespace

bool inputIsConsole() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

ConsoleKeys::~ConsoleKeys() {
  release();
}

bool ConsoleKeys::available() {
  if (decision_ != Decision::Undecided) return decision_ == Decision::Keys;
  decision_ = Decision::NoKeys;
  if (console.owned) return false;
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  // Only a console has keys: redirected input holds answers, never keystrokes.
  if (input == nullptr || input == INVALID_HANDLE_VALUE || !::GetConsoleMode(input, &mode))
    return false;
  console.input = input;
  console.found = mode;
  console.keyMode =
      (mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) | ENABLE_PROCESSED_INPUT;
  console.owned = 1;
  ::SetConsoleCtrlHandler(onControl, TRUE);
  ::InterlockedExchange(&console.applied, 1);
  ::SetConsoleMode(input, console.keyMode);
  decision_ = Decision::Keys;
  return true;
}

bool ConsoleKeys::pollKey() {
  if (!available()) return false;
  constexpr auto kCheckInterval = std::chrono::milliseconds(1);
  const auto now = std::chrono::steady_clock::now();
  if (now - lastCheck_ < kCheckInterval) return false;
  lastCheck_ = now;
  return _kbhit() != 0;
}

int ConsoleKeys::readKey() {
  if (!available()) return -1;
  const int key = _getch();
  if (key == 0 || key == 0xE0) _getch();  // the second code of a key without a character
  return key;
}

std::optional<std::string> ConsoleKeys::readLine() {
  ::SetConsoleMode(console.input,
                   console.found | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
  std::wstring line;
  bool ended = true;
  wchar_t block[256];
  DWORD got = 0;
  while (::ReadConsoleW(console.input, block, 256, &got, nullptr) && got > 0) {
    line.append(block, got);
    if (!line.empty() && line.back() == L'\n') {
      ended = false;
      break;
    }
  }
  ::SetConsoleMode(console.input, console.keyMode);
  while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) line.pop_back();
  if (line == L"\x1A" || (ended && line.empty())) return std::nullopt;
  return narrowText(line);
}

void ConsoleKeys::release() {
  if (decision_ != Decision::Keys) return;
  decision_ = Decision::NoKeys;
  giveBack();
  ::SetConsoleCtrlHandler(onControl, FALSE);
  console.owned = 0;
}

}  // namespace ma85
