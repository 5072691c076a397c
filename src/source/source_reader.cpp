#include "source/source_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <vector>

#include "diag/diagnostics.h"
#include "diag/source_place.h"
#include "driver/assembler_state.h"
#include "driver/output_files.h"
#include "statement/char_class.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ma85 {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr std::size_t kShortLine = 32;
static_assert(sizeof(SourceStream::buffer) >= kSourceBlockSize + 1 + kShortLine);
static_assert(kLineCharacters >= 2 * kShortLine);

void makeEmpty(SourceStream& stream) {
  stream.buffer[0] = kBufferEnd;
  stream.readPosition = 0;
  stream.dataEnd = 0;
  stream.nextZero = 0;
}

/// Finds the first zero byte from the read position on: a line holding one is checked by the
/// line processor, and the search is made again only once the reader has passed it.
void findNextZero(SourceStream& stream, std::size_t position) {
  const uint8_t* from = stream.buffer.data() + position;
  const void* zero = std::memchr(from, 0, stream.dataEnd - position);
  stream.nextZero =
      zero ? static_cast<std::size_t>(static_cast<const uint8_t*>(zero) - stream.buffer.data())
           : stream.dataEnd;
}

/// Reads the whole file into the stream's copy: its size asked first where the file can tell
/// it, then one read loop. A read that fails keeps the whole blocks before it, as a block reader
/// would have had them, and the reading of the block it fell in fails.
[[gnu::noinline]] void copyFile(AssemblerState& s, SourceStream& stream) {
  FileSystem& files = s.platform.files;
  stream.copied = true;
  stream.readFailed = false;
  const int64_t size = files.seek(stream.file, 0, SeekFrom::End);
  files.seek(stream.file, 0, SeekFrom::Start);
  // One byte more than the size, so that the first read already reaches the end. The room is
  // not cleared: only what the reads deliver is ever looked at.
  const std::size_t room = size > 0 ? static_cast<std::size_t>(size) + 1 : kSourceBlockSize;
  if (!stream.copy || stream.copyRoom < room) {  // a stream moved from has no room left
    stream.copy.reset(new uint8_t[room]);
    stream.copyRoom = room;
  }
  std::size_t have = 0;
  for (;;) {
    if (have == stream.copyRoom) {
      // the file has grown since its size was asked for
      std::shared_ptr<uint8_t[]> larger(new uint8_t[2 * stream.copyRoom]);
      std::memcpy(larger.get(), stream.copy.get(), have);
      stream.copy = std::move(larger);
      stream.copyRoom *= 2;
    }
    const long got = files.read(stream.file, stream.copy.get() + have, stream.copyRoom - have);
    if (got < 0) {
      stream.readFailed = true;
      stream.readError = files.lastError();
      have -= have % kSourceBlockSize;
      break;
    }
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  stream.copySize = have;
}

/// The next `count` bytes of the file from the copy: the bytes given (0 at its end), or -1 where
/// the reading of the file failed.
long readCopy(AssemblerState& s, SourceStream& stream, uint8_t* to, std::size_t count) {
  if (!stream.copied) copyFile(s, stream);
  const std::size_t size = stream.copySize;
  if (stream.at >= size) return stream.readFailed ? -1 : 0;
  const std::size_t n = std::min(count, size - stream.at);
  std::memcpy(to, stream.copy.get() + stream.at, n);
  stream.at += n;
  return static_cast<long>(n);
}

/// A read that fails within a file (a failing disk) ends the run with the system's reason:
/// the rest of the file is not taken for an end of file.
[[gnu::cold]] void readFailed(AssemblerState& s, const SourceStream& stream) {
  const std::string& name =
      &stream == &s.source.main ? s.driver.inputFileName : s.source.includeName;
  // the reason the system gave when the copy was read
  s.platform.console.writeError("ma85: " + name + ": " + stream.readError + "\n");
  s.driver.fatalStop = true;
}

/// Reads the next block into the stream's buffer and returns the number of bytes the file
/// delivered (0 at its end, and after a failing read, which ends the run). The last block of a
/// file loses its trailing 1AH bytes and is ended by a line feed, so its last line is always
/// terminated.
std::size_t readBlock(AssemblerState& s, SourceStream& stream) {
  long got = readCopy(s, stream, stream.buffer.data(), kSourceBlockSize);
  if (got < 0) [[unlikely]]
    readFailed(s, stream);
  std::size_t raw = got > 0 ? static_cast<std::size_t>(got) : 0;
  std::size_t count = raw;
  if (raw > 0 && raw < kSourceBlockSize) {
    while (count > 0 && stream.buffer[count - 1] == kBufferEnd) --count;
    stream.buffer[count++] = kLineFeed;
  }
  stream.buffer[count] = kBufferEnd;
  stream.readPosition = 0;
  // A 1AH anywhere in the block ends its data: what follows it is never seen.
  const void* mark = std::memchr(stream.buffer.data(), kBufferEnd, count + 1);
  stream.dataEnd =
      static_cast<std::size_t>(static_cast<const uint8_t*>(mark) - stream.buffer.data());
  findNextZero(stream, 0);
  return raw;
}

/// Collects characters of the line being built in sourceLine.
struct LineBuilder {
  LineState& line;
  std::size_t length = 0;
  bool dropped = false;  // characters beyond the line's capacity were passed over
  bool zero = false;     // a zero byte was among the characters taken

  void store(const uint8_t* text, std::size_t count) {
    // Most lines are short: one move of fixed length copies them, and what it copies beyond the
    // line lies after the line feed, where nothing is read.
    if (length == 0 && count <= kShortLine) {
      std::memcpy(line.sourceLine.data(), text, kShortLine);
      length = count;
      return;
    }
    std::size_t room = kLineCharacters - length;
    if (count > room) {
      count = room;
      dropped = true;
    }
    std::memcpy(line.sourceLine.data() + length, text, count);
    length += count;
  }
  // A carriage return stored just before a line feed in the buffer is the first half of a CR LF
  // pair; a line completed because the file has no more blocks keeps it.
  void finish(bool atLineFeed = false) {
    if (atLineFeed && length > 0 && !dropped && line.sourceLine[length - 1] == kCarriageReturn)
      --length;
    line.sourceLine[length] = kLineFeed;
    line.lineLength = length;
    line.mayHoldZero = zero;
  }
  /// Notes a zero byte among the characters of the stream up to `end`, taken into the line.
  void noteZero(SourceStream& stream, std::size_t end) {
    if (stream.nextZero >= end) return;
    zero = true;
    findNextZero(stream, end);
  }
};

enum class CopyResult { LineComplete, StreamEnded };

/// Moves the rest of the buffer into the line and reads the next block; false when the file
/// has no more blocks.
[[gnu::noinline]] bool nextBlock(AssemblerState& s, SourceStream& stream, LineBuilder& builder,
                                 bool isMain) {
  builder.store(stream.buffer.data() + stream.readPosition, stream.dataEnd - stream.readPosition);
  builder.noteZero(stream, stream.dataEnd);
  stream.readPosition = stream.dataEnd;
  std::size_t raw = readBlock(s, stream);
  if (isMain) {
    s.source.blockEndPosition = static_cast<uint32_t>(stream.at);
    s.source.blockLength = static_cast<uint16_t>(raw);
  }
  return raw != 0;
}

/// The first line feed of the `count` bytes from `from`, or null. Most lines are short: up to
/// 64 bytes are searched 16 at a time (within the data: nothing past it is read), and what is
/// left, a long line or the last bytes of a block, with memchr.
const uint8_t* findLineFeed(const uint8_t* from, std::size_t count) {
  std::size_t at = 0;
#if defined(__SSE2__)
  constexpr std::size_t kStep = 16;
  constexpr std::size_t kReach = 64;
  const __m128i feed = _mm_set1_epi8(kLineFeed);
  for (; at < kReach && count - at >= kStep; at += kStep) {
    const auto found = static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)), feed)));
    if (found != 0) return from + at + std::countr_zero(found);
  }
