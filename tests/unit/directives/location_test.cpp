/*
 * Calls the directive handlers one at a time on a bare run state, without the line processor or a
 * source file. Each test puts a line and cursor in place with setLine, calls the handler, and then
 * reads the state it left: the cursor, the recorded error and the fields that later stages use.
 * The state lives through a whole test, so table-driven cases put back the fields that an earlier
 * case may have changed. setLine starts a fresh line but carries the label record over, so a label
 * stays in force until the test replaces it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "directives/location_directives.h"
#include "unit/directives/location_fixture.h"

namespace ma85::test {
namespace {

using LocationTest = DirectiveFixture;

// Decimal is stored as 0, which is also the result for an empty operand, a comment, a leading tab
// and an illegal argument. For "12" the cursor stops after the 1, since only 10 and 16 are taken
// as two-digit operands.
TEST_F(LocationTest, RadixOperands) {
  struct Case {
    const char* operand;
    uint8_t radix;
    std::size_t cursor;
    bool illegal;
  };
  const Case cases[] = {
      {"16", 16, 2, false}, {"10", 0, 2, false}, {"2", 2, 1, false},     {"b", 2, 1, false},
      {"8", 8, 1, false},   {"o", 8, 1, false},  {"Q", 8, 1, false},     {"h", 16, 1, false},
      {"D", 0, 1, false},   {"", 0, 0, false},   {"; hex", 0, 0, false}, {"\tH", 0, 0, false},
      {"7", 0, 1, true},    {"12", 0, 1, true},  {"1", 0, 1, true},      {"X", 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operand);
    setLine(c.operand);
    // Starting from 16 shows that a result of 0 was written by the handler and not left from the
    // case before.
    s.scan.defaultRadix = 16;
    handleRadix(s);
    EXPECT_EQ(s.scan.defaultRadix, c.radix);
    EXPECT_EQ(s.line.operandCursor, c.cursor);
    EXPECT_EQ(error(), c.illegal ? "ILLEGAL ARGUMENT" : "");
    EXPECT_TRUE(s.line.noAddressLine);
  }
}

// A rejected letter still uses up its slot: a goes to 0, q leaves 1 at zero and M goes to 2. The
// case of the letter is kept.
TEST_F(LocationTest, OptionsStoreAcceptedLettersAsWritten) {
  setLine("a,q,M ; linker");
  handleOptions(s);
  EXPECT_EQ(error(), "ILLEGAL ARGUMENT");
  const std::array<char, 40>& o = s.sections.optionLetters;
  EXPECT_EQ(o[0], 'a');
  EXPECT_EQ(o[1], 0);
  EXPECT_EQ(o[2], 'M');
  EXPECT_EQ(o[3], 0);
  EXPECT_TRUE(s.object.symbolsOption);
  EXPECT_EQ(s.line.sourceLine[s.line.operandCursor], ';');
  EXPECT_TRUE(s.line.noAddressLine);
}

// A run of blanks, tabs and commas counts as one separator, so "3 ,A" leaves no empty slot between
// 3 and A.
TEST_F(LocationTest, OptionsSeparatorsLimitAndOverwrite) {
  setLine("1 2,\t3 ,A,D,E,H,S,T,X");
  handleOptions(s);
  EXPECT_EQ(error(), "");
  EXPECT_EQ(std::string(s.sections.optionLetters.data(), 11), "123ADEHSTX" + std::string(1, 0));
  EXPECT_FALSE(s.object.symbolsOption);

  // A second OPTIONS line starts again at slot 0 and does not clear the rest, so only the 1 is
  // replaced by z.
  setLine("z");
  handleOptions(s);
  EXPECT_TRUE(s.object.symbolsOption);
  EXPECT_EQ(std::string(s.sections.optionLetters.data(), 10), "z23ADEHSTX");

  // Letters need no separator between them. Of the 45 letters, 40 fill the array and the cursor
  // stays on the first one not stored.
  setLine(std::string(45, 'H'));
  handleOptions(s);
  EXPECT_EQ(std::string(s.sections.optionLetters.data(), 40), std::string(40, 'H'));
  EXPECT_EQ(s.line.operandCursor, 40u);  // the rest is left for the end-of-operand check
}

// A zero record size is reported but leaves recordSize at 0. The fill character is checked before
// its directive runs, to show that the pass reset gives FFH and that AAH comes from the operand.
TEST_F(LocationTest, RecsizeAndFillchar) {
  setLine("0");
  handleRecsize(s);
  EXPECT_EQ(error(), "ILLEGAL ARGUMENT");
  EXPECT_EQ(s.sections.recordSize, 0);
  EXPECT_TRUE(s.line.noAddressLine);

  setLine("32");
  handleRecsize(s);
  EXPECT_EQ(error(), "");
  EXPECT_EQ(s.sections.recordSize, 32);

  EXPECT_EQ(s.sections.fillCharacter, 0xFF);
  setLine("0AAH");
  handleFillchar(s);
  EXPECT_EQ(error(), "");
  EXPECT_EQ(s.sections.fillCharacter, 0xAA);
  EXPECT_TRUE(s.line.noAddressLine);
}

// After the closing quote the cursor moves on to the next blank: in the second case the quote is
// at 4, ";c" is skipped and the blank is at 7. An unclosed or overlong text is a syntax error, yet
// the record stays pending with what was read, at most 80 characters. Without an opening quote
// nothing is stored.
TEST_F(LocationTest, ComrecForms) {
  struct Case {
    std::string operand;
    bool pending;
    std::string text;
    std::size_t cursor;
    bool syntaxError;
  };
  const std::string eighty(80, 'c');
  const Case cases[] = {
      {"\"Hello\" x", true, "Hello", 7, false},
      {"\"a;b\";c d", true, "a;b", 7, false},
      {"\"\"", true, "", 2, false},
      {"\"abc", true, "abc", 4, true},
      {"\"" + eighty + "dd\" e", true, eighty, 84, true},
      {"Hello", false, "", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operand);
    setLine(c.operand);
    // Without this the last case, which must leave the flag off and the text empty, would see the
    // values of the case before it.
    s.sections.commentRecordPending = false;
    s.sections.commentRecordText.clear();
    handleComrec(s);
    EXPECT_EQ(s.sections.commentRecordPending, c.pending);
    EXPECT_EQ(s.sections.commentRecordText, c.text);
    EXPECT_EQ(s.line.operandCursor, c.cursor);
    EXPECT_EQ(error(), c.syntaxError ? "SYNTAX ERROR" : "");
    EXPECT_TRUE(s.line.noAddressLine);
  }
}

// The exit is requested even when the operand is faulty. The message holds at most 79 characters,
// and unlike COMREC a missing closing quote is accepted. With no opening quote the text is still
// stored, but the syntax error recorded first is the one shown for the line.
TEST_F(LocationTest, ExitTexts) {
  struct Case {
    std::string operand;
    std::string message;
    std::string shown;
  };
  const std::string long79(79, 'x');
  const Case cases[] = {
      {"\"Wrong version\" ; why", "Wrong version", "Wrong version"},
      {" \t\"open to the end", "open to the end", "open to the end"},
      {"\"" + long79 + "yz\"", long79, long79},
      {"no quote\"", "no quote", "SYNTAX ERROR"},
      {"", "", "SYNTAX ERROR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operand);
    setLine(c.operand);
    s.diag.exitRequested = false;
    handleExit(s);
    EXPECT_EQ(s.diag.exitMessage, c.message);
    EXPECT_EQ(error(), c.shown);
    EXPECT_TRUE(s.diag.exitRequested);
  }
}

TEST_F(LocationTest, OrgBeforeContentSetsTheOrigin) {
  setLine(" ORG 1000H", 5);
  handleOrg(s);
  const SectionState& sec = s.sections;
  EXPECT_EQ(error(), "");
  EXPECT_TRUE(s.line.addressRecordLine);
  EXPECT_EQ(sec.locationCounter, Int80::fromUnsigned(0x1000));
  EXPECT_EQ(sec.sectionTable[0].origin, Int80::fromUnsigned(0x1000));
  EXPECT_TRUE(sec.sectionSize.isZero());
  // The counter is at bytes 3 and 4, low byte first, so 1000H shows only as 10H in byte 4.
  std::vector<uint8_t> record(13, 0);
  record[0] = 0x05;
  record[4] = 0x10;
  EXPECT_EQ(s.object.locationBuffer, record);

  setLine(" ORG 2000H", 5);
  handleOrg(s);  // still no content: the origin moves again, one record stays pending
  EXPECT_EQ(sec.sectionTable[0].origin, Int80::fromUnsigned(0x2000));
  record[4] = 0x20;
  EXPECT_EQ(s.object.locationBuffer, record);
}

// Once the section has content the origin stays put and the size becomes the new counter minus the
// origin: 1000H - 0, then 2 - 0.
TEST_F(LocationTest, OrgAfterContentMovesInsideTheSection) {
  s.sections.locationCounter = Int80::fromUnsigned(5);
  s.sections.sectionSize = Int80::fromUnsigned(5);
  s.sections.sectionHasContent = true;
  setLine(" ORG 1000H", 5);
  handleOrg(s);
  EXPECT_EQ(s.sections.sectionSize, Int80::fromUnsigned(0x1000));
  EXPECT_TRUE(s.sections.sectionTable[0].origin.isZero());
  setLine(" ORG 2", 5);
  handleOrg(s);  // moving back shrinks the section
  EXPECT_EQ(s.sections.sectionSize, Int80::fromUnsigned(2));
  EXPECT_EQ(s.sections.locationCounter, Int80::fromUnsigned(2));
}

TEST_F(LocationTest, OrgWithALabelIsStillCarriedOut) {
  SymbolRecord l = named("L");
  s.symbols.labelRecord = &l;
  setLine("L ORG 100H", 6);
  handleOrg(s);
  EXPECT_EQ(error(), "A LABEL IS ILLEGAL ON THIS INSTRUCTION");
  EXPECT_EQ(s.sections.locationCounter, Int80::fromUnsigned(0x100));
  EXPECT_TRUE(l.value.isZero());
}

// The mode also changes the kind of the location symbol, so the test checks both the flag and the
// symbol after each switch.
TEST_F(LocationTest, AbsoluteAndRelativeModes) {
  setLine(" ASEG", 5);
  handleAbsolute(s);
  EXPECT_TRUE(s.sections.absoluteMode);
  EXPECT_FALSE(locationSymbol(s).kind & kind::kRelocatable);
  EXPECT_TRUE(s.line.noAddressLine);
  setLine(" RELATIVE", 9);
  handleRelative(s);
  EXPECT_FALSE(s.sections.absoluteMode);
  EXPECT_TRUE(locationSymbol(s).kind & kind::kRelocatable);
  EXPECT_TRUE(s.line.noAddressLine);
}

// An operand of "*" counts as no start address, just like an empty field or a comment.
TEST_F(LocationTest, EndWithAndWithoutAStartAddress) {
  for (const char* operand : {"", "; done", "*"}) {
    SCOPED_TRACE(operand);
    setLine(operand);
    // The handler sets this flag, so it has to be cleared for each case to prove anything.
    s.source.sourceEndRequest = false;
    handleEnd(s);
    EXPECT_FALSE(s.sections.startAddressGiven);
    EXPECT_TRUE(s.source.sourceEndRequest);
    EXPECT_FALSE(s.line.noAddressLine);
  }
  s.source.includeActive = true;  // the reader then ends only the include file
  setLine("100H");
  s.source.sourceEndRequest = false;
  handleEnd(s);
  EXPECT_TRUE(s.source.sourceEndRequest);
  EXPECT_TRUE(s.sections.startAddressGiven);
  EXPECT_EQ(s.sections.startAddress, Int80::fromUnsigned(0x100));
  EXPECT_EQ(s.sections.startAddressKind, 1);

  // Link listing turns an END line without an operand into one that shows no address.
  s.object.linkListing = true;
  setLine("");
  handleEnd(s);
  EXPECT_TRUE(s.line.noAddressLine);
}

// The values set first are leftovers of an earlier module that MODULE has to clear. The line count
// restarts at 1, not 0.
TEST_F(LocationTest, ModuleOpensAModule) {
  s.source.sourceEndRequest = true;
  s.driver.endmodSeen = true;
  s.driver.linesAssembled = 9;
  setLine(" MODULE M1 ; first", 8);
  handleModule(s);
  EXPECT_EQ(error(), "");
  EXPECT_FALSE(s.driver.fatalStop);
  EXPECT_TRUE(s.driver.moduleOpen);
  EXPECT_TRUE(s.driver.multiModuleMode);
  EXPECT_FALSE(s.driver.endmodSeen);
  EXPECT_FALSE(s.source.sourceEndRequest);
  EXPECT_EQ(s.driver.linesAssembled, 1);
  EXPECT_EQ(s.driver.moduleName, "M1");
  EXPECT_EQ(s.line.operandCursor, 10u);

  // With the module still open the second MODULE would be a fatal error. The 40-letter name is cut
  // to 32, but the cursor passes the whole word: 8 + 40 = 48.
  s.driver.moduleOpen = false;
  std::string longName(40, 'N');
  setLine(" MODULE " + longName, 8);
  handleModule(s);
  EXPECT_EQ(s.driver.moduleName, std::string(32, 'N'));
  EXPECT_EQ(s.line.operandCursor, 48u);
}

// The include check comes before the check for an open module. A label error is recorded first and
// keeps its text, yet the open module still sets fatalStop. The name is taken and the module
// opened in each case, errors included.
TEST_F(LocationTest, ModuleErrors) {
  struct Case {
    bool label, include, open;
    const char* shown;
    bool fatal;
  };
  const Case cases[] = {
      {true, false, false, "A LABEL IS ILLEGAL ON THIS INSTRUCTION", false},
      {false, true, false, "'MODULE' CAN'T BE IN 'INCLUDE' FILE.  ASSEMBLY TERMINATED", true},
      {false, false, true, "MISSING 'ENDMOD' DIRECTIVE.  ASSEMBLY TERMINATED.", true},
      {false, true, true, "'MODULE' CAN'T BE IN 'INCLUDE' FILE.  ASSEMBLY TERMINATED", true},
      {true, false, true, "A LABEL IS ILLEGAL ON THIS INSTRUCTION", true},
  };
  SymbolRecord label = named("L");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    setLine("L MODULE M2", 9);
    s.symbols.labelRecord = c.label ? &label : nullptr;
    s.source.includeActive = c.include;
    s.driver.moduleOpen = c.open;
    s.driver.fatalStop = false;
    handleModule(s);
    EXPECT_EQ(error(), c.shown);
    EXPECT_EQ(s.driver.fatalStop, c.fatal);
    EXPECT_TRUE(s.driver.moduleOpen);
    EXPECT_EQ(s.driver.moduleName, "M2");
  }
}

// ENDMOD closes the module and requests the end of the source even when it reports an error. The
// include check wins over the missing MODULE.
TEST_F(LocationTest, EndmodClosesTheModuleAndItsErrors) {
  struct Case {
    bool include, open;
    const char* shown;
  };
  const Case cases[] = {
      {false, true, ""},
      {true, true, "'ENDMOD' CAN'T BE IN 'INCLUDE' FILE.  ASSEMBLY TERMINATED"},
      {false, false, "MISSING 'MODULE' DIRECTIVE.  ASSEMBLY TERMINATED"},
      {true, false, "'ENDMOD' CAN'T BE IN 'INCLUDE' FILE.  ASSEMBLY TERMINATED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    setLine(" ENDMOD", 7);
    s.source.includeActive = c.include;
    s.driver.moduleOpen = c.open;
    s.driver.endmodSeen = false;
    s.driver.fatalStop = false;
    s.source.sourceEndRequest = false;
    s.source.endOfSource = false;
    handleEndmod(s);
    EXPECT_EQ(error(), c.shown);
    // A case with a message is a fatal one, so the first character of the text serves as the flag.
    EXPECT_EQ(s.driver.fatalStop, *c.shown != 0);
    EXPECT_FALSE(s.driver.moduleOpen);
    EXPECT_TRUE(s.driver.endmodSeen);
    EXPECT_TRUE(s.source.sourceEndRequest);
    EXPECT_TRUE(s.source.endOfSource);
  }
}

}  // namespace
}  // namespace ma85::test
