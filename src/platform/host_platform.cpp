#include "platform/host_platform.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fixed_time.h"
#include "platform/pending_outputs.h"

extern char** environ;

// A system without the flag (macOS) raises SIGPIPE instead, which the programs ignore.
#ifndef MSG_NOSIGNAL
#define MSG_NOSIGNAL 0
#endif

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace ma85 {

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
  keys_.beginLineInput();  // the operator sees what is typed and can correct it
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
  keys_.endLineInput();
  if (ended && line.empty()) return std::nullopt;
  return line;
}

HostPrinter::~HostPrinter() {
  if (socket_ < 0) return;
  sendPending();
  ::close(socket_);
  int status = 0;
  ::waitpid(static_cast<pid_t>(child_), &status, 0);
}

void HostPrinter::put(char c) {
  if (failed_) return;
  if (socket_ < 0 && !start()) {
    failed_ = true;
    return;
  }
  pending_.push_back(c);
  if (pending_.size() >= kChunk) sendPending();
}

bool HostPrinter::start() {
  // The spooler reads a socket rather than a pipe, so that a spooler that has gone away makes
  // a send fail instead of raising a signal.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  posix_spawn_file_actions_addclose(&actions, ends[1]);
  char program[] = "lpr";
  char* argv[] = {program, nullptr};
  pid_t pid = 0;
  int failed = ::posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (failed != 0) {
    ::close(ends[0]);
    return false;
  }
  socket_ = ends[0];
  child_ = pid;
  pending_.reserve(kChunk);
  return true;
}