#endif
  return static_cast<const uint8_t*>(std::memchr(from + at, kLineFeed, count - at));
}

/// Copies characters into sourceLine until a line feed ends the line or the file has no more
/// blocks. The 1AH mark after the data of the buffer (or anywhere within it) sends the copy to
/// the next block.
[[gnu::always_inline]] inline CopyResult copyLine(AssemblerState& s, SourceStream& stream,
                                                  LineBuilder& builder, bool isMain) {
  do {
    const uint8_t* from = stream.buffer.data() + stream.readPosition;
    if (const uint8_t* found = findLineFeed(from, stream.dataEnd - stream.readPosition)) {
      const std::size_t count = static_cast<std::size_t>(found - from);
      builder.store(from, count);
      builder.noteZero(stream, stream.readPosition + count);
      stream.readPosition += count + 1;
      builder.finish(true);
      return CopyResult::LineComplete;
    }
  } while (nextBlock(s, stream, builder, isMain));
  return CopyResult::StreamEnded;
}

/// A file newly taken by a stream: nothing of it is read yet. Its copy gets room of its own,
/// since the room of the copy before may be shared with the store of include files.
void takeFile(SourceStream& stream, FileHandle file) {
  stream.file = file;
  stream.copy.reset();
  stream.copyRoom = 0;
  stream.copySize = 0;
  stream.at = 0;
  stream.copied = false;
  stream.readFailed = false;
}

