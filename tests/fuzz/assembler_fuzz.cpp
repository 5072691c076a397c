// Any run of the assembler on the fake platform must end normally with status 0 or 1, leave
// its inputs as they were and no file but its outputs; an object or library it leaves with
// status 0 must be one the inspector reads and the linker takes (and links right, when it
// links); a main source file is never read past its last line within one pass.
//
// The input: byte 0 chooses the command line (listing option, -Q, --diagnostics with
// --undocumented, --nested-includes, -I and --define, ASK answers, or the prompts), byte 1 the file
// conditions (a full disk, an output that cannot be created, a read-only include file; its top bit
// the msvc form), byte 2 the kinds of file (folders, a FIFO, symbolic links, a read that fails).
// The rest is cut at each "\xFF\xFE" into the source file, the file "inc.asm" for INCLUDE, the
// console lines and the keys the operator types: Esc followed by a letter is the operator's command
// (Esc T, D, N, C ...), any other key is dropped at its poll.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/assembler_state.h"
#include "driver/run_driver.h"
#include "link/linker.h"
#include "link_check.h"
#include "object/object_dump.h"
#include "support/fake_platform.h"

namespace {

constexpr std::string_view kSeparator = "\xFF\xFE";
constexpr std::size_t kSelectorBytes = 3;
constexpr std::size_t kLargestDumpedFile = 1 << 20;
// Macros may multiply lines without end in sight (each one calling the next twice); past this
// many lines for each byte of input the operator stops the run, as a long run is no fault.
constexpr std::size_t kLinesPerInputByte = 64;
constexpr std::size_t kLinesAtLeast = 20000;

constexpr const char* kListingOptions[] = {
    "-N",  "-T",  "-P",  "-D",   "-DX",    "-PX", "-ET", "-EP",
    "-ED", "-LT", "-LP", "-LDX", "-D,lst", "-Z",  "",
};

/// The fake console: the operator's commands come with their keys; once the run has taken its
/// share of lines the operator presses Esc C.
class FuzzConsole : public ma85::test::ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  std::optional<std::string> readLine() override {
    if (stopping_) return std::string("C");
    if (!commands.empty()) {
      std::string c = commands.front();
      commands.pop_front();
      return c;
    }
    return ScriptedConsole::readLine();
  }
  void stop() {
    if (stopping_) return;
    keys.push_front(0x1B);
    stopping_ = true;
  }

  std::deque<std::string> commands;  // the lines that follow an Esc key, in order

 private:
  bool stopping_ = false;
};

/// Counts the lines: the bound on the run, and the main file's lines of each pass.
class LineBound : public ma85::LineObserver {
 public:
  LineBound(FuzzConsole& console, std::size_t limit, std::size_t mainLines)
      : console_(console), limit_(limit), mainLines_(mainLines) {}
  void lineTaken(const ma85::AssemblerState& s) override {
    if (++lines_ >= limit_) console_.stop();
    if (s.driver.passNumber != pass_) {
      pass_ = s.driver.passNumber;
      passMainLines_ = 0;
    }
    if (s.macro.lineFromExpansion || s.source.includeActive) return;
    // A pass reads each line of the main file once at most (pass 2 of a module also the end
    // of the line before its MODULE): more is a reader that goes round.
    if (mainLines_ != 0 && ++passMainLines_ > mainLines_ + 1) __builtin_trap();
  }
  void lineDone(const ma85::AssemblerState&) override {}