void HostPrinter::sendPending() {
  std::size_t done = 0;
  while (done < pending_.size() && !failed_) {
    ssize_t n = ::send(socket_, pending_.data() + done, pending_.size() - done, MSG_NOSIGNAL);
    if (n <= 0) {
      failed_ = true;  // printer output is dropped from here on
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  pending_.clear();
}

template <typename T>
T HostFileSystem::noted(T result, bool failed) {
  if (failed) {
    lastErrno_ = errno;
    lastReason_.clear();
  }
  return result;
}

namespace {

/// The folder part of a name, with its final "/" ("" for a name without one).
std::string folderOf(const std::string& name) {
  std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

/// The name of the file a name finally stands for: each symbolic link is replaced by what it
/// points to (also when that does not exist yet). The system's own links (/dev/stdout, whose
/// target is no name) are not taken apart: they are left for the system to follow.
std::string followLinks(const std::string& name) {
  std::string file = name;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return file;
    char target[PATH_MAX];
    ssize_t n = ::readlink(file.c_str(), target, sizeof target - 1);
    if (n <= 0) return file;
    target[n] = '\0';
    std::string next(target, static_cast<std::size_t>(n));
    if (next[0] != '/') next = folderOf(file) + next;
    if (::lstat(next.c_str(), &st) != 0) {
      // A link that leads to no name the system can be asked about (a pipe behind /proc) is
      // left for the system to follow; one to a name not existing yet leads to that name.
      if (errno != ENOENT || ::stat(file.c_str(), &st) == 0) return file;
    }
    file = next;
  }
  return file;
}

/// The file name of the temporary file of an output named `base`: hidden, ending in `suffix`,
/// and no longer than a folder takes (`nameMax` bytes): a long name is cut, on a character
/// boundary of UTF-8, to keep room for the suffix.
std::string temporaryBase(const std::string& base, const char* suffix, long nameMax) {
  const std::size_t room = static_cast<std::size_t>(nameMax) - 1 - std::strlen(suffix);
  std::size_t keep = base.size();
  if (keep > room) {
    keep = room;
    while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
  }
  return "." + base.substr(0, keep) + suffix;
}

/// An input or output may be a regular file, a FIFO or a character device.
bool acceptedKind(mode_t mode) {
  return S_ISREG(mode) || S_ISFIFO(mode) || S_ISCHR(mode);
}

}  // namespace

FileHandle HostFileSystem::openChecked(const std::string& name, int flags) {
  int fd = ::open(name.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return noted(kNoFile, true);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    noted(0, true);
    ::close(fd);
    return kNoFile;
  }
  if (!acceptedKind(st.st_mode)) {
    ::close(fd);
    return refused(st.st_mode);
  }
  return fd;
}

FileHandle HostFileSystem::refused(unsigned mode) {
  if (S_ISDIR(mode)) {
    lastErrno_ = EISDIR;
    lastReason_.clear();
  } else {
    lastReason_ = "Not a regular file, FIFO or character device";
  }
  return kNoFile;
}

FileHandle HostFileSystem::openReadWrite(const std::string& name) {
  return openChecked(name, O_RDWR);
}

FileHandle HostFileSystem::openRead(const std::string& name) {
  return openChecked(name, O_RDONLY);
}

FileHandle HostFileSystem::createTruncate(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return noted(fd < 0 ? kNoFile : fd, fd < 0);
}

FileHandle HostFileSystem::createOutput(const std::string& target, std::string& temporaryName) {
  temporaryName.clear();
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode) || !acceptedKind(st.st_mode)) return refused(st.st_mode);
    if (!S_ISREG(st.st_mode)) {
      // A device or a FIFO cannot be replaced: it is written as it is (a FIFO waits for its
      // reader). A device that may only be written is opened for writing only.
      int fd = ::open(target.c_str(), (S_ISFIFO(st.st_mode) ? O_WRONLY : O_RDWR) | O_CLOEXEC);
      if (fd < 0 && errno == EACCES && S_ISCHR(st.st_mode))
        fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
      return noted(fd < 0 ? kNoFile : fd, fd < 0);
    }
    // A file that may not be written is not replaced either.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return noted(kNoFile, true);
  } else if (errno != ENOENT) {
    // Only a name that leads to no file yet is a new file: a loop of symbolic links, a folder
    // that may not be searched or a file in place of a folder keep their reason, and a link
    // that goes round in a loop is not replaced by a file.
    return noted(kNoFile, true);
  }
  // A hidden name in the folder of the file the target stands for, so that the final rename
  // stays on one device and replaces that file, not a link to it.
  std::string file = followLinks(target);
  std::string folder = folderOf(file);
  std::string base = file.substr(folder.size());
  const long nameMax = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".%ld-%u~", static_cast<long>(::getpid()),
                  temporaryCount_++);
    std::string name = folder + temporaryBase(base, suffix, nameMax > 0 ? nameMax : 255);
    // Noted before it exists, so that no moment leaves it behind.
    notePendingOutput(name);
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // A replaced file keeps its permissions.
      if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 0777);
      temporaryName = name;
      return fd;
    }
    const int failure = errno;
    forgetPendingOutput(name);
    errno = failure;
    if (errno != EEXIST) break;
  }
  const int failure = errno;
  if (failure != EACCES && failure != EPERM && failure != EROFS) return noted(kNoFile, true);
  // The folder takes no new file. A file already there that may be written is written in place,
  // as it would be without a temporary name (emptied first, so a failed run leaves it
  // incomplete); else the folder's refusal is the reason.
  if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    int fd = ::open(file.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC);
    if (fd >= 0) return fd;
  }
  lastErrno_ = failure;
  lastReason_ = "cannot create a file in " + (folder.empty() ? std::string("./") : folder) + ": " +
                std::strerror(failure);
  return kNoFile;
}

OutputKind HostFileSystem::outputKind(const std::string& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return OutputKind::File;
  if (S_ISFIFO(st.st_mode)) return OutputKind::Sequential;
  if (!S_ISCHR(st.st_mode)) return OutputKind::Refused;
  // A terminal or a line printer cannot be positioned, /dev/null can. Opening a device to ask
  // does not wait and does not make a terminal the controlling one.
  int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return OutputKind::Device;  // createOutput gives the reason
  const bool positioned = ::lseek(fd, 0, SEEK_CUR) >= 0;
  ::close(fd);
  return positioned ? OutputKind::Device : OutputKind::Sequential;
}

