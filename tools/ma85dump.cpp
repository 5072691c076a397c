// ma85dump: prints every part of an object or library file, one record per line.
#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>

#include "object/object_dump.h"
#include "platform/host_platform.h"
#include "platform/whole_files.h"

namespace {

constexpr std::string_view kUsage =
    "usage: ma85dump FILE\n"
    "Prints every part of an ma85 object or library file, one item per line.\n"
    "Exit status: 0 for a sound file, 1 for an unreadable or faulty one, 2 for a wrong call.\n";

int dump(const std::string& name, ma85::Platform& platform) {
  std::string bytes;
  if (!ma85::readWholeFile(platform.files, name, bytes)) {
    platform.console.writeError("ma85dump: " + name + ": " + platform.files.lastError() + "\n");
    return 1;
  }
  const ma85::DumpResult r = ma85::dumpObject(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  platform.console.write(r.text);
  int status = 0;
  if (!r.ok) {
    platform.console.writeError("ma85dump: " + r.error + "\n");
    status = 1;
  }
  const std::string failure = platform.console.outputFailure();
  if (!failure.empty()) {
    platform.console.writeError("ma85dump: standard output: " + failure + "\n");
    status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Output into a pipe that closes early is reported, not ended by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  ma85::HostPlatform host;
  ma85::Platform& platform = host.platform();
  const std::string first = argc >= 2 ? argv[1] : "";
  if (argc == 2 && (first == "--help" || first == "--version")) {
    platform.console.write(first == "--help" ? std::string(kUsage)
                                             : std::string("ma85dump " MA85_VERSION "\n"));
    return 0;
  }
  if (argc != 2 || first.empty() || first[0] == '-') {
    platform.console.writeError(kUsage);
    return 2;
  }
  return dump(first, platform);
}
