// Fakes of the platform: scripted console, capturing printer, in-memory files, fixed clock.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace ma85::test {

/// Console whose input is a script; once the script has run out, reads give end of input.
class ScriptedConsole : public Console {
 public:
  explicit ScriptedConsole(std::string input = "") : input_(std::move(input)) {}
  void write(std::string_view text) override { output.append(text); }
  std::optional<std::string> readLine() override;
  bool keyWaiting() override { return !keys.empty(); }
  int readKeyNoEcho() override;
  void writeError(std::string_view text) override { errors.append(text); }
  std::string outputFailure() override { return failure; }

  std::string output;
  std::string errors;    // the error stream
  std::string failure;   // set by a test: standard output lost text for this reason
  std::deque<int> keys;  // keystrokes the operator "types"
  /// A keystroke that becomes waiting once the given line of the given pass is taken.
  struct TimedKey {
    int pass;
    unsigned line;
    int key;
  };
  std::vector<TimedKey> timedKeys;
  /// Makes the timed keys due by this line waiting, in their order.
  void reachLine(int pass, unsigned line);

 private:
  std::string input_;
  std::size_t pos_ = 0;
};

class CapturePrinter : public Printer {
 public:
  void put(char c) override { output.push_back(c); }
  std::string output;
};

/// Files kept in memory, with injectable failures: the one file store of the fakes, for the
/// assembler, the linker and the object inspector alike. It follows the policy of the host's
/// files: directories are refused as inputs and outputs, devices and FIFOs are written in
/// place, an alias (a link) is read and written through.
class MemoryFileSystem : public FileSystem {
 public:
  FileHandle openReadWrite(const std::string& name) override;
  FileHandle openRead(const std::string& name) override;
  FileHandle createTruncate(const std::string& name) override;
  FileHandle createOutput(const std::string& target, std::string& temporaryName) override;
  OutputKind outputKind(const std::string& target) override;
  bool rename(const std::string& from, const std::string& to) override;
  std::string lastError() override { return lastError_; }
  bool lastFailureMissing() override {
    return lastError_ == "No such file or directory" || lastError_ == "Is a directory";
  }
  long read(FileHandle file, void* buffer, std::size_t count) override;
  long write(FileHandle file, const void* buffer, std::size_t count) override;
  int64_t seek(FileHandle file, int64_t offset, SeekFrom from) override;
  int64_t tell(FileHandle file) override;
  void close(FileHandle file) override;
  bool remove(const std::string& name) override;
  bool sameFile(const std::string& a, const std::string& b) override;
  FileKind kindOf(const std::string& name) override;

  bool exists(const std::string& name) const { return files.count(name) != 0; }
  std::string text(const std::string& name) const;

  std::map<std::string, std::string> files;
  std::vector<std::string> failCreate;  // names whose creation fails
  std::string failCreateReason = "Permission denied";
  std::vector<std::string> readOnly;           // names that may be read but not written
  std::optional<std::size_t> writeLimit;       // total bytes all writes may still transfer
  std::map<std::string, std::string> aliases;  // another spelling of the same file, or a link
  std::set<std::string> directories;           // names that are folders: neither read nor written
  std::set<std::string> devices;  // devices and FIFOs: written in place, what is written appends
  std::set<std::string> fifos;    // of the devices, those that are FIFOs
  /// Of the devices, others written front to back only (terminals). These and the FIFOs
  /// cannot be positioned.
  std::set<std::string> sequential;
  /// Names whose reading fails ("Input/output error") once reads of them (all opens taken
  /// together) have delivered this many bytes; the end of the file is still found there.
  std::map<std::string, std::size_t> failReadAfter;
  /// The folder a relative name starts from ("build"), empty for the top. Names are stored as
  /// paths from the top with "." and "dir/.." parts taken out, so "./prog.asm" and "prog.asm"
  /// are one file, and "../src/x.asm" from "build" is "src/x.asm".
  std::string workingFolder;

 private:
  struct Open {
    std::string name;
    std::size_t pos = 0;
    bool writable = true;
  };
  std::string canonical(const std::string& name) const;
  FileHandle openAs(const std::string& name, bool writable);
  bool isReadOnly(const std::string& name) const;
  FileHandle fail(const char* reason);
  std::string lastError_;
  unsigned temporaryCount_ = 0;
  std::map<FileHandle, Open> open_;
  std::map<std::string, std::size_t> delivered_;  // bytes read of each failReadAfter name
  FileHandle next_ = 3;
};

class FixedClock : public Clock {
 public:
  LocalTime now() override { return time; }
  LocalTime time{2, 22, 12, 2026, 9, 5};  // Tue Dec 22 2026 09:05
};

/// A platform made of the fakes above.
struct FakePlatform {
  explicit FakePlatform(std::string consoleInput = "") : console(std::move(consoleInput)) {}
  ScriptedConsole console;
  CapturePrinter printer;
  MemoryFileSystem files;
  FixedClock clock;
  Platform platform{console, printer, files, clock};
};

}  // namespace ma85::test
