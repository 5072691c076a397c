#include "object/relocation.h"

#include <gtest/gtest.h>

#include "object_test_util.h"
#include "support/harness.h"

namespace ma85::test {
namespace {

std::string hex(const Bytes& b) {
  return hexBytes(std::string(b.begin(), b.end()));
}

enum class Field { Byte, Word, Long };

struct RelocationCase {
  const char* name;
  Field field;
  OperandAttributes operand;
  uint16_t offset;  // bytes already in lineCode
  Bytes relocation;
  Bytes external;
  std::vector<int> marks;
  const char* error;  // nullptr: none
};

void PrintTo(const RelocationCase& c, std::ostream* os) {
  *os << c.name;
}

OperandAttributes relocatable(uint8_t section) {
  OperandAttributes a;
  a.relocatable = true;
  a.sectionIndex = section;
  return a;
}
OperandAttributes low(OperandAttributes a) {
  a.lowByte = true;
  return a;
}
OperandAttributes high(OperandAttributes a, uint8_t discarded) {
  a.highByte = true;
  a.discardedLowByte = discarded;
  return a;
}
// An external symbol carries the relocatable mark as well.
OperandAttributes external(uint16_t number) {
  OperandAttributes a;
  a.external = true;
  a.relocatable = true;
  a.externalNumber = number;
  return a;
}

constexpr const char* kNot8Bit = "OPERAND MUST BE DEFINED AS AN 8 BIT RELOCATABLE VALUE";

const RelocationCase kCases[] = {
    // JMP LABEL, LABEL relocatable in section 2.
    {"JmpLabel", Field::Word, relocatable(2), 1, {0x02, 0x01, 0x01, 0x02}, {}, {1, 2}, nullptr},
    // LXI H,EXT+2 with EXT external number 3.
    {"LxiExternal",
     Field::Word,
     external(3),
     1,
     {},
     {0x03, 0x03, 0x00, 0x01, 0x01},
     {1, 2},
     nullptr},
    // MVI A,.HIGH. L with L at 1234H.
    {"MviHigh",
     Field::Byte,
     high(relocatable(1), 0x34),
     1,
     {0x02, 0x04, 0x01, 0x01, 0x34},
     {},
     {1},
     nullptr},
    // DB .LOW. L,.HIGH. L: the two items.
    {"DbLow", Field::Byte, low(relocatable(1)), 0, {0x02, 0x03, 0x00, 0x01}, {}, {0}, nullptr},
    {"DbHigh",
     Field::Byte,
     high(relocatable(1), 0x34),
     1,
     {0x02, 0x04, 0x01, 0x01, 0x34},
     {},
     {1},
     nullptr},
    // MVI A,L: a whole section offset does not fit a byte.
    {"MviPlainRelocatable", Field::Byte, relocatable(0), 1, {}, {}, {}, kNot8Bit},
    // MVI A,EXT and its .LOW. and .HIGH. forms, EXT external number 0x0102.
    {"MviExternal",
     Field::Byte,
     external(0x102),
     1,
     {},
     {0x03, 0x02, 0x01, 0x01, 0x03},
     {1},
     nullptr},
    {"MviExternalLow",
     Field::Byte,
     low(external(5)),
     1,
     {},
     {0x03, 0x05, 0x00, 0x01, 0x1A},
     {1},
     nullptr},
    {"MviExternalHigh",
     Field::Byte,
     high(external(5), 0x77),
     1,
     {},
     {0x03, 0x05, 0x00, 0x01, 0x1B, 0x77},
     {1},
     nullptr},
    // LXI H,.HIGH. L and LXI H,.HIGH. EXT.
    {"WordHigh",
     Field::Word,
     high(relocatable(3), 0x34),
     1,
     {0x02, 0x20, 0x01, 0x03, 0x34},
     {},
     {1},
     nullptr},
    {"WordExternalHigh",
     Field::Word,
     high(external(1), 0x34),
     1,
     {},
     {0x03, 0x01, 0x00, 0x01, 0x1F, 0x34},
     {1, 2},
     nullptr},
    // .LOW. is not looked at for a word.
    {"WordLowIgnored",
     Field::Word,
     low(relocatable(1)),
     0,
     {0x02, 0x01, 0x00, 0x01},
     {},
     {0, 1},
     nullptr},
    {"WordExternalLowIgnored",
     Field::Word,
     low(external(1)),
     0,
     {},
     {0x03, 0x01, 0x00, 0x00, 0x01},
     {0, 1},
     nullptr},
    // LONG L and LONG EXT; neither mark is looked at.
    {"LongRelocatable",
     Field::Long,
     high(relocatable(4), 0x12),
     2,
     {0x02, 0x09, 0x02, 0x04},
     {},
     {2, 3, 4, 5},
     nullptr},
    {"LongExternal",
     Field::Long,
     low(external(7)),
     0,
     {},
     {0x03, 0x07, 0x00, 0x00, 0x08},
     {0, 1, 2, 3},
     nullptr},
    // Absolute operands (DW LABEL1-LABEL2 in one section, MVI A,10H) give nothing.
    {"AbsoluteWord", Field::Word, OperandAttributes{}, 1, {}, {}, {}, nullptr},
    {"AbsoluteByte", Field::Byte, OperandAttributes{}, 1, {}, {}, {}, nullptr},
    {"AbsoluteLong", Field::Long, OperandAttributes{}, 0, {}, {}, {}, nullptr},
    // A field at the end of a full line marks only the bytes the line can hold.
    {"MarksStopAtLineEnd",
     Field::Long,
     relocatable(0),
     253,
     {0x02, 0x09, 0xFD, 0x00},
     {},
     {253, 254},
     nullptr},
};

class RelocationServices : public ::testing::TestWithParam<RelocationCase> {
 protected:
  // Calls both services of the field's pair, as the callers do.
  static void record(AssemblerState& s, Field f) {
    switch (f) {
      case Field::Byte:
        recordRelocatable8(s, 1);
        recordExternal8(s, 1);
        break;
      case Field::Word:
        recordRelocatable16(s, 1);
        recordExternal16(s, 1);
        break;
      case Field::Long:
        recordExternal32(s, 1);
        recordRelocatable32(s, 1);
        break;
    }
  }
};

TEST_P(RelocationServices, Pass2StagesRecordsAndMarks) {
  const RelocationCase& c = GetParam();
  ObjectRun run;
  AssemblerState& s = run.s;
  s.driver.passNumber = 2;
  s.expr.slot(1) = c.operand;
  s.line.lineCodeLength = c.offset;
  record(s, c.field);

  EXPECT_EQ(hex(s.object.relocationRecords), hex(c.relocation));
  EXPECT_EQ(hex(s.object.externalRecords), hex(c.external));
  std::vector<int> marks;
  for (int i = 0; i < 255; ++i) {
    if (s.object.relocatedByteMarks[static_cast<std::size_t>(i)]) marks.push_back(i);
  }
  EXPECT_EQ(marks, c.marks);
  EXPECT_EQ(s.diag.lineErrorRecorded, c.error != nullptr);
  if (c.error) {
    EXPECT_EQ(s.diag.lineErrorMessage, c.error);
  }
  EXPECT_EQ(s.line.lineCodeLength, c.offset) << "the services place no bytes";
}

TEST_P(RelocationServices, Pass1StagesNothing) {
  const RelocationCase& c = GetParam();
  ObjectRun run;
  AssemblerState& s = run.s;
  s.driver.passNumber = 1;
  s.expr.slot(1) = c.operand;
  s.line.lineCodeLength = c.offset;
  record(s, c.field);
  EXPECT_TRUE(s.object.relocationRecords.empty());
  EXPECT_TRUE(s.object.externalRecords.empty());
  for (bool m : s.object.relocatedByteMarks) EXPECT_FALSE(m);
  EXPECT_FALSE(s.diag.lineErrorRecorded);
}

INSTANTIATE_TEST_SUITE_P(Relocation, RelocationServices, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Relocation, OtherSlotsAreReadAsAsked) {
  ObjectRun run;
  AssemblerState& s = run.s;
  s.driver.passNumber = 2;
  s.expr.slot(2) = relocatable(1);
  recordRelocatable16(s, 1);
  EXPECT_TRUE(s.object.relocationRecords.empty());
  EXPECT_FALSE(isRelocatable(s, 1));
  EXPECT_TRUE(isRelocatable(s, 2));
  recordRelocatable16(s, 2);
  EXPECT_EQ(hex(s.object.relocationRecords), "02 01 00 01");
}

TEST(Relocation, RejectExternalInBothPasses) {
  for (uint8_t pass : {1, 2}) {
    ObjectRun run;
    AssemblerState& s = run.s;
    s.driver.passNumber = pass;
    EXPECT_FALSE(rejectExternal(s, 1));
    EXPECT_FALSE(s.diag.lineErrorRecorded);
    s.expr.slot(1) = external(0);
    EXPECT_TRUE(rejectExternal(s, 1));
    EXPECT_EQ(s.diag.lineErrorMessage, "ILLEGAL EXTERNAL REFERENCE") << int(pass);
  }
}

TEST(Relocation, RecordsReachTheFileAfterTheirCode) {
  // JMP LABEL (LABEL at 10H in CODE), then LXI H,EXT+2 (EXT external 3), as two lines.
  ObjectRun run;
  run.startPass1();
  run.betweenPasses();
  AssemblerState& s = run.s;
  s.line.lineCode[0] = 0xC3;
  s.line.lineCodeLength = 1;
  s.expr.slot(1) = relocatable(0);
  recordRelocatable16(s, 1);
  recordExternal16(s, 1);
  run.line({0x10, 0x00});
  s.line.lineCode[0] = 0x21;
  s.line.lineCodeLength = 1;
  s.expr.slot(1) = external(3);
  recordRelocatable16(s, 1);
  recordExternal16(s, 1);
  run.line({0x02, 0x00});
  run.finish();
  const Bytes f = run.file();
  Bytes stream(f.begin() + 317 + 111 + 2 + 13, f.end() - 4);
  EXPECT_EQ(hex(stream), "01 03 C3 10 00 02 01 01 00 01 03 21 02 00 03 03 00 01 01");
}

}  // namespace
}  // namespace ma85::test
