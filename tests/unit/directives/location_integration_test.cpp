// Sections, ORG, END and modules through whole runs: these need the line processor, the symbol
// table, the evaluator, the source reader and the object writer.
#include <gtest/gtest.h>

#include <string>

#include "directives/location_directives.h"
#include "unit/directives/location_fixture.h"

namespace ma85::test {
namespace {

// Lower bound used below for a library member: a member has to hold more than this many bytes
// before the fields inside it are read.
constexpr std::size_t kHeaderSize = 317;

// A location record: segment 0 and a 16-bit counter widened to ten bytes.
std::string loc(uint16_t counter) {
  // The counter sits at bytes 3 and 4, low byte first, so loc(0x1000) is 05 00 00 00 10 and eight
  // zeros, 13 bytes in all.
  std::string r = bytes("05 00 00");
  r.push_back(static_cast<char>(counter & 0xFF));
  r.push_back(static_cast<char>(counter >> 8));
  r.append(8, '\0');
  return r;
}

// Everything from the section table on: the table, the record stream and the empty public part.
std::string afterHeader(const RunResult& r) {
  std::string obj = objectFile(r);
  // Offset 8 of the object file holds the position of the section table. For a missing file
  // objectFile has already failed the test, read32 gives 0, and the result is an empty text
  // instead of a substr beyond the end.
  uint32_t table = read32(obj, 8);
  return table < obj.size() ? obj.substr(table) : std::string();
}

// CODE gets 1,2 at 0, 4 at 2 and 6 at 3, while DATA gets 3 at 0 and 5 at 1. That is why L1 is 1,
// L2 is 3 and the sizes are 4 and 2. In the stream each return to a section needs its 04 record
// and then a location record with the resumed counter, such as loc(2) for the second stay in CODE.
TEST(SectionRun, DataAndCodeContinueWhereTheyStopped) {
  LineRecorder rec;
  RunResult r = assemble(
      " DB 1,2\n DATA\n DB 3\n CODE\n DB 4\n DATA\nL1 DB 5\n CODE\nL2 DB 6\n"
      "V1 EQU L1\nV2 EQU L2\n END\n",
      &rec);
  EXPECT_EQ(r.status, 0);
  for (const SeenLine& l : rec.lines) EXPECT_EQ(l.error, "") << l.text;
  EXPECT_EQ(rec.at(" DATA").section, 1);
  EXPECT_EQ(rec.at(" CODE").section, 0);
  EXPECT_EQ(rec.at("V1 EQU L1").listed, 1);
  EXPECT_EQ(rec.at("V2 EQU L2").listed, 3);
  std::string expected = bytes("02") + sectionEntry("CODE", 0, 4, true) +
                         sectionEntry("DATA", 0, 2, true) + bytes("04 00") + loc(0) +
                         bytes("01 02 01 02 04 01") + loc(0) + bytes("01 01 03 04 00") + loc(2) +
                         bytes("01 01 04 04 01") + loc(1) + bytes("01 01 05 04 00") + loc(3) +
                         bytes("01 01 06 7E 00 00 7F");
  EXPECT_EQ(hexBytes(afterHeader(r)), hexBytes(expected));
}

// The reset puts one CODE entry on the nesting stack and the two SECTION lines push CODE and
// ALPHA. The ENDS lines therefore pop ALPHA, CODE and CODE again, and only the fourth finds the
// stack empty.
TEST(SectionRun, FourEndsAfterTwoSections) {
  LineRecorder rec;
  RunResult r = assemble("ALPHA SECTION\nBETA SECTION\n ENDS\n ENDS\n ENDS\n ENDS\n END\n", &rec);
  ASSERT_GE(rec.lines.size(), 6u);
  const uint16_t sections[] = {2, 3, 2, 0, 0, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(rec.lines[i].section, sections[i]) << i;
    EXPECT_EQ(rec.lines[i].error, i == 5 ? "NESTED SECTION UNBALANCE" : "") << i;
  }
  EXPECT_EQ(r.console.find("Internal Nested Sections Error"), std::string::npos);
  EXPECT_EQ(r.status, 1);
  // The first 04 00 is the start of the run, and five switches follow it, the third ENDS writing
  // 04 00 although CODE is already current. The failing ENDS adds no record, and no location
  // record appears because no byte was ever placed.
  std::string expected = bytes("04") + sectionEntry("CODE", 0, 0, false) +
                         sectionEntry("DATA", 0, 0, false) + sectionEntry("ALPHA", 0, 0, false) +
                         sectionEntry("BETA", 0, 0, false) +
                         bytes("04 00 04 02 04 03 04 02 04 00 04 00 7E 00 00 7F");
  EXPECT_EQ(hexBytes(afterHeader(r)), hexBytes(expected));
}

// The first ORG meets an empty section, so it moves the origin, and with it the value of the name
// X. The second comes after a byte and only moves the counter, which makes the size 1010H - 1000H
// = 10H. No byte follows it, so its location record is not written.
TEST(SectionRun, OrgBeforeTheFirstBytePlacesTheSection) {
  LineRecorder rec;
  RunResult r = assemble(
      "X SECTION\n ORG 1000H\nV1 EQU X\nV2 EQU $\n DB 0\n ORG 1010H\nV3 EQU $\n END\n", &rec);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(rec.at("V1 EQU X").listed, 0x1000);
  EXPECT_EQ(rec.at("V2 EQU $").listed, 0x1000);
  EXPECT_EQ(rec.at("V3 EQU $").listed, 0x1010);
  std::string expected = bytes("03") + sectionEntry("CODE", 0, 0, false) +
                         sectionEntry("DATA", 0, 0, false) + sectionEntry("X", 0x1000, 0x10, true) +
                         bytes("04 00 04 02") + loc(0x1000) + bytes("01 01 00 7E 00 00 7F");
  EXPECT_EQ(hexBytes(afterHeader(r)), hexBytes(expected));
}

// The label error does not stop the ORG: L keeps 3, the counter before the move, and CODE still
// grows to 100H.
TEST(SectionRun, ALabelOnOrgKeepsTheAddressBefore) {
  LineRecorder rec;
  RunResult r = assemble(" DB 1,2,3\nL ORG 100H\nV EQU L\n END\n", &rec);
  EXPECT_EQ(rec.at("L ORG 100H").error, "A LABEL IS ILLEGAL ON THIS INSTRUCTION");
  EXPECT_EQ(rec.at("V EQU L").listed, 3);
  EXPECT_EQ(r.status, 1);
  std::string expected = bytes("02") + sectionEntry("CODE", 0, 0x100, true) +
                         sectionEntry("DATA", 0, 0, false) + bytes("04 00") + loc(0) +
                         bytes("01 03 01 02 03 7E 00 00 7F");
  EXPECT_EQ(hexBytes(afterHeader(r)), hexBytes(expected));
}

// START is at offset 1 of DATA, so the start record carries 1 as a ten-byte number, here 01 and
// nine zeros. The line after END is not read at all, hence no record of it in the recorder.
TEST(SectionRun, EndWithARelocatableStartAddress) {
  LineRecorder rec;
  RunResult r = assemble(" DATA\n DB 1\nSTART DB 2\n END START\n DB 9\n", &rec);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(rec.find(" DB 9"), nullptr);
  std::string start = bytes("06 00 00 01") + std::string(9, '\0') + bytes("02 01");
  std::string expected = bytes("02") + sectionEntry("CODE", 0, 0, false) +
                         sectionEntry("DATA", 0, 2, true) + bytes("04 00 04 01") + loc(0) +
                         bytes("01 01 01 01 01 02") + start + bytes("7E 00 00 7F");
  EXPECT_EQ(hexBytes(afterHeader(r)), hexBytes(expected));
}

// END inside defs.asm stops that file only: 2 is placed, DB 3 is skipped, and the main file goes
// on with 1. Both bytes lie in sequence, so one location record is enough.
TEST(SectionRun, EndInAnIncludeFileReturnsToTheIncludingFile) {
  RunResult r =
      assemble(" INCLUDE defs.asm\n DB 1\n END\n", nullptr, {{"defs.asm", " DB 2\n END\n DB 3\n"}});
  EXPECT_EQ(r.status, 0);
  std::string expected = bytes("02") + sectionEntry("CODE", 0, 2, true) +
                         sectionEntry("DATA", 0, 0, false) + bytes("04 00") + loc(0) +
                         bytes("01 01 02 01 01 01 7E 00 00 7F");
  EXPECT_EQ(hexBytes(afterHeader(r)), hexBytes(expected));
}

// Offset 63 of a member gives the position of the next one, counted from the start of the library.
// The test follows this chain from M1 to M2 to the last entry, whose link is 0, and checks each
// position against the file size before it is used as an index.
TEST(ModuleRun, TwoModulesAndTheTrailingTextMakeALibrary) {
  RunResult r = assemble(" MODULE M1\n DB 1\n ENDMOD\n MODULE M2\n DB 2\n ENDMOD\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.files.count("prog.obj"), 0u);
  std::string pak = objectFile(r, "prog.pak");
  ASSERT_GT(pak.size(), kHeaderSize);
  EXPECT_EQ(pak[0], '\\');
  // The length of 3 takes in the zero after the name, so a longer name starting with M1 would not
  // match.
  EXPECT_EQ(pak.substr(71, 3), std::string("M1\0", 3));
  uint32_t second = read32(pak, 63);
  EXPECT_EQ(read32(pak, 67), second);
  ASSERT_LT(second + kHeaderSize, pak.size());
  EXPECT_EQ(pak[second], '\\');
  EXPECT_EQ(pak.substr(second + 71, 3), std::string("M2\0", 3));
  uint32_t third = read32(pak, second + 63);
  ASSERT_LT(third, pak.size());
  EXPECT_EQ(pak[third], 'Z');
  EXPECT_EQ(read32(pak, third + 63), 0u);
}

TEST(ModuleRun, ModuleErrorsEndTheRun) {
  struct Case {
    const char* source;
    const char* include;
    const char* message;
  };
  const Case cases[] = {
      {" INCLUDE defs.asm\n DB 1\n", " MODULE M1\n",
       "'MODULE' CAN'T BE IN 'INCLUDE' FILE.  ASSEMBLY TERMINATED"},
      {" MODULE M1\n INCLUDE defs.asm\n ENDMOD\n", " ENDMOD\n",
       "'ENDMOD' CAN'T BE IN 'INCLUDE' FILE.  ASSEMBLY TERMINATED"},
      {" MODULE M1\n MODULE M2\n ENDMOD\n", "",
       "MISSING 'ENDMOD' DIRECTIVE.  ASSEMBLY TERMINATED."},
      {" DB 1\n ENDMOD\n", "", "MISSING 'MODULE' DIRECTIVE.  ASSEMBLY TERMINATED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    RunResult r = assemble(c.source, nullptr, {{"defs.asm", c.include}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.console.find(c.message), std::string::npos) << r.console;
    // A fatal stop also has to suppress the closing summary, not just set the status.
    EXPECT_EQ(r.console.find("Lines Assembled"), std::string::npos);
  }
}

TEST(ModuleState, ModuleAndEndmodNoteTheMainFileOffsets) {
  FakePlatform fake;
  AssemblerState s(fake.platform);
  // The block starts at 200 - 150 = 50, and 40 bytes of it are read, which gives 50 + 40 = 90.
  // MODULE notes a position two lower, 88, and ENDMOD notes 90 itself.
  s.source.blockEndPosition = 200;
  s.source.blockLength = 150;
  s.source.main.readPosition = 40;  // the next unread byte is at offset 90
  handleModule(s);
  EXPECT_EQ(s.source.moduleLinePosition, 88u);
  handleEndmod(s);
  EXPECT_EQ(s.source.nextModulePosition, 90u);
}

}  // namespace
}  // namespace ma85::test
