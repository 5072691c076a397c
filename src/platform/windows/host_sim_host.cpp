// The simulator's image file and terminal on a Windows host: standard input and output as
// bytes, untranslated.
#include "platform/host_sim_host.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h first: conio.h builds on it.
#include <conio.h>

#include "platform/whole_files.h"
#include "platform/windows/host_platform.h"
#include "platform/windows/windows_text.h"

namespace ma85 {

namespace {

/// 0 when the bytes were all written, else the system's error code.
DWORD writeAll(DWORD which, const char* data, std::size_t size) {
  HANDLE h = ::GetStdHandle(which);
  while (size > 0) {
    DWORD n = 0;
    const DWORD part = size < (1u << 30) ? static_cast<DWORD>(size) : (1u << 30);
    if (!::WriteFile(h, data, part, &n, nullptr))
      return ::GetLastError();  // a closed terminal: the run goes on without it
    if (n == 0) return ERROR_DISK_FULL;
    data += n;
    size -= n;
  }
  return 0;
}

bool inputIsConsoleHandle(HANDLE h) {
  DWORD mode = 0;
  return ::GetConsoleMode(h, &mode) != 0;
}

}  // namespace

HostSimHost::~HostSimHost() {
  flushErr();
}

std::optional<std::string> HostSimHost::readFile(const std::string& name, std::string& why) {
  HostFileSystem files;
  std::string bytes;
  if (!readWholeFile(files, name, bytes)) {
    why = files.lastError();
    return std::nullopt;
  }
  return bytes;
}

void HostSimHost::terminalOut(std::string_view bytes) {
  flushErr();
  // The run goes on; its end says that output was lost.
  const DWORD failed = writeAll(STD_OUTPUT_HANDLE, bytes.data(), bytes.size());
  if (failed != 0 && outFailure_.empty()) outFailure_ = systemMessage(failed);
}

int HostSimHost::terminalIn() {
  if (inAt_ == in_.size()) {
    in_.clear();
    inAt_ = 0;
    if (inEnded_) return -1;
    flushErr();
    char block[4096];
    DWORD n = 0;
    if (!::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), block, sizeof block, &n, nullptr) || n == 0) {
      inEnded_ = true;
      return -1;
    }
    in_.assign(block, n);
  }
  return static_cast<unsigned char>(in_[inAt_++]);
}

bool HostSimHost::terminalInputReady() {
  if (inAt_ < in_.size() || inEnded_) return true;
  HANDLE h = ::GetStdHandle(STD_INPUT_HANDLE);
  if (inputIsConsoleHandle(h)) return _kbhit() != 0;
  if (::GetFileType(h) == FILE_TYPE_PIPE) {
    DWORD available = 0;
    // A pipe whose writer has gone reads as ended, which does not wait either.
    if (!::PeekNamedPipe(h, nullptr, 0, nullptr, &available, nullptr)) return true;
    return available > 0;
  }
  return true;  // a file or a device does not wait
}

bool HostSimHost::terminalEchoes() {
  if (echoes_ < 0) echoes_ = inputIsConsoleHandle(::GetStdHandle(STD_INPUT_HANDLE)) ? 1 : 0;
  return echoes_ == 1;
}

void HostSimHost::err(std::string_view text) {
  err_.append(text);
  if (err_.size() >= 65536) flushErr();
}

void HostSimHost::flushErr() {
  writeAll(STD_ERROR_HANDLE, err_.data(), err_.size());
  err_.clear();
}

}  // namespace ma85
