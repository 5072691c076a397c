// Conditional assembly: the macro argument walk of IFMA and the limits of the depth counters.
#include <gtest/gtest.h>

#include <string>

#include "directives/conditional_directives.h"
#include "support/fixture.h"

namespace ma85::test {
namespace {

struct ArgumentCase {
  const char* arguments;  // the text after the macro name on the call line
  unsigned n;
  bool present;
  char open = 0, close = 0;
};

const ArgumentCase kArgumentCases[] = {
    // M X,,Z: the second argument is empty, there is no fourth.
    {"X,,Z", 0, false},
    {"X,,Z", 1, true},
    {"X,,Z", 2, false},
    {"X,,Z", 3, true},
    {"X,,Z", 4, false},
    {"", 0, true},
    {"", 1, false},
    {"  \t", 0, true},
    {"\n", 0, true},
    {" ; only a comment", 0, true},
    {"A ; B,C", 2, false},
    {"A *B", 2, false},
    {"A, B", 2, true},
    {"A,", 2, false},
    // Quoted text and bracketed text are passed over as one piece.
    {"'A,B',C", 2, true},
    {"'A,B',C", 3, false},
    {"\"A;B\",C", 2, true},
    {"{A,B},C", 2, true, '{', '}'},
    {"{A,B},C", 3, false, '{', '}'},
    {"{A,B},C", 3, true},
    // A quote or bracket left open runs to the end of the text, never past it.
    {"'A,B", 2, false},
    {"{A,B", 2, false, '{', '}'},
    // The text may end at a line feed.
    {"A\nB", 2, false},
};

class MacroArgumentWalk : public testing::TestWithParam<ArgumentCase> {};

TEST_P(MacroArgumentWalk, FindsTheArgument) {
  const ArgumentCase& c = GetParam();
  EXPECT_EQ(macroArgumentPresent(c.arguments, c.n, c.open, c.close), c.present)
      << '"' << c.arguments << "\" n=" << c.n;
}

INSTANTIATE_TEST_SUITE_P(Conditional, MacroArgumentWalk, testing::ValuesIn(kArgumentCases));

std::string repeated(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += line;
  return out;
}

constexpr const char* kUnbalance = "NESTED CONDITIONAL ASSEMBLY UNBALANCE DETECTED";

TEST(ConditionalDepth, AnIfBeyondTheCounterIsRefusedNotWrapped) {
  // 32767 blocks fill the 16-bit depth; the next IF opens none, so its ENDIF closes an outer
  // block and the last ENDIF finds none.
  std::string source = repeated("        IF      1\n", 32767);
  source += std::string("        IF      0               ; error: ") + kUnbalance + "\n";
  source += "        DB      1               ; = 01\n";
  source += repeated("        ENDIF\n", 32767);
  source += std::string("        ENDIF                   ; error: ") + kUnbalance + "\n";
  source += "        DB      2               ; = 02\n";
  expectFixture(source);
}

TEST(ConditionalDepth, EndifsBelowTheCounterStayAtTheFloor) {
  std::string source = repeated(std::string("        ENDIF ; error: ") + kUnbalance + "\n", 32768);
  source += std::string("        ENDIF                   ; error: ") + kUnbalance + "\n";
  // Had the counter wrapped to 32767, the IF 0 would not leave this line out.
  source += "        IF      0\n";
  source += "        DB      1               ; =\n";
  expectFixture(source);
}

}  // namespace
}  // namespace ma85::test
