// Instructions back to text: each operand form, the 8085-only opcodes on both processors, and
// an instruction cut short.
#include "sim/disassembler.h"

#include <gtest/gtest.h>

#include <vector>

namespace ma85 {
namespace {

// Runs each row's bytes through disassemble once per processor and compares the text and the
// length. A row holds a text for both processors but a length for the 8085 alone; the 8080's
// length is worked out from its text.
TEST(Disassembler, Forms) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* on8085;
    const char* on8080;
    unsigned length85;
  };
  const Case cases[] = {
      {{0x00}, "NOP", "NOP", 1},
      {{0x21, 0x0F, 0x01}, "LXI  H,010FH", "LXI  H,010FH", 3},
      {{0x3E, 0xFF}, "MVI  A,0FFH", "MVI  A,0FFH", 2},
      {{0xC3, 0x00, 0xF0}, "JMP  0F000H", "JMP  0F000H", 3},
      {{0x77}, "MOV  M,A", "MOV  M,A", 1},
      {{0xD3, 0x11}, "OUT  11H", "OUT  11H", 2},
      {{0xCF}, "RST  1", "RST  1", 1},
      {{0xF5}, "PUSH PSW", "PUSH PSW", 1},
      {{0x76}, "HLT", "HLT", 1},
      {{0xBE}, "CMP  M", "CMP  M", 1},
      {{0x20}, "RIM", "DB   20H", 1},
      {{0x30}, "SIM", "DB   30H", 1},
      {{0x08}, "DSUB", "DB   08H", 1},
      {{0x10}, "ARHL", "DB   10H", 1},
      {{0x18}, "RDEL", "DB   18H", 1},
      {{0x28, 0x05}, "LDHI 05H", "DB   28H", 2},
      {{0x38, 0x80}, "LDSI 80H", "DB   38H", 2},
      {{0xCB}, "RSTV", "DB   0CBH", 1},
      {{0xD9}, "SHLX", "DB   0D9H", 1},
      {{0xED}, "LHLX", "DB   0EDH", 1},
      {{0xDD, 0x34, 0x12}, "JNK  1234H", "DB   0DDH", 3},
      {{0xFD, 0x34, 0x12}, "JK   1234H", "DB   0FDH", 3},
      {{0x21, 0x0F}, "DB   21H", "DB   21H", 1},
  };
  for (const Case& c : cases) {
    // The size goes along with the bytes, so an instruction cut short shows as such: 21H 0FH lacks
    // its third byte and comes back as DB 21H, length 1.
    const Disassembly d85 = disassemble(c.bytes.data(), c.bytes.size(), CpuModel::I8085);
    EXPECT_EQ(d85.text, c.on8085);
    EXPECT_EQ(d85.length, c.length85) << c.on8085;
    const Disassembly d80 = disassemble(c.bytes.data(), c.bytes.size(), CpuModel::I8080);
    EXPECT_EQ(d80.text, c.on8080);
    // On the 8080 a text starting with DB stands for a single byte. 28H 05H is LDHI of length 2 on
    // the 8085, but DB 28H of length 1 here.
    EXPECT_EQ(d80.length, std::string(c.on8080).rfind("DB", 0) == 0 ? 1u : c.length85);
  }
}

}  // namespace
}  // namespace ma85
