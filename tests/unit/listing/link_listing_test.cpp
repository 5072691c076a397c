// Link-listing mode: every position a listing-link record names in the object file must hold,
// in the disk listing, the text a linker would complete there.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "object/object_dump.h"
#include "support/harness.h"

namespace ma85 {
namespace {

struct LinkRecord {
  std::string kind;  // "listing-line", "listing-byte", ...
  std::size_t position = 0;
};

std::vector<LinkRecord> linkRecords(const std::string& object) {
  DumpResult dump = dumpObject(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(object.data()), object.size()));
  EXPECT_TRUE(dump.ok) << dump.error;
  std::vector<LinkRecord> records;
  std::istringstream lines(dump.text);
  for (std::string line; std::getline(lines, line);) {
    std::size_t kind = line.find(" listing-");
    std::size_t pos = line.find(" pos=");
    if (kind == std::string::npos || pos == std::string::npos) continue;
    std::size_t kindEnd = line.find(' ', kind + 1);
    records.push_back({line.substr(kind + 1, kindEnd - kind - 1),
                       std::stoul(line.substr(pos + 5, 6), nullptr, 16)});
  }
  return records;
}

TEST(LinkListing, EveryRecordedPositionHoldsItsText) {
  const std::string source =
      "\tLINKLIST\n"
      "\tEXTRN\tEXT\n"
      "\tORG\t10H\n"
      "START:\tLXI\tH,START\n"
      "\tCALL\tEXT\n"
      "VAL\tEQU\tSTART+2\n"
      "\tDW\t1,2,3,START\n"
      "\tMVI\tA,1\n";
  test::RunResult r = test::runInMemory({"-Q", "prog", "-DX"}, {{"prog.asm", source}});
  ASSERT_EQ(r.status, 0) << r.console;
  const std::string& listing = r.files.at("prog.lst");
  std::vector<LinkRecord> records = linkRecords(r.files.at("prog.obj"));

  // What stands at each position, in the order the records were written: the 80 blanks of
  // the title block; ORG's address; each line's address and its relocated bytes (LXI's two
  // operand bytes, CALL's two, the last word of the DW on its continuation line); the EQU
  // value; then in the symbol listing the values of the relocatable symbols (the blank
  // before their digits) and "External".
  struct Expected {
    const char* kind;
    std::string text;
  };
  const std::vector<Expected> expected = {
      {"listing-start", std::string(80, ' ') + "\r\n"},
      {"listing-address", "0010   "},
      {"listing-line", "0010   21 10 00"},
      {"listing-byte", "10 00"},
      {"listing-byte", "00 "},
      {"listing-line", "0013   CD 00 00"},
      {"listing-byte", "00 00"},
      {"listing-byte", "00 "},
      {"listing-value", "0012   "},
      {"listing-line", "0016   0100 0200 0300"},
      {"listing-byte", "1000 \r\n"},
      {"listing-byte", "00 \r\n"},
      {"listing-line", "001E   3E 01"},
      {"listing-value", " 0010      "},  // CODE
      {"listing-value", " 0000      "},  // DATA
      {"listing-external", "External  "},
      {"listing-value", " 0010      "},  // START
      {"listing-value", " 0012      "},  // VAL
  };
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].kind, expected[i].kind);
    ASSERT_LE(records[i].position + expected[i].text.size(), listing.size());
    EXPECT_EQ(listing.substr(records[i].position, expected[i].text.size()), expected[i].text);
  }
}

TEST(LinkListing, LineOfManyRelocatedWordsKeepsEveryRecord) {
  // 127 relocatable words: 254 byte-position records on one line, all in the object.
  std::string source = "\tLINKLIST\nL:\tDW\tL";
  for (int i = 1; i < 127; ++i) source += ",L";
  source += "\n";
  test::RunResult r = test::runInMemory({"-Q", "prog", "-D"}, {{"prog.asm", source}});
  ASSERT_EQ(r.status, 0) << r.console;
  std::size_t bytes = 0;
  for (const LinkRecord& record : linkRecords(r.files.at("prog.obj")))
    if (record.kind == "listing-byte") ++bytes;
  EXPECT_EQ(bytes, 254u);
}

TEST(LinkListing, WithoutCrossReferenceOrSymbolsTheDebugPositionIsZero) {
  test::RunResult r =
      test::runInMemory({"-Q", "prog", "-D"}, {{"prog.asm", "\tLINKLIST\nL:\tNOP\n"}});
  ASSERT_EQ(r.status, 0);
  DumpResult dump = dumpObject(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(r.files.at("prog.obj").data()),
                               r.files.at("prog.obj").size()));
  EXPECT_NE(dump.text.find("debug=000000"), std::string::npos) << dump.text;
  EXPECT_EQ(dump.text.find("listing-value"), std::string::npos);
}

}  // namespace
}  // namespace ma85
