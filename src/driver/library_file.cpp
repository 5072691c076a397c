#include "driver/library_file.h"

#include <vector>

#include "driver/assembler_state.h"
#include "driver/output_files.h"
#include "driver/run_driver.h"

namespace ma85 {

namespace {

constexpr std::size_t kCopyBlock = 8192;

/// A library named by a device or a FIFO is written in place, front to back, from the finished
/// object file, which is then dropped; false when that fails (the reason is written).
bool writeLibraryInPlace(AssemblerState& s) {
  DriverState& d = s.driver;
  FileSystem& files = s.platform.files;
  std::string temporary;
  FileHandle library = createOutput(s, d.libraryFileName, temporary);
  bool done = library != kNoFile && files.seek(s.object.objectFile, 0, SeekFrom::Start) == 0;
  // With --delete-on-error a failed run sends nothing: the reader gets an empty library.
  const bool send = !(d.options.deleteOnError && d.exitStatus != 0);
  std::vector<uint8_t> block(kCopyBlock);
  while (done && send) {
    const long got = files.read(s.object.objectFile, block.data(), block.size());
    if (got <= 0) {
      done = got == 0;
      break;
    }
    done = files.write(library, block.data(), static_cast<std::size_t>(got)) == got;
  }
  std::string reason;
  if (!done) {
    reason = files.lastError();
    discardOutput(s, library, temporary);
  } else if (!commitOutput(s, library, temporary, d.libraryFileName)) {
    // the name has become a file of its own since it was looked at, and cannot be replaced
    done = false;
    reason = files.lastError();
  }
  discardOutput(s, s.object.objectFile, s.object.objectTemporary);
  if (!done) {
    s.platform.console.write("Rename File Error\n");
    s.platform.console.writeError("ma85: " + d.libraryFileName + ": " + reason + "\n");
    endRunWith(s, kDiskFullMessage);
  }
  return done;
}

}  // namespace

bool copyToLibrary(AssemblerState& s) {
  DriverState& d = s.driver;
  FileSystem& files = s.platform.files;
  // An object written in place on a device (/dev/null) is the library itself when the library
  // has its name (a device name takes no extension): there is nothing to rename.
  const bool inPlace = s.object.objectFile != kNoFile && s.object.objectTemporary.empty();
  if (inPlace && d.libraryFileName == d.objectFileName) {
    files.close(s.object.objectFile);
    s.object.objectFile = kNoFile;
    return true;
  }
  if (s.object.objectFile == kNoFile || inPlace) {
    s.platform.console.write("Rename File Error\n");
    endRunWith(s, kDiskFullMessage);
    return false;
  }
  const OutputKind kind = files.outputKind(d.libraryFileName);
  if (kind == OutputKind::Device || kind == OutputKind::Sequential) {
    if (!writeLibraryInPlace(s)) return false;
  } else if (!commitOutput(s, s.object.objectFile, s.object.objectTemporary, d.libraryFileName)) {
    // The finished object file becomes the library in one step.
    s.platform.console.write("Rename File Error\n");
    writeFailureReason(s, d.libraryFileName);
    endRunWith(s, kDiskFullMessage);
    return false;
  }
  // The object file of that name is then deleted, unless it is the library itself.
  if (!sameFileName(s, d.libraryFileName, d.objectFileName)) files.remove(d.objectFileName);
  return true;
}

}  // namespace ma85
