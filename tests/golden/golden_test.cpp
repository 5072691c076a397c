// Golden runs: every folder under the golden directory that holds a `command` file is one case
// (its arguments; a part in quotation marks may hold blanks). The other files of the
// folder are the input files; `console.in` is the console input, `failcreate` lists names whose
// creation fails, `readonly` names that may be read but not written, `keys` holds the keys the
// operator presses (one a line: pass, line number, then Esc, Enter, a decimal key code or one
// character: the key is waiting from that line on); `cwd` names the folder the run starts in
// (the names of expected files are always given from the case folder); `pending` marks a case
// not run yet, `passes-disagree` one whose two passes place different bytes on a line.
// `expect/errors.txt`, when present, is the error stream; `expect/printer.txt` is what the printer
// must receive (nothing when it is absent). `expect/dump/<name>.txt` is the object inspector's text
// of the output file <name>. A "%5C" in the name of a case file stands for a backslash. `expect/`
// holds `console.txt`, `exit`, the files the run must leave besides the inputs (`files/<name>`) and
// optionally `absent`. Every run also checks that each line gives the same number of code bytes in
// both passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/command_options.h"
#include "driver/run_driver.h"
#include "object/object_dump.h"
#include "support/fake_platform.h"
#include "support/harness.h"
#include "support/line_recorder.h"

namespace ma85::test {
namespace {

namespace fs = std::filesystem;

struct GoldenCase {
  std::string name;  // path below the golden directory
  fs::path folder;
};

void PrintTo(const GoldenCase& c, std::ostream* os) {
  *os << c.name;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

/// The name a file of a case folder stands for: "%5C" spells a backslash, so that the folder
/// checks out on every system.
std::string storedName(std::string name) {
  for (std::size_t at; (at = name.find("%5C")) != std::string::npos;) name.replace(at, 3, "\\");
  return name;
}

/// The words of a `command` file; a part in single or double quotation marks may hold blanks
/// and the other quotation mark ('my prog.asm', "C='A'").
std::vector<std::string> commandWords(const std::string& text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::string word;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
      if (text[i] == '\'' || text[i] == '"') {
        std::size_t close = text.find(text[i], i + 1);
        if (close == std::string::npos) close = text.size();
        word.append(text, i + 1, close - i - 1);
        i = close + 1;
      } else {
        word.push_back(text[i++]);
      }
    }
    out.push_back(word);
  }
  return out;
}

/// Files below a folder by their relative names ("dir/prog.asm"), the skipped names left out.
std::map<std::string, std::string> filesBelow(const fs::path& folder,
                                              const std::set<std::string>& skipped) {
  std::map<std::string, std::string> files;
  if (!fs::is_directory(folder)) return files;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator();
       ++it) {
    std::string name = fs::relative(it->path(), folder).generic_string();
    if (skipped.count(name)) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) files[storedName(name)] = readFile(it->path());
  }
  return files;
}

std::vector<GoldenCase> discoverCases() {
  std::vector<GoldenCase> cases;
  const fs::path root(MA85_GOLDEN_DIR);
  if (!fs::is_directory(root)) return cases;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory() && fs::is_regular_file(entry.path() / "command"))
      cases.push_back({fs::relative(entry.path(), root).generic_string(), entry.path()});
  }
  std::sort(cases.begin(), cases.end(),
            [](const GoldenCase& a, const GoldenCase& b) { return a.name < b.name; });
  return cases;
}

std::string testName(const testing::TestParamInfo<GoldenCase>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

std::string printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    char buf[8];
    if (c == '\n') {
      out += "\\n";
    } else if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

/// Empty when equal, else where and how the two first differ.
std::string firstDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  std::size_t line =
      1 + static_cast<std::size_t>(std::count(expected.begin(), expected.begin() + at, '\n'));
  std::size_t from = at < 24 ? 0 : at - 24;
  std::ostringstream out;
  out << "first difference at byte offset " << at << " (0x" << std::hex << at << std::dec
      << "), line " << line << "; expected " << expected.size() << " bytes, got " << actual.size()
      << "\n  expected: ..." << printable(expected.substr(from, 64)) << "\n  actual:   ..."
      << printable(actual.substr(from, 64)) << "\n  (from offset " << from
      << ")\n  expected hex: " << hexBytes(expected.substr(from, 48))
      << "\n  actual hex:   " << hexBytes(actual.substr(from, 48));
  return out.str();
}

struct CaseRun {
  int status = 0;
  std::string console;
  std::string errors;
  std::string printer;
  std::map<std::string, std::string> files;
  std::vector<std::string> passDisagreements;  // lines whose two passes placed unequal bytes
};

/// Injected file-system conditions and the operator's keys of a case.
struct CaseSetting {
  std::string consoleIn;
  std::vector<std::string> failCreate;
  std::vector<std::string> readOnly;
  std::vector<ScriptedConsole::TimedKey> keys;
  std::string workingFolder;
};

