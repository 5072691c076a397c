/*
 * Runs the listing functions on an assembler state built by hand and compares their text character
 * for character, using a fake platform that holds both the disk file and the terminal output. A
 * test makes a Lister, puts a source line with its code bytes or some page settings into the
 * state, calls the function, then reads back text and counters. Listed lines have fixed columns:
 * five for the line number, two blanks, seven for the address and sixteen for the code, then a tab
 * and the source text. State changes must follow the Lister's construction, because its
 * constructor ends with a reset.
 */
#include "listing/listing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/assembler_state.h"
#include "support/fake_platform.h"

namespace ma85 {
namespace {

using test::FakePlatform;

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

/// A pass-2 state listing to the disk file, whose text keeps tabs and ends lines with CR LF.
struct Lister {
  Lister() {
    s = std::make_unique<AssemblerState>(fake.platform);
    s->driver.passNumber = 2;
    s->driver.diskListingOpen = true;
    s->driver.listingFile = fake.files.createTruncate("prog.lst");
    s->driver.listingDestination = dest::kDisk;
    s->driver.savedDestination = dest::kDisk;
    s->driver.listingMode = mode::kFull;
    s->driver.dateText = "Tue Dec 22 2026 09:05";
    // Leaves empty titles, a line count of zero and the three listing switches on, which the
    // expected texts rely on; PassDefaults pins these values.
    resetListingForPass(*s);
  }
  // Stores a newline after the text but leaves it out of lineLength. Flags such as wordDataLine
  // are not touched, so a test sets them itself.
  void line(uint16_t number, const std::string& text, std::vector<uint8_t> code = {}) {
    LineState& l = s->line;
    std::copy(text.begin(), text.end(), l.sourceLine.begin());
    l.sourceLine[text.size()] = '\n';
    l.lineLength = text.size();
    l.lineStart = 0;
    std::copy(code.begin(), code.end(), l.lineCode.begin());
    l.lineCodeLength = static_cast<uint16_t>(code.size());
    s->driver.linesAssembled = number;
  }
  void at(uint16_t address) { s->sections.locationCounter = Int80::fromUnsigned(address); }
  // Flushes before reading, so that the comparison covers all that was listed so far.
  std::string disk() {
    flushDiskListing(*s);
    return fake.files.text("prog.lst");
  }
  // Declared before s, so it is destroyed after the state that was built on its platform.
  FakePlatform fake;
  std::unique_ptr<AssemblerState> s;
};

// Counts up from 1, so a listed byte tells its own position: the sixth prints as 06.
std::vector<uint8_t> bytes(int count) {
  std::vector<uint8_t> b;
  for (int i = 1; i <= count; ++i) b.push_back(static_cast<uint8_t>(i));
  return b;
}

// Two bytes take six of the sixteen code columns, leaving ten blanks. Listing the line also moves
// the location counter past its code: 0x100 + 2 = 0x102.
TEST(ListedLine, InstructionWithTwoBytes) {
  Lister l;
  l.at(0x100);
  l.line(1, "\tMVI\tA,10H", {0x3E, 0x10});
  listSourceLine(*l.s);
  EXPECT_EQ(l.disk(), "    1  0100   3E 10 " + blanks(10) + "\t\tMVI\tA,10H\r\n");
  EXPECT_EQ(l.s->sections.locationCounter.low16(), 0x102);
  EXPECT_EQ(l.fake.console.output, "");
}

struct FieldCase {
  const char* name;
  void (*setUp)(AssemblerState&);
  std::vector<uint8_t> code;
  std::string listed;  // the listing text before the source text
  uint16_t counterAfter;
  friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }
};

const FieldCase kFieldCases[] = {
    {"NoAddressLine",
     [](AssemblerState& s) { s.line.noAddressLine = true; },
     {},
     "   12  " + blanks(7) + blanks(16),
     0x200},
    {"FiveBytesFillTheField", [](AssemblerState&) {}, bytes(5), "   12  0200   01 02 03 04 05  ",
     0x205},
    {"WordPairs",
     [](AssemblerState& s) { s.line.wordDataLine = true; },
     {0x34, 0x12, 0x78, 0x56},
     "   12  0200   3412 7856 " + blanks(6),
     0x204},
    {"ByteDataWinsOverWordData",
     [](AssemblerState& s) {
       s.line.byteDataLine = true;
       s.line.wordDataLine = true;
     },
     {0x34, 0x12},
     "   12  0200   34 12 " + blanks(10),
     0x202},
    {"ShownValue",
     [](AssemblerState& s) {
       s.line.noAddressLine = true;
       s.line.showValue = true;
       // Only the low 16 bits are printed: 0xF1234 gives 1234.
       s.line.listedValue = Int80::fromUnsigned(0xF1234);
     },
     {},
     "   12  " + blanks(7) + "1234" + blanks(12),
     0x200},
    {"ConditionDepth",
     [](AssemblerState& s) {
       s.line.noAddressLine = true;
       s.line.showConditionDepth = true;
       s.conditional.conditionalDepth = 0x1A;
     },
     {},
     "   12  " + blanks(7) + "[1A]" + blanks(12),
     0x200},
    {"SkippedLineShowsNoAddress",
     [](AssemblerState& s) { s.conditional.skipping = true; },
     {},
     "   12  " + blanks(7) + blanks(16),
     0x200},
    {"StartAddressShown",
     [](AssemblerState& s) {
       s.line.showStartAddress = true;
       // The address column shows the low 16 bits of this value, ABCD, while the counter still
       // moves from 0x200 to 0x201.
       s.line.lineStartAddress = Int80::fromUnsigned(0x1ABCD);
     },
     {0xFF},
     "   12  ABCD   FF " + blanks(13),
     0x201},
};

class CodeField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CodeField, Layout) {
  const FieldCase& c = GetParam();
  Lister l;
  l.at(0x200);
  l.line(12, "X", c.code);
  // Runs after line(), so that a case has the last word on the state.
  c.setUp(*l.s);
  listSourceLine(*l.s);
  EXPECT_EQ(l.disk(), c.listed + "\tX\r\n");
  EXPECT_EQ(l.s->sections.locationCounter.low16(), c.counterAfter);
}

