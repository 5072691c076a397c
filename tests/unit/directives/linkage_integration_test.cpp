// EQU, SET, GLOBAL, GLOBALS and EXTRN through whole runs: these need the line processor, the
// symbol table, the evaluator and the object writer.
#include <gtest/gtest.h>

#include <string>

#include "unit/directives/location_fixture.h"

namespace ma85::test {
namespace {

// The images of the externals start at this offset, right behind their 16-bit count at 315.
constexpr std::size_t kHeaderSize = 317;
constexpr std::size_t kImage = 59;

// The public symbol part: a 16-bit count and the images.
std::string publicPart(const RunResult& r) {
  // The 32-bit value at offset 4 says where the part begins. Zero or an offset beyond the file
  // gives an empty string, which the callers' size assertions then catch before any byte is read.
  std::string obj = objectFile(r);
  uint32_t part = read32(obj, 4);
  return part != 0 && part < obj.size() ? obj.substr(part) : std::string();
}

TEST(LinkageRun, EquKeepsItsPass1ValueAndSetFollowsTheLines) {
  LineRecorder rec;
  RunResult r = assemble(
      "A1 EQU L\n DB 1\nL DB 2\nV EQU A1\nC SET 1\nV1 EQU C\nC SET C+1\nV2 EQU C\n"
      "X EQU 5\nY EQU X+1\n END\n",
      &rec);
  // L is not yet defined when pass 1 reaches this line, so A1 is stored as 0. In pass 2 L is 1,
  // behind the one byte of DB 1: the line reports the change and lists 1, but A1 keeps 0, which is
  // what V EQU A1 then lists.
  EXPECT_EQ(rec.at("A1 EQU L").error, "LABEL VALUE CHANGED BETWEEN PASSES");
  EXPECT_EQ(rec.at("A1 EQU L").listed, 1);
  EXPECT_EQ(rec.at("V EQU A1").listed, 0);
  EXPECT_EQ(rec.at("C SET 1").listed, 1);
  EXPECT_EQ(rec.at("V1 EQU C").listed, 1);
  // C is 1 again at the start of each pass's SET lines, so V1 and V2 get 1 and 2 in both passes
  // and report no change.
  EXPECT_EQ(rec.at("C SET C+1").listed, 2);
  EXPECT_EQ(rec.at("V2 EQU C").listed, 2);
  EXPECT_EQ(rec.at("Y EQU X+1").listed, 6);
  for (const SeenLine& l : rec.lines)
    if (l.text != "A1 EQU L") {
      EXPECT_EQ(l.error, "") << l.text;
    }
  EXPECT_EQ(r.status, 1);
}

TEST(LinkageRun, GlobalCountsEachSymbolOnce) {
  LineRecorder rec;
  RunResult r =
      assemble("GA DB 1\nGB DB 2\n GLOBAL GA,NOPE\n GLOBAL GA\n GLOBAL GB ,GA\n END\n", &rec);
  EXPECT_EQ(rec.at(" GLOBAL GA,NOPE").error, "UNDEFINED SYMBOL");
  EXPECT_EQ(rec.at(" GLOBAL GA").error, "");
  EXPECT_EQ(rec.at(" GLOBAL GB ,GA").error, "");
  std::string pub = publicPart(r);
  ASSERT_GE(pub.size(), 2 + 2 * kImage);
  // GA is named in three GLOBAL lines but counted once, and the undefined NOPE adds nothing. The
  // count is stored low byte first.
  EXPECT_EQ(hexBytes(pub.substr(0, 2)), "02 00");
  EXPECT_EQ(pub.substr(2, 3), std::string("GA\0", 3));
  EXPECT_EQ(static_cast<uint8_t>(pub[2 + 45]), 0x11);
  EXPECT_EQ(pub.substr(2 + kImage, 3), std::string("GB\0", 3));
}

TEST(LinkageRun, ExternalsAreNumberedInDeclarationOrder) {
  RunResult r = assemble(" EXTRN P, Q\n EXTRN R\n END\n");
  EXPECT_EQ(r.status, 0);
  std::string obj = objectFile(r);
  ASSERT_GE(obj.size(), kHeaderSize + 3 * kImage);
  EXPECT_EQ(hexBytes(obj.substr(315, 2)), "03 00");
  // Three images of 59 bytes behind the header put this offset at 317 + 177 = 494.
  EXPECT_EQ(read32(obj, 8), kHeaderSize + 3 * kImage);
  const char* names[] = {"P", "Q", "R"};
  for (int i = 0; i < 3; ++i) {
    std::string image = obj.substr(kHeaderSize + i * kImage, kImage);
    EXPECT_EQ(image.substr(0, 2), std::string(names[i]) + '\0');
    EXPECT_EQ(static_cast<uint8_t>(image[32]), i);
    EXPECT_EQ(static_cast<uint8_t>(image[33]), 0);
    EXPECT_EQ(static_cast<uint8_t>(image[45]), 0x03);
  }
}

TEST(LinkageRun, GlobalsOnMakesLaterLabelsGlobalButNotLocalOnes) {
  RunResult r = assemble(" GLOBALS ON\nG1 DB 0\n$L DB 0\n GLOBALS OFF\nG2 DB 0\n END\n");
  EXPECT_EQ(r.status, 0);
  std::string pub = publicPart(r);
  ASSERT_GE(pub.size(), 2 + kImage);
  EXPECT_EQ(hexBytes(pub.substr(0, 2)), "01 00");
  EXPECT_EQ(pub.substr(2, 3), std::string("G1\0", 3));
  // One byte is left behind the single image, so neither $L nor G2 has an image of its own.
  EXPECT_EQ(hexBytes(pub.substr(2 + kImage)), "7F");
}

}  // namespace
}  // namespace ma85::test
