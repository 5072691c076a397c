#include "platform/windows/host_platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>

#include "platform/fixed_time.h"
#include "platform/pending_outputs.h"
#include "platform/windows/host_names.h"
#include "platform/windows/windows_text.h"

namespace ma85 {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

void HostConsole::write(std::string_view text) {
  std::size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
  // A full device or a closed pipe loses the text; the run goes on and says so at its end.
  if ((std::fflush(stdout) != 0 || written != text.size()) && failure_.empty())
    failure_ = std::strerror(errno);
}

void HostConsole::writeError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

std::optional<std::string> HostConsole::readLine() {
  // The operator sees what is typed and can correct it.
  if (keys_.available()) return keys_.readLine();
  std::string line;
  int c;
  bool ended = true;
  while ((c = std::fgetc(stdin)) != EOF) {
    if (c == '\n') {
      ended = false;
      break;
    }
    line.push_back(static_cast<char>(c));
  }
  if (ended && line.empty()) return std::nullopt;
  return line;
}

HostPrinter::~HostPrinter() {
  if (device_ == nullptr) return;
  sendPending();
  ::CloseHandle(device_);
}

void HostPrinter::put(char c) {
  if (failed_) return;
  if (device_ == nullptr) {
    HANDLE h = ::CreateFileW(L"PRN", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      failed_ = true;
      return;
    }
    device_ = h;
    pending_.reserve(kChunk);
  }
  pending_.push_back(c);
  if (pending_.size() >= kChunk) sendPending();
}

void HostPrinter::sendPending() {
  std::size_t done = 0;
  while (done < pending_.size() && !failed_) {
    DWORD n = 0;
    if (!::WriteFile(device_, pending_.data() + done, static_cast<DWORD>(pending_.size() - done),
                     &n, nullptr) ||
        n == 0) {
      failed_ = true;  // printer output is dropped from here on
    } else {
      done += n;
    }
  }
  pending_.clear();
}

HostFileSystem::~HostFileSystem() {
  for (void* h : handles_)
    if (h != nullptr) ::CloseHandle(h);
}

template <typename T>
T HostFileSystem::noted(T result, bool failed) {
  if (failed) {
    lastError_ = ::GetLastError();
    lastReason_.clear();
  }
  return result;
}

FileHandle HostFileSystem::adopt(void* handle) {
  if (handle == INVALID_HANDLE_VALUE) return noted(kNoFile, true);
  for (std::size_t i = 0; i < handles_.size(); ++i) {
    if (handles_[i] == nullptr) {
      handles_[i] = handle;
      return static_cast<FileHandle>(i);
    }
  }
  handles_.push_back(handle);
  return static_cast<FileHandle>(handles_.size() - 1);
}

void* HostFileSystem::handleOf(FileHandle file) const {
  if (file < 0 || static_cast<std::size_t>(file) >= handles_.size()) return INVALID_HANDLE_VALUE;
  void* h = handles_[static_cast<std::size_t>(file)];
  return h == nullptr ? INVALID_HANDLE_VALUE : h;
}

namespace {

bool isFolder(const std::wstring& name) {
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

FileHandle HostFileSystem::openChecked(const std::string& name, unsigned long access) {
  const std::wstring wide = wideText(name);
  HANDLE h = ::CreateFileW(wide.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD failure = ::GetLastError();
    // A folder cannot be opened as a file; the system calls that "Access is denied".
    if (failure == ERROR_ACCESS_DENIED && isFolder(wide)) {
      lastError_ = failure;
      lastReason_ = "Is a directory";
      return kNoFile;
    }
    ::SetLastError(failure);
  }
  return adopt(h);
}

FileHandle HostFileSystem::openReadWrite(const std::string& name) {
  return openChecked(name, GENERIC_READ | GENERIC_WRITE);
}

FileHandle HostFileSystem::openRead(const std::string& name) {
  return openChecked(name, GENERIC_READ);
}

FileHandle HostFileSystem::createTruncate(const std::string& name) {
  return adopt(::CreateFileW(wideText(name).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                             nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

FileHandle HostFileSystem::createOutput(const std::string& target, std::string& temporaryName) {
  temporaryName.clear();
  const std::wstring file = finalName(wideText(target));
  if (isFolder(file)) {
    lastError_ = ERROR_ACCESS_DENIED;
    lastReason_ = "Is a directory";
    return kNoFile;
  }
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  // A device (NUL, CON, \\.\COM1) or a pipe cannot be replaced: it is written as it is.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) {
    HANDLE existing = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE)  // CON opens for writing only
      existing = ::CreateFileW(file.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
      if (::GetFileType(existing) != FILE_TYPE_DISK) return adopt(existing);
      ::CloseHandle(existing);
    }
  } else {
    // A file marked read-only is not replaced either.
    lastError_ = ERROR_ACCESS_DENIED;
    lastReason_.clear();
    return kNoFile;
  }
  // A name of its own in the folder of the file the target stands for, so that the final
  // rename stays on one volume and replaces that file, not a link to it.
  const std::size_t folder = folderLength(file);
  const std::wstring base = file.substr(folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t suffix[40];
    std::swprintf(suffix, 40, L".%lu-%u~", static_cast<unsigned long>(::GetCurrentProcessId()),
                  temporaryCount_++);
    // A folder takes names of 255 characters: a long name is cut to keep room for the suffix.
    const std::size_t room = 255 - 1 - std::wcslen(suffix);
    std::size_t keep = base.size() < room ? base.size() : room;
    if (keep < base.size() && keep > 0 && base[keep] >= 0xDC00 && base[keep] <= 0xDFFF) --keep;
    const std::wstring name = file.substr(0, folder) + L"." + base.substr(0, keep) + suffix;
    const std::string narrow = narrowText(name);
    // Noted before it exists, so that no moment leaves it behind.
    notePendingOutput(narrow);
    HANDLE h = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      temporaryName = narrow;
      return adopt(h);
    }
    const DWORD failure = ::GetLastError();
    forgetPendingOutput(narrow);
    ::SetLastError(failure);
    if (failure != ERROR_FILE_EXISTS && failure != ERROR_ALREADY_EXISTS) break;
  }
  const DWORD failure = ::GetLastError();
  if (failure != ERROR_ACCESS_DENIED && failure != ERROR_WRITE_PROTECT) return noted(kNoFile, true);
  // The folder takes no new file. A file already there that may be written is written in place,
  // as it would be without a temporary name (emptied first, so a failed run leaves it
  // incomplete); else the folder's refusal is the reason.
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                             TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return adopt(h);
  }
  lastError_ = failure;
  const std::string folderName =
      folder == 0 ? std::string(".\\") : narrowText(file.substr(0, folder));
  lastReason_ = "cannot create a file in " + folderName + ": " + systemMessage(failure);
  return kNoFile;
}

OutputKind HostFileSystem::outputKind(const std::string& target) {
  const std::wstring file = finalName(wideText(target));
  if (isFolder(file)) return OutputKind::Refused;
  // Opening a named pipe would connect to it: its name alone tells.
  if (file.size() > 9 &&
      (file.compare(0, 9, L"\\\\.\\pipe\\") == 0 || file.compare(0, 9, L"\\\\.\\PIPE\\") == 0))
    return OutputKind::Sequential;
  // Opened without access, only to be asked what it is.
  HANDLE h = ::CreateFileW(file.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return OutputKind::File;  // createOutput gives the reason
  OutputKind kind = OutputKind::File;
  switch (::GetFileType(h)) {
    case FILE_TYPE_DISK: break;
    case FILE_TYPE_PIPE: kind = OutputKind::Sequential; break;
    case FILE_TYPE_CHAR: {
      // NUL can be positioned, the console and a serial port cannot.
      LARGE_INTEGER zero{};
      kind = ::SetFilePointerEx(h, zero, nullptr, FILE_CURRENT) ? OutputKind::Device
                                                                : OutputKind::Sequential;
      break;
    }
    default: kind = OutputKind::Refused; break;
  }
  ::CloseHandle(h);
  return kind;
}

bool HostFileSystem::rename(const std::string& from, const std::string& to) {
  const BOOL moved = ::MoveFileExW(wideText(from).c_str(), finalName(wideText(to)).c_str(),
                                   MOVEFILE_REPLACE_EXISTING);
  if (moved) forgetPendingOutput(from);
  return noted(moved != 0, moved == 0);
}

FileKind HostFileSystem::kindOf(const std::string& name) {
  const std::wstring wide = wideText(name);
  // A pipe is not opened to be asked: an opening would take one of its instances.
  std::wstring prefix = wide.substr(0, 9);
  for (wchar_t& c : prefix)
    if (c == L'/') c = L'\\';
  if (_wcsicmp(prefix.c_str(), L"\\\\.\\pipe\\") == 0) return FileKind::Fifo;
  HANDLE h = ::CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FileKind::Other;
  const DWORD type = ::GetFileType(h);
  ::CloseHandle(h);
  return type == FILE_TYPE_CHAR   ? FileKind::CharacterDevice
         : type == FILE_TYPE_PIPE ? FileKind::Fifo
                                  : FileKind::Other;
}

std::string HostFileSystem::lastError() {
  return lastReason_.empty() ? systemMessage(lastError_) : lastReason_;
}

bool HostFileSystem::lastFailureMissing() {
  if (!lastReason_.empty()) return lastReason_ == "Is a directory";
  return lastError_ == ERROR_FILE_NOT_FOUND || lastError_ == ERROR_PATH_NOT_FOUND ||
         lastError_ == ERROR_INVALID_NAME;
}

long HostFileSystem::read(FileHandle file, void* buffer, std::size_t count) {
  constexpr std::size_t kMostAtOnce = 1u << 30;
  DWORD got = 0;
  const BOOL ok =
      ::ReadFile(handleOf(file), buffer,
                 static_cast<DWORD>(count < kMostAtOnce ? count : kMostAtOnce), &got, nullptr);
  // The write end of a pipe closed: the end of the data.
  if (!ok && ::GetLastError() == ERROR_BROKEN_PIPE) return 0;
  return noted(ok ? static_cast<long>(got) : -1L, !ok);
}

long HostFileSystem::write(FileHandle file, const void* buffer, std::size_t count) {
  constexpr std::size_t kMostAtOnce = 1u << 30;
  std::size_t done = 0;
  const char* p = static_cast<const char*>(buffer);
  HANDLE h = handleOf(file);
  while (done < count) {
    const std::size_t part = count - done < kMostAtOnce ? count - done : kMostAtOnce;
    DWORD n = 0;
    if (!::WriteFile(h, p + done, static_cast<DWORD>(part), &n, nullptr) || n == 0) {
      lastError_ = n == 0 && ::GetLastError() == 0 ? ERROR_DISK_FULL : ::GetLastError();
      break;
    }
    done += n;
  }
  return static_cast<long>(done);
}

int64_t HostFileSystem::seek(FileHandle file, int64_t offset, SeekFrom from) {
  const DWORD method = from == SeekFrom::Start     ? FILE_BEGIN
                       : from == SeekFrom::Current ? FILE_CURRENT
                                                   : FILE_END;
  LARGE_INTEGER distance, at;
  distance.QuadPart = offset;
  const BOOL ok = ::SetFilePointerEx(handleOf(file), distance, &at, method);
  return noted(ok ? static_cast<int64_t>(at.QuadPart) : int64_t{-1}, !ok);
}

int64_t HostFileSystem::tell(FileHandle file) {
  LARGE_INTEGER none, at;
  none.QuadPart = 0;
  return ::SetFilePointerEx(handleOf(file), none, &at, FILE_CURRENT) ? at.QuadPart : -1;
}

void HostFileSystem::close(FileHandle file) {
  HANDLE h = handleOf(file);
  if (h == INVALID_HANDLE_VALUE) return;
  ::CloseHandle(h);
  handles_[static_cast<std::size_t>(file)] = nullptr;
}

bool HostFileSystem::remove(const std::string& name) {
  const BOOL removed = ::DeleteFileW(wideText(name).c_str());
  const DWORD failure = ::GetLastError();
  if (removed || failure == ERROR_FILE_NOT_FOUND) forgetPendingOutput(name);
  ::SetLastError(failure);
  return noted(removed != 0, removed == 0);
}

bool HostFileSystem::sameFile(const std::string& a, const std::string& b) {
  return sameFileName(wideText(a), wideText(b));
}

LocalTime HostClock::now() {
  // A reproducible build fixes the time (in UTC).
  const FixedTime fixed = readFixedTime(std::getenv("SOURCE_DATE_EPOCH"));
  if (fixed.given) return utcTime(fixed.seconds);
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  return LocalTime{st.wDayOfWeek, st.wDay, st.wMonth, st.wYear, st.wHour, st.wMinute};
}

std::string HostClock::problem() {
  return readFixedTime(std::getenv("SOURCE_DATE_EPOCH")).problem;
}

HostPlatform::HostPlatform() : platform_{console_, printer_, files_, clock_} {
  useBinaryStreams();
}

}  // namespace ma85
