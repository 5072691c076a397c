/*
 * Checks section switching directly on an assembler state in memory, without assembling whole
 * sources. Each test starts in pass 1 just after a section reset, with CODE as section 0 current
 * and DATA as section 1, so the first new section gets number 2. The tests hand symbol records to
 * the switch, or set a line and call a directive handler, then read the section table, the nesting
 * stack, the staged object buffers and the line's error. Setting a new line clears that error but
 * keeps the label record, so a label stays in force until a test replaces it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "directives/location_directives.h"
#include "directives/sections.h"
#include "unit/directives/location_fixture.h"

namespace ma85::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds the expected 13 bytes: type 05, the counter low byte first at offsets 3 and 4, zeros
// elsewhere. Counter 0x1234 would give 34 at offset 3 and 12 at offset 4.
Bytes locationRecord(uint16_t counter) {
  Bytes b(13, 0);
  b[0] = 0x05;
  b[3] = static_cast<uint8_t>(counter);
  b[4] = static_cast<uint8_t>(counter >> 8);
  return b;
}

class SectionTest : public DirectiveFixture {
 protected:
  // Counter and size as the line processor leaves them after n code bytes.
  void placeBytes(unsigned n) {
    // These three values are what a switch saves for the section it leaves and restores on return,
    // so they must move together. No object code is written here.
    s.sections.locationCounter = s.sections.locationCounter + Int80::fromUnsigned(n);
    s.sections.sectionSize = s.sections.sectionSize + Int80::fromUnsigned(n);
    s.sections.sectionHasContent = true;
  }
};

TEST_F(SectionTest, ANewSectionIsMadeCurrentAndStaged) {
  placeBytes(5);
  SymbolRecord buf = named("BUF");
  buf.value = Int80::fromUnsigned(5);  // as a label of CODE at offset 5
  buf.kind = kind::kRelocatable;
  // The same record is both label and section name, as on a line "BUF SECTION". The switch must
  // therefore replace the value 5 the label got in CODE.
  s.symbols.labelRecord = &buf;
  switchSection(s, buf, false);

  const SectionState& sec = s.sections;
  EXPECT_EQ(sec.sectionCount, 3);
  EXPECT_EQ(sec.currentSection, 2);
  EXPECT_EQ(nameView(sec.sectionTable[2].name), "BUF");
  EXPECT_TRUE(sec.locationCounter.isZero());
  EXPECT_TRUE(sec.sectionSize.isZero());
  EXPECT_FALSE(sec.sectionHasContent);
  EXPECT_EQ(sec.sectionTable[0].savedCounter, Int80::fromUnsigned(5));
  EXPECT_EQ(sec.sectionTable[0].savedSize, Int80::fromUnsigned(5));
  EXPECT_TRUE(sec.sectionTable[0].savedHasContent);
  EXPECT_EQ(s.object.sectionSelectBuffer, (Bytes{0x04, 0x02}));
  EXPECT_EQ(s.object.locationBuffer, locationRecord(0));
  EXPECT_EQ(buf.section, 2);
  EXPECT_EQ(buf.kind, kind::kRelocatable | kind::kSectionName);
  EXPECT_TRUE(buf.value.isZero());
  // One 0 comes from the reset, the other is pushed by the switch for the section being left.
  EXPECT_EQ(sec.sectionNestingStack, (std::deque<uint16_t>{0, 0}));
  EXPECT_FALSE(s.line.noAddressLine);
}

TEST_F(SectionTest, ReturningToASectionResumesItsCounterAndNamesAreCaseSensitive) {
  SymbolRecord code = named("CODE"), buf = named("BUF"), lower = named("buf");
  placeBytes(3);
  switchSection(s, buf, false);
  placeBytes(7);
  switchSection(s, code, false);
  EXPECT_EQ(s.sections.currentSection, 0);
  EXPECT_EQ(s.sections.locationCounter, Int80::fromUnsigned(3));
  EXPECT_EQ(s.object.locationBuffer, locationRecord(3));
  // The lookup by name finds the existing entry, so the count stays 3 and the saved 7 bytes come
  // back.
  switchSection(s, buf, false);
  EXPECT_EQ(s.sections.sectionCount, 3);
  EXPECT_EQ(s.sections.currentSection, 2);
  EXPECT_EQ(s.sections.locationCounter, Int80::fromUnsigned(7));
  EXPECT_EQ(s.sections.sectionSize, Int80::fromUnsigned(7));
  EXPECT_TRUE(s.sections.sectionHasContent);
  EXPECT_EQ(s.object.sectionSelectBuffer, (Bytes{0x04, 0x02}));
  EXPECT_EQ(s.object.locationBuffer, locationRecord(7));
  switchSection(s, lower, false);
  EXPECT_EQ(s.sections.sectionCount, 4);
  EXPECT_EQ(s.sections.currentSection, 3);
}

TEST_F(SectionTest, ALabelOnALineNamingASectionTakesTheSectionsOrigin) {
  SymbolRecord x = named("X");
  s.symbols.labelRecord = &x;
  switchSection(s, x, false);
  setLine(" ORG 1000H", 5);
  // An ORG line here carries no label, and setLine would otherwise leave x in place as one.
  s.symbols.labelRecord = nullptr;
  handleOrg(s);
  SymbolRecord code = named("CODE");
  switchSection(s, code, false);

  SymbolRecord other = named("OTHER");
  // Stands for an ordinary label already defined in CODE; 0x55 must give way to the origin 1000H
  // of X.
  other.value = Int80::fromUnsigned(0x55);
  other.kind = kind::kRelocatable;
  s.symbols.labelRecord = &other;
  switchSection(s, x, false);
  EXPECT_EQ(s.sections.locationCounter, Int80::fromUnsigned(0x1000));
  EXPECT_EQ(x.value, Int80::fromUnsigned(0x1000));
  EXPECT_EQ(other.value, Int80::fromUnsigned(0x1000));
  EXPECT_EQ(other.section, 2);
  EXPECT_EQ(other.kind, kind::kRelocatable | kind::kSectionName);
}

TEST_F(SectionTest, TheNestingStackKeepsThe504MostRecentEntries) {
  SymbolRecord a = named("A"), b = named("B");
  // Switch k (from 1) pushes CODE for k = 1, then A (2) when k is even, B (3) when odd.
  for (int k = 1; k <= 600; ++k) switchSection(s, k % 2 ? a : b, false);
  const std::deque<uint16_t>& stack = s.sections.sectionNestingStack;
  // The reset's entry plus 600 switches makes 601 pushes; dropping the oldest 97 leaves 504.
  ASSERT_EQ(stack.size(), kSectionNestingDepth);
  EXPECT_EQ(stack.front(), 3);  // switch 97; the reset's CODE and switches 1 to 96 are gone
  EXPECT_EQ(stack.back(), 2);   // switch 600
  EXPECT_EQ(s.sections.currentSection, 3);
}

TEST_F(SectionTest, The256thSectionIsRefusedAndTheCurrentOneStays) {
  // Adds 253 sections to CODE and DATA, giving 255 in all, numbered 0 to 254.
  for (int i = 2; i < 255; ++i) {
    SymbolRecord r = named("S" + std::to_string(i));
    switchSection(s, r, false);
  }
  ASSERT_EQ(s.sections.sectionCount, 255);
  ASSERT_EQ(s.sections.currentSection, 254);
  // Emptied so that anything staged by the refused switch would show.
  s.object.sectionSelectBuffer.clear();
  std::size_t depth = s.sections.sectionNestingStack.size();

  SymbolRecord extra = named("S255");
  s.symbols.labelRecord = &extra;
  switchSection(s, extra, false);
  EXPECT_EQ(error(), "TOO MANY SECTIONS");
  EXPECT_EQ(s.sections.sectionCount, 255);
  EXPECT_EQ(s.sections.currentSection, 254);
  EXPECT_EQ(s.sections.sectionNestingStack.size(), depth);
  EXPECT_TRUE(s.object.sectionSelectBuffer.empty());
  // The refusal comes before the label is touched, so it does not become a section name.
  EXPECT_EQ(extra.kind, 0);
  EXPECT_EQ(s.sections.sectionTable.size(), 255u);  // no entry made for S255

  setLine("");
  SymbolRecord code = named("CODE");
  switchSection(s, code, false);  // existing sections stay reachable
  EXPECT_EQ(error(), "");
  EXPECT_EQ(s.sections.currentSection, 0);
}

TEST_F(SectionTest, SectionNeedsALabel) {
  setLine(" SECTION", 8);
  handleSection(s);
  EXPECT_EQ(error(), "MISSING LABEL");
  EXPECT_EQ(s.sections.sectionCount, 2);
  // Only the reset's entry is there: the missing label is found before anything is pushed.
  EXPECT_EQ(s.sections.sectionNestingStack.size(), 1u);

  SymbolRecord buf = named("BUF");
  // Set before setLine, which carries the label record over its per-line reset.
  s.symbols.labelRecord = &buf;
  setLine("BUF SECTION", 11);
  handleSection(s);
  EXPECT_EQ(error(), "");
  EXPECT_EQ(s.sections.currentSection, 2);
  EXPECT_EQ(s.line.operandCursor, 11u);  // the operand field is not read
}

TEST_F(SectionTest, EndsWithoutTheSectionsSymbolAndWithAnEmptyStack) {
  // The table holds no symbols here, so the popped CODE cannot be found.
  setLine(" ENDS", 5);
  // Pops the reset's only entry, so the stack is empty for the second ENDS even though the symbol
  // lookup fails.
  handleEnds(s);
  EXPECT_EQ(fake.console.output, "Internal Nested Sections Error\n");
  EXPECT_EQ(s.diag.errorCount, 1);
  EXPECT_EQ(error(), "");
  EXPECT_TRUE(s.line.noAddressLine);
  EXPECT_TRUE(s.sections.sectionNestingStack.empty());

  setLine(" ENDS", 5);
  handleEnds(s);
  EXPECT_EQ(error(), "NESTED SECTION UNBALANCE");
  // Still 1 from the internal error; the unbalance is recorded on the line without raising the
  // count here.
  EXPECT_EQ(s.diag.errorCount, 1);
  EXPECT_EQ(s.sections.currentSection, 0);
}

TEST_F(SectionTest, LinkListingHidesTheAddressOfASwitch) {
  // With this switch off, the same kind of section change leaves the address shown, as the first
  // test checks.
  s.object.linkListing = true;
  SymbolRecord data = named("DATA");
  switchSection(s, data, false);
  EXPECT_EQ(s.sections.currentSection, 1);
  EXPECT_TRUE(s.line.noAddressLine);
}

TEST_F(SectionTest, PassResetLeavesCodeAndDataAndARelocatableDollar) {
  SymbolRecord buf = named("BUF");
  switchSection(s, buf, false);
  placeBytes(4);
  // Absolute mode is turned on so that the reset has something to undo; otherwise the check on the
  // dollar symbol would prove little.
  handleAbsolute(s);
  resetSectionsForPass(s);
  const SectionState& sec = s.sections;
  EXPECT_EQ(sec.sectionCount, 2);
  EXPECT_EQ(sec.currentSection, 0);
  EXPECT_TRUE(sec.locationCounter.isZero());
  EXPECT_FALSE(sec.absoluteMode);
  EXPECT_EQ(sec.sectionNestingStack, (std::deque<uint16_t>{0}));
  EXPECT_EQ(nameView(sec.sectionTable[1].name), "DATA");
  EXPECT_TRUE(locationSymbol(s).kind & kind::kRelocatable);
}

}  // namespace
}  // namespace ma85::test