/// The `keys` file: "pass line key" a line.
std::vector<ScriptedConsole::TimedKey> timedKeys(const std::string& text) {
  std::vector<ScriptedConsole::TimedKey> keys;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    EXPECT_EQ(w.size(), 3u) << "keys: " << line;
    if (w.size() != 3) continue;
    int key = w[2] == "Esc"      ? 0x1B
              : w[2] == "Enter"  ? '\r'
              : w[2].size() == 1 ? w[2][0]
                                 : std::stoi(w[2]);
    keys.push_back({std::stoi(w[0]), static_cast<unsigned>(std::stoul(w[1])), key});
  }
  return keys;
}

/// The recorder of every statement, which also lets the operator's keys become waiting.
class KeyedRecorder : public LineRecorder {
 public:
  explicit KeyedRecorder(ScriptedConsole& console) : keys_(console) {}
  void lineTaken(const AssemblerState& s) override { keys_.lineTaken(s); }

 private:
  OperatorKeys keys_;
};

CaseRun runCase(const std::vector<std::string>& args,
                const std::map<std::string, std::string>& inputs, const CaseSetting& setting) {
  FakePlatform fake(setting.consoleIn);
  fake.files.files = inputs;
  fake.files.failCreate = setting.failCreate;
  fake.files.readOnly = setting.readOnly;
  fake.console.timedKeys = setting.keys;
  fake.files.workingFolder = setting.workingFolder;
  KeyedRecorder recorder(fake.console);
  CaseRun r;
  r.status = runAssembler(args, fake.platform, &recorder);
  r.console = fake.console.output;
  r.errors = fake.console.errors;
  r.printer = fake.printer.output;
  r.files = fake.files.files;
  r.passDisagreements = passDisagreements(recorder);
  return r;
}

/// What a run gave, for diffing by hand: below the build directory, never in the case folder.
void writeActual(const std::string& caseName, const CaseRun& run) {
  const fs::path dir = fs::path(MA85_GOLDEN_ACTUAL_DIR) / caseName;
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::create_directories(dir / "files", ignored);
  auto put = [](const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  };
  put(dir / "console.txt", run.console);
  put(dir / "printer.txt", run.printer);
  put(dir / "errors.txt", run.errors);
  put(dir / "exit", std::to_string(run.status) + "\n");
  for (const auto& [name, bytes] : run.files) put(dir / "files" / name, bytes);
}

class GoldenTest : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTest, Matches) {
  const fs::path& folder = GetParam().folder;
  const fs::path expect = folder / "expect";
  // A case whose behaviour is not built yet says why in `pending`.
  if (fs::exists(folder / "pending")) GTEST_SKIP() << readFile(folder / "pending");
  ASSERT_TRUE(fs::is_regular_file(expect / "console.txt")) << "no expect/console.txt";
  ASSERT_TRUE(fs::is_regular_file(expect / "exit")) << "no expect/exit";

  std::vector<std::string> args = commandWords(readFile(folder / "command"));
  const std::vector<std::string> cwd = words(readFile(folder / "cwd"));
  const CaseSetting setting{readFile(folder / "console.in"), words(readFile(folder / "failcreate")),
                            words(readFile(folder / "readonly")),
                            timedKeys(readFile(folder / "keys")),
                            cwd.empty() ? std::string() : cwd[0]};
  std::map<std::string, std::string> inputs =
      filesBelow(folder, {"command", "console.in", "failcreate", "readonly", "keys", "cwd",
                          "pending", "passes-disagree", "expect"});
  std::map<std::string, std::string> expectedFiles = filesBelow(expect / "files", {});
  std::vector<std::string> absent = words(readFile(expect / "absent"));
  std::vector<std::string> exitWords = words(readFile(expect / "exit"));
  ASSERT_EQ(exitWords.size(), 1u) << "expect/exit holds one number";

  CaseRun run = runCase(args, inputs, setting);
  writeActual(GetParam().name, run);

  EXPECT_EQ(run.status, std::stoi(exitWords[0])) << "exit status";
  // Pass 1 measures what pass 2 places: every line gives the same number of bytes in both.
  // A case about passes that disagree says so in `passes-disagree`, and then they must.
  if (fs::exists(folder / "passes-disagree")) {
    EXPECT_FALSE(run.passDisagreements.empty()) << "the passes were to disagree";
  } else {
    for (const std::string& d : run.passDisagreements) ADD_FAILURE() << "passes disagree: " << d;
  }
  std::string consoleDiff = firstDifference(readFile(expect / "console.txt"), run.console);
  EXPECT_TRUE(consoleDiff.empty()) << "console text: " << consoleDiff;
  if (fs::exists(expect / "errors.txt")) {
    std::string errorsDiff = firstDifference(readFile(expect / "errors.txt"), run.errors);
    EXPECT_TRUE(errorsDiff.empty()) << "error stream: " << errorsDiff;
  }
  std::string printerDiff = firstDifference(readFile(expect / "printer.txt"), run.printer);
  EXPECT_TRUE(printerDiff.empty()) << "printer output: " << printerDiff;

