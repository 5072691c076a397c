// The linker's files and streams on a Windows host, through the same file layer as the
// assembler's.
#pragma once

#include "link/link_host.h"
#include "platform/windows/host_platform.h"

namespace ma85 {

class HostLinkHost : public LinkHost {
 public:
  HostLinkHost();
  std::optional<std::string> readFile(const std::string& name) override;
  bool replaceFile(const std::string& name, std::string_view bytes) override;
  bool removeFile(const std::string& name) override;
  bool patchFile(const std::string& name, const std::vector<FilePatch>& patches) override;
  void out(std::string_view text) override;
  void err(std::string_view text) override;

 private:
  HostFileSystem files_;
};

}  // namespace ma85
