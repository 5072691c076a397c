// What the linker needs from the machine it runs on: whole files in and out, bytes written into
// an existing file in place, and the two output streams. The program gives it the host's files;
// the tests give it files in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ma85 {

struct FilePatch {
  uint32_t position = 0;
  std::string bytes;
};

class LinkHost {
 public:
  virtual ~LinkHost() = default;
  /// The whole file, or nullopt when it cannot be read.
  virtual std::optional<std::string> readFile(const std::string& name) = 0;
  /// Writes the file under a temporary name beside it and renames it into place at the end, so
  /// that a failed write leaves the old file (or none) behind.
  virtual bool replaceFile(const std::string& name, std::string_view bytes) = 0;
  virtual bool removeFile(const std::string& name) = 0;
  /// Overwrites bytes of an existing file at the given positions; its length stays.
  virtual bool patchFile(const std::string& name, const std::vector<FilePatch>& patches) = 0;
  virtual void out(std::string_view text) = 0;
  virtual void err(std::string_view text) = 0;
};

}  // namespace ma85
