// Golden link runs: every folder under golden/link that holds a `link` file is one case. Its
// `assemble` file lists ma85 command lines, one a line, run in turn over the folder's files;
// `link` holds the ma85link arguments. `expect/` holds `exit`, optionally `stdout.txt` and
// `stderr.txt` (empty when missing), `files/<name>` for every file the link writes or changes,
// and optionally `absent`.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "link/run_linker.h"
#include "support/fake_platform.h"
#include "support/harness.h"
#include "support/image_readers.h"

namespace ma85::test {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::map<std::string, std::string> filesIn(const fs::path& folder, bool skipCaseFiles) {
  std::map<std::string, std::string> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (skipCaseFiles &&
        (name == "assemble" || name == "link" || name == "expect" || name == "pending"))
      continue;
    if (entry.is_regular_file()) files[name] = readText(entry.path());
  }
  return files;
}

struct LinkCase {
  std::string name;
  fs::path folder;
};
void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<LinkCase> linkCases() {
  std::vector<LinkCase> cases;
  const fs::path root = fs::path(MA85_GOLDEN_DIR) / "link";
  if (!fs::is_directory(root)) return cases;
  for (const auto& entry : fs::directory_iterator(root)) {
    if (entry.is_directory() && fs::is_regular_file(entry.path() / "link"))
      cases.push_back({entry.path().filename().string(), entry.path()});
  }
  std::sort(cases.begin(), cases.end(),
            [](const LinkCase& a, const LinkCase& b) { return a.name < b.name; });
  return cases;
}

std::string caseName(const testing::TestParamInfo<LinkCase>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class LinkGoldenTest : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkGoldenTest, Matches) {
  const fs::path& folder = GetParam().folder;
  const fs::path expect = folder / "expect";
  if (fs::exists(folder / "pending")) GTEST_SKIP() << readText(folder / "pending");
  std::map<std::string, std::string> files = filesIn(folder, true);

  std::istringstream lines(readText(folder / "assemble"));
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> args = wordsOf(line);
    if (args.empty()) continue;
    RunResult r = runInMemory(args, files);
    ASSERT_EQ(r.status, 0) << "ma85 " << line << ":\n" << r.console;
    files = r.files;
  }

  FakePlatform host;
  host.files.files = files;
  const std::vector<std::string> args = wordsOf(readText(folder / "link"));
  const int status = runLinker(args, host.platform);

  const std::vector<std::string> exitWords = wordsOf(readText(expect / "exit"));
  ASSERT_EQ(exitWords.size(), 1u) << "expect/exit holds one number";
  EXPECT_EQ(status, std::stoi(exitWords[0])) << "exit status; stderr:\n" << host.console.errors;
  EXPECT_EQ(host.console.output, readText(expect / "stdout.txt")) << "standard output";
  EXPECT_EQ(host.console.errors, readText(expect / "stderr.txt")) << "standard error";

  const std::map<std::string, std::string> expected = filesIn(expect / "files", false);
  for (const auto& [name, bytes] : expected) {
    auto it = host.files.files.find(name);
    if (it == host.files.files.end()) {
      ADD_FAILURE() << "file " << name << " was not written";
      continue;
    }
    EXPECT_EQ(it->second, bytes) << "file " << name;
  }
  // The link writes or changes only the files the case expects.
  for (const auto& [name, bytes] : host.files.files) {
    if (expected.count(name)) continue;
    auto before = files.find(name);
    EXPECT_TRUE(before != files.end() && before->second == bytes)
        << "file " << name << " was written or changed";
  }
  for (const std::string& name : wordsOf(readText(expect / "absent")))
    EXPECT_FALSE(host.files.files.count(name)) << "file " << name << " should not exist";
  if (status != 0) return;

  // A second link in the same process writes the same files.
  FakePlatform again;
  again.files.files = files;
  EXPECT_EQ(runLinker(args, again.platform), status);
  EXPECT_TRUE(again.files.files == host.files.files) << "a second link writes other files";

  // The three formats describe one image: HEX and S-records the same bytes and start, the
  // binary every byte from the lowest to the highest placed address.
  std::map<std::string, std::string> written;
  for (const char* format : {"ihex", "srec", "bin"}) {
    FakePlatform other;
    other.files.files = files;
    std::vector<std::string> more = args;
    more.insert(more.end(), {"-f", format, "-o", std::string("check.") + format});
    ASSERT_EQ(runLinker(more, other.platform), 0) << format << ": " << other.console.errors;
    written[format] = other.files.files["check." + std::string(format)];
  }
  const LoadedImage hex = readIntelHex(written["ihex"]);
  const LoadedImage srec = readSRecords(written["srec"]);
  EXPECT_EQ(hex.error, "");
  EXPECT_EQ(srec.error, "");
  EXPECT_TRUE(hex.bytes == srec.bytes) << "HEX and S-records differ";
  EXPECT_EQ(hex.start, srec.start);
  const std::string& binary = written["bin"];
  if (hex.bytes.empty()) {
    EXPECT_EQ(binary, "");
  } else {
    const uint32_t low = hex.bytes.begin()->first, high = hex.bytes.rbegin()->first;
    ASSERT_EQ(binary.size(), high - low + 1);
    for (const auto& [address, byte] : hex.bytes)
      EXPECT_EQ(static_cast<uint8_t>(binary[address - low]), byte) << "binary at " << address;
  }
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LinkGoldenTest);
INSTANTIATE_TEST_SUITE_P(Link, LinkGoldenTest, testing::ValuesIn(linkCases()), caseName);

}  // namespace
}  // namespace ma85::test

namespace ma85::test {
namespace {

// The program of the README's quick start is the one its golden case pins.
TEST(LinkExample, QuickStartProgramIsTheGoldenOne) {
  const fs::path golden = fs::path(MA85_GOLDEN_DIR);
  const std::string bundled = readText(golden / ".." / ".." / "examples" / "hello.asm");
  ASSERT_FALSE(bundled.empty());
  EXPECT_EQ(bundled, readText(golden / "link" / "quick-start" / "hello.asm"));
}

}  // namespace
}  // namespace ma85::test
