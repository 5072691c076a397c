// The symbol listing on large and unusual tables: its order, the reference lines, and the
// limits of line numbers and page widths.
#include "listing/symbol_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace ma85 {
namespace {

/// The symbol lines of a disk listing: the lines after the column header, up to the first
/// empty one, CR LF removed.
std::vector<std::string> symbolLines(const std::string& listing) {
  std::vector<std::string> lines;
  std::size_t at = listing.find("References\r\n\r\n");
  if (at == std::string::npos) return lines;
  std::istringstream in(listing.substr(at + 14));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) break;
    lines.push_back(line);
  }
  return lines;
}

TEST(ReferencesPerLine, FollowsTheWidthAndNeverFallsBelowOne) {
  struct Case {
    uint16_t width;
    unsigned perLine;
  };
  for (Case c : {Case{132, 11}, Case{79, 3}, Case{99, 5}, Case{100, 7}, Case{255, 29}, Case{65, 1},
                 Case{64, 1}, Case{51, 1}, Case{50, 1}, Case{0, 1}}) {
    EXPECT_EQ(referencesPerLineFor(c.width), c.perLine) << c.width;
  }
}

TEST(SymbolListing, ManyReferencesToOneSymbol) {
  std::string source = "ONE\tEQU\t1\n";
  for (int i = 0; i < 150; ++i) source += "\tDB\tONE,ONE\n";
  test::RunResult r = test::runInMemory({"-Q", "prog", "-DX"}, {{"prog.asm", source}});
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> lines = symbolLines(r.files.at("prog.lst"));
  ASSERT_EQ(lines.size(), 2u + 28u);  // CODE, DATA; 300 references at 11 a line
  EXPECT_EQ(lines[2].size(), 54u + 11u * 7u);
  EXPECT_EQ(lines[2].substr(54, 14), "      2      2");
  EXPECT_EQ(lines.back(), std::string(54, ' ') + "    150    151    151");
}

TEST(SymbolListing, EachSymbolListsOnlyItsOwnReferences) {
  // The symbols are numbered A, B, C, D in definition order and listed in that order too, so
  // each group of references stands right after the one listed before it. The ORG line refers
  // to CODE, the section whose name it looks up.
  const std::string source =
      "\tORG\t10H\n"
      "A:\tNOP\n"
      "B:\tJMP\tA\n"
      "C:\tJMP\tB\n"
      "D:\tJMP\tA\n"
      "\tDW\tD,C\n";
  test::RunResult r = test::runInMemory({"-Q", "prog", "-DX"}, {{"prog.asm", source}});
  ASSERT_EQ(r.status, 0) << r.console;
  std::vector<std::string> lines = symbolLines(r.files.at("prog.lst"));
  ASSERT_EQ(lines.size(), 6u);
  // A, B, C, CODE, D, DATA.
  const char* const references[] = {"      3      5", "      4", "      6",
                                    "      1",        "      6", ""};
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].substr(std::min<std::size_t>(54, lines[i].size())), references[i])
        << lines[i];
}

TEST(SymbolListing, FiveThousandSymbolsInOrder) {
  // Ten-character names whose letters vary where the bucket is taken, so that the table's
  // buckets share them; written in an order unrelated to the listing order.
  const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<std::string> names;
  std::string source;
  uint32_t seed = 12345;
  while (names.size() < 5000) {
    std::string name = "S";
    for (int k = 0; k < 9; ++k) {
      seed = seed * 1103515245u + 12345u;
      name.push_back(alphabet[(seed >> 16) % alphabet.size()]);
    }
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    names.push_back(name);
    source += name + "\tEQU\t1\n";
  }
  test::RunResult r = test::runInMemory({"-Q", "prog", "-DX"}, {{"prog.asm", source}});
  ASSERT_EQ(r.status, 0) << r.console.substr(0, 300);
  std::sort(names.begin(), names.end());
  // The symbol lines run over many pages; collect every line that names a symbol.
  const std::string& lst = r.files.at("prog.lst");
  std::vector<std::string> listed;
  std::istringstream in(lst.substr(lst.find("References")));
  for (std::string line; std::getline(in, line);) {
    if (line.size() > 20 && line[9] == 'S' && line[19] == ' ') listed.push_back(line.substr(9, 10));
  }
  EXPECT_EQ(listed, names);
}