/// Closes the innermost include file; reading goes on in the file that held its INCLUDE.
void closeInclude(AssemblerState& s) {
  SourceState& src = s.source;
  if (src.include.file != kNoFile) s.platform.files.close(src.include.file);
  takeFile(src.include, kNoFile);
  src.includeEnded = false;
  if (src.outerIncludes.empty()) {
    src.includeActive = false;
    return;
  }
  OuterInclude& outer = src.outerIncludes.back();
  src.include = std::move(outer.stream);
  src.includeName = std::move(outer.name);
  // An INCLUDE on the last line of a file: that file has ended as well.
  src.includeEnded = outer.ended;
  src.outerIncludes.pop_back();
}

void closeAllIncludes(AssemblerState& s) {
  SourceState& src = s.source;
  while (src.includeActive) {
    src.includeEnded = false;
    closeInclude(s);
  }
}

/// The include file's last line (or the empty line that stands for END) belongs to the include
/// file: the file is closed only when the line after it is asked for.
void readIncludeLine(AssemblerState& s) {
  SourceState& src = s.source;
  LineBuilder builder{s.line};
  ++src.include.lineNumber;
  // END in an included file ends that file only; its place is taken by an empty line.
  if (src.sourceEndRequest) {
    builder.finish();
    src.includeEnded = true;
    src.sourceEndRequest = false;
    return;
  }
  if (copyLine(s, src.include, builder, false) == CopyResult::StreamEnded) {
    builder.finish();
    src.includeEnded = true;
  }
}

void readMainLine(AssemblerState& s) {
  SourceState& src = s.source;
  if (src.endOfSource) return;
  if (src.sourceEndRequest) {
    src.endOfSource = true;
    src.sourceEndRequest = false;
    return;
  }
  LineBuilder builder{s.line};
  if (copyLine(s, src.main, builder, true) == CopyResult::StreamEnded) {
    // A file of whole blocks whose last line has no line end: that line still counts.
    if (builder.length > 0 || builder.dropped) {
      builder.finish();
      makeEmpty(src.main);
      ++src.main.lineNumber;
      return;
    }
    makeEmpty(src.main);
    src.endOfSource = true;
    return;
  }
  ++src.main.lineNumber;
}

/// Moves back from the MODULE line to the terminator of the line before it, so that pass 2
/// reads an empty line and then the MODULE line.
void seekBeforeModuleLine(AssemblerState& s) {
  SourceStream& main = s.source.main;
  if (!main.copied) copyFile(s, main);
  const uint8_t* copy = main.copy.get();
  const int64_t size = static_cast<int64_t>(main.copySize);
  int64_t position = s.source.moduleLinePosition;
  if (size <= 0) {
    position = 0;
  } else if (position >= size) {
    position = size - 1;
  }
  while (position > 0) {
    if (copy[static_cast<std::size_t>(position)] == kLineFeed) {
      if (copy[static_cast<std::size_t>(position - 1)] == kCarriageReturn) --position;
      break;
    }
    --position;
  }
  main.at = static_cast<std::size_t>(position);
}

/// "dir/" and "name" joined, or "name" in the current folder when the folder is empty.
std::string inFolder(std::string_view folder, const std::string& name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path + name;
}

/// The folder of the file that holds the INCLUDE, as the search looks beside it ("" for none).
std::string holderFolder(const AssemblerState& s) {
  const std::string& holder = currentSourceName(s);
  const std::size_t slash = holder.rfind('/');
  return slash == std::string::npos ? std::string() : holder.substr(0, slash + 1);
}

/// The copy of an include file read earlier in the run under this name from this folder.
const IncludeCopy* findIncludeCopy(const AssemblerState& s, const std::string& name,
                                   const std::string& holder) {
  for (const IncludeCopy& copy : s.source.includeCopies)
    if (copy.written == name && copy.holder == holder) return &copy;
  return nullptr;
}

/// The copy of the file `name` stands for, read earlier in the run under any name.
const IncludeCopy* findSameFileCopy(AssemblerState& s, const std::string& name) {
  for (const IncludeCopy& copy : s.source.includeCopies)
    if (s.platform.files.sameFile(name, copy.found)) return &copy;
  return nullptr;
}

