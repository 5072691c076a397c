// Listing control directives in whole runs: the settings each one leaves for the lines after
// it, and which lines reach the disk listing.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/assembler_state.h"
#include "support/harness.h"

namespace ma85 {
namespace {

/// The settings in force on the last pass-2 line, and the error of each pass-2 line.
class SettingsProbe : public LineObserver {
 public:
  void lineDone(const AssemblerState& s) override {
    if (s.driver.passNumber != 2) return;
    errors.push_back(s.diag.lineErrorRecorded ? std::string(s.diag.lineErrorMessage) : "");
    pageWidth = s.listing.pageWidth;
    pageLength = s.listing.pageLength;
    topMargin = s.listing.topMargin;
    referencesPerLine = s.listing.referencesPerLine;
    titleText = s.listing.titleText;
    subtitleText = s.listing.subtitleText;
    localLabelChar = s.scan.localLabelChar;
    andMask = s.scan.andMask;
    orMask = s.scan.orMask;
    leadZero = s.scan.leadZero;
    twoChar = s.scan.twoChar;
    spaces = s.expr.spacesSwitch;
    dataListing = s.listing.dataListing;
    symbolsOption = s.object.symbolsOption;
    linkListing = s.object.linkListing;
    codes.push_back(test::hexBytes(
        std::string(s.line.lineCode.begin(), s.line.lineCode.begin() + s.line.lineCodeLength)));
  }
  std::vector<std::string> errors;
  unsigned pageWidth = 0, pageLength = 0, topMargin = 0, referencesPerLine = 0;
  std::string titleText, subtitleText;
  std::vector<std::string> codes;
  char localLabelChar = 0;
  unsigned andMask = 0, orMask = 0;
  bool leadZero = false, twoChar = false, spaces = false, dataListing = false;
  bool symbolsOption = false, linkListing = false;
};

struct SettingCase {
  const char* source;  // the last line is the one whose settings are checked
  const char* args;    // listing option
  std::function<void(const SettingsProbe&)> check;
};

const std::vector<SettingCase>& settingCases() {
  static const std::vector<SettingCase> cases = {
      {"\tPW\t80\n\tNOP\n", "-N",
       [](const SettingsProbe& p) {
         EXPECT_EQ(p.pageWidth, 79u);
         EXPECT_EQ(p.referencesPerLine, 3u);  // (79 - 51) / 7 - 1
       }},
      {"\tPW\t133\n\tNOP\n", "-N",
       [](const SettingsProbe& p) {
         EXPECT_EQ(p.pageWidth, 132u);
         EXPECT_EQ(p.referencesPerLine, 11u);
       }},
      // PW 0 wraps to 255; PW 1 gives 0. Narrow pages keep one reference a line.
      {"\tPW\t0\n\tNOP\n", "-N", [](const SettingsProbe& p) { EXPECT_EQ(p.pageWidth, 255u); }},
      {"\tPW\t1\n\tNOP\n", "-N",
       [](const SettingsProbe& p) {
         EXPECT_EQ(p.pageWidth, 0u);
         EXPECT_EQ(p.referencesPerLine, 1u);
       }},
      {"\tPW\t60\n\tNOP\n", "-N",
       [](const SettingsProbe& p) { EXPECT_EQ(p.referencesPerLine, 1u); }},
      // Too large: "# TOO LARGE" in pass 2, the low byte is used.
      {"\tPW\t181H\n\tNOP\n", "-N",
       [](const SettingsProbe& p) {
         EXPECT_EQ(p.errors[0], "# TOO LARGE");
         EXPECT_EQ(p.pageWidth, 0x80u);
       }},
      {"\tPL\t300\n\tNOP\n", "-N", [](const SettingsProbe& p) { EXPECT_EQ(p.pageLength, 44u); }},
      {"\tTOP\t3\n\tNOP\n", "-N", [](const SettingsProbe& p) { EXPECT_EQ(p.topMargin, 3u); }},
      // A symbol in PW counts as undefined in pass 1 and takes its value in pass 2.
      {"\tPW\tW\nW\tEQU\t81\n\tNOP\n", "-N",
       [](const SettingsProbe& p) { EXPECT_EQ(p.pageWidth, 80u); }},
      {"\tTITLE\tMonitor ; rev B\n\tNOP\n", "-N",
       [](const SettingsProbe& p) { EXPECT_EQ(p.titleText, "        Monitor ; rev B\n"); }},
      {"\tTITLE\tMonitor\n\tTITLE\n\tNOP\n", "-N",
       [](const SettingsProbe& p) { EXPECT_EQ(p.titleText, "\n"); }},
      {"\tSUBTTL\t'quoted'\t\"and\" ;all\n\tNOP\n", "-N",
       [](const SettingsProbe& p) {
         EXPECT_EQ(p.subtitleText, "        'quoted'\t\"and\" ;all\n");
       }},
      // At most 79 characters; the rest of the line is passed over.
      {"\tNAM\t"
       "0123456789012345678901234567890123456789012345678901234567890123456789"
       "0123456789ABCDEF\n\tNOP\n",
       "-N",
       [](const SettingsProbe& p) {
         EXPECT_EQ(p.errors[0], "");
         EXPECT_EQ(p.titleText,
                   "        0123456789012345678901234567890123456789012345678901234567890123456789"
                   "012345678\n");
       }},
      {"\tMASK\t7FH,80H\n\tDB\t'A'\n", "-N",
       [](const SettingsProbe& p) { EXPECT_EQ(p.codes[1], "C1"); }},
      {"\tMASK\t7FH\n\tDB\t'A'\n", "-N",
       [](const SettingsProbe& p) {
         EXPECT_EQ(p.errors[0], "SYNTAX ERROR");
         EXPECT_EQ(p.andMask, 0xFFu);
         EXPECT_EQ(p.orMask, 0u);
         EXPECT_EQ(p.codes[1], "41");
       }},
      {"\tLLCHAR\t?\n\tNOP\n", "-N",
       [](const SettingsProbe& p) { EXPECT_EQ(p.localLabelChar, '?'); }},
      {"\tLLCHAR\n\tNOP\n", "-N",
       [](const SettingsProbe& p) {
         EXPECT_EQ(p.errors[0], "ILLEGAL LABEL 1ST CHARACTER");
         EXPECT_EQ(p.localLabelChar, '\n');
       }},
      {"\tLEADZERO\tON\n\tNOP\n", "-N", [](const SettingsProbe& p) { EXPECT_TRUE(p.leadZero); }},
      {"\tTWOCHAR\tON\n\tDB\t'CR'\n", "-N",
       [](const SettingsProbe& p) { EXPECT_EQ(p.codes[1], "0D"); }},
      // SPACES OFF: an operand with blanks ends at the first blank.
      {"\tSPACES\tOFF\n\tDB\t1 + 1\n", "-N",
       [](const SettingsProbe& p) {
         EXPECT_FALSE(p.spaces);
         EXPECT_EQ(p.codes[1], "01");
       }},
      {"\tDB\t1 + 1\n", "-N", [](const SettingsProbe& p) { EXPECT_EQ(p.codes[0], "02"); }},
      {"\tSPACES\tMAYBE\n\tNOP\n", "-N",
       [](const SettingsProbe& p) {
         EXPECT_EQ(p.errors[0], "ILLEGAL ARGUMENT");
         EXPECT_FALSE(p.spaces);
       }},
      {"\tASCLIST\tOFF\n\tNOP\n", "-N",
       [](const SettingsProbe& p) { EXPECT_FALSE(p.dataListing); }},
      {"\tSYMBOLS\n\tNOP\n", "-N", [](const SettingsProbe& p) { EXPECT_TRUE(p.symbolsOption); }},
      // LINKLIST needs a disk listing chosen at set-up.
      {"\tLINKLIST\n\tNOP\n", "-D", [](const SettingsProbe& p) { EXPECT_TRUE(p.linkListing); }},
      {"\tLINKLIST\n\tNOP\n", "-LD", [](const SettingsProbe& p) { EXPECT_TRUE(p.linkListing); }},
      {"\tLINKLIST\n\tNOP\n", "-T", [](const SettingsProbe& p) { EXPECT_FALSE(p.linkListing); }},
      {"\tLINKLIST\n\tNOP\n", "-N", [](const SettingsProbe& p) { EXPECT_FALSE(p.linkListing); }},
  };
  return cases;
}

TEST(ListingDirectives, SettingsForTheLinesAfter) {
  for (const SettingCase& c : settingCases()) {
    SCOPED_TRACE(std::string(c.source) + " " + c.args);
    SettingsProbe probe;
    test::runInMemory({"-Q", "prog.asm", c.args}, {{"prog.asm", c.source}}, "", &probe);
    ASSERT_FALSE(probe.errors.empty());
    c.check(probe);
  }
}

/// The source lines that reach the disk listing, by their text after the 31 listing columns.
std::vector<std::string> listedSources(const std::string& listing) {
  std::vector<std::string> out;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t tab = line.find('\t');
    if (line.size() < 31 || tab != 30 || line[4] == ' ') continue;
    out.push_back(line.substr(31));
  }
  return out;
}

struct ListedCase {
  const char* source;
  const char* option;
  std::vector<std::string> listed;
};

TEST(ListingDirectives, WhichLinesAreListed) {
  const ListedCase cases[] = {
      // LIST ON/OFF listing starts off in pass 2. The line that turns the listing off is
      // listed with the listing already off: it is counted on the page (LIST OFF takes that
      // line back off the count) but shows nowhere; nothing after it shows until LIST ON.
      {"\tDB\t0\n\tLIST\tON\n\tNOP\n\tLIST\tOFF\n\tDB\t1\n\tLIST\tON\n\tDB\t2\n",
       "-LD",
       {"\tLIST\tON", "\tNOP", "\tLIST\tON", "\tDB\t2", ""}},
      // In full listing they have no effect.
      {"\tLIST\tOFF\n\tDB\t1\n", "-D", {"\tLIST\tOFF", "\tDB\t1", ""}},
      // LIST alone and LIST OFFX act as LIST ON.
      {"\tLIST\tOFF\n\tLIST\n\tDB\t1\n\tLIST\tOFF\n\tLIST\tOFFX\n\tDB\t2\n",
       "-LD",
       {"\tLIST", "\tDB\t1", "\tLIST\tOFFX", "\tDB\t2", ""}},
      {"\tLIST\tON\n\tNOLIST\n\tDB\t1\n\tLIST\tON\n", "-LD", {"\tLIST\tON", "\tLIST\tON", ""}},
      {"\tLIST\tON\n\tNLIST\n\tDB\t1\n", "-LD", {"\tLIST\tON"}},
      // PASS1 ON gives a pass-1 listing; PASS1 OFF further down also ends the pass-2 listing
      // there, its own line included.
      {"\tPASS1\tON\n\tDB\t1\n\tPASS1\tOFF\n\tDB\t2\n",
       "-D",
       {"\tPASS1\tON", "\tDB\t1", "\tPASS1\tON", "\tDB\t1"}},
      // MESSG and COMMENT lines.
      {"\tCOMMENT\t!\nA\nB\nC ! end\n\tDB\t1\n",
       "-D",
       {"\tCOMMENT\t!", "A", "B", "C ! end", "\tDB\t1", ""}},
  };
  for (const ListedCase& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.option);
    test::RunResult r = test::runInMemory({"-Q", "prog.asm", c.option}, {{"prog.asm", c.source}});
    EXPECT_EQ(listedSources(r.files["prog.lst"]), c.listed);
  }
}