INSTANTIATE_TEST_SUITE_P(Listing, CodeField, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Five bytes fit on a line, so twelve split 5 + 5 + 2 at 0x200, 0x205 and 0x20A. Continuation
// lines carry no line number and no padding after the code.
TEST(ListedLine, TwelveBytesGoOnContinuationLinesWithTheirAddresses) {
  Lister l;
  l.at(0x200);
  l.line(7, " DB 1,2,3,4,5,6,7,8,9,10,11,12", bytes(12));
  l.s->line.byteDataLine = true;
  listSourceLine(*l.s);
  EXPECT_EQ(l.disk(),
            "    7  0200   01 02 03 04 05  \t DB 1,2,3,4,5,6,7,8,9,10,11,12\r\n"
            "       0205   06 07 08 09 0A \r\n"
            "       020A   0B 0C \r\n");
  EXPECT_EQ(l.s->sections.locationCounter.low16(), 0x20C);
}

// The seven unlisted bytes still count: the location counter ends at 0x200 + 12.
TEST(ListedLine, AsclistOffShowsOnlyTheFirstLine) {
  Lister l;
  l.at(0x200);
  l.line(7, " DB", bytes(12));
  l.s->line.byteDataLine = true;
  l.s->listing.dataListing = false;
  listSourceLine(*l.s);
  EXPECT_EQ(l.disk(), "    7  0200   01 02 03 04 05  \t DB\r\n");
  EXPECT_EQ(l.s->sections.locationCounter.low16(), 0x20C);
}

// dataListing governs byte data but not word data. A line holds three words, so the fourth goes to
// address 6.
TEST(ListedLine, AsclistOffKeepsContinuationLinesOfOtherLines) {
  Lister l;
  l.line(7, " DW", bytes(8));
  l.s->line.wordDataLine = true;
  l.s->listing.dataListing = false;
  listSourceLine(*l.s);
  EXPECT_EQ(l.disk(),
            "    7  0000   0102 0304 0506  \t DW\r\n"
            "       0006   0708 \r\n");
  EXPECT_EQ(l.s->sections.locationCounter.low16(), 8);
}

TEST(ListedLine, OddWordLineEndsWithALoneByte) {
  Lister l;
  l.line(1, "W", bytes(3));
  l.s->line.wordDataLine = true;
  listSourceLine(*l.s);
  EXPECT_EQ(l.disk(), "    1  0000   0102 03 " + blanks(8) + "\tW\r\n");
  EXPECT_EQ(l.s->sections.locationCounter.low16(), 3);
}

// Six bytes force one continuation line, which shows where the error text goes. 65535 is the
// largest uint16_t and fills the five number columns.
TEST(ListedLine, ErrorLineComesBeforeContinuationLinesAndIsCounted) {
  Lister l;
  l.line(65535, "E", bytes(6));
  l.s->diag.lineErrorRecorded = true;
  l.s->diag.lineErrorMessage = "# TOO LARGE";
  listSourceLine(*l.s);
  EXPECT_EQ(l.disk(),
            "65535  0000   01 02 03 04 05  \tE\r\n"
            "       ***** # TOO LARGE *****\r\n"
            "       0005   06 \r\n");
  // An error line also reaches the terminal, with the tab expanded.
  EXPECT_EQ(l.fake.console.output,
            "65535  0000   01 02 03 04 05    E\n"
            "       ***** # TOO LARGE *****\n"
            "       0005   06 \n");
  EXPECT_EQ(l.s->diag.errorCount, 1);
}

// The first tab leads from column 30 to 32 and the source tab to 40. With the A, 91 of the 120 x
// reach column 132; the other 29 go on under column 32.
TEST(ListedLine, TerminalExpandsTabsAndFoldsLongLines) {
  Lister l;
  l.s->driver.listingDestination = dest::kTerminal;
  l.line(1, "\tA" + std::string(120, 'x'));
  l.s->line.noAddressLine = true;
  listSourceLine(*l.s);
  EXPECT_EQ(l.fake.console.output, "    1" + blanks(2 + 7 + 16 + 2 + 8) + "A" +
                                       std::string(91, 'x') + "\n" + blanks(32) +
                                       std::string(29, 'x') + "\n");
}

// From column 32, 100 characters reach column 132 and 10 are left. Both output lines count towards
// the page.
TEST(ListedLine, DiskFoldCountsAsALineOfThePage) {
  Lister l;
  l.line(1, std::string(110, 'y'));
  l.s->line.noAddressLine = true;
  listSourceLine(*l.s);
  EXPECT_EQ(l.disk(), "    1" + blanks(2 + 7 + 16) + "\t" + std::string(100, 'y') + "\r\n" +
                          blanks(32) + std::string(10, 'y') + "\r\n");
  EXPECT_EQ(l.s->listing.linesOnPage, 2);
}

// 23 columns wide; the padding sums below subtract this.
const std::string kDateLine = "  Tue Dec 22 2026 09:05";

// "Page" starts 11 columns before the page width, 132 - 11 = 121. The heading is five lines, with
// the empty subtitle as one of them, and these start the new line count.
TEST(PageHeading, FirstPageHasNoFormFeed) {
  Lister l;
  l.s->listing.titleText = "        Monitor ; rev B\n";
  l.s->listing.linesOnPage = 62;
  pageHeadingCheck(*l.s);
  EXPECT_EQ(l.disk(), kDateLine + blanks(121 - 23) + "Page    1\r\n\r\n" +
                          "        Monitor ; rev B\r\n\r\n\r\n");
  EXPECT_EQ(l.s->listing.pageNumber, 2);
  EXPECT_EQ(l.s->listing.linesOnPage, 5);
}

// The count is the top margin of 2 plus the five heading lines; the form feed itself is not
// counted.
TEST(PageHeading, LaterPagesBeginWithFormFeedAndTopMargin) {
  Lister l;
  l.s->listing.pageNumber = 12;
  l.s->listing.topMargin = 2;
  l.s->listing.subtitleText = "        Chapter two\n";
  l.s->listing.linesOnPage = 70;
  pageHeadingCheck(*l.s);
  EXPECT_EQ(l.disk(), "\f\r\n\r\n" + kDateLine + blanks(121 - 23) + "Page   12\r\n\r\n\r\n" +
                          "        Chapter two\r\n\r\n");
  EXPECT_EQ(l.s->listing.linesOnPage, 7);
}

TEST(PageHeading, TerminalShowsFormFeedAsEmptyLine) {
  Lister l;
  l.s->driver.listingDestination = dest::kTerminal;
  l.s->listing.pageNumber = 2;
  l.s->listing.pageWidth = 79;
  l.s->listing.linesOnPage = 62;
  pageHeadingCheck(*l.s);
  EXPECT_EQ(l.fake.console.output, "\n" + kDateLine + blanks(68 - 23) + "Page    2\n\n\n\n\n");
}

// Width 40 puts "Page" at column 29, six blanks after the date. Width 33 would need column 22,
// inside the 23-column date, so the text follows directly.
TEST(PageHeading, NarrowPageGetsNoPadding) {
  Lister l;
  l.s->listing.pageWidth = 40;
  l.s->listing.linesOnPage = 62;
  pageHeadingCheck(*l.s);
  EXPECT_EQ(l.disk(), kDateLine + blanks(29 - 23) + "Page    1\r\n\r\n\r\n\r\n\r\n");
  Lister narrow;
  narrow.s->listing.pageWidth = 33;
  narrow.s->listing.linesOnPage = 62;
  pageHeadingCheck(*narrow.s);
  EXPECT_EQ(narrow.disk(), kDateLine + "Page    1\r\n\r\n\r\n\r\n\r\n");
}

// Pins the limit: 61 lines leave room and 62 do not. With no destination even a full page keeps
// its number.
TEST(PageHeading, NoneWhilePageHasRoomOrNothingIsListed) {
  Lister l;
  l.s->listing.linesOnPage = 61;
  pageHeadingCheck(*l.s);
  l.s->listing.linesOnPage = 62;
  l.s->driver.listingDestination = dest::kNone;
  pageHeadingCheck(*l.s);
  EXPECT_EQ(l.disk(), "");
  EXPECT_EQ(l.s->listing.pageNumber, 1);
}

// Gives the fields values unlike their defaults first, since the Lister has already been reset
// once.
TEST(ListingReset, PassDefaults) {
  Lister l;
  ListingState& ls = l.s->listing;
  ls.pageNumber = 9;
  ls.linesOnPage = 40;
  ls.titleText = "        T\n";
  ls.subtitleText = "        S\n";
  ls.conditionListing = ls.macroListing = ls.dataListing = false;
  l.s->line.commentBlock = true;
  l.s->line.commentEndsAfterLine = true;
  ls.pageLength = 50;
  resetListingForPass(*l.s);
  EXPECT_EQ(ls.pageNumber, 9);  // the driver numbers the pages
  EXPECT_EQ(ls.linesOnPage, 0);
  EXPECT_EQ(ls.titleText, "\n");
  EXPECT_EQ(ls.subtitleText, "\n");
  EXPECT_TRUE(ls.conditionListing && ls.macroListing && ls.dataListing);
  EXPECT_FALSE(l.s->line.commentBlock || l.s->line.commentEndsAfterLine);
  EXPECT_EQ(ls.pageLength, 50);  // kept for the whole run
}

TEST(HexByte, UpperCaseDigits) {
  Lister l;
  hexByte(*l.s, 0x00);
  hexByte(*l.s, 0x9A);
  hexByte(*l.s, 0xFF);
  EXPECT_EQ(l.s->listing.listingLine, "009AFF");
}

}  // namespace
}  // namespace ma85
