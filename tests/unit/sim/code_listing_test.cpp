// ma85dump --disassemble: the code records of an assembled module as instructions, each record
// decoded on its own.
#include "sim/code_listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "sim/disassembler.h"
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

// Every 8085 opcode written out by the disassembler is assembled back into the same bytes:
// the assembler's tables and the disassembler's agree, the undocumented instructions included.
TEST(CodeListing, EveryOpcodeAssemblesBack) {
  std::string source = "\tORG\t100H\r\n";
  std::string want = "section CODE\n";
  unsigned address = 0x100;
  for (unsigned op = 0; op < 256; ++op) {
    const uint8_t bytes[3] = {static_cast<uint8_t>(op), 0x12, 0x34};
    const Disassembly d = disassemble(bytes, 3, CpuModel::I8085);
    source += "\t" + d.text + "\r\n";
    const char* const kBytes[] = {"", "%02X", "%02X 12", "%02X 12 34"};
    char hex[16];
    std::snprintf(hex, sizeof hex, kBytes[d.length], op);
    char line[80];
    std::snprintf(line, sizeof line, "%04X  %-8s  %s\n", address, hex, d.text.c_str());
    want += line;
    address += d.length;
  }
  source += "\tEND\r\n";
  test::FakePlatform fake;
  fake.files.files["all.asm"] = source;
  const std::vector<std::string> args = {"--undocumented", "-Q", "all.asm", "all.obj", "-N"};
  EXPECT_EQ(runAssembler(args, fake.platform), 0);
  const std::string& obj = fake.files.files["all.obj"];
  const std::vector<uint8_t> bytes(obj.begin(), obj.end());
  const CodeListing c = listCode(bytes, CpuModel::I8085);
  EXPECT_TRUE(c.ok) << c.error;
  EXPECT_EQ(c.text, want);
}

TEST(CodeListing, FaultyFileReported) {
  const std::vector<uint8_t> bytes(10, 0);
  const CodeListing c = listCode(bytes, CpuModel::I8085);
  EXPECT_FALSE(c.ok);
  EXPECT_FALSE(c.error.empty());
}

}  // namespace
}  // namespace ma85
