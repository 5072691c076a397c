#include "driver/library_file.h"

#include "driver/assembler_state.h"
#include "driver/output_files.h"
#include "driver/run_driver.h"

namespace ma85 {

bool copyToLibrary(AssemblerState& s) {
  DriverState& d = s.driver;
  // The finished object file becomes the library in one step; the object file of that name
  // is then deleted, unless it is the library itself.
  // An object written in place (a device, a FIFO) is the library itself when the library has
  // its name (a device name takes no extension): there is nothing to rename.
  bool missing = s.object.objectTemporary.empty() && d.libraryFileName != d.objectFileName;
  if (missing ||
      !commitOutput(s, s.object.objectFile, s.object.objectTemporary, d.libraryFileName)) {
    s.platform.console.write("Rename File Error\n");
    if (!missing) writeFailureReason(s, d.libraryFileName);
    endRunWith(s, kDiskFullMessage);
    return false;
  }
  if (!sameFileName(s, d.libraryFileName, d.objectFileName))
    s.platform.files.remove(d.objectFileName);
  return true;
}

}  // namespace ma85
