// Data definition directives at state level. The operands here are plain numbers, which is all
// the evaluator in this tree reads; strings and expressions are in data_integration_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "data_test_line.h"
#include "directives/data_directives.h"
#include "directives/directive_table.h"

namespace ma85 {
namespace {

using test::StatementFixture;

// Tells which flag the directive must set for the line: byteDataLine for Bytes, wordDataLine for
// Words. LONG, FLOAT and DOUBLE count as Words too.
enum class Listing { Bytes, Words };

// One operand list and what it must leave behind. Each row runs in both passes and must give the
// same bytes without an error, so operands that record one belong in another test.
struct ListCase {
  const char* op;
  const char* operand;
  const char* code;
  const char* rest;  // the text left at the cursor
  Listing listing;
};

// A comma at the end opens one more, empty operand, so "1," gives 01 00 for DB. Floating values
// are stored low byte first as well: -2.5 is C0200000H and appears as 00 00 20 C0. Where `rest` is
// not empty, the directive stopped there and left the text to its caller.
const ListCase kListCases[] = {
    // Empty operands give the zero value of the field.
    {"DB", "", "00", "", Listing::Bytes},
    {"DB", "; comment", "00", "; comment", Listing::Bytes},
    {"DW", "", "00 00", "", Listing::Words},
    {"LONG", "", "00 00 00 00", "", Listing::Words},
    {"FLOAT", "", "00 00 00 00", "", Listing::Words},
    {"DOUBLE", "", "00 00 00 00 00 00 00 00", "", Listing::Words},
    {"DB", "*", "00", "*", Listing::Bytes},
    {"DB", "1,", "01 00", "", Listing::Bytes},
    {"DB", "1,*", "01 00", "*", Listing::Bytes},
    {"DW", "1,\t; c", "01 00 00 00", "; c", Listing::Words},
    // Values, least significant byte first.
    {"DB", "1,2,0FFH", "01 02 FF", "", Listing::Bytes},
    {"FCB", "1 ,\t 2 ; c", "01 02", "; c", Listing::Bytes},
    {"STRING", "-1", "FF", "", Listing::Bytes},
    {"DC", "5,80H", "05 80", "", Listing::Bytes},
    {"DW", "1234H", "34 12", "", Listing::Words},
    {"FDB", "1234H", "34 12", "", Listing::Words},
    {"ACON", "-1,2", "FF FF 02 00", "", Listing::Words},
    {"LONG", "12345678H", "78 56 34 12", "", Listing::Words},
    {"LWORD", "-2", "FE FF FF FF", "", Listing::Words},
    {"LONGW", "1,2", "01 00 00 00 02 00 00 00", "", Listing::Words},
    // Floating-point literals in IEEE form.
    {"FLOAT", "1.0", "00 00 80 3F", "", Listing::Words},
    {"FLOAT", "-2.5,150", "00 00 20 C0 00 00 16 43", "", Listing::Words},
    {"FLOAT", "1.5E2", "00 00 16 43", "", Listing::Words},
    {"FLOAT", "0.1", "CD CC CC 3D", "", Listing::Words},
    {"FLOAT", "2.5XYZ,1", "00 00 20 40 00 00 80 3F", "", Listing::Words},
    {"FLOAT", "1.0*2", "00 00 80 3F", "*2", Listing::Words},
    {"FLOAT", "X", "00 00 00 00", "", Listing::Words},
    {"FLOAT", "INF", "00 00 00 00", "", Listing::Words},
    {"FLOAT", ".", "00 00 00 00", "", Listing::Words},
    {"DOUBLE", "1.0", "00 00 00 00 00 00 F0 3F", "", Listing::Words},
    {"DOUBLE", "-0.5 ; c", "00 00 00 00 00 00 E0 BF", "; c", Listing::Words},
    {"DOUBLE", "0.1", "9A 99 99 99 99 99 B9 3F", "", Listing::Words},
    // Raw text.
    {"ASCII", "ab;c|", "61 62 3B 63", "", Listing::Bytes},
    {"ASCII", "xyz", "78 79 7A", "", Listing::Bytes},
    {"ASCII", "'a b'|x", "27 61 20 62 27", "x", Listing::Bytes},
    {"ASCII", "", "", "", Listing::Bytes},
    {"FCC", "/ab/", "61 62", "", Listing::Bytes},
    {"FCC", "/ab", "61 62", "", Listing::Bytes},
    {"FCC", "xa;bx c", "61 3B 62", " c", Listing::Bytes},
    {"FCC", "//", "", "", Listing::Bytes},
    {"FCC", "", "", "", Listing::Bytes},
    {"DATE", "ignored", "54 75 65 20 44 65 63 20 32 32 20 32 30 32 36 20 30 39 3A 30 35 00",
     "ignored", Listing::Bytes},
};

// With SPACES off the expression ends at the blank and the rest is left to the operand check;
// with SPACES on (the default) the blank is skipped and two terms in a row are an error.
TEST(DataDirectives, BlankInsideAnOperandFollowsTheSpacesSwitch) {
  // The same operand runs under both settings. With SPACES OFF the 1 is placed and "2" stays at
  // the cursor; with SPACES ON the whole text is read and the error recorded. The bytes are
  // compared only in the first case.
  for (bool spaces : {false, true}) {
    StatementFixture f;
    f.setLine("DB", "1 2", 2);
    f.state->expr.spacesSwitch = spaces;
    SCOPED_TRACE(spaces ? "SPACES ON" : "SPACES OFF");
    ASSERT_TRUE(findDirective(*f.state));
    EXPECT_EQ(f.error(), spaces ? "SYNTAX ERROR" : "");
    EXPECT_EQ(f.rest(), spaces ? "" : "2");
    if (!spaces) {
      EXPECT_EQ(f.code(), "01");
    }
  }
}

// findDirective does more than look the name up: it also runs the directive, so the checks after
// it see the finished line.
TEST(DataDirectives, PlacesTheBytesOfEachOperandList) {
  for (int pass : {1, 2}) {
    for (const ListCase& c : kListCases) {
      StatementFixture f;
      // The DATE row depends on this text: its expected bytes are these 21 characters and a
      // closing zero byte. The operand of DATE is not read and stays at the cursor.
      f.state->driver.dateText = "Tue Dec 22 2026 09:05";
      f.setLine(c.op, c.operand, pass);
      SCOPED_TRACE(std::string(c.op) + " " + c.operand + " pass " + std::to_string(pass));
      ASSERT_TRUE(findDirective(*f.state));
      EXPECT_EQ(f.code(), c.code);
      EXPECT_EQ(f.rest(), c.rest);
      EXPECT_EQ(f.error(), "");
      // Both flags are compared, so a directive that sets the two together fails as surely as one
      // that sets neither.
      EXPECT_EQ(f.state->line.byteDataLine, c.listing == Listing::Bytes);
      EXPECT_EQ(f.state->line.wordDataLine, c.listing == Listing::Words);
      // The line processor moves the counter by the bytes; the directive does not.
      EXPECT_EQ(f.state->sections.locationCounter, Int80());
    }
  }
}

// The operand is the same for both, but the slashes are read differently. ASCII ends at "|" or the
// line end, so both slashes are text and four bytes result. FCC takes its first character as the
// delimiter, so just "a1" is placed.
TEST(DataDirectives, AsciiIsMaskedAndFccIsNot) {
  for (const char* op : {"ASCII", "FCC"}) {
    StatementFixture f;
    f.state->scan.andMask = 0x5F;
    f.state->scan.orMask = 0x80;
    f.setLine(op, "/a1/");
    ASSERT_TRUE(findDirective(*f.state));
    // "/" 2FH AND 5FH = 0FH, OR 80H = 8FH; "a" 61H -> C1H; "1" 31H -> 91H.
    EXPECT_EQ(f.code(), std::string(op) == "ASCII" ? "8F C1 91 8F" : "61 31") << op;
  }
}

// A directive marks the label of its line with the kind of data it places: integer sizes in
// dataKind, floating sizes in floatKind. The block directives mark it like their list forms, BLKW
// like DW for one, while DS and RMB leave both fields at 0.
TEST(DataDirectives, LabelGetsTheDataKind) {
  struct Case {
    const char* op;
    const char* operand;
    uint8_t dataKind;
    uint8_t floatKind;
  };
  const Case cases[] = {
      {"DB", "1", 0x01, 0},     {"DC", "1", 0x01, 0},   {"ASCII", "a", 0x01, 0},
      {"FCC", "/a/", 0x01, 0},  {"DATE", "", 0x01, 0},  {"BLKB", "1", 0x01, 0},
      {"DW", "1", 0x02, 0},     {"WORD", "", 0x02, 0},  {"BLKW", "1", 0x02, 0},
      {"LONG", "1", 0x04, 0},   {"BLKL", "1", 0x04, 0}, {"FLOAT", "1", 0, 0x02},
      {"DOUBLE", "1", 0, 0x04}, {"DS", "1", 0, 0},      {"RMB", "1", 0, 0},
  };
  for (const Case& c : cases) {
    StatementFixture f;
    // The state holds only a pointer to this record, so the record must live until the directive
    // has run.
    SymbolRecord label;
    f.setLine(c.op, c.operand, 1);
    f.state->symbols.labelRecord = &label;
    ASSERT_TRUE(findDirective(*f.state)) << c.op;
    EXPECT_EQ(label.dataKind, c.dataKind) << c.op;
    EXPECT_EQ(label.floatKind, c.floatKind) << c.op;
  }
  // The kinds accumulate.
  StatementFixture f;
  SymbolRecord label;
  label.dataKind = 0x04;
  f.setLine("DW", "1");
  f.state->symbols.labelRecord = &label;
  findDirective(*f.state);
  // The 04H set beforehand joined with the 02H of DW gives 06H. A plain store would leave 02H and
  // lose the earlier kind.
  EXPECT_EQ(label.dataKind, 0x06);
}

// A line holds 255 code bytes. The value that does not fit records "# TOO LARGE" (shown in
// pass 2) and neither it nor anything after it is placed; both passes place the same bytes.
TEST(DataDirectives, LineOfMoreThan255BytesIsCut) {
  // Joins n copies with commas and puts none at the end: repeat("7", 3) is "7,7,7".
  auto repeat = [](const std::string& item, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + item;
    return out;
  };
  // `placed` is the number of bytes, not of values. It is the largest whole number of values that
  // fits in 255 bytes: 127 words make 254, 63 longs make 252 and 31 doubles make 248.
  struct Case {
    const char* op;
    std::string operand;
    std::size_t placed;
    bool tooLarge;
  };
  // The row with ",1,1" shows that the cut is final: after 127 words one byte is still free, but
  // neither of the two further words is placed, not even in part.
  const Case cases[] = {
      {"DB", repeat("7", 255), 255, false},
      {"DB", repeat("7", 254) + ",", 255, false},  // the empty last operand is the 255th byte
      {"DB", repeat("7", 256), 255, true},
      {"DW", repeat("7", 128), 254, true},  // the 128th word would fit only half
      {"DW", repeat("7", 127) + ",1,1", 254, true},
      {"LONG", repeat("7", 64), 252, true},
      {"DOUBLE", repeat("1.0", 32), 248, true},
      {"ASCII", std::string(300, 'a'), 255, true},
      {"FCC", "/" + std::string(300, 'a') + "/", 255, true},
  };
  for (const Case& c : cases) {
    for (int pass : {1, 2}) {
      StatementFixture f;
      f.setLine(c.op, c.operand, pass);
      SCOPED_TRACE(std::string(c.op) + " placing " + std::to_string(c.placed) + " pass " +
                   std::to_string(pass));
      ASSERT_TRUE(findDirective(*f.state));
      EXPECT_EQ(f.state->line.lineCodeLength, c.placed);
      EXPECT_EQ(f.error(), pass == 2 && c.tooLarge ? "# TOO LARGE" : "");
      EXPECT_EQ(f.rest(), "");  // the whole list is read all the same
    }
  }
}

// The counter and the section size both start at 100H. They have separate expectations because the
// counter moves by the wrapped length of a block and the size by the full one.
struct StorageCase {
  const char* op;
  const char* operand;
  int pass;
  int64_t counterAfter;  // from 100H
  int64_t sizeAdded;
  bool hasContent;
  const char* error;
};

// BLKW 65535 asks for 131070 bytes, which is FFFEH in 16 bits, so the counter moves by 65534 while
// the size grows by 131070. BLKL 16384 asks for 65536, which wraps to 0: the counter stays and the
// section is not marked as having content. A negative DS count moves both back, and a DS of 0
// still marks content where a BLKB of 0 does not.
const StorageCase kStorageCases[] = {
    {"DS", "10", 1, 0x10A, 10, true, ""},
    {"DS", "10", 2, 0x10A, 10, true, ""},
    {"DEFS", "-2", 1, 0xFE, -2, true, ""},
    {"RMB", "0", 2, 0x100, 0, true, ""},
    {"BLKB", "3,0FFH", 1, 0x103, 3, true, ""},
    {"BLKB", "3,0FFH", 2, 0x103, 3, true, ""},
    {"BLKW", "2,1234H", 1, 0x104, 4, true, ""},
    {"BLKW", "2 , 1234H", 2, 0x104, 4, true, ""},
    {"BLKL", "2", 1, 0x108, 8, true, ""},
    {"BLKL", "2,-1", 2, 0x108, 8, true, ""},
    {"BLKB", "0", 1, 0x100, 0, false, ""},
    {"BLKB", "0,5", 2, 0x100, 0, false, ""},
    {"BLKB", "600", 1, 0x358, 600, true, ""},
    {"BLKB", "600", 2, 0x358, 600, true, ""},
    {"BLKB", "65535", 2, 0x100 + 0xFFFF, 65535, true, ""},
    // A block of more than 65535 bytes wraps in 16 bits; the lost bytes are reported.
    {"BLKW", "65535", 1, 0x100 + 0xFFFE, 131070, true, ""},
    {"BLKW", "65535", 2, 0x100 + 0xFFFE, 131070, true, "# TOO LARGE"},
    {"BLKL", "16384", 2, 0x100, 65536, false, "# TOO LARGE"},
};

TEST(DataDirectives, ReserveAndFillMoveCounterAndSize) {
  for (const StorageCase& c : kStorageCases) {
    StatementFixture f;
    AssemblerState& s = *f.state;
    SCOPED_TRACE(std::string(c.op) + " " + c.operand + " pass " + std::to_string(c.pass));
    f.setLine(c.op, c.operand, c.pass);
    // Starting above zero keeps the counter positive after DEFS -2, which ends at FEH, and makes
    // the start address checked below differ from a zero one.
    s.sections.locationCounter = Int80::fromUnsigned(0x100);
    s.sections.sectionSize = Int80::fromUnsigned(0x100);
    ASSERT_TRUE(findDirective(s));
    EXPECT_EQ(f.rest(), "");
    // These directives leave no code bytes in the line, so they must move the counter themselves.
    // For DB and its like the line processor does that from the byte count.
    EXPECT_EQ(s.line.lineCodeLength, 0);
    EXPECT_EQ(s.sections.locationCounter, Int80::fromSigned(c.counterAfter));
    EXPECT_EQ(s.sections.sectionSize, Int80::fromUnsigned(0x100) + Int80::fromSigned(c.sizeAdded));
    EXPECT_EQ(s.sections.sectionHasContent, c.hasContent);
    EXPECT_TRUE(s.line.showStartAddress);
    EXPECT_EQ(s.line.lineStartAddress, Int80::fromUnsigned(0x100));
    EXPECT_TRUE(s.symbols.symbolLookupEnabled);
    EXPECT_FALSE(s.line.byteDataLine || s.line.wordDataLine);
    EXPECT_EQ(f.error(), c.error);
  }
}

// The staged record has 13 bytes: 05, two zero bytes, then the new counter in ten bytes, low byte
// first. From 1234H, DS -2 gives 1232H, seen as 32 12 and eight zeros.
TEST(DataDirectives, DsStagesTheNewLocationReplacingAPendingOne) {
  StatementFixture f;
  AssemblerState& s = *f.state;
  f.setLine("DS", "-2", 1);
  s.sections.locationCounter = Int80::fromUnsigned(0x1234);
  // The old record is filled with 55H, so a byte left over from it would show, and a record
  // appended to it would make the buffer too long.
  s.object.locationBuffer.assign(13, 0x55);
  ASSERT_TRUE(findDirective(s));
  const std::vector<uint8_t> expected = {0x05, 0, 0, 0x32, 0x12, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(s.object.locationBuffer, expected);
  EXPECT_TRUE(s.line.addressRecordLine);

  // A counter moved back below zero keeps all 80 bits.
  f.setLine("DS", "-2", 2);
  s.sections.locationCounter = Int80();
  findDirective(s);
  // Zero minus 2 is FE followed by nine FF bytes. The fixture is used again, so this record also
  // has to replace the one staged by the first DS.
  const std::vector<uint8_t> wrapped = {0x05, 0,    0,    0xFE, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(s.object.locationBuffer, wrapped);
}

// A block goes out in chunks of 240 bytes, and the counter moves with each chunk.
TEST(DataDirectives, BlockFillStopsAtOnceWhenTheDiskIsFull) {
  StatementFixture f;
  AssemblerState& s = *f.state;
  f.setLine("BLKB", "600,0AAH", 2);
  s.driver.diskFull = true;
  ASSERT_TRUE(findDirective(s));
  // The flag was set before the directive ran, yet one chunk is still counted. The counter
  // therefore stands at 240, not at 600 as for a finished block and not at 0.
  EXPECT_EQ(s.sections.locationCounter, Int80::fromUnsigned(240));
  EXPECT_EQ(s.line.lineCodeLength, 0);
}

// The record stands for one that a DS has staged and that still waits for code. In pass 1 these
// directives must neither replace nor clear it.
TEST(DataDirectives, OtherDirectivesLeaveTheLocationRecordAlone) {
  StatementFixture f;
  AssemblerState& s = *f.state;
  s.object.locationBuffer = {0x05, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The loop keeps one state for all the directives, so a change made by one would also show in
  // the checks of those after it.
  const std::vector<uint8_t> pending = s.object.locationBuffer;
  for (const char* op : {"DB", "DW", "BLKB", "ASCII", "DATE"}) {
    f.setLine(op, "2", 1);
    findDirective(s);
    EXPECT_EQ(s.object.locationBuffer, pending) << op;
  }
}

}  // namespace
}  // namespace ma85
