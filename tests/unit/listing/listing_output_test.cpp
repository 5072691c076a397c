#include "listing/listing_output.h"

#include <gtest/gtest.h>

#include "driver/assembler_state.h"
#include "support/fake_platform.h"

namespace ma85 {
namespace {

struct OutputFixture : ::testing::Test {
  // Declared before s, which is built from its platform.
  test::FakePlatform fake;
  AssemblerState s{fake.platform};

  void openDisk() {
    s.driver.listingFile = fake.files.createTruncate("prog.lst");
    s.driver.diskListingOpen = true;
  }
  std::string disk() {
    flushDiskListing(s);
    return fake.files.text("prog.lst");
  }
};

// Tab stops are 8 columns apart: after the a in column 0 the tab becomes 7 blanks, and at the
// start of a line it becomes 8.
TEST_F(OutputFixture, TerminalExpandsTabsAndShowsFormFeedAsLineFeed) {
  s.driver.listingDestination = dest::kTerminal;
  printListing(s, "a\tb\n\tc\fd\n");
  EXPECT_EQ(fake.console.output, "a       b\n        c\nd\n");
}

TEST_F(OutputFixture, ZeroByteHidesNothingAfterIt) {
  openDisk();
  s.driver.passNumber = 2;
  s.driver.listingDestination = dest::kTerminal | dest::kDisk;
  // The explicit length 6 carries the text past its zero byte; a plain literal would end after the
  // a.
  printListing(s, std::string("; a\0b\n", 6));
  EXPECT_EQ(fake.console.output, std::string("; a\0b\n", 6));
  EXPECT_EQ(disk(), std::string("; a\0b\r\n", 7));
  // One line is counted although the text went to two devices.
  EXPECT_EQ(s.listing.linesOnPage, 1);
}

TEST_F(OutputFixture, TerminalFoldsAtThePageWidthAfter32Blanks) {
  s.driver.listingDestination = dest::kTerminal;
  s.listing.pageWidth = 40;
  std::string text(45, 'x');
  printListing(s, text + "\n");
  EXPECT_EQ(fake.console.output, std::string(40, 'x') + "\n" + std::string(32, ' ') + "xxxxx\n");
}

TEST_F(OutputFixture, DiskKeepsTabsEndsLinesWithCrLfAndCountsThem) {
  openDisk();
  s.driver.passNumber = 2;
  s.driver.listingDestination = dest::kDisk;
  printListing(s, "a\tb\nc\n");
  EXPECT_EQ(disk(), "a\tb\r\nc\r\n");
  EXPECT_EQ(s.listing.linesOnPage, 2);
  EXPECT_EQ(fake.console.output, "");
}

TEST_F(OutputFixture, PrinterGetsBlanksForTabsAndFoldsCountAsLines) {
  s.driver.passNumber = 2;
  s.driver.listingDestination = dest::kPrinter;
  s.listing.pageWidth = 40;
  printListing(s, "\t" + std::string(39, 'y') + "\n");
  // The tab takes columns 0-7; the fold comes after column 40 is reached.
  EXPECT_EQ(fake.printer.output, std::string(8, ' ') + std::string(32, 'y') + "\r\n" +
                                     std::string(32, ' ') + std::string(7, 'y') + "\r\n");
  EXPECT_EQ(s.listing.linesOnPage, 2);
}

// Text held back in pass 1 is neither buffered nor counted: "one" stays absent even after the flag
// lets "two" through.
TEST_F(OutputFixture, PassOneWritesNoPrinterOrDiskUnlessAsked) {
  openDisk();
  s.driver.passNumber = 1;
  s.driver.listingDestination = dest::kDisk;
  printListing(s, "one\n");
  EXPECT_EQ(disk(), "");
  EXPECT_EQ(s.listing.linesOnPage, 0);
  s.driver.pass1Listing = true;
  printListing(s, "two\n");
  EXPECT_EQ(disk(), "two\r\n");
}

TEST_F(OutputFixture, ErrorLineReachesTerminalAndSavedDiskOnlyForItsOwnText) {
  openDisk();
  s.driver.passNumber = 2;
  s.driver.listingMode = mode::kErrorsOnly;
  s.driver.savedDestination = dest::kDisk;
  s.driver.listingDestination = dest::kNone;
  s.diag.lineErrorRecorded = true;
  printListing(s, "bad\n");
  s.diag.lineErrorRecorded = false;
  printListing(s, "good\n");
  EXPECT_EQ(fake.console.output, "bad\n");
  EXPECT_EQ(disk(), "bad\r\n");
  EXPECT_EQ(s.driver.listingDestination, dest::kNone);
  // The printer and disk writer still counts the unlisted text in this mode.
  EXPECT_EQ(s.listing.linesOnPage, 2);
}

TEST_F(OutputFixture, DiskBufferIsWrittenIn8191ByteBlocks) {
  openDisk();
  s.driver.passNumber = 2;
  s.driver.listingDestination = dest::kDisk;
  // A width this large keeps the 9000 characters from folding, so no line end or indent adds to
  // the sizes.
  s.listing.pageWidth = 0xFFFF;
  printListing(s, std::string(9000, 'z'));
  // Read without a flush: the other 809 bytes stay in the buffer until disk() is called.
  EXPECT_EQ(fake.files.text("prog.lst").size(), 8191u);
  EXPECT_EQ(disk().size(), 9000u);
}

/// A listed line printed through the disk's own way (printListingLine with what its fields are
/// known to hold) and through the general writer, after the same text already in the block:
/// both give the same file, written in the same blocks, and count the same lines.
TEST(ListedLineToDisk, GivesWhatTheGeneralWriterGives) {
  struct Case {
    std::size_t before;  // characters already in the block
    std::string line;
    std::size_t plainEnd;
    std::size_t tabs;
    uint16_t width;
  };
  const std::string fields(30, 'f');
  const std::string listed = fields + "\t" + "LOOP:\tMVI\tA,5\t; count\n";
  const Case cases[] = {
      {0, listed, 31, 1, 131},
      {8191 - 40, listed, 31, 1, 131},                       // the block fills within the line
      {8191 - 1 - (listed.size() - 1), listed, 31, 1, 131},  // ... at its last character
      {8191 - (listed.size() - 1), listed, 31, 1, 131},      // ... with its CR
      {8191 - 2 - (listed.size() - 1), listed, 31, 1, 131},  // by the line end
      {100, listed, 31, 1, 60},  // the tabs may reach the folding column: general way
      {100, listed, 31, 1, 40},  // folds
      {100, fields + "\t" + "A\nB\n", 31, 1, 131},     // a line feed in the text: general way
      {100, std::string(130, 'x') + "\n", 0, 0, 131},  // one short of the folding column
      {100, std::string(131, 'x') + "\n", 0, 0, 131},  // reaches it
      {100, "\n", 0, 0, 131},
  };
  for (const Case& c : cases) {
    std::string files[2];
    std::size_t written[2];
    uint16_t lines[2];
    for (int way = 0; way < 2; ++way) {
      test::FakePlatform fake;
      AssemblerState s{fake.platform};
      s.driver.listingFile = fake.files.createTruncate("prog.lst");
      s.driver.diskListingOpen = true;
      s.driver.passNumber = 2;
      s.driver.listingDestination = dest::kDisk;
      s.listing.pageWidth = 0xFFFF;
      printListing(s, std::string(c.before, 'b'));
      s.listing.pageWidth = c.width;
      if (way == 0) {
        printListing(s, c.line);
      } else {
        s.listing.listingLine.append(c.line);
        printListingLine(s, c.plainEnd, c.tabs);
        EXPECT_TRUE(s.listing.listingLine.empty());
      }
      written[way] = fake.files.text("prog.lst").size();
      lines[way] = s.listing.linesOnPage;
      flushDiskListing(s);
      files[way] = fake.files.text("prog.lst");
    }
    SCOPED_TRACE(testing::Message() << "before " << c.before << ", width " << c.width);
    EXPECT_EQ(written[1], written[0]);
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_EQ(files[1], files[0]);
  }
}

}  // namespace
}  // namespace ma85
