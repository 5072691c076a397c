// ma85dump --disassemble: the code records of an assembled module as instructions, each record
// decoded on its own.
#include "sim/code_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "support/fake_platform.h"

namespace ma85 {
namespace {

TEST(CodeListing, ModuleCodeAsInstructions) {
  test::FakePlatform fake;
  fake.files.files["m.asm"] =
      "\tORG\t100H\r\n"
      "START:\tLXI\tH,TEXT\r\n"
      "\tMVI\tA,0FFH\r\n"
      "\tJMP\tSTART\r\n"
      "TEXT:\tDB\t21H,0CDH\r\n"
      "\tEND\tSTART\r\n";
  const std::vector<std::string> args = {"-Q", "m.asm", "m.obj", "-N"};
  runAssembler(args, fake.platform);
  const std::string& obj = fake.files.files["m.obj"];
  ASSERT_FALSE(obj.empty());
  const std::vector<uint8_t> bytes(obj.begin(), obj.end());
  const CodeListing c = listCode(bytes, CpuModel::I8085);
  EXPECT_TRUE(c.ok) << c.error;
  // The two data bytes are a record of their own: an LXI and a CALL cut short.
  EXPECT_EQ(c.text,
            "section CODE\n"
            "0100  21 08 01  LXI  H,0108H\n"
            "0103  3E FF     MVI  A,0FFH\n"
            "0105  C3 00 01  JMP  0100H\n"
            "0108  21        DB   21H\n"
            "0109  CD        DB   0CDH\n");
}

TEST(CodeListing, FaultyFileReported) {
  const std::vector<uint8_t> bytes(10, 0);
  const CodeListing c = listCode(bytes, CpuModel::I8085);
  EXPECT_FALSE(c.ok);
  EXPECT_FALSE(c.error.empty());
}

}  // namespace
}  // namespace ma85
