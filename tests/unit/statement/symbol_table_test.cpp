/*
 * Checks how labels are entered in pass 1, met again in pass 2 and found by expressions, by
 * running short lists of source lines through the symbol table. Most tests describe their lines as
 * steps and hand them to runPass, which returns one result per line, so results are compared by
 * index. The symbols live in the assembler state of the ExprBench, so pass 2 must run on the same
 * bench as pass 1, and after it. Some tests also define labels directly, and the last one tries
 * the name index on its own.
 */
#include "statement/symbol_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/expr/expr_test_support.h"

namespace ma85 {
namespace {

using test::ExprBench;

/// One source line of a two-pass run: an optional label with its operation field, an optional
/// operand to evaluate, and the bytes the line takes in each pass.
struct Step {
  const char* label = nullptr;
  const char* operation = "NOP";
  const char* operand = nullptr;
  // The size is given per pass so that a line can grow: 0 bytes and then 2 moves the labels after
  // it up by 2 in pass 2.
  int size1 = 0;
  int size2 = 0;
  // Turns on skipping for this line in pass 1 only, so that pass 2 meets a label pass 1 never
  // entered.
  bool skippedInPass1 = false;
};

struct StepResult {
  std::string error;
  // Points into the bench's state, not at a copy, so tests can compare identity between passes. It
  // must not be used after the bench is gone.
  SymbolRecord* labelRecord = nullptr;
  Int80 value;
  // Can be set although the value is right: a forward reference to a local label yields its
  // address in pass 2 and still carries this flag.
  bool undefined = false;
};

/// Runs the steps as the line processor would: "$" refreshed, label defined, operand read.
std::vector<StepResult> runPass(ExprBench& b, int pass, const std::vector<Step>& steps) {
  AssemblerState& s = b.s;
  s.driver.passNumber = static_cast<uint8_t>(pass);
  s.driver.linesAssembled = 0;
  resetDiagnosticsForPass(s);
  // Both passes count from zero, so a label gets the same address twice as long as the sizes
  // before it agree.
  s.sections.locationCounter = Int80();
  if (pass == 2) startSymbolsPass2(s);
  std::vector<StepResult> results;
  for (const Step& step : steps) {
    ++s.driver.linesAssembled;
    s.conditional.skipping = pass == 1 && step.skippedInPass1;
    // The label is not part of this text but goes to defineLabel directly. The operation still has
    // to be loaded first, because defineLabel treats SET or MACRO lines differently.
    b.line(std::string(" ") + step.operation);
    resetSymbolsForLine(s);
    // Set before the label and the operand are handled, so the line sees the address of its first
    // byte.
    locationSymbol(s).value = s.sections.locationCounter;
    StepResult r;
    if (step.label != nullptr) defineLabel(s, step.label);
    r.labelRecord = s.symbols.labelRecord;
    if (step.operand != nullptr && !s.conditional.skipping) {
      s.symbols.symbolLookupEnabled = true;  // as for EQU: names are looked up in pass 1 too
      // Loading the operand as a new line would lose an error that defineLabel has just recorded,
      // so the flag and the message are carried across. A duplicate label with an operand on the
      // same line needs this.
      const bool recorded = s.diag.lineErrorRecorded;
      const std::string_view message = s.diag.lineErrorMessage;
      b.line(step.operand);
      s.diag.lineErrorRecorded = recorded;
      s.diag.lineErrorMessage = message;
      evaluateExpression(s);
      r.value = s.expr.result.value;
      r.undefined = s.expr.slot(1).undefined;
    }
    r.error = std::string(b.error());
    // The count has to grow line by line, because later lines depend on it: after an earlier error
    // in pass 2, a label that moved is no longer reported.
    if (!r.error.empty()) ++s.diag.errorCount;
    results.push_back(r);
    addToCounter(s.sections.locationCounter, pass == 1 ? step.size1 : step.size2);
  }
  s.conditional.skipping = false;
  s.symbols.symbolLookupEnabled = true;  // for the test's own lookups
  return results;
}

// Keeps an empty string for a line without an error, so position i in the list is always step i.
std::vector<std::string> errorsOf(const std::vector<StepResult>& results) {
  std::vector<std::string> errors;
  for (const StepResult& r : results) errors.push_back(r.error);
  return errors;
}

using Errors = std::vector<std::string>;

TEST(SymbolTable, ModuleStartEntersTheLocationAndTheSectionNames) {
  ExprBench b(1);
  SymbolRecord& dollar = locationSymbol(b.s);
  EXPECT_EQ(nameView(dollar.name), "$");
  EXPECT_EQ(dollar.symbolNumber, 0);
  EXPECT_EQ(dollar.kind, kind::kRelocatable);
  EXPECT_EQ(symbolBucket(dollar.name), kLocationBucket);
  const char* names[] = {"CODE", "DATA"};
  for (uint8_t i = 0; i < 2; ++i) {
    SymbolRecord* r = lookupSymbol(b.s, names[i], true);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->section, i);
    EXPECT_EQ(r->kind, kind::kRelocatable | kind::kSectionName);
    EXPECT_EQ(r->definitionLine, 0);
    // "$" holds number 0, so the section names take 1 and 2 and the first label of a program gets
    // 3.
    EXPECT_EQ(r->symbolNumber, i + 1);
    EXPECT_TRUE(r->value.isZero());
  }
  // The bucket is the sum of bytes 0, 1 and 3 of the name. For CODE that is C, O and E, 215 in
  // all; the D at byte 2 is left out.
  EXPECT_EQ(symbolBucket(makeSymbolName("CODE")), 67 + 79 + 69);
  EXPECT_EQ(symbolBucket(makeSymbolName("DATA")), 68 + 65 + 65);
  EXPECT_EQ(b.s.symbols.labelRecord, nullptr);
}

// START stands at 0 and takes 3 bytes, NEXT at 3 takes 2, abc at 5 takes 1, and ABC stands at 6.
// Hence NEXT-START is 3 and ABC-abc is 1.
TEST(SymbolTable, LabelsGetTheLocationCounterAndAreRevisitedInPass2) {
  ExprBench b(1);
  const std::vector<Step> steps = {
      {"START", "NOP", nullptr, 3, 3},
      {"NEXT", "NOP", "NEXT-START", 2, 2},
      {"abc", "NOP", nullptr, 1, 1},
      {"ABC", "NOP", "ABC-abc", 0, 0},
  };
  b.s.sections.currentSection = 0;
  runPass(b, 1, steps);
  SymbolRecord* next = lookupSymbol(b.s, "NEXT", true);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->value, Int80::fromUnsigned(3));
  EXPECT_EQ(next->kind, kind::kRelocatable);
  EXPECT_EQ(next->addressFlag, kAddressFlag);
  EXPECT_EQ(next->definitionLine, 2);
  EXPECT_EQ(next->symbolNumber, 4);  // CODE 1, DATA 2, START 3
  const std::vector<StepResult> second = runPass(b, 2, steps);
  EXPECT_EQ(errorsOf(second), (Errors{"", "", "", ""}));
  EXPECT_EQ(second[1].labelRecord, next);
  EXPECT_EQ(second[1].value, Int80::fromUnsigned(3));
  EXPECT_EQ(second[3].value, Int80::fromUnsigned(1));  // two symbols that differ in case
  // Numbers 0 to 6 went to "$", CODE, DATA and the four labels. The counter still stands at 7
  // after pass 2, which reuses the records.
  EXPECT_EQ(b.s.symbols.symbolNumberCounter, 7);
}

