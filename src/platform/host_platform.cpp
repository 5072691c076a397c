#include "platform/host_platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

namespace ma85 {

void HostConsole::write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

std::optional<std::string> HostConsole::readLine() {
  std::string line;
  int c;
  while ((c = std::fgetc(stdin)) != EOF) {
    if (c == '\n') return line;
    line.push_back(static_cast<char>(c));
  }
  if (line.empty()) return std::nullopt;
  return line;
}

bool HostConsole::keyWaiting() { return false; }
int HostConsole::readKeyNoEcho() { return -1; }

HostPrinter::~HostPrinter() {
  if (pipe_) pclose(static_cast<FILE*>(pipe_));
}

void HostPrinter::put(char c) {
  if (failed_) return;
  if (!pipe_) {
    const char* command = std::getenv("MA85_PRINTER");
    pipe_ = popen(command && *command ? command : "lpr", "w");
    if (!pipe_) {
      failed_ = true;
      return;
    }
  }
  std::fputc(c, static_cast<FILE*>(pipe_));
}

FileHandle HostFileSystem::openReadWrite(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDWR);
  return fd < 0 ? kNoFile : fd;
}

FileHandle HostFileSystem::createTruncate(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  return fd < 0 ? kNoFile : fd;
}

long HostFileSystem::read(FileHandle file, void* buffer, std::size_t count) {
  return static_cast<long>(::read(file, buffer, count));
}

long HostFileSystem::write(FileHandle file, const void* buffer, std::size_t count) {
  std::size_t done = 0;
  const char* p = static_cast<const char*>(buffer);
  while (done < count) {
    ssize_t n = ::write(file, p + done, count - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

int64_t HostFileSystem::seek(FileHandle file, int64_t offset, SeekFrom from) {
  int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
  return ::lseek(file, offset, whence);
}

int64_t HostFileSystem::tell(FileHandle file) { return ::lseek(file, 0, SEEK_CUR); }
void HostFileSystem::close(FileHandle file) {
  if (file >= 0) ::close(file);
}
bool HostFileSystem::remove(const std::string& name) { return ::unlink(name.c_str()) == 0; }

bool HostFileSystem::sameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

LocalTime HostClock::now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
    t = static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10));
    gmtime_r(&t, &tm);
  } else {
    localtime_r(&t, &tm);
  }
  return LocalTime{tm.tm_wday, tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour, tm.tm_min};
}

}  // namespace ma85
