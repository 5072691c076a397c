// Any run of the assembler on the fake platform must end normally with status 0 or 1, leave
// its inputs as they were and no file but its outputs, and any object or library it leaves
// must be one the inspector reads or refuses cleanly.
//
// The input: byte 0 chooses the command line (listing option, -Q, --diagnostics with
// --undocumented, ASK answers, or the prompts), byte 1 the file conditions (a full disk, an
// output that cannot be created, a read-only include file; its top bit the msvc form). The rest is cut at each "\xFF\xFE" into the source file, the file
// "inc.asm" for INCLUDE, the console lines and the keys the operator types (Esc and the rest).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run_driver.h"
#include "object/object_dump.h"
#include "support/fake_platform.h"

namespace {

constexpr std::string_view kSeparator = "\xFF\xFE";
constexpr std::size_t kLargestDumpedFile = 1 << 20;
// Every line polls the keyboard now and then; after this many polls the operator stops the run,
// so that endless or very long assemblies end as a stop instead of passing for a hang.
constexpr unsigned kPollsBeforeStop = 20000;

constexpr const char* kListingOptions[] = {
    "-N", "-T", "-P", "-D", "-DX", "-PX", "-ET", "-EP", "-ED", "-LT", "-LP", "-LDX", "-D,lst",
    "-Z", "",
};

/// The fake console, with a patient operator who presses Esc C after many polls.
class FuzzConsole : public ma85::test::ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  bool keyWaiting() override {
    if (++polls_ == kPollsBeforeStop) {
      keys.push_front('C');
      keys.push_front(0x1B);
      stopping_ = true;
    }
    return ScriptedConsole::keyWaiting();
  }
  std::optional<std::string> readLine() override {
    if (stopping_) return std::string("C");
    return ScriptedConsole::readLine();
  }

 private:
  unsigned polls_ = 0;
  bool stopping_ = false;
};

std::vector<std::string> splitParts(std::string_view rest) {
  std::vector<std::string> parts;
  for (;;) {
    std::size_t at = rest.find(kSeparator);
    parts.emplace_back(rest.substr(0, at));
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + kSeparator.size());
  }
  parts.resize(4);
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const uint8_t command = data[0];
  const uint8_t conditions = data[1];
  const std::vector<std::string> parts =
      splitParts(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));

  FuzzConsole console(parts[2]);
  for (unsigned char key : parts[3]) console.keys.push_back(key);
  ma85::test::CapturePrinter printer;
  ma85::test::MemoryFileSystem files;
  ma85::test::FixedClock clock;
  ma85::Platform platform{console, printer, files, clock};

  files.files["fuzz.asm"] = parts[0];
  if (conditions & 0x01) files.files["inc.asm"] = parts[1];
  if (conditions & 0x02) files.readOnly.push_back("inc.asm");
  if (conditions & 0x04) files.failCreate.push_back("fuzz.obj");
  if (conditions & 0x08)
    files.failCreate.push_back((conditions & 0x40) ? "lst/fuzz.lst" : "fuzz.lst");
  if (conditions & 0x10) files.failCreate.push_back("fuzz.pak");
  // A full disk somewhere, or at least a bound on what block fills may write.
  files.writeLimit = (conditions & 0x20) ? std::size_t{conditions} * 97 : std::size_t{1} << 20;

  std::vector<std::string> args;
  if ((command & 0x80) == 0) {  // else the prompts, answered from the console lines
    if (command & 0x40) {
      // the diagnostics lines in either form, with the undocumented instructions
      args.push_back((conditions & 0x80) ? "--diagnostics-format=msvc" : "--diagnostics");
      args.push_back("--undocumented");
    }
    if (command & 0x20) args.push_back("-Q");
    args.push_back("fuzz.asm");
    if (command & 0x10) args.push_back("fuzz.obj");
    const char* option = kListingOptions[(command & 0x0F) % std::size(kListingOptions)];
    if (*option) args.push_back(option);
    // ASK answers (without an object name or option the first would name the object)
    if ((command & 0x10) || *option) {
      args.push_back("YES");
      args.push_back("N");
    }
  }
  const std::map<std::string, std::string> inputs = files.files;

  const int status = ma85::runAssembler(args, platform, nullptr);
  if (status != 0 && status != 1) __builtin_trap();

  for (const auto& [name, bytes] : files.files) {
    auto input = inputs.find(name);
    if (input != inputs.end()) {
      // An input was changed (at the prompts the operator may name inc.asm as an output).
      if (input->second != bytes && (name == "fuzz.asm" || !args.empty())) __builtin_trap();
      continue;
    }
    // Only the run's outputs may be left; a temporary file left over is a fault. (The
    // prompts may name other files: those runs are checked for their inputs only.)
    const bool output = name == "fuzz.obj" || name == "fuzz.lst" || name == "fuzz.pak" ||
                        name == "lst/fuzz.lst";
    if (!output && !args.empty()) __builtin_trap();
    if (name.ends_with(".lst") || bytes.size() > kLargestDumpedFile) continue;
    ma85::dumpObject(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  for (const auto& [name, bytes] : inputs)
    if (!files.files.count(name)) __builtin_trap();  // an input was removed
  return 0;
}