TEST(SymbolTable, DuplicateLabelsAreFlaggedInPass2AndTheFirstWins) {
  ExprBench b(1);
  // 26 letters and 6 digits make exactly the 32 characters a name keeps, so the A or B added as
  // the 33rd is cut off.
  const std::string name32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  const std::string longA = name32 + "A", longB = name32 + "B";
  const std::vector<Step> steps = {
      {"TWICE", "NOP", nullptr, 1, 1},       {"TWICE", "NOP", nullptr, 1, 1},
      {nullptr, "NOP", "TWICE", 0, 0},       {longA.c_str(), "NOP", nullptr, 1, 1},
      {longB.c_str(), "NOP", nullptr, 1, 1},  // the same 32 characters: the same symbol
  };
  EXPECT_EQ(errorsOf(runPass(b, 1, steps)), (Errors{"", "", "", "", ""}));
  const std::vector<StepResult> second = runPass(b, 2, steps);
  EXPECT_EQ(errorsOf(second),
            (Errors{"", "MULTIPLE DEFINED SYMBOL", "", "", "MULTIPLE DEFINED SYMBOL"}));
  // The first TWICE stands at 0 and the second at 1, so zero shows that the operand found the
  // first.
  EXPECT_TRUE(second[2].value.isZero());
  EXPECT_NE(second[1].labelRecord, second[0].labelRecord);  // its own record
}

