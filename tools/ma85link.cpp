// ma85link: links 8085 object files and libraries into a loadable image.
#include <string>
#include <vector>

#include "link/run_linker.h"
#ifdef _WIN32
#include "platform/windows/host_link_host.h"
#include "platform/windows/windows_text.h"
#else
#include "platform/host_link_host.h"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  std::vector<std::string> args = ma85::programArguments();
#else
  std::vector<std::string> args(argv + 1, argv + argc);
#endif
  ma85::HostLinkHost host;
  return ma85::runLinker(args, host);
}
