// Instruction encoding together with the real expression evaluator, the relocation records
// and the whole pass loop.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "isa_test_support.h"
#include "support/harness.h"

namespace ma85::test {
namespace {

constexpr const char* kTooLarge = "# TOO LARGE";

struct RangeCase {
  const char* statement;
  int pass;  // 0: the same in both passes
  const char* bytes;
  const char* error;
};

// The width checks belong to the evaluation entry points; every instruction keeps its length
// and places the low bytes of the value whatever the check says.
constexpr RangeCase kRangeCases[] = {
    {"MVI A,256", 1, "3E 00", ""},
    {"MVI A,256", 2, "3E 00", kTooLarge},
    {"MVI A,-129", 1, "3E 7F", ""},
    {"MVI A,-129", 2, "3E 7F", kTooLarge},
    {"MVI A,-128", 0, "3E 80", ""},
    {"MVI A,~255", 0, "3E 00", ""},
    {"MVI A,.NOT. 80H", 0, "3E 7F", ""},
    {"MVI A,~256", 2, "3E FF", kTooLarge},
    {"ADI 2+3", 0, "C6 05", ""},
    {"IN 0FFH", 0, "DB FF", ""},
    {"OUT -1", 0, "D3 FF", ""},
    {"IN 256", 2, "DB 00", kTooLarge},
    {"RST 256", 1, "C7", ""},
    {"RST 256", 2, "C7", kTooLarge},
    {"RST -1", 1, "C7", ""},
    {"RST -1", 2, "C7", kTooLarge},
    {"RST 5*8", 0, "EF", ""},
    {"JMP -1", 1, "C3 FF FF", ""},
    {"JMP -1", 2, "C3 FF FF", kTooLarge},
    {"JMP 65536", 2, "C3 00 00", kTooLarge},
    {"CALL 0FFFFH", 0, "CD FF FF", ""},
    {"LXI H,65536", 2, "21 00 00", kTooLarge},
    {"LXI H,-32769", 2, "21 FF 7F", kTooLarge},
    {"LXI H,-32768", 0, "21 00 80", ""},
    {"LXI H,~65535", 0, "21 00 00", ""},
    {"MVI A,(1+2", 0, "3E ??", "SYNTAX ERROR"},
};

TEST(IsaIntegration, WidthChecksOfTheOperands) {
  for (const RangeCase& c : kRangeCases) {
    for (int pass = 1; pass <= 2; ++pass) {
      if (c.pass != 0 && c.pass != pass) continue;
      SCOPED_TRACE(std::string(c.statement) + " pass " + std::to_string(pass));
      Assembled r = assembleStatement(c.statement, pass);
      EXPECT_TRUE(r.found);
      EXPECT_TRUE(bytesMatch(r.bytes, c.bytes)) << r.bytes;
      EXPECT_EQ(r.error, c.error);
    }
  }
}

struct Observed {
  std::string bytes, error, relocation, external;
};

std::string hexVector(const std::vector<uint8_t>& v) {
  std::string out;
  char buf[4];
  for (uint8_t b : v) {
    if (!out.empty()) out.push_back(' ');
    std::snprintf(buf, sizeof buf, "%02X", b);
    out += buf;
  }
  return out;
}

class RecordObserver : public LineObserver {
 public:
  void lineDone(const AssemblerState& s) override {
    std::string text;
    for (std::size_t i = s.line.lineStart; s.line.at(i) != '\n'; ++i) text.push_back(s.line.at(i));
    Observed& o = lines[text];
    o.bytes = hexCode(s.line);
    o.error = s.diag.lineErrorRecorded ? std::string(s.diag.lineErrorMessage) : "";
    o.relocation = hexVector(s.object.relocationRecords);
    o.external = hexVector(s.object.externalRecords);
  }
  std::map<std::string, Observed> lines;
};

TEST(IsaIntegration, RelocationRecordsNameTheOperandOffset) {
  // HERE is at offset 5 of CODE (section 0); EXT is external number 0.
  const std::string source =
      "\tEXTRN\tEXT\n"
      "\tMVI\tA,EXT\n"
      "\tLXI\tH,EXT+2\n"
      "HERE:\tJMP\tHERE\n"
      "\tMVI\tA,.HIGH. HERE\n"
      "\tMVI\tA,.LOW. HERE\n"
      "\tMVI\tA,HERE\n"
      "\tRST\tEXT\n"
      "\tCALL\tEXT\n"
      "\tEND\n";
  struct Expected {
    const char* line;
    Observed seen;
  };
  const Expected expected[] = {
      {"\tMVI\tA,EXT", {"3E 00", "", "", "03 00 00 01 03"}},
      {"\tLXI\tH,EXT+2", {"21 02 00", "", "", "03 00 00 01 01"}},
      {"HERE:\tJMP\tHERE", {"C3 05 00", "", "02 01 01 00", ""}},
      {"\tMVI\tA,.HIGH. HERE", {"3E 00", "", "02 04 01 00 05", ""}},
      {"\tMVI\tA,.LOW. HERE", {"3E 05", "", "02 03 01 00", ""}},
      {"\tMVI\tA,HERE", {"3E 05", "OPERAND MUST BE DEFINED AS AN 8 BIT RELOCATABLE VALUE", "", ""}},
      {"\tRST\tEXT", {"C7", "ILLEGAL EXTERNAL REFERENCE", "", ""}},
      {"\tCALL\tEXT", {"CD 00 00", "", "", "03 00 00 01 01"}},
  };
  RecordObserver observer;
  runInMemory({"prog"}, {{"prog.asm", source}}, "", &observer);
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.line);
    auto it = observer.lines.find(e.line);
    ASSERT_NE(it, observer.lines.end());
    EXPECT_EQ(it->second.bytes, e.seen.bytes);
    EXPECT_EQ(it->second.error, e.seen.error);
    EXPECT_EQ(it->second.relocation, e.seen.relocation);
    EXPECT_EQ(it->second.external, e.seen.external);
  }
}

}  // namespace
}  // namespace ma85::test
