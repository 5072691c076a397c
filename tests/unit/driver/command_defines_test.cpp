#include "driver/command_defines.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace ma85 {
namespace {

using test::runInMemory;

TEST(CommandDefines, RefusedBeforeAnythingIsOpened) {
  struct Case {
    std::vector<std::string> define;  // the words after --define
    const char* error;
  };
  const Case cases[] = {
      {{"2X=1"}, "--define 2X: not a name"},
      {{"=1"}, "--define : not a name"},
      {{"A+B=1"}, "--define A+B: not a name"},
      {{"$"}, "--define $: a name the assembler defines"},
      {{"$=1"}, "--define $: a name the assembler defines"},
      // A value may use the names of earlier defines only: not a name defined later (even
      // where both passes would agree on the value), not its own, and not one defined nowhere.
      {{"X=NOSUCH"}, "--define X=NOSUCH: NOSUCH is not defined by an earlier --define"},
      {{"V=BOARD", "--define", "BOARD=1"},
       "--define V=BOARD: BOARD is not defined by an earlier --define"},
      {{"A=1", "--define", "V=A+BOARD*0", "--define", "BOARD=1"},
       "--define V=A+BOARD*0: BOARD is not defined by an earlier --define"},
      {{"V=V+1"}, "--define V=V+1: V is not defined by an earlier --define"},
      {{"X="}, "--define X=: SYNTAX ERROR"},
      {{"X=(1"}, "--define X=(1: SYNTAX ERROR"},
      {{"X=1 2"}, "--define X=1 2: SYNTAX ERROR"},
      {{"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456"},
       "--define ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456: not a name"},  // 33 characters
      // the names the assembler enters before line 1
      {{"CODE=7"}, "--define CODE: a name the assembler defines"},
      {{"DATA"}, "--define DATA: a name the assembler defines"},
      // values that move with a section
      {{"X=$"}, "--define X=$: the value is not absolute"},
      {{"X=CODE"}, "--define X=CODE: the value is not absolute"},
      {{"X=DATA+2"}, "--define X=DATA+2: the value is not absolute"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--define"};
    args.insert(args.end(), c.define.begin(), c.define.end());
    args.insert(args.end(), {"-Q", "prog"});
    test::RunResult r = runInMemory(args, {{"prog.asm", "\tNOP\n"}});
    EXPECT_EQ(r.status, 2) << c.error;
    EXPECT_EQ(r.errors,
              std::string("ma85: ") + c.error + "\nTry 'ma85 --help' for more information.\n");
    EXPECT_EQ(r.console, "") << c.error;
    EXPECT_EQ(r.files.size(), 1u) << c.error << ": nothing is written";
  }
  test::RunResult twice =
      runInMemory({"--define", "A=1", "--define", "A=1", "prog"}, {{"prog.asm", "\tNOP\n"}});
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.errors.find("--define A: defined twice"), std::string::npos);
}

TEST(CommandDefines, AbsoluteValuesOfSectionTerms) {
  // Relocatable terms that cancel leave a number; lower-case names are names of their own.
  test::RunResult r =
      runInMemory({"--define", "X=$-$+DATA-CODE+4", "--define", "code=5", "-Q", "prog", "-T"},
                  {{"prog.asm", "\tDB\tX,code\n"}});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.console.find("   04 05 "), std::string::npos) << r.console;
}

TEST(CommandDefines, EarlierNamesAndEveryModule) {
  // A value may use a name defined before it; every module of a library gets the names.
  test::RunResult r = runInMemory(
      {"--define", "A=3", "--define", "B=A*2", "-Q", "prog", "-T"},
      {{"prog.asm", "\tMODULE\tM1\n\tDB\tB\n\tENDMOD\n\tMODULE\tM2\n\tDB\tA\n\tENDMOD\n"}});
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.console.find("   06 "), std::string::npos) << r.console;
  EXPECT_NE(r.console.find("   03 "), std::string::npos) << r.console;
}

}  // namespace
}  // namespace ma85
