// The platform of the machine the program runs on (Windows). Names are UTF-8 inside the programs
// and reach the system through the wide API.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/windows/console_keys.h"

namespace ma85 {

/// Standard output and input in binary mode. Keys are polled only when standard input is a
/// console; console lines are then read echoed, as typed.
class HostConsole : public Console {
 public:
  void write(std::string_view text) override;
  std::optional<std::string> readLine() override;
  bool keyWaiting() override { return keys_.keyWaiting(); }
  int readKeyNoEcho() override { return keys_.readKey(); }
  void writeError(std::string_view text) override;
  std::string outputFailure() override { return failure_; }

 private:
  ConsoleKeys keys_;
  std::string failure_;  // why standard output first lost text
};

/// The printer device PRN, opened on first use. When it cannot be opened or stops taking
/// text, printer output is dropped: a listing sink never stops the assembly.
class HostPrinter : public Printer {
 public:
  HostPrinter() = default;
  HostPrinter(const HostPrinter&) = delete;
  HostPrinter& operator=(const HostPrinter&) = delete;
  ~HostPrinter() override;
  void put(char c) override;

 private:
  static constexpr std::size_t kChunk = 4096;
  void sendPending();

  void* device_ = nullptr;
  bool failed_ = false;
  std::string pending_;
};

class HostFileSystem : public FileSystem {
 public:
  HostFileSystem() = default;
  HostFileSystem(const HostFileSystem&) = delete;
  HostFileSystem& operator=(const HostFileSystem&) = delete;
  ~HostFileSystem() override;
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
  bool sameFile(const std::string& a, const std::string& b) override;
  FileKind kindOf(const std::string& name) override;

 private:
  /// Opens an existing name and refuses it unless it is a file of a kind the policy accepts:
  /// a file on a disk, a device or a pipe, not a folder.
  FileHandle openChecked(const std::string& name, unsigned long access);
  /// A slot for a system handle; kNoFile (with the error noted) for a failed open.
  FileHandle adopt(void* handle);
  void* handleOf(FileHandle file) const;
  /// Notes the system's last error for lastError and passes the result on.
  template <typename T>
  T noted(T result, bool failed);

  std::vector<void*> handles_;  // by FileHandle; null for a free slot
  unsigned long lastError_ = 0;
  std::string lastReason_;  // a reason of our own, when the system's would mislead
  unsigned temporaryCount_ = 0;
};

class HostClock : public Clock {
 public:
  LocalTime now() override;
  std::string problem() override;
};

class HostPlatform {
 public:
  HostPlatform();
  Platform& platform() { return platform_; }

 private:
  HostConsole console_;
  HostPrinter printer_;
  HostFileSystem files_;
  HostClock clock_;
  Platform platform_;
};

}  // namespace ma85
