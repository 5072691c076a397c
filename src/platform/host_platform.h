// The platform of the machine the program runs on (POSIX).
#pragma once

#include <memory>

#include "platform/platform.h"

namespace ma85 {

class HostConsole : public Console {
 public:
  void write(std::string_view text) override;
  std::optional<std::string> readLine() override;
  bool keyWaiting() override;
  int readKeyNoEcho() override;
};

class HostPrinter : public Printer {
 public:
  ~HostPrinter() override;
  void put(char c) override;

 private:
  void* pipe_ = nullptr;  // opened on first use
  bool failed_ = false;
};

class HostFileSystem : public FileSystem {
 public:
  FileHandle openReadWrite(const std::string& name) override;
  FileHandle createTruncate(const std::string& name) override;
  long read(FileHandle file, void* buffer, std::size_t count) override;
  long write(FileHandle file, const void* buffer, std::size_t count) override;
  int64_t seek(FileHandle file, int64_t offset, SeekFrom from) override;
  int64_t tell(FileHandle file) override;
  void close(FileHandle file) override;
  bool remove(const std::string& name) override;
  bool sameFile(const std::string& a, const std::string& b) override;
};

class HostClock : public Clock {
 public:
  LocalTime now() override;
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
