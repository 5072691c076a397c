// Inputs that cannot be read: a folder given as the source or an include, and a read that
// fails within a file. The run says why on the error stream and leaves every file it would
// have written as it was.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "driver/run_driver.h"
#include "support/fake_platform.h"

namespace ma85::test {
namespace {

std::string bigSource() {
  std::string text;
  while (text.size() < 3 * 8192) text += "        NOP\n";
  return text;
}

TEST(InputFailure, AFolderAsSourceIsAMissingSourceWithItsReason) {
  FakePlatform fake;
  fake.files.directories.insert("d.asm");
  fake.files.files["d.obj"] = "earlier object";
  const std::map<std::string, std::string> before = fake.files.files;
  EXPECT_EQ(runAssembler(std::vector<std::string>{"-Q", "d"}, fake.platform), 1);
  EXPECT_EQ(fake.console.output, "Can't Find File : d.asm \n");
  EXPECT_EQ(fake.console.errors, "ma85: d.asm: Is a directory\n");
  EXPECT_EQ(fake.files.files, before);
}

TEST(InputFailure, AFolderAsIncludeIsAMissingIncludeWithItsReason) {
  FakePlatform fake;
  fake.files.directories.insert("macros");
  fake.files.files["prog.asm"] = "        INCLUDE macros\n        NOP\n";
  EXPECT_EQ(runAssembler(std::vector<std::string>{"-Q", "prog", "-ET"}, fake.platform), 1);
  EXPECT_NE(fake.console.output.find("NON-EXISTENT INCLUDE FILE"), std::string::npos)
      << fake.console.output;
  EXPECT_EQ(fake.console.errors, "ma85: macros: Is a directory\n");
}

// A read failing after the first block of the source, or within the include, in pass 1; an
// include is opened and read again in pass 2, where its reading may fail too.
TEST(InputFailure, AReadFailingWithinAFileEndsTheRunWithItsReason) {
  struct Case {
    const char* name;
    const char* failing;
    std::size_t after;  // the bytes read before the failing read
  };
  const Case cases[] = {
      {"source, first pass", "prog.asm", 8192},
      {"include, first pass", "inc.asm", 20},
      {"include in a block after the first", "inc.asm", 8192 + 20},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    fake.files.files["prog.asm"] = "        INCLUDE inc.asm\n" + bigSource();
    fake.files.files["inc.asm"] = bigSource();
    fake.files.files["prog.obj"] = "earlier object";
    fake.files.files["prog.lst"] = "earlier listing";
    const std::map<std::string, std::string> before = fake.files.files;
    fake.files.failReadAfter[c.failing] = c.after;
    EXPECT_EQ(runAssembler(std::vector<std::string>{"-Q", "prog", "-D"}, fake.platform), 1)
        << c.name;
    EXPECT_EQ(fake.console.errors, std::string("ma85: ") + c.failing + ": Input/output error\n")
        << c.name;
    EXPECT_EQ(fake.files.files, before) << c.name;
  }
}

// The source and each include file are read once, in pass 1: pass 2 and a second INCLUDE of
// the same file take them from that copy, so a read that would fail after the whole file has
// been read never happens.
TEST(InputFailure, NoFileIsReadAgainInPassTwo) {
  for (const char* failing : {"prog.asm", "inc.asm"}) {
    FakePlatform fake;
    fake.files.files["prog.asm"] =
        "        INCLUDE inc.asm\n" + bigSource() + "        INCLUDE inc.asm\n";
    fake.files.files["inc.asm"] = bigSource();
    fake.files.failReadAfter[failing] = fake.files.files[failing].size();
    EXPECT_EQ(runAssembler(std::vector<std::string>{"-Q", "prog", "-N"}, fake.platform), 0)
        << failing;
    EXPECT_EQ(fake.console.errors, "") << failing;
    EXPECT_TRUE(fake.files.exists("prog.obj")) << failing;
  }
}

}  // namespace
}  // namespace ma85::test