// The first line takes 0 bytes in pass 1 and 2 in pass 2, so MOVED goes from 0 to 2. The change is
// reported only if pass 2 has no error before it; with NOWHERE undefined on the first line, that
// message stands alone.
TEST(SymbolTable, ALabelThatMovesInPass2) {
  for (bool earlierError : {false, true}) {
    SCOPED_TRACE(earlierError);
    ExprBench b(1);
    const std::vector<Step> steps = {
        {nullptr, "NOP", earlierError ? "NOWHERE" : nullptr, 0, 2},  // 0 bytes in pass 1
        {"MOVED", "NOP", nullptr, 1, 1},
        {"EQUATE", "EQU", nullptr, 0, 0},
    };
    runPass(b, 1, steps);
    // runPass does not carry out EQU, so the kind bit is set by hand between the passes. EQUATE
    // moves too, from 1 to 3, and must draw no message.
    lookupSymbol(b.s, "EQUATE", true)->kind |= kind::kEqu;
    const std::vector<StepResult> second = runPass(b, 2, steps);
    EXPECT_EQ(errorsOf(second),
              (Errors{earlierError ? "UNDEFINED SYMBOL" : "",
                      earlierError ? "" : "LABEL VALUE CHANGED BETWEEN PASSES", ""}));
    EXPECT_TRUE(lookupSymbol(b.s, "MOVED", true)->value.isZero());  // pass 1's value stays
  }
}

// A local name, with "$" before or after its digits, is known only between two ordinary labels.
// The addresses run L1 0, $1 1, $2 2, L2 3, L2B 4, the second $1 5, L3 6, L4 7, 1$ 8 and L5 9; the
// expected values below are read from these.
TEST(SymbolTable, LocalLabelsAndTheirScopes) {
  ExprBench b(1);
  const std::vector<Step> steps = {
      {"L1", "NOP", nullptr, 1, 1},
      {nullptr, "NOP", "$2", 0, 0},  // forward in its scope:
                                     // resolved in pass 2 only
      {"$1", "NOP", nullptr, 1, 1},
      {"$2", "NOP", "$1", 1, 1},
      {"L2", "NOP", nullptr, 1, 1},
      {nullptr, "NOP", "$1", 0, 0},  // the scope of the first $1 has ended
      {"L2B", "NOP", nullptr, 1, 1},
      {"$1", "NOP", "$1", 1, 1},  // a new symbol
      {"L3", "NOP", nullptr, 1, 1},
      {"L4", "NOP", nullptr, 1, 1},  // a run of labels: the scope
                                     // starts after the last
      {"1$", "NOP", "1$", 1, 1},
      {"L5", "NOP", nullptr, 0, 0},
  };
  const std::vector<StepResult> first = runPass(b, 1, steps);
  // Errors(n) is a list of n empty strings: pass 1 stays silent even about the two operands it
  // can't resolve, and marks them only as undefined.
  EXPECT_EQ(errorsOf(first), Errors(steps.size()));
  EXPECT_TRUE(first[1].undefined);
  EXPECT_TRUE(first[1].value.isZero());
  EXPECT_EQ(first[3].value, Int80::fromUnsigned(1));
  EXPECT_TRUE(first[5].undefined);
  const std::vector<StepResult> second = runPass(b, 2, steps);
  Errors expected(steps.size());
  expected[5] = "UNDEFINED SYMBOL";
  EXPECT_EQ(errorsOf(second), expected);
  EXPECT_EQ(second[1].value, Int80::fromUnsigned(2));
  EXPECT_TRUE(second[1].undefined);  // defined further down
  EXPECT_EQ(second[3].value, Int80::fromUnsigned(1));
  EXPECT_EQ(second[7].value, Int80::fromUnsigned(5));
  EXPECT_EQ(second[10].value, Int80::fromUnsigned(8));
  // These four steps define the local labels. Although $1 occurs in two scopes, pass 2 must come
  // back to the right record for each.
  for (std::size_t i : {2u, 3u, 7u, 10u}) EXPECT_EQ(second[i].labelRecord, first[i].labelRecord);
  EXPECT_EQ(lookupSymbol(b.s, "$1", true), nullptr);  // after L5: no scope holds it
}