  for (const auto& [name, bytes] : expectedFiles) {
    auto it = run.files.find(name);
    if (it == run.files.end()) {
      ADD_FAILURE() << "file " << name << " was not written";
      continue;
    }
    std::string diff = firstDifference(bytes, it->second);
    EXPECT_TRUE(diff.empty()) << "file " << name << ": " << diff;
  }
  for (const auto& [name, bytes] : run.files) {
    if (expectedFiles.count(name)) continue;
    auto input = inputs.find(name);
    if (input == inputs.end()) {
      ADD_FAILURE() << "unexpected new file " << name << " (" << bytes.size() << " bytes)";
    } else if (input->second != bytes) {
      ADD_FAILURE() << "input file " << name << " was changed";
    }
  }
  for (const auto& [name, bytes] : inputs) {
    bool expectedGone = std::find(absent.begin(), absent.end(), name) != absent.end();
    if (!run.files.count(name) && !expectedGone)
      ADD_FAILURE() << "input file " << name << " was removed";
  }
  for (const std::string& name : absent)
    EXPECT_FALSE(run.files.count(name)) << "file " << name << " should not exist";

  // The inspector's reading of each object or library file.
  for (const auto& [dumpName, expectedText] : filesBelow(expect / "dump", {})) {
    std::string name = dumpName.substr(0, dumpName.size() - std::string(".txt").size());
    auto it = run.files.find(name);
    if (it == run.files.end()) {
      ADD_FAILURE() << "no file " << name << " to inspect";
      continue;
    }
    const std::string& bytes = it->second;
    DumpResult dump = dumpObject(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(dump.ok) << name << ": " << dump.error;
    std::string diff = firstDifference(expectedText, dump.text);
    EXPECT_TRUE(diff.empty()) << "inspection of " << name << ": " << diff;
  }

  // Every object or library file the run writes reads back without a fault.
  for (const auto& [name, bytes] : run.files) {
    if (inputs.count(name) || !(name.ends_with(".obj") || name.ends_with(".pak")) || bytes.empty())
      continue;
    DumpResult dump = dumpObject(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(dump.ok) << "inspecting " << name << ": " << dump.error;
  }

  // The object does not depend on where the listing goes: the same run with the listing off,
  // on the terminal, on disk and on disk with the cross-reference writes the same object and
  // library files.
  // The long options before the command line stay as they are.
  RunOptions options;
  const auto commandLine = args.begin() + static_cast<std::ptrdiff_t>(std::min(
                                              parseRunOptions(args, options).next, args.size()));
  bool quiet = commandLine != args.end() && commandLine->size() >= 2 && (*commandLine)[0] == '-' &&
               ((*commandLine)[1] == 'Q' || (*commandLine)[1] == 'q');
  auto listingOption = std::find_if(commandLine + (quiet ? 1 : 0), args.end(),
                                    [](const std::string& a) { return !a.empty() && a[0] == '-'; });
  // In link-listing mode the object records where the disk listing puts its text, so it
  // differs with the listing by design.
  bool linkListing = false;
  for (const auto& [name, bytes] : run.files) {
    if (inputs.count(name) || !(name.ends_with(".obj") || name.ends_with(".pak"))) continue;
    DumpResult dump = dumpObject(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    if (dump.text.find(" listing-name ") != std::string::npos) linkListing = true;
  }
  if (run.status == 0 && listingOption != args.end() && !linkListing) {
    for (const char* variant : {"-N", "-T", "-D", "-DX"}) {
      std::vector<std::string> other = args;
      other[static_cast<std::size_t>(listingOption - args.begin())] = variant;
      CaseRun alt = runCase(other, inputs, setting);
      for (const auto& [name, bytes] : run.files) {
        bool objectFile = name.size() > 4 && (name.ends_with(".obj") || name.ends_with(".pak"));
        if (objectFile && !inputs.count(name)) {
          EXPECT_TRUE(alt.files.count(name) && alt.files.at(name) == bytes)
              << name << " differs with the listing option " << variant;
        }
      }
    }
  }

  // A clean run that wrote an object file gives the same bytes when run again in the process.
  if (run.status == 0 && !expectedFiles.empty()) {
    CaseRun again = runCase(args, inputs, setting);
    EXPECT_EQ(again.status, run.status) << "second run: exit status";
    EXPECT_TRUE(again.console == run.console) << "second run: console text differs";
    EXPECT_TRUE(again.files == run.files) << "second run: files differ";
    EXPECT_TRUE(again.printer == run.printer) << "second run: printer output differs";
  }
}

// The program `make run` assembles, and the macro library it includes, are the ones its golden
// case pins.
TEST(GoldenExample, BundledExampleIsTheGoldenOne) {
  const fs::path golden = fs::path(MA85_GOLDEN_DIR);
  for (const char* name : {"demo.asm", "macros.asm"}) {
    std::string bundled = readFile(golden / ".." / ".." / "examples" / name);
    ASSERT_FALSE(bundled.empty()) << name;
    EXPECT_EQ(bundled, readFile(golden / "directives" / "example" / name)) << name;
  }
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenTest);
INSTANTIATE_TEST_SUITE_P(Golden, GoldenTest, testing::ValuesIn(discoverCases()), testName);

}  // namespace
}  // namespace ma85::test
