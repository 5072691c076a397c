/*
 * Sends short texts through printListing and compares what reaches a fake terminal, printer and
 * disk file. Each test sets the destination in the driver state, and the expected strings show how
 * the same kind of text is rendered for each device. Disk output is buffered, so most checks read
 * it through a helper that flushes first.
 */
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

}  // namespace
}  // namespace ma85