// Both $1 labels lie in the scope of L1, at 1 and 2. The operand yields 1, so the first wins for
// local labels as well.
TEST(SymbolTable, LocalLabelsInARunOfDuplicates) {
  ExprBench b(1);
  const std::vector<Step> steps = {
      {"L1", "NOP", nullptr, 1, 1},
      {"$1", "NOP", nullptr, 1, 1},
      {"$1", "NOP", "$1", 1, 1},
  };
  runPass(b, 1, steps);
  const std::vector<StepResult> second = runPass(b, 2, steps);
  EXPECT_EQ(errorsOf(second), (Errors{"", "", "MULTIPLE DEFINED SYMBOL"}));
  EXPECT_EQ(second[2].value, Int80::fromUnsigned(1));
}

// SET, .set, DEFL and VAR all let COUNT be defined again on one shared record. Case, a leading dot
// and a comment after the operation make no difference, but the whole word must match, so SETX
// doesn't count. A local name can't be redefinable: it is refused in both passes and gets no
// record.
TEST(SymbolTable, RedefinableLabels) {
  ExprBench b(1);
  const std::vector<Step> steps = {
      {"COUNT", "SET", nullptr, 0, 0},
      {"COUNT", ".set", nullptr, 0, 0},
      {"COUNT", "DEFL", nullptr, 0, 0},
      {"COUNT", "VAR ;x", nullptr, 0, 0},
      {"$5", "SET", nullptr, 0, 0},
      {"SETX", "SETX", nullptr, 0, 0},  // not SET: an ordinary label
      {"SEG", "SECTION", nullptr, 0, 0},
  };
  const std::vector<StepResult> first = runPass(b, 1, steps);
  EXPECT_EQ(errorsOf(first), (Errors{"", "", "", "", "ILLEGAL LOCAL LABEL", "", ""}));
  ASSERT_NE(first[0].labelRecord, nullptr);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(first[i].labelRecord, first[0].labelRecord);
  EXPECT_EQ(first[4].labelRecord, nullptr);
  const std::vector<StepResult> second = runPass(b, 2, steps);
  EXPECT_EQ(errorsOf(second), (Errors{"", "", "", "", "ILLEGAL LOCAL LABEL", "", ""}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(second[i].labelRecord, first[0].labelRecord);
  EXPECT_EQ(second[6].labelRecord, first[6].labelRecord);
}

TEST(SymbolTable, LabelsThatDefineNothing) {
  ExprBench b(1);
  const std::vector<Step> steps = {
      {"MAC", "MACRO", nullptr, 0, 0},  // the name of a macro
      {"SKIP", "ENDS", nullptr, 0, 0},  // ignored
      {"$", "NOP", nullptr, 0, 0},      // the location itself
      {"1AB", "NOP", nullptr, 0, 0},
      {"?X", "NOP", nullptr, 0, 0},
      {"\xC0X", "NOP", nullptr, 0, 0},
      {"@X", "NOP", nullptr, 0, 0},
      {"_X", "NOP", nullptr, 0, 0},
      {"HIDDEN", "NOP", nullptr, 0, 0, true},  // on a line that a conditional skips
  };
  // Numbers are used up even where no record is made. With 0 to 2 taken at the start, SKIP, "$"
  // and the three bad names use 3 to 7, which leaves 8 for @X.
  const std::vector<StepResult> first = runPass(b, 1, steps);
  EXPECT_EQ(errorsOf(first),
            (Errors{"", "", "", "ILLEGAL LABEL 1ST CHARACTER", "ILLEGAL LABEL 1ST CHARACTER",
                    "ILLEGAL LABEL 1ST CHARACTER", "", "", ""}));
  EXPECT_EQ(first[0].labelRecord, nullptr);
  EXPECT_EQ(first[1].labelRecord, nullptr);
  EXPECT_EQ(first[2].labelRecord, &locationSymbol(b.s));
  EXPECT_EQ(first[3].labelRecord, nullptr);
  EXPECT_EQ(first[8].labelRecord, nullptr);
  EXPECT_EQ(lookupSymbol(b.s, "MAC", true), nullptr);
  EXPECT_EQ(lookupSymbol(b.s, "SKIP", true), nullptr);
  EXPECT_EQ(lookupSymbol(b.s, "HIDDEN", true), nullptr);
  // MACRO takes no symbol number; every other label does
  EXPECT_EQ(lookupSymbol(b.s, "@X", true)->symbolNumber, 3 + 5);
}

TEST(SymbolTable, ALabelNotDefinedOnPass1ChangesNoOtherRecord) {
  ExprBench b(1);
  // PAX and PAY share their bucket (byte 2 is not hashed)
  ASSERT_EQ(symbolBucket(makeSymbolName("PAX")), symbolBucket(makeSymbolName("PAY")));
  const std::vector<Step> steps = {
      {"PAX", "NOP", nullptr, 0, 0, true},
      {"PAY", "NOP", nullptr, 1, 1},
      {"NEWSET", "SET", nullptr, 0, 0, true},
      {nullptr, "NOP", "PAY", 0, 0},
  };
  runPass(b, 1, steps);
  // Taken between the passes, so that the check below proves pass 2 returned to this very record.
  SymbolRecord* pay = lookupSymbol(b.s, "PAY", true);
  const std::vector<StepResult> second = runPass(b, 2, steps);
  EXPECT_EQ(errorsOf(second),
            (Errors{"LABEL WAS NOT DEFINED ON PASS 1. (MIGHT CAUSE OTHER ERRORS)", "", "", ""}));
  // The line still gets a record to work on, but a separate one, so a change made through it can't
  // reach PAY or "$".
  EXPECT_EQ(second[0].labelRecord, &b.s.symbols.unmatchedLabel);
  EXPECT_EQ(second[1].labelRecord, pay);  // the revisiting order waited for PAY
  EXPECT_EQ(second[2].labelRecord, &b.s.symbols.unmatchedLabel);
  EXPECT_NE(second[0].labelRecord, &locationSymbol(b.s));
}

// SAX and SAY share bucket 148, and pass 2 expects its records in the order pass 1 made them. If
// the SET line left the cursor on SAX, SAY would not match the expected record; ending at 2 means
// both were passed.
TEST(SymbolTable, TheRevisitCursorStepsOverASetLabelOfItsLine) {
  ExprBench b(1);
  ASSERT_EQ(symbolBucket(makeSymbolName("SAX")), symbolBucket(makeSymbolName("SAY")));
  const std::vector<Step> steps = {
      {"SAX", "SET", nullptr, 0, 0},
      {"SAY", "NOP", nullptr, 1, 1},
  };
  runPass(b, 1, steps);
  const std::vector<StepResult> second = runPass(b, 2, steps);
  EXPECT_EQ(errorsOf(second), (Errors{"", ""}));
  const SymbolBucket& bucket = b.s.symbols.buckets[symbolBucket(makeSymbolName("SAX"))];
  EXPECT_EQ(bucket.revisit, 2u);
}

TEST(SymbolTable, The176thSymbolOfABucketEndsTheRun) {
  ExprBench b(1);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::vector<std::string> names;
  for (char c2 : letters) {
    // Only bytes 2 and 4 vary, and neither is hashed, so each name falls into bucket 81+81+81 =
    // 243. It is empty at the start, which makes the count below exact.
    for (char c4 : letters) names.push_back(std::string("QQ") + c2 + "Q" + c4);  // one bucket
  }
  // 175 records are what one bucket holds; up to here there must be neither a message nor a stop.
  for (int i = 0; i < 175; ++i) {
    ++b.s.driver.linesAssembled;
    b.line(" NOP");
    defineLabel(b.s, names[static_cast<std::size_t>(i)]);
    ASSERT_NE(b.s.symbols.labelRecord, nullptr);
  }
  EXPECT_FALSE(b.s.driver.diskFull);
  EXPECT_EQ(b.platform.console.output, "");
  b.line(" NOP");
  defineLabel(b.s, names[175]);
  // The overflow shows in three ways: no label record, diskFull set and one error counted. The
  // 175th symbol can still be found afterwards.
  EXPECT_EQ(b.s.symbols.labelRecord, nullptr);
  EXPECT_TRUE(b.s.driver.diskFull);
  EXPECT_EQ(b.s.diag.errorCount, 1);
  EXPECT_EQ(b.platform.console.output, "Symbol Table Buffer Section Overflow\n\n");
  EXPECT_EQ(lookupSymbol(b.s, names[175], true), nullptr);
  EXPECT_NE(lookupSymbol(b.s, names[174], true), nullptr);
}

// An ordinary or SET label is marked global when created, unless a local label comes before it in
// its scope. SET does not open a new scope, so AFTERLOCAL stays unmarked; PUBLIC2 does open one,
// so SETLABEL is marked again.
TEST(SymbolTable, GlobalsSwitchMarksNewLabels) {
  ExprBench b(1);
  b.s.symbols.globalsSwitch = true;
  const std::vector<Step> steps = {
      {"PUBLIC1", "NOP", nullptr, 0, 0},    {"$1", "NOP", nullptr, 0, 0},
      {"AFTERLOCAL", "SET", nullptr, 0, 0},  // a local label precedes it in its scope
      {"PUBLIC2", "NOP", nullptr, 0, 0},    {"SETLABEL", "SET", nullptr, 0, 0},
  };
  const std::vector<StepResult> first = runPass(b, 1, steps);
  EXPECT_TRUE(first[0].labelRecord->kind & kind::kGlobal);
  EXPECT_FALSE(first[1].labelRecord->kind & kind::kGlobal);
  EXPECT_FALSE(first[2].labelRecord->kind & kind::kGlobal);
  EXPECT_TRUE(first[3].labelRecord->kind & kind::kGlobal);
  EXPECT_TRUE(first[4].labelRecord->kind & kind::kGlobal);
  b.line(" EXTRN X");
  defineLabel(b.s, "EXTNAME", LabelMode::External);
  EXPECT_FALSE(b.s.symbols.labelRecord->kind & kind::kGlobal);
  // PUBLIC1, PUBLIC2 and SETLABEL; the external name is not counted.
  EXPECT_EQ(b.s.symbols.autoGlobalCount, 3);
  runPass(b, 2, steps);
  EXPECT_EQ(b.s.symbols.autoGlobalCount, 3);  // pass 2 creates nothing
}

// In the usual mode SET would make the label redefinable and MACRO would define nothing. External
// mode ignores the operation field, so both names get a record.
TEST(SymbolTable, ExternalDeclarationsSkipTheOperationChecks) {
  ExprBench b(1);
  b.line(" SET");
  defineLabel(b.s, "EXTA", LabelMode::External);
  ASSERT_NE(b.s.symbols.labelRecord, nullptr);
  EXPECT_EQ(nameView(b.s.symbols.labelRecord->name), "EXTA");
  b.s.sections.absoluteMode = true;
  b.line(" MACRO");
  defineLabel(b.s, "EXTB", LabelMode::External);
  ASSERT_NE(b.s.symbols.labelRecord, nullptr);
  EXPECT_EQ(b.s.symbols.labelRecord->kind, 0);  // absolute while ASEG is in force
}

TEST(SymbolTable, CrossReferencesOfPass2) {
  ExprBench b(1);
  b.s.driver.crossReference = true;
  const std::vector<Step> steps = {
      {"TARGET", "NOP", nullptr, 0, 0},
      {nullptr, "NOP", "TARGET", 0, 0},
      {nullptr, "NOP", "TARGET+TARGET", 0, 0},
      {"TARGET", "NOP", nullptr, 0, 0},  // a definition adds no reference
  };
  runPass(b, 1, steps);
  EXPECT_TRUE(b.s.symbols.crossReferences.empty());
  runPass(b, 2, steps);
  const uint16_t number = lookupSymbol(b.s, "TARGET", true)->symbolNumber;
  ASSERT_EQ(b.s.symbols.crossReferences.size(), 3u);
  const uint16_t lines[] = {2, 3, 3};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(b.s.symbols.crossReferences[i].symbolNumber, number);
    EXPECT_EQ(b.s.symbols.crossReferences[i].lineNumber, lines[i]);
  }
}

// Steps with only a label fall back to NOP and no bytes. PAY is defined before PAX in their shared
// bucket and must come out first, while B and A are put in order by their buckets.
TEST(SymbolTable, ForEachSymbolWalksBucketsInInsertionOrder) {
  ExprBench b(1);
  runPass(b, 1, {{"PAY"}, {"B"}, {"PAX"}, {"A"}});
  std::vector<std::string> names;
  forEachSymbol(b.s, [&](SymbolRecord& r) { names.push_back(std::string(nameView(r.name))); });
  // buckets: "$" 36, "A" 65, "B" 66, PAY and PAX 80+65, DATA 198, CODE 215
  EXPECT_EQ(names, (std::vector<std::string>{"$", "A", "B", "PAY", "PAX", "DATA", "CODE"}));
}

TEST(SymbolTable, LookupsAreOffUntilSwitchedOn) {
  ExprBench b(1);
  b.symbol("KNOWN", 1);
  b.s.symbols.symbolLookupEnabled = false;
  // Preset to 1, so the 0 below shows that even a lookup that is switched off clears it. Such a
  // lookup doesn't mark the operand undefined either.
  b.s.expr.symbolFound = 1;
  EXPECT_EQ(lookupSymbol(b.s, "KNOWN"), nullptr);
  EXPECT_EQ(b.s.expr.symbolFound, 0);
  EXPECT_FALSE(b.s.expr.slot(1).undefined);
  b.s.symbols.symbolLookupEnabled = true;
  EXPECT_NE(lookupSymbol(b.s, "KNOWN"), nullptr);
  EXPECT_EQ(b.s.expr.symbolFound, 1);
}

}  // namespace
}  // namespace ma85

