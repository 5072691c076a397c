// Instruction encoding in whole runs: the relocation and external-reference records of the
// operands.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "isa_test_support.h"
#include "support/harness.h"
#include "support/line_recorder.h"

namespace ma85::test {
namespace {

// What one source line produced, as text; an empty relocation or external string means that no
// such record was emitted.
struct Observed {
  std::string bytes, error, relocation, external;
};

// Joins the bytes as two-digit upper-case hex with single spaces, so {2, 1} becomes "02 01" and an
// empty vector gives an empty string.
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
  // HERE is 5 because the MVI and LXI before it take 2 and 3 bytes. An addend stays in the code
  // bytes: EXT+2 gives 21 02 00, with the same record as CALL EXT. The two lines that report an
  // error expect no record of either kind.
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
  LineRecorder observer;
  runInMemory({"prog"}, {{"prog.asm", source}}, "", &observer);
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.line);
    const ObservedLine* seen = observer.find(e.line);
    // Must be a fatal check, since the pointer is dereferenced right below.
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->code(), e.seen.bytes);
    EXPECT_EQ(seen->error, e.seen.error);
    EXPECT_EQ(hexVector(seen->relocationRecords), e.seen.relocation);
    EXPECT_EQ(hexVector(seen->externalRecords), e.seen.external);
  }
}

}  // namespace
}  // namespace ma85::test