TEST(SymbolListing, NamesOfEveryLengthFillTheirFieldAndSortOverAll32Bytes) {
  // Lengths about the eight-byte words of a name; a lower-case name in its second word; names
  // that differ only in their last byte.
  const std::vector<std::string> names = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234",
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ012344",
                                          "ABCDEFGHIJKLMNOP",
                                          "ABCDEFGHijk",
                                          "ABCDEFGHI",
                                          "ABCDEFGH",
                                          "ABCDEFG",
                                          "A"};
  std::string source;
  for (const std::string& name : names) source += name + "\tEQU\t1\n";
  test::RunResult r = test::runInMemory({"-Q", "prog", "-DX"}, {{"prog.asm", source}});
  ASSERT_EQ(r.status, 0);
  const std::vector<std::string> listed = {"A",
                                           "ABCDEFG",
                                           "ABCDEFGH",
                                           "ABCDEFGHI",
                                           "ABCDEFGHijk",
                                           "ABCDEFGHIJKLMNOP",
                                           "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234",
                                           "ABCDEFGHIJKLMNOPQRSTUVWXYZ012344",
                                           "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
                                           "CODE",
                                           "DATA"};
  std::vector<std::string> lines = symbolLines(r.files.at("prog.lst"));
  ASSERT_EQ(lines.size(), listed.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& name = listed[i];
    EXPECT_EQ(lines[i].substr(9, 32), name + std::string(32 - name.size(), ' ')) << lines[i];
    EXPECT_EQ(lines[i][41], i < names.size() ? '=' : ' ') << lines[i];
  }
}

TEST(SymbolListing, ReferencesOnTheHighestLineNumbersAreListed) {
  // Lines 65280 to 65535 carry the high byte 0FFH.
  std::string source = "ONE\tEQU\t1\n";
  for (int line = 2; line < 65290; ++line) source += "\n";
  source += "\tDB\tONE\n";  // line 65290
  test::RunResult r = test::runInMemory({"-Q", "prog", "-DX"}, {{"prog.asm", source}});
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> lines = symbolLines(r.files.at("prog.lst"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].substr(54), "  65290");
}

TEST(SymbolListing, PassTwoStartTakesTheNarrowPageIntoAccount) {
  // PW 80 in force from pass 1: pass 2 starts with 3 references a line, not 4.
  std::string source = "ONE\tEQU\t1\n\tDB\tONE,ONE,ONE,ONE\n\tPW\t80\n";
  test::RunResult r = test::runInMemory({"-Q", "prog", "-DX"}, {{"prog.asm", source}});
  std::vector<std::string> lines = symbolLines(r.files.at("prog.lst"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].substr(54), "      2      2      2");
  EXPECT_EQ(lines[3], std::string(54, ' ') + "      2");
}

TEST(SymbolListing, GoesWhereSetUpSentTheListing) {
  // The listing is off at the end of pass 2; the symbol table is listed all the same.
  test::RunResult r = test::runInMemory({"-Q", "prog", "-LDX"},
                                        {{"prog.asm", "\tLIST\tON\nA:\tNOP\n\tLIST\tOFF\n"}});
  std::vector<std::string> lines = symbolLines(r.files.at("prog.lst"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 10), "    2    A");
}

TEST(ListingDirectives, ListOffKeepsThePageCountAtZero) {
  // LIST OFF before any heading of pass 1: a wrapped count would head a page at once when
  // PASS1 ON starts the pass-1 listing.
  test::RunResult r =
      test::runInMemory({"-Q", "prog", "-LD"}, {{"prog.asm", "\tLIST\tOFF\n\tPASS1\tON\n\tNOP\n"}});
  const std::string& lst = r.files.at("prog.lst");
  EXPECT_EQ(lst.find("Page"), lst.rfind("Page")) << lst;
}

}  // namespace
}  // namespace ma85