/// Opens an include file. A name that does not open as written is looked for beside the file
/// that holds the INCLUDE (in `holder`), then in each -I folder in order; an absolute name only
/// as written. Only a place where no file of the name is (or a folder) sends the search on: a
/// file that is there but cannot be read ends it, so that no file further on stands in for it.
/// `found` receives the name that opened, or the one whose failure ended the search. A file
/// read before in the run under another name is not opened again: `copy` receives its copy
/// (a FIFO is known by what it is before it is opened, since opening it would wait for a
/// writer).
FileHandle openSearched(AssemblerState& s, const std::string& name, const std::string& holder,
                        std::string& found, const IncludeCopy*& copy) {
  FileSystem& files = s.platform.files;
  auto tryName = [&](const std::string& candidate) {
    found = candidate;
    if (!s.source.includeCopies.empty() && files.kindOf(candidate) != FileKind::Other) {
      copy = findSameFileCopy(s, candidate);
      if (copy != nullptr) return kNoFile;
    }
    FileHandle file = files.openRead(candidate);
    if (file != kNoFile && !s.source.includeCopies.empty()) {
      copy = findSameFileCopy(s, candidate);
      if (copy != nullptr) {
        files.close(file);
        return kNoFile;
      }
    }
    return file;
  };
  copy = nullptr;
  FileHandle file = tryName(name);
  if (file != kNoFile || copy != nullptr || name.empty() || name[0] == '/' ||
      !files.lastFailureMissing())
    return file;
  std::vector<std::string> candidates;
  if (!holder.empty()) candidates.push_back(inFolder(holder, name));
  for (const std::string& folder : s.driver.options.includeDirs)
    candidates.push_back(inFolder(folder, name));
  for (const std::string& candidate : candidates) {
    if (candidate == name) continue;
    file = tryName(candidate);
    if (file != kNoFile || copy != nullptr || !files.lastFailureMissing()) return file;
  }
  found = name;
  return kNoFile;
}

/// Reads the newly opened include file whole and closes it; its copy is kept for the run.
void readIncludeOnce(AssemblerState& s, const std::string& name, std::string holder) {
  SourceState& src = s.source;
  SourceStream& stream = src.include;
  copyFile(s, stream);
  s.platform.files.close(stream.file);
  stream.file = kNoFile;
  src.includeCopies.push_back(IncludeCopy{name, std::move(holder), src.includeName, stream.copy,
                                          stream.copySize, stream.readFailed, stream.readError});
}

/// The include stream takes its lines from a copy read earlier in the run.
void takeIncludeCopy(SourceStream& stream, const IncludeCopy& copy) {
  takeFile(stream, kNoFile);
  stream.copy = copy.bytes;
  stream.copySize = copy.size;
  stream.copied = true;
  stream.readFailed = copy.readFailed;
  stream.readError = copy.readError;
}

/// True when `found` is the main file or an include file being read: a file that would include
/// itself, directly or through others.
bool includesItself(AssemblerState& s, const std::string& found) {
  const SourceState& src = s.source;
  if (sameFileName(s, found, s.driver.inputFileName)) return true;
  if (!src.includeActive) return false;
  if (sameFileName(s, found, src.includeName)) return true;
  for (const OuterInclude& outer : src.outerIncludes)
    if (sameFileName(s, found, outer.name)) return true;
  return false;
}

}  // namespace

void readSourceLine(AssemblerState& s) {
  SourceState& src = s.source;
  // Most lines are short lines of the main file, whole within the block and without a zero
  // byte: they are taken here, with what the general path does for them and nothing else.
  if (!(src.endOfSource | src.sourceEndRequest | src.includeActive | src.includeEnded)) {
    SourceStream& main = src.main;
    const std::size_t position = main.readPosition;
    const uint8_t* from = main.buffer.data() + position;
    const uint8_t* found = findLineFeed(from, main.dataEnd - position);
    const std::size_t count = static_cast<std::size_t>(found - from);
    if (found != nullptr && count <= 2 * kShortLine && main.nextZero >= position + count)
        [[likely]] {
      // one or two moves of fixed length; what they copy beyond the line feed is never read
      LineState& line = s.line;
      std::memcpy(line.sourceLine.data(), from, kShortLine);
      if (count > kShortLine)
        std::memcpy(line.sourceLine.data() + kShortLine, from + kShortLine, kShortLine);
      // the carriage return of a CR LF pair is not part of the line
      const std::size_t length = count - (count > 0 && from[count - 1] == kCarriageReturn);
      line.sourceLine[length] = kLineFeed;
      line.lineLength = length;
      line.mayHoldZero = false;
      main.readPosition = position + count + 1;
      ++main.lineNumber;
      return;
    }
  }
  while (s.source.includeEnded) closeInclude(s);
  if (s.source.includeActive) {
    readIncludeLine(s);
  } else {
    readMainLine(s);
  }
}

