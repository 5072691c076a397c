// Whole files in and out through the one file policy: for the programs that take a file at
// once (the linker and the object inspector), not block by block as the assembler does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace ma85 {

/// Bytes to be written into an existing file at a position; its length stays.
struct FilePatch {
  uint32_t position = 0;
  std::string bytes;
};

/// The whole file into `bytes`; false when it cannot be opened or read (files.lastError()
/// then says why: also "Is a directory").
bool readWholeFile(FileSystem& files, const std::string& name, std::string& bytes);

/// Outputs written whole by the output policy and given their names together: a regular file
/// is written under its temporary name, and only once every output is complete do they all
/// replace the earlier files; a device or FIFO is written in place at once, a link is written
/// through. Whatever is not committed is dropped, the earlier files staying as they were.
class OutputBatch {
 public:
  explicit OutputBatch(FileSystem& files) : files_(files) {}
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;
  ~OutputBatch() { drop(); }
  /// Takes one output to be written; `bytes` must stay as they are until write().
  void add(const std::string& name, std::string_view bytes);
  /// Creates every output taken, then writes them: none is written before all are created,
  /// and a name that has no file yet is created before an existing file is (in a folder that
  /// takes no new file an existing one is written in place, so the new one is refused before
  /// that one is touched). False when one cannot be created or written (failedName(),
  /// files.lastError()), everything being dropped.
  bool write();
  /// Gives every output its name; false when one cannot take it (files.lastError()), the
  /// outputs not yet named being dropped.
  bool commit();
  /// Drops the outputs not yet named.
  void drop();
  /// The output that could not be created, written or take its name.
  const std::string& failedName() const { return failedName_; }

 private:
  struct Staged {
    std::string name;
    std::string temporary;  // empty for a device or FIFO, written in place
    std::string_view bytes;
  };
  FileSystem& files_;
  std::vector<Staged> staged_;
  std::string failedName_;
};
/// Overwrites bytes of an existing file at the given positions.
bool patchFile(FileSystem& files, const std::string& name, const std::vector<FilePatch>& patches);

}  // namespace ma85
