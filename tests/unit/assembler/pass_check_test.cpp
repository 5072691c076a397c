/*
 * Checks that the assembler reports a place whose address differs between the passes, and stays
 * silent when the passes agree. Most tests run the whole assembler over in-memory files and
 * compare the exit status, the console and the diagnostics. The last one drives the section size
 * check by hand, in the order it needs: reset for the module, keep the pass 1 sizes, then compare
 * in pass 2.
 */
#include "assembler/pass_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/assembler_state.h"
#include "driver/run_driver.h"
#include "support/fake_platform.h"
#include "support/harness.h"

namespace ma85 {
namespace {

constexpr const char* kMoved = "LOCATION CHANGED BETWEEN PASSES";

// These programs use what could move code, such as forward jumps, conditions, macros, includes,
// sections and modules, but place the same bytes in both passes.
TEST(PassCheck, PassesThatAgreeAreNotTouched) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
  };
  const Case cases[] = {
      {"forward jump", {{"prog.asm", " JMP L\n NOP\nL: NOP\n"}}},
      {"condition on a symbol defined above",
       {{"prog.asm", "X EQU 1\n IF X\n DB 1\n ENDIF\n NOP\n"}}},
      {"macro defined before its call", {{"prog.asm", "M MACRO\n DB 1,2\n ENDM\n M\nL: NOP\n"}}},
      {"include file", {{"prog.asm", " INCLUDE inc.asm\n NOP\n"}, {"inc.asm", " DB 1,2\n"}}},
      {"sections and ORG",
       {{"prog.asm", " NOP\n DATA\n DS 4\n CODE\n ORG 10H\n NOP\n DATA\n DB 1\n"}}},
      {"modules", {{"prog.asm", " MODULE A\n NOP\n ENDMOD\n MODULE B\n DB 1,2\n ENDMOD\n NOP\n"}}},
      {"modules after comment lines, with macros",
       {{"prog.asm",
         "; a library\n;\n MODULE A\nM MACRO\n NOP\n ENDM\n M\n NOP\n ENDMOD\n\n"
         "; next\n MODULE B\nN MACRO\n ENDM\n N\n DB 1,2\n ENDMOD\n NOP\n"}}},
      {"macros and END in a body",
       {{"prog.asm", "M MACRO\n NOP\n ENDM\n M\n M\nL: NOP\n END\n NOP\n"}}},
  };
  for (const Case& c : cases) {
    test::RunResult r = test::runInMemory({"--diagnostics", "-Q", "prog", "-ET"}, c.files);
    // The console text is added to the message so that a failing case shows what the assembler
    // said.
    EXPECT_EQ(r.status, 0) << c.name << "\n" << r.console;
    EXPECT_EQ(r.console.find(kMoved), std::string::npos) << c.name;
    EXPECT_EQ(r.errors, "") << c.name;
  }
}

TEST(PassCheck, ALabelAfterAForwardMacroCallNamesTheRealCause) {
  // Pass 1 takes M for no instruction, pass 2 expands it: HERE moves from 1 to 3.
  const std::map<std::string, std::string> files{
      {"prog.asm", " NOP\n M\nHERE: NOP\n JMP HERE\nM MACRO\n DB 1,2\n ENDM\n"}};
  test::RunResult r = test::runInMemory({"--diagnostics", "-Q", "prog", "-ET"}, files);
  EXPECT_EQ(r.status, 1);
  // the expansion's two lines count: HERE: NOP is listed as line 5, at 0003
  EXPECT_EQ(r.console,
            "    5  0003   00                HERE: NOP\n"
            "       ***** LOCATION CHANGED BETWEEN PASSES *****\n");
  EXPECT_EQ(r.errors,
            "prog.asm:3:1: error: LOCATION CHANGED BETWEEN PASSES\n"
            "prog.obj: warning: written although the assembly counted errors\n");
}

TEST(PassCheck, ALabelAfterAForwardMacroWithoutCodeNamesTheRealCause) {
  // The expansion places nothing, but its two lines move HERE from line 2 to line 4: the label
  // would be "MULTIPLE DEFINED SYMBOL" (defined on another line), which only follows from it.
  const std::map<std::string, std::string> files{
      {"prog.asm", " M\nHERE: NOP\n JMP HERE\nM MACRO\n; nothing\n ENDM\n"}};
  test::RunResult r = test::runInMemory({"-Q", "prog", "-ET"}, files);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console,
            "    4  0000   00                HERE: NOP\n"
            "       ***** LOCATION CHANGED BETWEEN PASSES *****\n");
}

TEST(PassCheck, OnlyTheFirstMovedLineOfEachModule) {
  const std::map<std::string, std::string> files{
      {"prog.asm",
       " MODULE A\n BLKB N,0\n NOP\n NOP\nN EQU 2\n ENDMOD\n"
       " MODULE B\n NOP\n ENDMOD\n MODULE C\n BLKB K,0\n NOP\nK EQU 1\n ENDMOD\n"}};
  test::RunResult r = test::runInMemory({"--diagnostics", "-Q", "prog", "-ET"}, files);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors,
            "prog.asm:3:1: error: LOCATION CHANGED BETWEEN PASSES\n"
            "prog.asm:12:1: error: LOCATION CHANGED BETWEEN PASSES\n"
            "prog.pak: warning: written although the assembly counted errors\n");
}

TEST(PassCheck, ASectionThatEndsWithAnotherSizeIsAnErrorLineOfItsOwn) {
  test::FakePlatform fake;
  auto s = std::make_unique<AssemblerState>(fake.platform);
  // Sends the error line to the fake console, where it is compared below.
  s->driver.listingDestination = dest::kTerminal;
  resetPassCheckForModule(*s);
  s->sections.sectionTable[1].savedSize = Int80::fromUnsigned(4);
  // Keeps 4 as the pass 1 size of section 1. The first check finds 4 again and is silent; the
  // second finds 7 and reports.
  keepPass1SectionSizes(*s);
  s->driver.passNumber = 2;
  checkSectionSizes(*s);
  EXPECT_EQ(s->diag.errorCount, 0) << "the same sizes";
  s->sections.sectionTable[1].savedSize = Int80::fromUnsigned(7);
  checkSectionSizes(*s);
  EXPECT_EQ(s->diag.errorCount, 1);
  EXPECT_EQ(fake.console.output, "       ***** LOCATION CHANGED BETWEEN PASSES *****\n");
  // The sizes still differ, 7 against 4, but the module has had its report, so the count stays at
  // 1.
  checkSectionSizes(*s);
  EXPECT_EQ(s->diag.errorCount, 1) << "once a module";
}

}  // namespace
}  // namespace ma85
