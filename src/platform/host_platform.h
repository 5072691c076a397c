// The platform of the machine the program runs on (POSIX).
#pragma once

#include <string>

#include "platform/platform.h"
#include "platform/terminal_keys.h"

namespace ma85 {

/// Standard output and input. Keys are polled only when standard input is a terminal.
class HostConsole : public Console {
 public:
  void write(std::string_view text) override;
  std::optional<std::string> readLine() override;
  bool keyWaiting() override { return keys_.keyWaiting(); }
  int readKeyNoEcho() override { return keys_.readKey(); }
  void writeError(std::string_view text) override;
  std::string outputFailure() override { return failure_; }

 private:
  TerminalKeys keys_;
  std::string failure_;  // why standard output first lost text
};

/// The system spooler lpr, started on first use. When it cannot be started or goes away,
/// printer output is dropped: a listing sink never stops the assembly.
class HostPrinter : public Printer {
 public:
  HostPrinter() = default;
  HostPrinter(const HostPrinter&) = delete;
  HostPrinter& operator=(const HostPrinter&) = delete;
  ~HostPrinter() override;
  void put(char c) override;

 private:
  static constexpr std::size_t kChunk = 4096;
  bool start();
  void sendPending();

  int socket_ = -1;
  long child_ = 0;
  bool failed_ = false;
  std::string pending_;
};

class HostFileSystem : public FileSystem {
 public:
  FileHandle openReadWrite(const std::string& name) override;
  FileHandle openRead(const std::string& name) override;
  FileHandle createTruncate(const std::string& name) override;
  FileHandle createOutput(const std::string& target, std::string& temporaryName) override;
  OutputKind outputKind(const std::string& target) override;
  bool rename(const std::string& from, const std::string& to) override;
  std::string lastError() override;
  bool lastFailureMissing() override;
  long read(FileHandle file, void* buffer, std::size_t count) override;
  long write(FileHandle file, const void* buffer, std::size_t count) override;
  int64_t seek(FileHandle file, int64_t offset, SeekFrom from) override;
  int64_t tell(FileHandle file) override;
  void close(FileHandle file) override;
  bool remove(const std::string& name) override;
  bool removeOutput(const std::string& name) override;
  bool sameFile(const std::string& a, const std::string& b) override;
  FileKind kindOf(const std::string& name) override;

 private:
  /// Notes errno of a failed call for lastError and passes the result on.
  template <typename T>
  T noted(T result, bool failed);
  /// Opens a name and refuses it unless it is a file of a kind the policy accepts.
  FileHandle openChecked(const std::string& name, int flags);
  /// Notes why a file of this kind (st_mode) is refused.
  FileHandle refused(unsigned mode);
  int lastErrno_ = 0;
  std::string lastReason_;  // a reason of our own, when the system has none
  unsigned temporaryCount_ = 0;
};

class HostClock : public Clock {
 public:
  LocalTime now() override;
  std::string problem() override;
};

class HostPlatform {
 public:
  HostPlatform() : platform_{console_, printer_, files_, clock_} {}
  Platform& platform() { return platform_; }

 private:
  HostConsole console_;
  HostPrinter printer_;
  HostFileSystem files_;
  HostClock clock_;
  Platform platform_;
};

}  // namespace ma85