bool HostFileSystem::rename(const std::string& from, const std::string& to) {
  int result = ::rename(from.c_str(), followLinks(to).c_str());
  if (result == 0) forgetPendingOutput(from);
  return noted(result == 0, result != 0);
}

std::string HostFileSystem::lastError() {
  return lastReason_.empty() ? std::string(std::strerror(lastErrno_)) : lastReason_;
}

bool HostFileSystem::lastFailureMissing() {
  return lastReason_.empty() &&
         (lastErrno_ == ENOENT || lastErrno_ == ENOTDIR || lastErrno_ == EISDIR);
}

long HostFileSystem::read(FileHandle file, void* buffer, std::size_t count) {
  ssize_t n;
  do {
    n = ::read(file, buffer, count);
  } while (n < 0 && errno == EINTR);
  return noted(static_cast<long>(n), n < 0);
}

long HostFileSystem::write(FileHandle file, const void* buffer, std::size_t count) {
  std::size_t done = 0;
  const char* p = static_cast<const char*>(buffer);
  while (done < count) {
    ssize_t n = ::write(file, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      lastErrno_ = n < 0 ? errno : ENOSPC;
      lastReason_.clear();
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

int64_t HostFileSystem::seek(FileHandle file, int64_t offset, SeekFrom from) {
  int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
  off_t at = ::lseek(file, offset, whence);
  return noted(static_cast<int64_t>(at), at < 0);
}

int64_t HostFileSystem::tell(FileHandle file) {
  return ::lseek(file, 0, SEEK_CUR);
}
void HostFileSystem::close(FileHandle file) {
  if (file >= 0) ::close(file);
}
bool HostFileSystem::remove(const std::string& name) {
  int result = ::unlink(name.c_str());
  if (result == 0 || errno == ENOENT) forgetPendingOutput(name);
  return noted(result == 0, result != 0);
}

bool HostFileSystem::removeOutput(const std::string& name) {
  std::string file = followLinks(name);
  struct stat st;
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  return remove(file);
}

bool HostFileSystem::sameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  bool hasA = ::stat(a.c_str(), &sa) == 0, hasB = ::stat(b.c_str(), &sb) == 0;
  if (hasA && hasB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (hasA || hasB) return false;
  // Neither exists yet: the same name in the same folder, however the folder is spelt and
  // whichever links lead there.
  std::string fileA = followLinks(a), fileB = followLinks(b);
  std::string folderA = folderOf(fileA), folderB = folderOf(fileB);
  if (fileA.substr(folderA.size()) != fileB.substr(folderB.size())) return false;
  char* realA = ::realpath(folderA.empty() ? "." : folderA.c_str(), nullptr);
  char* realB = ::realpath(folderB.empty() ? "." : folderB.c_str(), nullptr);
  bool same = realA && realB && std::strcmp(realA, realB) == 0;
  std::free(realA);
  std::free(realB);
  return same;
}

FileKind HostFileSystem::kindOf(const std::string& name) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return FileKind::Other;
  return S_ISCHR(st.st_mode)    ? FileKind::CharacterDevice
         : S_ISFIFO(st.st_mode) ? FileKind::Fifo
                                : FileKind::Other;
}

LocalTime HostClock::now() {
  // A reproducible build fixes the time (in UTC).
  const FixedTime fixed = readFixedTime(std::getenv("SOURCE_DATE_EPOCH"));
  if (fixed.given) return utcTime(fixed.seconds);
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return LocalTime{tm.tm_wday, tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour, tm.tm_min};
}

std::string HostClock::problem() {
  return readFixedTime(std::getenv("SOURCE_DATE_EPOCH")).problem;
}

}  // namespace ma85
