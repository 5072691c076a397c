/*
 * Calls the EQU, SET, ASK and GLOBAL handlers directly, without the line processor around them.
 * Each test therefore supplies what a handler reads: the pass number, the source line with the
 * cursor on the operand, and the label through symbols.labelRecord, where null means a line
 * without a label. The results are read back from the label record, the line state and the
 * recorded error. The records are locals of the tests and the state only points to them, so they
 * must outlive the handler calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "directives/linkage_directives.h"
#include "unit/directives/location_fixture.h"

namespace ma85::test {
namespace {

class LinkageTest : public DirectiveFixture {
 protected:
  // A label as the line processor leaves it: relocatable, at the counter, with the address flag.
  SymbolRecord label(std::string_view name, uint16_t address) {
    // Kind and address flag start out as those of a plain label, so that a test can see EQU, SET
    // or ASK replace them.
    SymbolRecord r = named(name);
    r.value = Int80::fromUnsigned(address);
    r.kind = kind::kRelocatable;
    r.addressFlag = kAddressFlag;
    return r;
  }
};

TEST_F(LinkageTest, EquStoresInPass1AndComparesInPass2) {
  SymbolRecord x = label("X", 0x20);
  s.symbols.labelRecord = &x;
  setLine("X EQU 5", 6);
  handleEqu(s);
  EXPECT_EQ(error(), "");
  EXPECT_EQ(x.value, Int80::fromUnsigned(5));
  EXPECT_EQ(x.kind, kind::kEqu);
  EXPECT_EQ(x.addressFlag, 0);
  EXPECT_EQ(s.line.listedValue, Int80::fromUnsigned(5));
  EXPECT_TRUE(s.line.showValue);
  EXPECT_TRUE(s.line.noAddressLine);
  EXPECT_TRUE(s.sections.sectionTable[0].used);

  // The record still holds the 5 from pass 1, so the same operand passes without an error. The 6
  // is reported and listed, but the stored value does not change.
  s.driver.passNumber = 2;
  setLine("X EQU 5", 6);
  handleEqu(s);
  EXPECT_EQ(error(), "");
  setLine("X EQU 6", 6);
  handleEqu(s);
  EXPECT_EQ(error(), "LABEL VALUE CHANGED BETWEEN PASSES");
  EXPECT_EQ(x.value, Int80::fromUnsigned(5));
  EXPECT_EQ(s.line.listedValue, Int80::fromUnsigned(6));
}

TEST_F(LinkageTest, EquWithoutALabelStillMarksTheSection) {
  SymbolRecord data = named("DATA");
  // With DATA as the current section, the mark has to appear in entry 1, which shows that EQU
  // marks the current section and not always the first.
  switchSection(s, data, false);
  setLine(" EQU 5", 5);
  handleEqu(s);
  EXPECT_EQ(error(), "MISSING LABEL");
  EXPECT_TRUE(s.sections.sectionTable[1].used);
  EXPECT_FALSE(s.sections.sectionTable[0].used);
  EXPECT_TRUE(s.line.showValue);
}

TEST_F(LinkageTest, SetStoresInBothPasses) {
  SymbolRecord c = label("C", 0x10);
  s.symbols.labelRecord = &c;
  for (uint8_t pass : {1, 2}) {
    s.driver.passNumber = pass;
    // Two different values within one pass give no error, since SET replaces the value each time,
    // in pass 2 as well.
    for (const char* v : {"1", "2"}) {
      setLine(std::string("C SET ") + v, 6);
      handleSet(s);
      EXPECT_EQ(error(), "");
      EXPECT_EQ(c.value, Int80::fromUnsigned(static_cast<uint64_t>(*v - '0')));
      EXPECT_EQ(s.line.listedValue, c.value);
    }
  }
  EXPECT_EQ(c.kind, kind::kSet);
  EXPECT_EQ(c.addressFlag, 0);
  EXPECT_TRUE(s.sections.sectionTable[0].used);
}

TEST_F(LinkageTest, SetWithoutALabelLeavesTheSectionUnmarked) {
  setLine(" SET 1", 5);
  handleSet(s);
  EXPECT_EQ(error(), "MISSING LABEL");
  // Unlike EQU, SET without a label does not mark the section.
  EXPECT_FALSE(s.sections.sectionTable[0].used);
}

TEST_F(LinkageTest, AskAnswers) {
  struct Case {
    std::vector<std::string> args;
    std::size_t cursor;
    std::string typed;
    uint8_t value;
    std::string console;
  };
  // The value is the first character of the answer less '0', kept to a byte: 'A' gives 41H - 30H =
  // 11H, and a line feed gives 0AH - 30H, which wraps to DAH. Blanks and tabs before a typed
  // answer are passed over. An answer from the arguments is echoed by its first character and a
  // line feed; a typed one is not.
  const Case cases[] = {
      {{"prog", "2"}, 1, "", 2, "Enter 1 or 2 2\n"},
      {{"prog", "A"}, 1, "", 0x11, "Enter 1 or 2 A\n"},
      {{"prog", "YES"}, 1, "", 0x29, "Enter 1 or 2 Y\n"},
      {{"prog"}, 1, " \t7x\n", 7, "Enter 1 or 2 "},
      {{}, 0, "\n", 0xDA, "Enter 1 or 2 "},  // an empty line: its line feed is the answer
      {{}, 0, "", 0xDA, "Enter 1 or 2 "},    // no input left is an empty line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FakePlatform platform(c.typed);
    AssemblerState st(platform.platform);
    st.driver.args = c.args;
    st.driver.askCursor = c.cursor;
    SymbolRecord ans = label("ANS", 0x1234);
    st.symbols.labelRecord = &ans;
    const std::string text = "ANS ASK Enter 1 or 2";
    for (std::size_t i = 0; i < text.size(); ++i) st.line.sourceLine[i] = text[i];
    st.line.sourceLine[text.size()] = '\n';
    st.line.lineLength = text.size();
    st.line.operandCursor = 8;
    handleAsk(st);
    EXPECT_EQ(platform.console.output, c.console);
    EXPECT_EQ(ans.value, Int80::fromUnsigned(c.value));
    EXPECT_EQ(ans.kind, kind::kEqu);
    EXPECT_EQ(st.line.listedValue, Int80::fromUnsigned(c.value));
    EXPECT_TRUE(st.line.showValue);
    EXPECT_TRUE(st.line.noAddressLine);
    // The cursor moves on only when an argument was used; once they run out it stays, and the
    // answer is read from the console.
    EXPECT_EQ(st.driver.askCursor, c.cursor < c.args.size() ? c.cursor + 1 : c.cursor);
  }
}

TEST_F(LinkageTest, AskAsksOnceAndNeedsALabel) {
  s.driver.args = {"prog", "5", "6"};
  s.driver.askCursor = 1;
  SymbolRecord ans = label("ANS", 0);
  s.symbols.labelRecord = &ans;
  setLine("ANS ASK Value?", 8);
  handleAsk(s);
  EXPECT_EQ(ans.value, Int80::fromUnsigned(5));

  s.driver.passNumber = 2;
  fake.console.output.clear();
  setLine("ANS ASK Value?", 8);
  handleAsk(s);
  // Pass 2 neither prompts nor takes the next argument: "6" is still waiting at index 2, and the
  // listed value comes from the record.
  EXPECT_EQ(fake.console.output, "");
  EXPECT_EQ(s.driver.askCursor, 2u);
  EXPECT_EQ(s.line.listedValue, Int80::fromUnsigned(5));

  // Back to pass 1, where ASK does prompt, so the empty output shows that a missing label stops it
  // before the question and before an argument is used up.
  s.driver.passNumber = 1;
  s.symbols.labelRecord = nullptr;
  setLine(" ASK Value?", 5);
  handleAsk(s);
  EXPECT_EQ(error(), "MISSING LABEL");
  EXPECT_EQ(fake.console.output, "");
  EXPECT_EQ(s.driver.askCursor, 2u);
}

TEST_F(LinkageTest, GlobalReadsNothingInPass1) {
  setLine(" GLOBAL A,B", 8);
  handleGlobal(s);
  EXPECT_EQ(error(), "");
  // The cursor has not moved and the undefined names are not reported, so the operand is left for
  // pass 2.
  EXPECT_EQ(s.line.operandCursor, 8u);
  EXPECT_TRUE(s.line.noAddressLine);

  s.driver.passNumber = 2;
  setLine(" GLOBAL NOWHERE", 8);
  handleGlobal(s);
  EXPECT_EQ(error(), "UNDEFINED SYMBOL");
  // A name that is not found must not raise the count.
  EXPECT_EQ(s.linkage.globalCount, 0);
}

TEST_F(LinkageTest, ModuleResetClearsTheCounts) {
  s.linkage.externalCount = 3;
  s.linkage.globalCount = 2;
  // This count is kept with the symbols and not with the linkage state, yet the same reset has to
  // clear it.
  s.symbols.autoGlobalCount = 1;
  resetLinkageForModule(s);
  EXPECT_EQ(s.linkage.externalCount, 0);
  EXPECT_EQ(s.linkage.globalCount, 0);
  EXPECT_EQ(s.symbols.autoGlobalCount, 0);
}

}  // namespace
}  // namespace ma85::test