TEST(ListingDirectives, CommentBlockLinesAreNotAssembled) {
  SettingsProbe probe;
  test::RunResult r =
      test::runInMemory({"-Q", "prog.asm", "-D"},
                        {{"prog.asm", "\tCOMMENT\t!\n\tDB\t7\n\tDB 8 !\n\tDB\t9\n"}}, "", &probe);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(probe.codes, (std::vector<std::string>{"", "", "", "09", ""}));
  const std::string& lst = r.files["prog.lst"];
  EXPECT_EQ(lst.find("07 "), std::string::npos);
  EXPECT_EQ(lst.find("08 "), std::string::npos);
  EXPECT_NE(lst.find("0000   09 "), std::string::npos);
}

TEST(ListingDirectives, CommentWithoutDelimiterTakesTheRestOfTheSource) {
  test::RunResult r =
      test::runInMemory({"-Q", "prog.asm", "-D"}, {{"prog.asm", "\tCOMMENT\n\tDB\t7\n\tDB\t8\n"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.files["prog.lst"].find("07 "), std::string::npos);
}

TEST(ListingDirectives, MessageIsPrintedOnceInPass2WithItsAddress) {
  test::RunResult r = test::runInMemory({"-Q", "prog.asm", "-D"},
                                        {{"prog.asm", "\tNOP\n\tMESSG\tAssembling chapter 2\n"}});
  EXPECT_EQ(r.console, "Assembling chapter 2\n");
  EXPECT_NE(r.files["prog.lst"].find("    2  0001                   \t\tMESSG"), std::string::npos);
}

TEST(ListingDirectives, AsclistOffShowsOnlyTheFirstLineOfData) {
  test::RunResult r = test::runInMemory(
      {"-Q", "prog.asm", "-D"}, {{"prog.asm", "\tASCLIST\tOFF\n\tDB\t1,2,3,4,5,6,7\n\tNOP\n"}});
  const std::string& lst = r.files["prog.lst"];
  EXPECT_NE(lst.find("    2  0000   01 02 03 04 05  \t\tDB\t1,2,3,4,5,6,7\r\n    3  0007   00 "),
            std::string::npos)
      << lst;
}

TEST(ListingDirectives, PageStartsANewPageOnDiskOnly) {
  const std::string source = "\tNOP\n\tPAGE\n\tNOP\n";
  test::RunResult disk = test::runInMemory({"-Q", "prog.asm", "-D"}, {{"prog.asm", source}});
  const std::string& lst = disk.files["prog.lst"];
  std::size_t page = lst.find("\tPAGE\r\n");
  ASSERT_NE(page, std::string::npos);
  EXPECT_EQ(lst.compare(page + 7, 3, "\f  "), 0) << lst.substr(page, 40);
}

TEST(ListingDirectives, TitleAndTopMarginInTheNextHeading) {
  test::RunResult r = test::runInMemory(
      {"-Q", "prog.asm", "-D"},
      {{"prog.asm", "\tTITLE\tMonitor ; rev B\n\tSUBTTL\tChapter 1\n\tTOP\t2\n\tPAGE\n\tNOP\n"}});
  const std::string& lst = r.files["prog.lst"];
  std::size_t page = lst.find("\tPAGE\r\n");
  ASSERT_NE(page, std::string::npos);
  std::string next = lst.substr(page + 7);
  EXPECT_EQ(next.substr(0, 8), "\f\r\n\r\n  T");
  EXPECT_NE(next.find("Page    2\r\n\r\n        Monitor ; rev B\r\n        Chapter 1\r\n\r\n"),
            std::string::npos)
      << next.substr(0, 300);
}

TEST(ListingDirectives, NarrowAndWideSettingsNeitherCrashNorHang) {
  std::string longTitle(500, 'T');
  for (const std::string& source :
       {std::string("\tPW\t0\n\tPAGE\n\tNOP\n"),
        std::string("\tPW\t1\n\tPAGE\n\tDB\t1,2,3,4,5,6,7\n"),
        std::string("\tPL\t0\n\tNOP\n\tNOP\n"), std::string("\tTOP\t255\n\tPAGE\n\tNOP\n"),
        "\tTITLE\t" + longTitle + "\n\tPAGE\n\tNOP\n"}) {
    SCOPED_TRACE(source.substr(0, 20));
    test::RunResult r = test::runInMemory({"-Q", "prog.asm", "-DX"}, {{"prog.asm", source}});
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_TRUE(r.files.count("prog.lst"));
  }
}

}  // namespace
}  // namespace ma85
