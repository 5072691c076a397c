#include "driver/library_file.h"

#include "driver/assembler_state.h"
#include "driver/run_driver.h"

namespace ma85 {

void copyToLibrary(AssemblerState& s) {
  DriverState& d = s.driver;
  FileSystem& files = s.platform.files;
  // An object file that already carries the library name is the library.
  if (d.libraryFileName == d.objectFileName || files.sameFile(d.libraryFileName, d.objectFileName))
    return;
  FileHandle from = files.openReadWrite(d.objectFileName);
  FileHandle to = from == kNoFile ? kNoFile : files.createTruncate(d.libraryFileName);
  if (to == kNoFile) {
    files.close(from);
    s.platform.console.write("Rename File Error\n");
    endRunWith(s, kDiskFullMessage);
    return;
  }
  uint8_t* block = s.source.main.buffer.data();  // the source is read to its end by now
  bool copied = true;
  for (;;) {
    long n = files.read(from, block, kSourceBlockSize);
    if (n <= 0) {
      copied = n == 0;
      break;
    }
    if (files.write(to, block, static_cast<std::size_t>(n)) != n) {
      copied = false;
      break;
    }
  }
  files.close(from);
  files.close(to);
  if (!copied) {
    // The object file stays: it is the only complete copy.
    endRunWith(s, kDiskFullMessage);
    return;
  }
  files.remove(d.objectFileName);
}

}  // namespace ma85
