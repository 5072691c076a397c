// ma85link: links 8085 object files and libraries into a loadable image.
#include <string>
#include <vector>

#include "link/run_linker.h"
#include "platform/host_link_host.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ma85::HostLinkHost host;
  return ma85::runLinker(args, host);
}