 private:
  FuzzConsole& console_;
  std::size_t limit_;
  std::size_t mainLines_;  // 0: not known (the prompts name the source)
  std::size_t lines_ = 0;
  std::size_t passMainLines_ = 0;
  uint8_t pass_ = 0;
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

/// The linker's messages about a file it cannot take as written, as against a link that
/// does not work out (undefined names, overlaps, the 64K limit).
bool unreadableForLinker(const std::string& error) {
  for (const char* fault :
       {"not a valid object file", "is not in the section table", "code outside every section",
        "relocated field outside", "listing byte outside", "is not declared", "not the 8085"})
    if (error.find(fault) != std::string::npos) return true;
  return false;
}

/// An object or library of a run with status 0: the inspector reads it and the linker takes
/// it; what it links is relocated as its records say.
void checkOutput(const std::string& name, const std::string& bytes) {
  const ma85::DumpResult dump = ma85::dumpObject(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (!dump.ok) __builtin_trap();
  const std::vector<ma85::LinkInput> inputs{{name, bytes}};
  ma85::LinkResult r;
  ma85::linkModules(inputs, ma85::LinkOptions{}, r);
  for (const std::string& error : r.errors)
    if (unreadableForLinker(error)) __builtin_trap();
  if (r.ok && !ma85::fuzz::relocationsHold(r, inputs)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < kSelectorBytes) return 0;
  const uint8_t command = data[0];
  const uint8_t conditions = data[1];
  const uint8_t kinds = data[2];
  const std::vector<std::string> parts = splitParts(std::string_view(
      reinterpret_cast<const char*>(data) + kSelectorBytes, size - kSelectorBytes));

  FuzzConsole console(parts[2]);
  for (std::size_t i = 0; i < parts[3].size(); ++i) {
    const unsigned char key = static_cast<unsigned char>(parts[3][i]);
    console.keys.push_back(key);
    if (key == 0x1B && i + 1 < parts[3].size()) console.commands.push_back(parts[3].substr(++i, 1));
  }
  ma85::test::CapturePrinter printer;
  ma85::test::MemoryFileSystem files;
  ma85::test::FixedClock clock;
  ma85::Platform platform{console, printer, files, clock};

  // The source itself may be reached through a link.
  const std::string sourceStored = (kinds & 0x40) ? "src/real.asm" : "fuzz.asm";
  if (kinds & 0x40) files.aliases["fuzz.asm"] = sourceStored;
  files.files[sourceStored] = parts[0];
  if (conditions & 0x01) files.files["inc.asm"] = parts[1];
  if (conditions & 0x02) files.readOnly.push_back("inc.asm");
  if (conditions & 0x04) files.failCreate.push_back("fuzz.obj");
  if (conditions & 0x08)
    files.failCreate.push_back((conditions & 0x40) ? "lst/fuzz.lst" : "fuzz.lst");
  if (conditions & 0x10) files.failCreate.push_back("fuzz.pak");
  // A full disk somewhere, or at least a bound on what block fills may write.
  files.writeLimit = (conditions & 0x20) ? std::size_t{conditions} * 97 : std::size_t{1} << 20;

  // Folders, a FIFO and symbolic links where files are read and written.
  std::set<std::string> outputs{"fuzz.obj", "fuzz.lst", "fuzz.pak", "lst/fuzz.lst"};
  std::set<std::string> changing;  // inputs that a run may change: the FIFO
  if (kinds & 0x01) {
    files.files.erase("inc.asm");
    files.directories.insert("inc.asm");
  }
  if (kinds & 0x02) files.directories.insert("fuzz.obj");
  if (kinds & 0x04) {
    files.devices.insert("fuzz.lst");
    files.files["fuzz.lst"];
    changing.insert("fuzz.lst");
  }
  if (kinds & 0x08) {
    files.aliases["fuzz.obj"] = "out/target.obj";
    outputs.insert("out/target.obj");
  }
  if (kinds & 0x10) files.aliases["inc.asm"] = sourceStored;  // an include of the source
  if (kinds & 0x20) files.directories.insert("fuzz.pak");
  if (kinds & 0x80) files.failReadAfter[sourceStored] = parts[0].size() / 2;

  std::vector<std::string> args;
  if ((command & 0x80) == 0) {  // else the prompts, answered from the console lines
    if (command & 0x40) {
      // the diagnostics lines in either form, with the undocumented instructions
      args.push_back((conditions & 0x80) ? "--diagnostics-format=msvc" : "--diagnostics");
      args.push_back("--undocumented");
      // include files that include again (inc.asm itself, or the source), and a defined name
      args.push_back("--nested-includes");
      args.push_back("-I");
      args.push_back("lst");
      args.push_back("--define");
      args.push_back("FUZZ=1");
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

  std::size_t mainLines = 0;
  if (!args.empty()) {
    // the lines a pass may read: every line feed ends one, a last line may lack it
    for (char c : parts[0]) mainLines += c == '\n';
    ++mainLines;
  }
  LineBound bound(console, kLinesAtLeast + kLinesPerInputByte * size, mainLines);
  const int status = ma85::runAssembler(args, platform, &bound);
  if (status != 0 && status != 1) __builtin_trap();

  for (const auto& [name, bytes] : files.files) {
    auto input = inputs.find(name);
    if (input != inputs.end()) {
      // An input was changed (at the prompts the operator may name inc.asm as an output).
      if (input->second != bytes && !changing.count(name) &&
          (name == sourceStored || !args.empty()))
        __builtin_trap();
      continue;
    }
    // Only the run's outputs may be left; a temporary file left over is a fault. (The
    // prompts may name other files: those runs are checked for their inputs only.)
    if (!outputs.count(name) && !args.empty()) __builtin_trap();
    if (name.ends_with(".lst") || bytes.size() > kLargestDumpedFile) continue;
    if (status == 0 && !args.empty()) {
      checkOutput(name.ends_with(".pak") ? name : "fuzz.obj", bytes);
    } else {
      (void)ma85::dumpObject(
          std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
  }
  for (const auto& [name, bytes] : inputs)
    if (!files.files.count(name)) __builtin_trap();  // an input was removed
  return 0;
}