void repositionSource(AssemblerState& s) {
  const DriverState& d = s.driver;
  SourceState& src = s.source;
  if (!d.multiModuleMode) {
    src.main.at = 0;
    src.main.lineNumber = 0;
  } else if (!d.endmodSeen) {
    src.main.at = src.nextModulePosition;
    src.main.lineNumber = src.nextModuleLineNumber;
  } else {
    seekBeforeModuleLine(s);
    src.main.lineNumber = src.moduleLineNumber;
  }
}

void resetSourceForPass(AssemblerState& s) {
  SourceState& src = s.source;
  src.endOfSource = false;
  src.sourceEndRequest = false;
  closeAllIncludes(s);
  src.foundElsewhere.clear();
  makeEmpty(src.main);
  // Until the first block of the pass is read, the next unread byte is where the file stands.
  src.blockEndPosition = src.main.file == kNoFile ? 0 : static_cast<uint32_t>(src.main.at);
  src.blockLength = 0;
}

uint32_t mainStreamOffset(const AssemblerState& s) {
  const SourceState& src = s.source;
  return src.blockEndPosition - src.blockLength + static_cast<uint32_t>(src.main.readPosition);
}

void openInclude(AssemblerState& s) {
  SourceState& src = s.source;
  const RunOptions& options = s.driver.options;
  if (src.includeActive && (!options.nestedIncludes || includeDepth(s) >= kIncludeLevels)) {
    reportError(s, ErrorCode::IllegalNestedInclude);
    return;
  }
  // The name is used as written: no quotes, no default extension.
  LineState& line = s.line;
  std::size_t start = line.operandCursor;
  std::size_t end = start;
  while (!isFieldEndChar(line.at(end))) ++end;
  line.operandCursor = end;
  std::string name(line.sourceLine.data() + start, end - start);
  // Reading a file that this run writes would let the run replace what it reads.
  if (isOutputOfRun(s, name)) {
    reportError(s, ErrorCode::IncludeIsOutput);
    s.driver.fatalStop = true;
    reportRunStop(s, errorInfo(ErrorCode::IncludeIsOutput).message, true);
    return;
  }
  // A file read before in the run is not opened again: a pipe would give nothing the second
  // time, a FIFO would wait for another writer.
  std::string holder = holderFolder(s);
  // The same file under another name (./vf for vf, a link) is known by its identity.
  const IncludeCopy* copy = findIncludeCopy(s, name, holder);
  std::string found;
  FileHandle file = kNoFile;
  if (copy != nullptr) {
    found = copy->found;
  } else {
    file = openSearched(s, name, holder, found, copy);
    if (file == kNoFile && copy == nullptr) {
      reportErrorAt(s, ErrorCode::NonExistentInclude, start, name);
      noteFailureReason(s, found);
      return;
    }
  }
  auto refuse = [&](ErrorCode code) {
    if (file != kNoFile) s.platform.files.close(file);
    reportError(s, code);
  };
  if (found != name && isOutputOfRun(s, found)) {
    refuse(ErrorCode::IncludeIsOutput);
    s.driver.fatalStop = true;
    return;
  }
  if (options.nestedIncludes && includesItself(s, found)) {
    refuse(ErrorCode::IllegalNestedInclude);
    return;
  }
  if (src.includeActive) {
    src.outerIncludes.push_back(
        OuterInclude{std::move(src.include), std::move(src.includeName), src.includeEnded});
    src.includeEnded = false;
  }
  if (std::find(src.filesRead.begin(), src.filesRead.end(), found) == src.filesRead.end())
    src.filesRead.push_back(found);
  if (found != name) {
    src.foundElsewhere = found;
    src.foundLine = s.driver.linesAssembled;
  }
  src.includeName = std::move(found);
  if (copy != nullptr) {
    takeIncludeCopy(src.include, *copy);
  } else {
    takeFile(src.include, file);
    readIncludeOnce(s, name, std::move(holder));
  }
  src.include.lineNumber = 0;
  src.includeActive = true;
  makeEmpty(src.include);
}

void takeMainFile(AssemblerState& s, FileHandle file) {
  takeFile(s.source.main, file);
}

void seekMainFile(AssemblerState& s, uint32_t position) {
  s.source.main.at = position;
}

void closeSourceFiles(AssemblerState& s) {
  closeAllIncludes(s);
  if (s.source.main.file != kNoFile) s.platform.files.close(s.source.main.file);
  s.source.main.file = kNoFile;
}

}  // namespace ma85
