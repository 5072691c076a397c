// A whole program of four sources (one of them a library), assembled as relocatable modules and
// linked at its load address: every byte of its image derived from the instruction set by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

std::string readSource(const std::string& name) {
  std::ifstream in(fs::path(MA85_GOLDEN_DIR) / ".." / "unit" / "link" / "program" / name,
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string bytesOf(const std::string& hexText) {
  std::string out;
  std::istringstream in(hexText);
  for (std::string b; in >> b;) out.push_back(static_cast<char>(std::stoul(b, nullptr, 16)));
  return out;
}

TEST(LinkedProgram, LoadsAtItsAddressWithTheImageWorkedOutByHand) {
  std::map<std::string, std::string> files;
  for (const char* name : {"main.asm", "conio.asm", "hexout.asm", "mem.asm"})
    files[name] = readSource(name);
  for (const char* name : {"main", "conio", "hexout", "mem"}) {
    RunResult r = runInMemory({"-Q", std::string(name) + ".asm", "-N"}, files);
    ASSERT_EQ(r.status, 0) << name << ": " << r.console;
    files = r.files;
  }
  FakePlatform host;
  host.files.files = files;
  ASSERT_EQ(runLinker(std::vector<std::string>{"--place", "CODE=100H", "-m", "memtest.map", "-o",
                                               "memtest.hex", "main.obj", "conio.obj", "hexout.obj",
                                               "mem.pak"},
                      host.platform),
            0)
      << host.console.errors;
  ASSERT_EQ(runLinker(std::vector<std::string>{"--place", "CODE=100H", "-o", "memtest.bin",
                                               "main.obj", "conio.obj", "hexout.obj", "mem.pak"},
                      host.platform),
            0)
      << host.console.errors;

  // CODE from 0100H: main, conio, hexout, then MEMSET and MEMCMP of the library (MULT is not
  // needed); DATA follows at 018CH: main's, then hexout's table at 01B9H.
  const std::string image = bytesOf(
      // main: START 0100H
      "31 00 F0  21 8C 01  CD 48 01  CD 52 01  21 A9 01  06 10  3E 55  CD 7B 01"
      " 21 A9 01  11 99 01  06 10  CD 82 01  CA 28 01  21 98 01  34"
      " 3A 98 01  CD 61 01  CD 52 01  21 00 01  CD 5C 01  3E 01  0E A9  76"
      // conio: PUTCH 013CH, WAIT 013DH, PUTS 0148H, CRLF 0152H
      " F5 DB 10 E6 01 CA 3D 01 F1 D3 11 C9  7E B7 C8 CD 3C 01 23 C3 48 01"
      " 3E 0D CD 3C 01 3E 0A C3 3C 01"
      // hexout: PHEX16 015CH, PHEX8 0161H, DIGIT 016AH, NOCARRY 0176H; HEXTAB at 01B9H
      " 7C CD 61 01 7D  F5 0F 0F 0F 0F CD 6A 01 F1"
      " E6 0F E5 26 01 C6 B9 6F D2 76 01 24 7E E1 C3 3C 01"
      // MEMSET 017BH, MEMCMP 0182H
      " 77 23 05 C2 7B 01 C9  1A BE C0 23 13 05 C2 82 01 C9"
      // DATA: BANNER 018CH, ERRCNT 0198H, PATTERN 0199H, AREA 01A9H (16 bytes not placed)
      " 4D 45 4D 54 45 53 54 20 31 2E 30 00  00"
      " 55 55 55 55 55 55 55 55 55 55 55 55 55 55 55 55"
      " FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"
      " 30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46");
  ASSERT_EQ(image.size(), 0x1C9u - 0x100u);
  EXPECT_EQ(host.files.files["memtest.bin"], image);
  // The HEX file, read back, holds the same bytes from 0100H on (AREA aside) and starts there.
  const LoadedImage hex = readIntelHex(host.files.files["memtest.hex"]);
  EXPECT_EQ(hex.error, "");
  EXPECT_EQ(hex.start, 0x100u);
  EXPECT_EQ(hex.bytes.size(), image.size() - 16);
  for (const auto& [address, byte] : hex.bytes)
    EXPECT_EQ(byte, static_cast<uint8_t>(image.at(address - 0x100))) << address;
  const std::string& map = host.files.files["memtest.map"];
  EXPECT_NE(map.find("  mem.pak(MEMSET)                  taken from the library mem.pak\n"
                     "  mem.pak(MEMCMP)                  taken from the library mem.pak\n"),
            std::string::npos)
      << map;
  EXPECT_EQ(map.find("MULT"), std::string::npos) << map;
}

}  // namespace
}  // namespace ma85::test
