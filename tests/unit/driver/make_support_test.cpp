/*
 * Checks the escaping of file names for make and the dependency file requested with --depfile.
 * Apart from the escaping, the tests run the assembler over files held in memory and look at the
 * status, the messages and the files left afterwards. A clash with an output is refused with
 * status 2 before the run starts, while a clash with a file the run reads gives status 1.
 */
#include "driver/make_support.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace ma85 {
namespace {

using test::runInMemory;

TEST(MakeSupport, NamesEscapedAsMakeReadsThem) {
  EXPECT_EQ(makeEscaped("prog.asm"), "prog.asm");
  EXPECT_EQ(makeEscaped("my prog.asm"), "my\\ prog.asm");
  // A tab is kept and gets a backslash before it, as a blank does; a dollar sign is doubled
  // instead.
  EXPECT_EQ(makeEscaped("a\tb"), "a\\\tb");
  EXPECT_EQ(makeEscaped("no#1.asm"), "no\\#1.asm");
  EXPECT_EQ(makeEscaped("$x.asm"), "$$x.asm");
}

TEST(MakeSupport, DependencyFileOnlyAfterARunThatWasNotStopped) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    // The first line ties the output to the files read. The empty rule for each include file keeps
    // make from stopping when that file has since been deleted.
    const char* rule;  // nullptr: no file
  };
  const Case cases[] = {
      {"errors counted, the run went through",
       {{"prog.asm", "\tFOO\n\tINCLUDE\tinc.asm\n"}, {"inc.asm", "\tNOP\n"}},
       "prog.obj: prog.asm inc.asm\ninc.asm:\n"},
      {"a missing include file is none of them",
       {{"prog.asm", "\tINCLUDE\tnone.asm\n"}},
       "prog.obj: prog.asm\n"},
      {"an include file read twice is named once",
       {{"prog.asm", "\tINCLUDE\tinc.asm\n\tINCLUDE\tinc.asm\n"}, {"inc.asm", "\tNOP\n"}},
       "prog.obj: prog.asm inc.asm\ninc.asm:\n"},
      {"a library", {{"prog.asm", "\tMODULE\tA\n\tNOP\n\tENDMOD\n"}}, "prog.pak: prog.asm\n"},
      {"a fatal stop",
       {{"prog.asm", "\tINCLUDE\tinc.asm\n"}, {"inc.asm", "\tMODULE\tM\n"}},
       nullptr},
  };
  for (const Case& c : cases) {
    test::RunResult r = runInMemory({"--depfile", "deps.d", "-Q", "prog"}, c.files);
    auto it = r.files.find("deps.d");
    if (c.rule == nullptr) {
      EXPECT_TRUE(it == r.files.end()) << c.name;
    } else {
      // Has to be an assertion that leaves the test, since the next line reads through the
      // iterator.
      ASSERT_TRUE(it != r.files.end()) << c.name;
      EXPECT_EQ(it->second, c.rule) << c.name;
    }
  }
}

TEST(MakeSupport, DependencyFileNeverReplacesAFileOfTheRun) {
  for (const char* name : {"prog.asm", "inc.asm"}) {
    test::RunResult r = runInMemory({"--depfile", name, "-Q", "prog", "-D"},
                                    {{"prog.asm", "\tINCLUDE\tinc.asm\n"}, {"inc.asm", "\tNOP\n"}});
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.errors, std::string("ma85: ") + name +
                            ": the dependency file would replace a file of the run\n");
    // The refusal must leave the sources as they were, whether the name is that of the main source
    // or of an include.
    EXPECT_EQ(r.files.at("prog.asm"), "\tINCLUDE\tinc.asm\n") << name;
    EXPECT_EQ(r.files.at("inc.asm"), "\tNOP\n") << name;
  }
}

// An output of the run is known from the command line: it is refused before anything is
// written, as a bad option.
TEST(MakeSupport, DependencyFileNamingAnOutputRefusedUpFront) {
  struct Case {
    std::vector<std::string> args;
    const char* depfile;
  };
  // Names are matched as paths, so "./prog.obj" counts as "prog.obj". The library name is refused
  // even though this source has no MODULE: before the source is read, either output is possible.
  const Case cases[] = {
      {{"-Q", "prog", "-D"}, "prog.obj"},   {{"-Q", "prog", "-D"}, "./prog.obj"},
      {{"-Q", "prog", "-D"}, "prog.lst"},   {{"-Q", "prog", "-ED"}, "prog.lst"},
      {{"-Q", "prog", "-LDX"}, "prog.lst"}, {{"-Q", "prog", "-D,out/"}, "out/prog.lst"},
      {{"-Q", "prog", "r"}, "r.obj"},       {{"-Q", "prog", "r", "-D"}, "r.lst"},
      {{"-Q", "prog"}, "prog.pak"},         {{"prog"}, "prog.obj"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--depfile", c.depfile};
    args.insert(args.end(), c.args.begin(), c.args.end());
    test::RunResult r = runInMemory(args, {{"prog.asm", "\tNOP\n"}});
    EXPECT_EQ(r.status, 2) << c.depfile;
    EXPECT_EQ(r.errors, std::string("ma85: --depfile ") + c.depfile +
                            ": the dependency file would replace an output of the run\n"
                            "Try 'ma85 --help' for more information.\n");
    EXPECT_EQ(r.console, "") << c.depfile;
    // The one file left is the source.
    EXPECT_EQ(r.files.size(), 1u) << c.depfile;
  }
  // Without a disk listing the listing's name is free.
  test::RunResult r =
      runInMemory({"--depfile", "prog.lst", "-Q", "prog"}, {{"prog.asm", "\tNOP\n"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.files.at("prog.lst"), "prog.obj: prog.asm\n");
}

}  // namespace
}  // namespace ma85
