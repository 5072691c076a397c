// The linker's files and streams in memory.
#pragma once

#include <map>
#include <set>
#include <string>

#include "link/link_host.h"

namespace ma85::test {

// Tests fill `files` before a link and read it and the two texts afterwards, as all of them are
// public.
class MemoryLinkHost : public LinkHost {
 public:
  std::optional<std::string> readFile(const std::string& name) override {
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  // A name in failWrite is refused before the map is touched, so its old contents stay.
  bool replaceFile(const std::string& name, std::string_view bytes) override {
    if (failWrite.count(name)) return false;
    files[name] = std::string(bytes);
    return true;
  }
  bool removeFile(const std::string& name) override { return files.erase(name) != 0; }
  // Patches apply in order and may lengthen the file, with zero bytes filling a gap: one byte at
  // position 4 of a 2-byte file makes 5 bytes, with zeros at 2 and 3. A missing file is not
  // created.
  bool patchFile(const std::string& name, const std::vector<FilePatch>& patches) override {
    auto it = files.find(name);
    if (it == files.end()) return false;
    for (const FilePatch& p : patches) {
      if (it->second.size() < p.position + p.bytes.size())
        it->second.resize(p.position + p.bytes.size());
      it->second.replace(p.position, p.bytes.size(), p.bytes);
    }
    return true;
  }
  void out(std::string_view text) override { stdoutText.append(text); }
  void err(std::string_view text) override { stderrText.append(text); }

  std::map<std::string, std::string> files;
  std::set<std::string> failWrite;  // names whose writing fails
  std::string stdoutText;
  std::string stderrText;
};

}  // namespace ma85::test