namespace ma85 {
namespace {

// Names that share their first characters and their length, far more of them than the first
// room holds: the slots double several times, and every name is still found.
TEST(SymbolIndex, FindsEveryNameThroughGrowthAndKeepsTheFirstRecord) {
  // The index hands back the pointers it was given, so the vector gets its full size now and must
  // not grow later.
  std::vector<SymbolRecord> records(5000);
  for (std::size_t i = 0; i < records.size(); ++i)
    records[i].name = makeSymbolName("NAME" + std::to_string(i));
  SymbolIndex index;
  index.clear(4);
  EXPECT_EQ(index.find(records[0].name), nullptr);
  for (SymbolRecord& r : records) index.enterFirst(&r);

  SymbolRecord later;
  later.name = records[17].name;
  index.enterFirst(&later);  // a name entered again keeps its first record

  for (const SymbolRecord& r : records) ASSERT_EQ(index.find(r.name), &r);
  // One past the last name entered, NAME4999, so it shares the prefix but was never added.
  EXPECT_EQ(index.find(makeSymbolName("NAME5000")), nullptr);
  EXPECT_EQ(index.find(makeSymbolName("NAME17X")), nullptr);
  // a name of the full 32 characters differs from one cut a character shorter
  const SymbolName full = makeSymbolName(std::string(32, 'Q'));
  SymbolRecord longName;
  longName.name = full;
  index.enterFirst(&longName);
  EXPECT_EQ(index.find(full), &longName);
  EXPECT_EQ(index.find(makeSymbolName(std::string(31, 'Q'))), nullptr);

  index.clear(4);
  EXPECT_EQ(index.find(records[17].name), nullptr);
}

}  // namespace
}  // namespace ma85
