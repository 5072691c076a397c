// The linker's files and streams on a POSIX host.
#pragma once

#include "link/link_host.h"

namespace ma85 {

class HostLinkHost : public LinkHost {
 public:
  std::optional<std::string> readFile(const std::string& name) override;
  bool replaceFile(const std::string& name, std::string_view bytes) override;
  bool removeFile(const std::string& name) override;
  bool patchFile(const std::string& name, const std::vector<FilePatch>& patches) override;
  void out(std::string_view text) override;
  void err(std::string_view text) override;
};

}  // namespace ma85
