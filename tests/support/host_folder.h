// Runs of the programs on the host's files, each in a temporary folder of its own.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace ma85::test {

/// A folder of its own for one test, removed afterwards.
struct Folder {
  Folder();
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  void put(const std::string& name, const std::string& text) const;
  std::string get(const std::string& name) const;
  /// Every name in the folder, sorted, each followed by a blank: shows that no temporary file
  /// is left behind.
  std::string names() const;
  std::filesystem::path path;
};

struct Outcome {
  int status = -1;
  std::string errors;  // the error stream
};

/// Runs the shell `command` in the folder, with the error stream captured and no standard
/// input. The programs are $MA85, $MA85LINK, $MA85DUMP and $MA85SIM.
Outcome run(const Folder& folder, const std::string& command);

/// Permission bits do not stop the superuser: for a run as root, `prefix` becomes the command
/// that runs what follows as nobody (and the folder is opened to nobody); false when that
/// cannot be done. A run as another user needs no prefix.
bool unprivileged(const Folder& folder, std::string& prefix);

}  // namespace ma85::test
