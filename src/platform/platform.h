// Services of the machine the assembler runs on: console and keyboard, printer, files, clock.
// The assembler reaches the outside world only through these interfaces, so a whole run can
// take place against scripted fakes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ma85 {

class Console {
 public:
  virtual ~Console() = default;
  /// Messages, prompts and the terminal listing.
  virtual void write(std::string_view text) = 0;
  /// One line of input without its line end; nullopt once the input has ended.
  virtual std::optional<std::string> readLine() = 0;
  /// True when the operator has typed a key; never waits. Only a terminal has keys.
  virtual bool keyWaiting() = 0;
  /// One key without echo (waits); -1 when there is none to be had.
  virtual int readKeyNoEcho() = 0;
  /// A line for the error stream (reasons, editor diagnostics), apart from the listing.
  virtual void writeError(std::string_view text) = 0;
  /// Empty while everything written has arrived; else why output was lost.
  virtual std::string outputFailure() = 0;
};

class Printer {
 public:
  virtual ~Printer() = default;
  /// One character to the printer device.
  virtual void put(char c) = 0;
};

using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

enum class SeekFrom { Start, Current, End };

/// What an output of a name would be, links followed.
enum class OutputKind {
  File,        // a regular file, or no file yet: written under a temporary name, then renamed
  Device,      // a device that can be positioned (/dev/null): written in place
  Sequential,  // a FIFO, a pipe, a terminal or another device written front to back only
  Refused,     // a folder, a socket: never an output
};

/// What an existing name stands for, as far as the naming of files goes: a character device or
/// a FIFO takes no extension. Other is anything else: a file, a folder, or no file at all.
enum class FileKind { Other, CharacterDevice, Fifo };

/// The one file policy of all the programs:
/// - an input is a regular file, a FIFO or a character device; anything else (a directory
///   above all) is refused as if it could not be opened, with its reason ("Is a directory");
/// - an output that is a regular file (or does not exist yet) is written under a temporary
///   name beside it and takes its name only when complete (rename), so a failed or interrupted
///   run leaves the earlier file as it was; a device or a FIFO is written in place; a symbolic
///   link is written through: the file it points to is replaced, the link stays;
/// - sameFile tells two spellings of one file apart from two files, before anything is written;
/// - lastError gives the reason of the last failure in the system's words.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Opens an existing file for reading and writing, bytes untranslated; the kinds of file
  /// openRead accepts.
  virtual FileHandle openReadWrite(const std::string& name) = 0;
  /// Opens an existing regular file, FIFO or character device for reading, bytes untranslated.
  virtual FileHandle openRead(const std::string& name) = 0;
  /// Creates a file (emptied if it exists), open for reading and writing.
  virtual FileHandle createTruncate(const std::string& name) = 0;
  /// Creates the output that is to be named `target`: a new, empty file beside the file the
  /// target stands for (same folder, links followed) under a name of its own, stored in
  /// `temporaryName`, open for reading and writing; the target is not touched. A target that
  /// is a device or a FIFO is opened itself, and `temporaryName` is left empty. The temporary
  /// file is removed should a signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) end the process.
  virtual FileHandle createOutput(const std::string& target, std::string& temporaryName) = 0;
  /// The kind of output `target` stands for, found without opening a FIFO (which would wait
  /// for its reader). An output written out of order, such as an object file, cannot be
  /// Sequential.
  virtual OutputKind outputKind(const std::string& target) = 0;
  /// Gives file `from` the name `to`, replacing a file of that name in one step (a symbolic
  /// link `to` keeps pointing where it did: the file it points to is replaced).
  virtual bool rename(const std::string& from, const std::string& to) = 0;
  /// Why the last operation that failed did so ("Permission denied").
  virtual std::string lastError() = 0;
  /// True when the last failure was that the name leads to no file, or to a folder: a search
  /// may try the next place. Any other (Permission denied) is a file there that cannot be had.
  virtual bool lastFailureMissing() = 0;
  /// Bytes read (0 at end of file), or -1 on error.
  virtual long read(FileHandle file, void* buffer, std::size_t count) = 0;
  /// Bytes written; fewer than asked means the device is full or failing.
  virtual long write(FileHandle file, const void* buffer, std::size_t count) = 0;
  /// New absolute position, or -1.
  virtual int64_t seek(FileHandle file, int64_t offset, SeekFrom from) = 0;
  virtual int64_t tell(FileHandle file) = 0;
  virtual void close(FileHandle file) = 0;
  virtual bool remove(const std::string& name) = 0;
  /// Removes the earlier output a name stands for: the regular file a symbolic link points to
  /// (the link itself is left alone); a device or a FIFO is never removed.
  virtual bool removeOutput(const std::string& name) { return remove(name); }
  /// True when both names stand for one and the same file: the same existing file (by name,
  /// another spelling, a hard or a symbolic link), or, for a name not yet existing, the same
  /// name in the same folder.
  virtual bool sameFile(const std::string& a, const std::string& b) = 0;
  /// Whether `name` stands for an existing character device or FIFO (links followed).
  virtual FileKind kindOf(const std::string& name) = 0;
};

struct LocalTime {
  int weekday = 0;  // 0 Sunday .. 6 Saturday
  int day = 1;      // 1 .. 31
  int month = 1;    // 1 .. 12
  int year = 1980;
  int hour = 0;
  int minute = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() = 0;
  /// Why the time asked for cannot be given (a bad SOURCE_DATE_EPOCH); empty when it can.
  virtual std::string problem() { return {}; }
};

struct Platform {
  Console& console;
  Printer& printer;
  FileSystem& files;
  Clock& clock;
};

}  // namespace ma85
