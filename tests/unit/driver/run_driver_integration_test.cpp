// Whole runs that need the line processor, the source reader, the module directives and the
// object writer.
#include <gtest/gtest.h>

#include "driver/run_driver.h"
#include "support/harness.h"

namespace ma85 {
namespace {

using test::runInMemory;
using test::RunResult;

// Counts matches by restarting one character after the previous hit, so overlapping ones count
// too: "aa" occurs twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Reads four bytes with the lowest first, starting from the highest: 34 12 00 00 gives 0x1234. The
// cast keeps bytes above 0x7F from being sign-extended, and at() throws instead of reading past
// the end.
uint32_t le32(const std::string& bytes, std::size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes.at(at + i));
  return v;
}

constexpr const char* kTwoModules =
    "        MODULE  ONE\n"
    "        NOP\n"
    "        ENDMOD\n"
    "        MODULE  TWO\n"
    "        NOP\n"
    "        ENDMOD\n";

// Walks the library by its links: from offset 0 to the second module, from there to the third,
// whose link of 0 ends the chain. Two MODULE blocks give three modules because the end of the
// source after the last ENDMOD forms one of its own.
TEST(MultiModuleRun, ChainsTheModulesIntoTheLibrary) {
  RunResult r = runInMemory({"prog"}, {{"prog.asm", kTwoModules}});
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.files.count("prog.obj"));
  ASSERT_TRUE(r.files.count("prog.pak"));
  const std::string& pak = r.files["prog.pak"];
  ASSERT_GT(pak.size(), 317u);
  EXPECT_EQ(pak[0], '\\');  // closed by ENDMOD
  // The link counts from the start of the file. The first module starts at 0, so its link equals
  // its length; the second module's link is likewise used below without adding the module's own
  // offset.
  uint32_t second = le32(pak, 63);
  EXPECT_EQ(le32(pak, 67), second);  // the first module's length
  // The explicit length keeps the terminating zero byte in the comparison.
  EXPECT_EQ(pak.substr(71, 4), std::string("ONE\0", 4));
  ASSERT_LT(second + 317u, pak.size());
  EXPECT_EQ(pak[second], '\\');
  uint32_t third = le32(pak, second + 63);
  ASSERT_LT(third + 317u, pak.size());
  EXPECT_EQ(pak[third], 'Z');  // the text after the last ENDMOD
  EXPECT_EQ(le32(pak, third + 63), 0u);
  EXPECT_EQ(static_cast<uint8_t>(pak.back()), 0x7F);

  EXPECT_NE(r.console.find("                       Module Name     : ONE\n"), std::string::npos);
  EXPECT_NE(r.console.find("                       Output Filename : prog.pak\n"),
            std::string::npos);
  // The trailing module is assembled silently: two summaries, two totals.
  EXPECT_EQ(occurrences(r.console, "Lines Assembled"), 2u);
  EXPECT_EQ(occurrences(r.console, "           Total Assembly Error Count :  0\n\n\n"), 2u);
}

// The trailing NOP assembles without error, so the 1 has to come from module ONE's count carried
// across ENDMOD. The library is written all the same.
TEST(MultiModuleRun, AnErrorInAnEarlierModuleSetsTheExitStatus) {
  RunResult r = runInMemory({"prog"}, {{"prog.asm",
                                        "        MODULE  ONE\n"
                                        "        BAD\n"
                                        "        ENDMOD\n"
                                        "        NOP\n"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find("Total Assembly Error Count :  1\n"), std::string::npos);
  EXPECT_TRUE(r.files.count("prog.pak"));
}

// The source ends inside the module, so the run stops with its message before a summary is
// printed.
TEST(MultiModuleRun, ModuleWithoutEndmodEndsTheRun) {
  RunResult r = runInMemory({"prog"}, {{"prog.asm", "        MODULE  ONE\n        NOP\n"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find("\nMissing 'ENDMOD' directive detected at end of file.  Assembly "
                           "Terminated.\n\n"),
            std::string::npos);
  EXPECT_EQ(r.console.find("Lines Assembled"), std::string::npos);
}

// Two inputs work together: the waiting Esc makes the poll call the operator, and the typed C
// answers the menu. An operator stop ends with status 0, whereas the EXIT directive below gives 1.
TEST(StoppedRun, OperatorStopDeletesTheFilesWithoutSummary) {
  test::FakePlatform fake("C\n");
  fake.files.files["prog.asm"] = "        NOP\n        NOP\n";
  fake.console.keys.push_back(0x1B);
  std::vector<std::string> args{"prog", "-D"};
  int status = runAssembler(args, fake.platform);
  EXPECT_EQ(status, 0);
  EXPECT_NE(fake.console.output.find("Assembly Terminated By Operator\n\n"), std::string::npos);
  EXPECT_EQ(fake.console.output.find("Lines Assembled"), std::string::npos);
  EXPECT_FALSE(fake.files.exists("prog.obj"));
  EXPECT_FALSE(fake.files.exists("prog.lst"));
}

// EXIT prints its text and abandons the run, so neither an object file nor a summary remains.
TEST(StoppedRun, ExitDirectiveEndsWithStatusOne) {
  RunResult r = runInMemory({"prog"}, {{"prog.asm", "        EXIT    \"bye\"\n        NOP\n"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find("bye"), std::string::npos);
  EXPECT_FALSE(r.files.count("prog.obj"));
  EXPECT_EQ(r.console.find("Lines Assembled"), std::string::npos);
}

}  // namespace
}  // namespace ma85
