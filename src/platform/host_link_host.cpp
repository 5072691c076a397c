/*
 * Gives the linker whole-file reads, replacement, deletion, in-place patching and console output
 * through POSIX calls. Failures come back as an empty optional or false, without a message.
 * Replacement builds a complete temporary file and renames it over the target, while patching
 * changes the existing file directly.
 */
#include "platform/host_link_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace ma85 {

namespace {

// A single write may accept only part of the data, so the loop advances until nothing is left. A
// zero result counts as failure, which keeps it from spinning.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> HostLinkHost::readFile(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // A directory can be opened read-only, so the type is checked here. An empty regular file still
  // yields an empty string, not nullopt.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  char block[65536];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(block, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

bool HostLinkHost::replaceFile(const std::string& name, std::string_view bytes) {
  // The temporary file lies beside the target so that the rename stays on one file system.
  std::string temp = name + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  // The mask can only be read by setting it. mkstemp creates a file private to its owner; a mask
  // of 022 gives the usual 0644 instead.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  const bool written = writeAll(fd, bytes.data(), bytes.size());
  const bool closed = ::close(fd) == 0;
  // Some write errors surface only at close, so its result is checked before the old file is
  // replaced.
  if (!written || !closed || std::rename(temp.c_str(), name.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

bool HostLinkHost::removeFile(const std::string& name) {
  return ::unlink(name.c_str()) == 0;
}

bool HostLinkHost::patchFile(const std::string& name, const std::vector<FilePatch>& patches) {
  const int fd = ::open(name.c_str(), O_WRONLY);
  if (fd < 0) return false;
  bool ok = true;
  for (const FilePatch& p : patches) {
    if (::lseek(fd, static_cast<off_t>(p.position), SEEK_SET) < 0 ||
        !writeAll(fd, p.bytes.data(), p.bytes.size())) {
      ok = false;
      break;
    }
  }
  return ::close(fd) == 0 && ok;
}

void HostLinkHost::out(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void HostLinkHost::err(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace ma85
