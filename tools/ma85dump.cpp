// ma85dump: prints every part of an object or library file, one record per line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "object/object_dump.h"
#include "platform/program_host.h"
#include "platform/whole_files.h"
#include "sim/code_listing.h"

namespace {

constexpr std::string_view kUsage =
    "usage: ma85dump FILE\n"
    "       ma85dump --disassemble FILE\n"
    "Prints every part of an ma85 object or library file, one item per line;\n"
    "with --disassemble, its code records as 8085 instructions.\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "Exit status: 0 for a sound file, 1 for an unreadable or faulty one, 2 for a wrong call.\n";

// Returns the exit status: 0 when all went well, 1 when the file can't be read, its content is
// faulty or the output fails.
int dump(const std::string& name, bool disassemble, ma85::Platform& platform) {
  std::string bytes;
  if (!ma85::readWholeFile(platform.files, name, bytes)) {
    platform.console.writeError("ma85dump: " + name + ": " + platform.files.lastError() + "\n");
    return 1;
  }
  // Only a view of the string's bytes, so the string has to stay alive and unchanged while the
  // file is decoded.
  const std::span<const uint8_t> file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ma85::DumpResult r;
  if (disassemble) {
    ma85::CodeListing c = ma85::listCode(file, ma85::CpuModel::I8085);
    // The listing is moved into the same result type as the dump, so one path below handles text
    // and errors for both.
    r.ok = c.ok;
    r.text = std::move(c.text);
    r.error = std::move(c.error);
  } else {
    r = ma85::dumpObject(file);
  }
  // Written before the status is looked at, so text that came back with an error is still shown.
  platform.console.write(r.text);
  int status = 0;
  if (!r.ok) {
    platform.console.writeError("ma85dump: " + r.error + "\n");
    status = 1;
  }
  // Asked only after the write. Without it, output lost in a closed pipe would still end with
  // status 0.
  const std::string failure = platform.console.outputFailure();
  if (!failure.empty()) {
    platform.console.writeError("ma85dump: standard output: " + failure + "\n");
    status = 1;
  }
  return status;
}

/// A wrong call: the reason, a pointer to the help, exit status 2.
int usageError(ma85::Platform& platform, const std::string& reason) {
  platform.console.writeError("ma85dump: " + reason +
                              "\nTry 'ma85dump --help' for more information.\n");
  return 2;
}

}  // namespace

// Arguments are taken from left to right and the first one that settles the matter wins: "--help
// --bad" prints the help, "--bad --help" is a wrong call. The file is opened only once all of them
// have been read.
int main(int argc, char** argv) {
  // Output into a pipe that closes early is reported, not ended by a signal.
  const std::vector<std::string> args = ma85::startProgram(argc, argv);
  ma85::HostPlatform host;
  ma85::Platform& platform = host.platform();
  // Options may stand before or after the file name; after "--" every argument is a file name.
  std::vector<std::string> files;
  bool disassemble = false;
  bool optionsEnd = false;
  for (const std::string& arg : args) {
    // For "--help=x" this is "--help"; without "=" it is the whole argument.
    const std::string name = arg.substr(0, arg.find('='));
    if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
      // An empty argument and a lone "-" also count as file names.
      files.push_back(arg);
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (arg == "--help" || arg == "--version") {
      platform.console.write(arg == "--help" ? std::string(kUsage)
                                             : std::string("ma85dump " MA85_VERSION "\n"));
      const std::string failure = platform.console.outputFailure();
      if (failure.empty()) return 0;
      platform.console.writeError("ma85dump: standard output: " + failure + "\n");
      return 1;
    } else if (arg == "--disassemble") {
      disassemble = true;
    } else if (name == "--help" || name == "--version" || name == "--disassemble") {
      // The exact spellings were handled above, so only a form with "=" gets here.
      return usageError(platform, "option '" + name + "' doesn't allow an argument");
    } else if (arg[1] == '-') {
      return usageError(platform, "unrecognized option '" + name + "'");
    } else {
      // Only the first letter is named: "-xyz" is reported as 'x'.
      return usageError(platform, "invalid option -- '" + arg.substr(1, 1) + "'");
    }
  }
  if (files.empty()) return usageError(platform, "missing file operand");
  if (files.size() > 1) return usageError(platform, "extra operand '" + files[1] + "'");
  return dump(files.front(), disassemble, platform);
}
