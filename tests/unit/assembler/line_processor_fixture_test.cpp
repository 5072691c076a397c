// The statement-fixture checker, fed with hand-made observations.
#include <gtest/gtest.h>

#include <array>

#include "support/fake_platform.h"
#include "support/fixture.h"

namespace ma85::test {
namespace {

// Builds one pass-2 record by hand, so a case needs no assembler run. hasError is derived from the
// error text, so the two cannot disagree; the fields not set here keep the defaults of
// ObservedLine, among them pass 2.
ObservedLine seen(uint16_t number, std::string text, std::string bytes = "",
                  std::string error = "") {
  ObservedLine o;
  o.lineNumber = number;
  o.text = std::move(text);
  o.bytes = std::move(bytes);
  o.hasError = !error.empty();
  o.error = std::move(error);
  return o;
}

// An empty failures list means that the fixture must pass.
struct CheckCase {
  const char* name;
  std::string source;
  std::vector<ObservedLine> observed;
  std::vector<std::string> failures;
  // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
  // bytes of the struct.
  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

const CheckCase kCheckCases[] = {
    {"BytesMatch", " MVI A,10H ; = 3e 10\n", {seen(1, " MVI A,10H ; = 3e 10", "\x3E\x10")}, {}},
    {"BytesDiffer",
     " MVI A,10H ; = 3E 11\n",
     {seen(1, " MVI A,10H ; = 3E 11", "\x3E\x10")},
     {"line 1: bytes '3E 10', expected '3E 11'"}},
    {"EqualsAloneMeansNoBytes",
     " NOP ; =\n",
     {seen(1, " NOP ; =", std::string(1, '\0'))},
     {"line 1: bytes '00', expected ''"}},
    {"ErrorMatches",
     "FOO BAR ; error: ILLEGAL MNEMONIC\n",
     {seen(1, "FOO BAR ; error: ILLEGAL MNEMONIC", "", "ILLEGAL MNEMONIC")},
     {}},
    {"ErrorMissing",
     " X ; error: SYNTAX ERROR\n",
     {seen(1, " X ; error: SYNTAX ERROR")},
     {"line 1: no error, expected 'SYNTAX ERROR'"}},
    {"OtherError",
     " X ; error: SYNTAX ERROR\n",
     {seen(1, " X ; error: SYNTAX ERROR", "", "# TOO LARGE")},
     {"line 1: error '# TOO LARGE', expected 'SYNTAX ERROR'"}},
    {"UnexpectedErrorOnUncheckedLine",
     " X\n",
     {seen(1, " X", "", "ILLEGAL MNEMONIC")},
     {"line 1: unexpected error 'ILLEGAL MNEMONIC'"}},
    {"BytesAndErrorTogether",
     " DB 300 ; = 2C ; error: # TOO LARGE\n",
     {seen(1, " DB 300 ; = 2C ; error: # TOO LARGE", "\x2C", "# TOO LARGE")},
     {}},
    {"UnknownWordFails",
     " NOP ; note: why\n",
     {seen(1, " NOP ; note: why")},
     {"line 1: unknown expectation 'note:'"}},
    {"ArgumentsOnTheFirstLineAreKnown", "; args: -T\n NOP\n", {seen(2, " NOP")}, {}},
    {"ArgumentsFurtherDownAreNot",
     " NOP\n; args: -T\n",
     {seen(1, " NOP")},
     {"line 2: unknown expectation 'args:'"}},
    {"PlainCommentIsIgnored", " NOP ; load the note\n", {seen(1, " NOP ; load the note")}, {}},
    {"MalformedBytesFail",
     " NOP ; = 3E1\n",
     {seen(1, " NOP ; = 3E1", "\x3E")},
     {"line 1: malformed byte expectation '= 3E1'"}},
    {"QuotedSemicolonIsNoComment", " DB ';' ; = 3B\n", {seen(1, " DB ';' ; = 3B", ";")}, {}},
    {"LineNeverAssembled",
     " END\n NOP ; = 00\n",
     {seen(1, " END")},
     {"line 2: not assembled in pass 2"}},
    {"IncludedLinesArePassedOver",
     " INCLUDE d.asm\n NOP ; = 00\n",
     {seen(1, " INCLUDE d.asm"), seen(2, "D1", "\x01"),
      seen(3, " NOP ; = 00", std::string(1, '\0'))},
     {}},
    {"ErrorOnIncludedLineFails",
     " INCLUDE d.asm\n",
     {seen(1, " INCLUDE d.asm"), seen(2, "BAD", "", "ILLEGAL MNEMONIC")},
     {"statement 2 'BAD': unexpected error 'ILLEGAL MNEMONIC'"}},
    {"CarriageReturnsIgnored",
     " NOP ; = 00\r\n",
     {seen(1, " NOP ; = 00", std::string(1, '\0'))},
     {}},
};

class FixtureCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(FixtureCheck, Failures) {
  // The whole list is compared, so a missing failure, an extra one or another order fails the
  // case.
  EXPECT_EQ(checkFixture(GetParam().source, GetParam().observed), GetParam().failures);
}

// The case names become part of the test names, so they must be unique and hold letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Fixture, FixtureCheck, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

/// Feeds the recorder one statement per (pass, line, bytes), as the line loop would.
LineRecorder recorded(const std::vector<std::array<int, 3>>& statements) {
  FakePlatform fake;
  AssemblerState s(fake.platform);
  LineRecorder recorder;
  for (const auto& [pass, line, bytes] : statements) {
    s.driver.passNumber = static_cast<uint8_t>(pass);
    s.driver.linesAssembled = static_cast<uint16_t>(line);
    // Only the length is set, not the code bytes, since the passes are compared by their byte
    // counts.
    s.line.lineCodeLength = static_cast<uint16_t>(bytes);
    if (pass == 2) {
      recorder.lineDone(s);
    } else {
      recorder.passOneLineDone(s);
    }
  }
  // The recorder owns its strings and counts, so it may outlive the state and the fake platform,
  // which end here.
  return recorder;
}

TEST(FixtureArguments, ComeFromTheFirstLineOnly) {
  EXPECT_EQ(fixtureArguments("; args: -D -Q\n NOP\n"), (std::vector<std::string>{"-D", "-Q"}));
  EXPECT_TRUE(fixtureArguments(" NOP\n; args: -D\n").empty());
}

TEST(PassAgreement, UnequalBytesOfOneLineAreNamed) {
  EXPECT_EQ(passDisagreements(recorded({{1, 1, 2}, {1, 2, 0}, {2, 1, 2}, {2, 2, 1}})),
            std::vector<std::string>{"module 1, line 2: pass 1 placed 0 bytes, pass 2 1"});
}

// The passes run 1, 2, 1, 2, so the second pass 1 begins module 2. Module 1 agrees with 1 and 1,
// and module 2 places 3 and then 2.
TEST(PassAgreement, EachModuleComparesItsOwnPasses) {
  EXPECT_EQ(passDisagreements(recorded({{1, 1, 1}, {2, 1, 1}, {1, 1, 3}, {2, 1, 2}})),
            std::vector<std::string>{"module 2, line 1: pass 1 placed 3 bytes, pass 2 2"});
}

TEST(PassAgreement, AShorterPassTwoIsComparedAsFarAsItWent) {
  EXPECT_TRUE(passDisagreements(recorded({{1, 1, 1}, {1, 2, 1}, {2, 1, 1}})).empty());
}

}  // namespace
}  // namespace ma85::test
