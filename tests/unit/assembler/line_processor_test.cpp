/*
 * Runs the real line loop over small in-memory programs and checks what it leaves behind: the
 * split fields, error lines, listing text, counters and state flags. The helper Pass brings an
 * assembler to the start of pass 1 or 2; a test then changes the state it cares about, calls run()
 * and reads the recorder, the fake console or the state. Changes have to come between construction
 * and run(), because construction resets the state and, for pass 2, runs a whole pass 1. Expected
 * terminal text is put together by listed and errorLine. The last tests call the diagnostics
 * functions directly, without running the loop.
 */
#include "assembler/line_processor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diag/diagnostics.h"
#include "directives/sections.h"
#include "driver/assembler_state.h"
#include "driver/run_driver.h"
#include "listing/error_lines.h"
#include "listing/listing.h"
#include "source/source_reader.h"
#include "statement/symbol_table.h"
#include "support/fake_platform.h"
#include "support/line_recorder.h"

namespace ma85 {
namespace {

using test::FakePlatform;

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

using Seen = test::ObservedLine;

/// One pass of the line loop over prog.asm, listing (if at all) to the terminal.
struct Pass {
  // Stops just before the asked pass. For pass 2 a real pass 1 runs first under default settings,
  // so nothing that a test sets later can influence it.
  Pass(const std::string& source, int pass, const std::string& consoleInput = "")
      : fake(consoleInput) {
    // The source has to be in the fake file system before it is opened below.
    fake.files.files["prog.asm"] = source;
    s = std::make_unique<AssemblerState>(fake.platform);
    s->source.main.file = fake.files.openReadWrite("prog.asm");
    s->driver.listingMode = mode::kErrorsOnly;
    resetSymbolsForModule(*s);
    startPass(1);
    if (pass == 2) {
      // Pass 2 revisits what pass 1 entered; pass 1's own output is not under test here.
      processPass(*s);
      fake.console.output.clear();
      // Pass 1 has read the source to its end, so it must be rewound before it is read again.
      repositionSource(*s);
      startPass(2);
      startSymbolsPass2(*s);
    }
    // Attached last, so the preparing pass 1 is not recorded and the recorder holds the asked pass
    // alone.
    s->observer = &recorder;
  }
  void startPass(int pass) {
    s->driver.passNumber = static_cast<uint8_t>(pass);
    resetForPass(*s);
  }
  void run() { processPass(*s); }
  const std::string& console() const { return fake.console.output; }
  // The order of these members matters: they are destroyed in reverse, so the state goes first,
  // while the platform it was built on and the recorder its observer points to still exist.
  FakePlatform fake;
  test::LineRecorder recorder;
  std::unique_ptr<AssemblerState> s;
};

// A listed line on the terminal: number, address (or blanks), empty code field, tab to 32.
std::string listed(unsigned number, const std::string& address, const std::string& text) {
  // Five digits, two blanks and the terminating zero fill this exactly, so numbers up to 99999
  // fit.
  char n[8];
  std::snprintf(n, sizeof n, "%5u  ", number);
  // The columns add up to 32 before the text: 7 for the number, 7 for the address or its blanks,
  // 16 for the code and 2 more.
  return n + (address.empty() ? blanks(7) : address + "   ") + blanks(16) + blanks(2) + text + "\n";
}

std::string errorLine(const std::string& message) {
  return "       ***** " + message + " *****\n";
}

// With an empty operation the operand is not compared either; only the error and noAddress are.
struct SplitCase {
  const char* name;
  std::string line;
  std::string operation;  // operationText; empty: no operation
  std::string operand;
  std::string error;
  bool noAddress;
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

// The operations here are no known mnemonics on purpose: ILLEGAL MNEMONIC then proves that the
// field was taken as an operation and looked up. Lines without an operation give no error. They
// differ in the address: a label alone or a line of blanks keeps it, while an empty line, a
// comment or a label followed by a comment has none.
const SplitCase kSplitCases[] = {
    {"LabelWithColonInColumnOne", "LOOP: MOVE A,B", "MOVE", "A,B", "ILLEGAL MNEMONIC", false},
    {"LabelWithoutColonInColumnOne", "LOOP MOVE A,B", "MOVE", "A,B", "ILLEGAL MNEMONIC", false},
    {"IndentedLabelWithColon", "   LOOP: MOVE A,B", "MOVE", "A,B", "ILLEGAL MNEMONIC", false},
    {"IndentedNameIsTheOperation", "   LOOP MOVE A,B", "LOOP", "MOVE A,B", "ILLEGAL MNEMONIC",
     false},
    {"TabsSeparateFields", "L1:\tmove\t\tA,B ; c", "move", "A,B ; c", "ILLEGAL MNEMONIC", false},
    {"SemicolonBelongsToColumnOneLabel", "A;B MOVE", "MOVE", "", "ILLEGAL MNEMONIC", false},
    {"SemicolonEndsTheOperation", " NOPE;X", "NOPE", "X", "ILLEGAL MNEMONIC", false},
    {"DotInColumnOneStartsTheOperation", ".ORGX 100H", ".ORGX", "100H", "ILLEGAL MNEMONIC", false},
    {"LabelOnly", "HERE:", "", "", "", false},
    {"LabelAndComment", "HERE: ; note", "", "", "", true},
    {"StarComment", "* comment", "", "", "", true},
    {"SemicolonComment", "; comment", "", "", "", true},
    {"IndentedComment", "   ;  comment", "", "", "", true},
    {"IndentedStarIsAComment", "   * x", "", "", "", true},
    {"EmptyLine", "", "", "", "", true},
    {"BlanksOnly", "    \t ", "", "", "", false},
    {"IndentedLabelOf40CharactersWithColon", "  " + std::string(40, 'a') + ": XYZ", "XYZ", "",
     "ILLEGAL MNEMONIC", false},
    {"OperationCutTo33Characters", "  " + std::string(40, 'o') + " ARG", std::string(32, 'o'),
     "ARG", "ILLEGAL MNEMONIC", false},
    {"LabelCutTo33Characters", std::string(40, 'L') + ":NOPE", "NOPE", "", "ILLEGAL MNEMONIC",
     false},
};

class FieldSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(FieldSplit, FieldsAndDispatch) {
  const SplitCase& c = GetParam();
  Pass p(c.line + "\n", 2);
  p.run();
  ASSERT_EQ(p.recorder.lines.size(), 2u);  // the line and the empty line after it
  const Seen& seen = p.recorder.lines[0];
  if (!c.operation.empty()) {
    EXPECT_EQ(seen.operationText, c.operation);
    EXPECT_EQ(seen.operand, c.operand);
  }
  EXPECT_EQ(seen.error, c.error);
  EXPECT_EQ(seen.noAddress, c.noAddress);
  // The empty line must not inherit the error of the line before it.
  EXPECT_EQ(p.recorder.lines[1].error, "");
}

INSTANTIATE_TEST_SUITE_P(Lines, FieldSplit, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two fields have different limits. Of 40 letters the upper-case field keeps 33, that is 20 A
// and 13 B, and the text as written keeps 32, that is 20 a and 12 b.
TEST(LineLoop, OperationFieldIsUpperCasedAndCut) {
  Pass p("  " + std::string(20, 'a') + std::string(20, 'b') + "\n", 2);
  p.run();
  const Seen& seen = p.recorder.lines[0];
  EXPECT_EQ(seen.operationField, std::string(20, 'A') + std::string(13, 'B'));
  EXPECT_EQ(seen.operationText, std::string(20, 'a') + std::string(12, 'b'));
}

TEST(LineLoop, ObserverSeesPassTwoStatementsOnly) {
  Pass one(" A\n B\n", 1);
  one.run();
  EXPECT_TRUE(one.recorder.lines.empty());
  // Two line feeds give three statements, because the empty rest after the last line feed counts
  // as a line.
  EXPECT_EQ(one.s->driver.linesAssembled, 3);
  Pass two(" A\n B\n", 2);
  two.run();
  ASSERT_EQ(two.recorder.lines.size(), 3u);
  // Pass 1 had counted to 3, so a 2 here shows that line numbers start again in pass 2.
  EXPECT_EQ(two.recorder.lines[1].lineNumber, 2);
}

// The listing mode is errors only, so the faulty line is shown and the comment line after it is
// not.
TEST(LineLoop, PassOneErrorShownOnTerminalAndCounted) {
  Pass p(" FOO X\n; fine\n", 1);
  p.run();
  EXPECT_EQ(p.console(), listed(1, "0000", " FOO X") + errorLine("ILLEGAL MNEMONIC"));
  EXPECT_EQ(p.s->diag.errorCount, 1);
}

// In a quiet pass 1 the error is neither shown nor counted; the next test shows that pass 2
// reports it all the same.
TEST(LineLoop, QuietPassOneShowsNothing) {
  Pass p(" FOO\n", 1);
  p.s->driver.quietMode = true;
  p.run();
  EXPECT_EQ(p.console(), "");
  EXPECT_EQ(p.s->diag.errorCount, 0);
}

TEST(LineLoop, PassTwoErrorShownEvenWhenQuietOrSuppressed) {
  Pass p(" FOO\n", 2);
  p.s->driver.quietMode = true;
  p.run();
  EXPECT_EQ(p.console(), listed(1, "0000", " FOO") + errorLine("ILLEGAL MNEMONIC"));
  // Pass 1 met the same error during construction, so a count of 1 means that the count began
  // again for pass 2.
  EXPECT_EQ(p.s->diag.errorCount, 1);
}

TEST(LineLoop, ListedLinesFollowTheDestination) {
  Pass p("HERE:\n; note\n\n", 2);
  p.s->driver.listingDestination = dest::kTerminal;
  p.run();
  EXPECT_EQ(p.console(), listed(1, "0000", "HERE:") + listed(2, "", "; note") + listed(3, "", "") +
                             listed(4, "", ""));
}

// With the terminal as destination every line is listed, so an error left over from BAD would
// appear below OK: or the empty line.
TEST(LineLoop, ErrorLineDoesNotStickToLaterLines) {
  Pass p(" BAD\nOK:\n", 2);
  p.s->driver.listingDestination = dest::kTerminal;
  p.run();
  EXPECT_EQ(p.console(), listed(1, "0000", " BAD") + errorLine("ILLEGAL MNEMONIC") +
                             listed(2, "0000", "OK:") + listed(3, "", ""));
  EXPECT_EQ(p.s->diag.errorCount, 1);
}

TEST(LineLoop, SkippedLinesGiveNoErrorAndFollowCondlist) {
  Pass p(" FOO XY,Z\nL: BAR\n", 2);
  // Skipping is switched on by hand, without an IF, so the conditional depth stays balanced and
  // the end of the pass adds no error line.
  p.s->conditional.skipping = true;
  p.s->driver.listingDestination = dest::kTerminal;
  p.run();
  EXPECT_EQ(p.recorder.lines[0].error, "");
  EXPECT_TRUE(p.recorder.lines[0].noAddress);
  EXPECT_TRUE(p.recorder.lines[0].noOperand);
  EXPECT_EQ(p.console(), listed(1, "", " FOO XY,Z") + listed(2, "", "L: BAR") + listed(3, "", ""));

  // With condition listing off, skipped lines leave the listing altogether, even though the
  // destination is still the terminal.
  Pass off(" FOO\n", 2);
  off.s->conditional.skipping = true;
  off.s->listing.conditionListing = false;
  off.s->driver.listingDestination = dest::kTerminal;
  off.run();
  EXPECT_EQ(off.console(), "");
}

// The line holding the delimiter still belongs to the comment, so BAR gives no error and BAZ is
// the first line assembled.
TEST(LineLoop, CommentBlockEndsAfterTheLineWithItsDelimiter) {
  Pass p(" FOO\n BAR !\n BAZ\n", 2);
  p.s->line.commentBlock = true;
  p.s->line.commentDelimiter = '!';
  p.run();
  ASSERT_EQ(p.recorder.lines.size(), 4u);
  EXPECT_EQ(p.recorder.lines[0].error, "");
  EXPECT_TRUE(p.recorder.lines[0].noAddress);
  EXPECT_EQ(p.recorder.lines[1].error, "");
  EXPECT_EQ(p.recorder.lines[2].error, "ILLEGAL MNEMONIC");
  EXPECT_FALSE(p.s->line.commentBlock);
}

// Had the first line feed closed the block, BAR would have been assembled and given ILLEGAL
// MNEMONIC.
TEST(LineLoop, LineFeedDelimiterIsNeverFound) {
  Pass p(" FOO\n BAR\n", 2);
  p.s->line.commentBlock = true;
  p.s->line.commentDelimiter = '\n';
  p.run();
  for (const Seen& seen : p.recorder.lines) EXPECT_EQ(seen.error, "");
}

// FOO would be an illegal mnemonic if it were assembled; an open definition takes the line before
// that happens.
TEST(LineLoop, OpenMacroDefinitionTakesTheLines) {
  Pass p(" FOO X\n", 2);
  p.s->macro.definitionOpen = true;
  p.run();
  EXPECT_EQ(p.recorder.lines[0].error, "");
  EXPECT_TRUE(p.recorder.lines[0].noAddress);
}

// FOO places no bytes, so the empty line after it starts at the same address and the symbol still
// holds the values set here.
TEST(LineLoop, LocationSymbolTakesTheLineAddress) {
  Pass p(" FOO\n", 2);
  p.s->sections.locationCounter = Int80::fromUnsigned(0x1234);
  p.s->sections.currentSection = 3;
  p.run();
  EXPECT_EQ(locationSymbol(*p.s).value.low16(), 0x1234);
  EXPECT_EQ(locationSymbol(*p.s).section, 3);
}

TEST(LineLoop, PassTwoSymbolLookupsAreOn) {
  Pass one(" FOO\n", 1);
  one.run();
  Pass two(" FOO\n", 2);
  two.run();
  EXPECT_TRUE(two.s->symbols.symbolLookupEnabled);
}

// The flag is already set when the loop starts, so not even the first statement reaches the
// observer.
TEST(LineLoop, FatalStopEndsThePassAfterTheLine) {
  Pass p(" FOO\n BAR\n", 2);
  p.s->driver.fatalStop = true;
  p.run();
  EXPECT_EQ(p.recorder.lines.size(), 0u);
}

TEST(LineLoop, PageLengthStartsNewPages) {
  // There is no line feed after the last comment, so no empty fifth line follows.
  Pass p("; 1\n; 2\n; 3\n; 4", 2);
  p.s->driver.dateText = "Tue Dec 22 2026 09:05";
  p.s->driver.listingDestination = dest::kDisk;
  p.s->driver.diskListingOpen = true;
  p.s->driver.listingFile = p.fake.files.createTruncate("prog.lst");
  // The heading takes five lines, so a length of 7 leaves room for two source lines a page: 1 and
  // 2, then 3 and 4. Starting at 8, past the length, makes the first line open page 1.
  p.s->listing.pageLength = 7;
  p.s->listing.linesOnPage = 8;
  p.run();
  // The tail of the listing may still be buffered, so it is flushed before the file is compared.
  flushDiskListing(*p.s);
  std::string heading = "  Tue Dec 22 2026 09:05" + blanks(98) + "Page    1\r\n\r\n\r\n\r\n\r\n";
  // Unlike the terminal, the disk listing reaches column 32 with a tab and ends lines in CR LF.
  // The four leading blanks fit one-digit numbers only.
  auto line = [](int n) {
    return "    " + std::to_string(n) + blanks(2 + 7 + 16) + "\t; " + std::to_string(n) + "\r\n";
  };
  auto page = [&](int n) {
    std::string h = heading;
    h.replace(h.find("Page    1"), 9, "Page    " + std::to_string(n));
    // A form feed stands before every page except the first.
    return (n == 1 ? "" : "\f") + h;
  };
  EXPECT_EQ(p.fake.files.text("prog.lst"),
            page(1) + line(1) + line(2) + page(2) + line(3) + line(4));
}

struct PauseCase {
  const char* name;
  uint8_t mode;
  uint8_t destination;
  std::string input;
  bool pauses;
  std::string consoleLine;
  friend void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }
};

// An error pauses when there is no listing, or a full one on the terminal. One input line is read,
// without its blanks and tabs: "a b\tc" becomes "abc" and "rest" is left. At the end of input the
// run goes on with an empty line.
const PauseCase kPauseCases[] = {
    {"NoListing", mode::kNone, dest::kNone, "a b\tc\nrest\n", true, "abc"},
    {"FullTerminalListing", mode::kFull, dest::kTerminal, "go\n", true, "go"},
    {"EndOfInputGoesOn", mode::kNone, dest::kNone, "", true, ""},
    {"ErrorsOnly", mode::kErrorsOnly, dest::kTerminal, "go\n", false, ""},
    {"ListControlled", mode::kListControlled, dest::kNone, "go\n", false, ""},
    {"PrinterListing", mode::kFull, dest::kPrinter, "go\n", false, ""},
};

class PauseOnError : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseOnError, PassTwo) {
  const PauseCase& c = GetParam();
  Pass p(" FOO\n; after\n", 2, c.input);
  p.s->driver.listingMode = c.mode;
  p.s->driver.listingDestination = c.destination;
  p.run();
  EXPECT_EQ(p.s->driver.consoleLine, c.consoleLine);
  if (c.pauses) {
    // From the pause on, the listing goes to the terminal.
    EXPECT_EQ(p.s->driver.listingDestination, dest::kTerminal);
    EXPECT_EQ(p.console(), listed(1, "0000", " FOO") + errorLine("ILLEGAL MNEMONIC") +
                               listed(2, "", "; after") + listed(3, "", ""));
  } else {
    // Input was waiting here too, so the empty consoleLine checked above shows that none was read.
    EXPECT_EQ(p.s->driver.listingDestination, c.destination);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, PauseOnError, ::testing::ValuesIn(kPauseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same mode and destination pause in pass 2, as the NoListing case shows, so the pass number
// alone makes the difference.
TEST(LineLoop, NoPauseInPassOne) {
  Pass p(" FOO\n", 1, "go\n");
  p.s->driver.listingMode = mode::kNone;
  p.run();
  EXPECT_EQ(p.s->driver.consoleLine, "");
  EXPECT_EQ(p.s->driver.listingDestination, dest::kNone);
}

struct EndCase {
  const char* name;
  int depth;
  bool definitionOpen;
  bool stopped;
  std::string message;
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

// At most one message appears, and the conditional check goes first: depth 2 with an open macro
// reports the conditional only. A depth below zero is as unbalanced as one above. A stopped run
// drops the conditional check but keeps the macro check.
const EndCase kEndCases[] = {
    {"OpenConditional", 1, false, false, "NESTED CONDITIONAL ASSEMBLY UNBALANCE DETECTED"},
    {"NegativeDepth", -1, false, false, "NESTED CONDITIONAL ASSEMBLY UNBALANCE DETECTED"},
    {"ConditionalFirst", 2, true, false, "NESTED CONDITIONAL ASSEMBLY UNBALANCE DETECTED"},
    {"OpenMacro", 0, true, false, "MISSING ENDM OR MACEND DIRECTIVE DETECTED AT END OF ASSEMBLY"},
    {"StoppedRunSkipsConditional", 1, false, true, ""},
    {"StoppedRunStillReportsMacro", 1, true, true,
     "MISSING ENDM OR MACEND DIRECTIVE DETECTED AT END OF ASSEMBLY"},
    {"Balanced", 0, false, false, ""},
};

class EndOfPass : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndOfPass, FreeStandingErrorLine) {
  const EndCase& c = GetParam();
  for (int pass = 1; pass <= 2; ++pass) {
    Pass p("", pass);
    // Set after construction, so for pass 2 the preparing pass 1 ended balanced and the count
    // below comes from this pass alone.
    p.s->conditional.conditionalDepth = static_cast<int16_t>(c.depth);
    p.s->macro.definitionOpen = c.definitionOpen;
    if (c.stopped) p.s->driver.operatorState = kOperatorStopped;
    p.run();
    EXPECT_EQ(p.console(), c.message.empty() ? "" : errorLine(c.message));
    EXPECT_EQ(p.s->diag.errorCount, c.message.empty() ? 0 : 1);
    // The message belongs to no source line, so it must not stay recorded as a line error.
    EXPECT_FALSE(p.s->diag.lineErrorRecorded);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, EndOfPass, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EndOfPass, ReachesTheDiskListingInPassTwo) {
  Pass p("", 2);
  // Only the saved destination names the disk; the error line has to reach the file through it.
  p.s->driver.savedDestination = dest::kDisk;
  p.s->driver.diskListingOpen = true;
  p.s->driver.listingFile = p.fake.files.createTruncate("prog.lst");
  p.s->conditional.conditionalDepth = 1;
  p.run();
  flushDiskListing(*p.s);
  EXPECT_EQ(p.fake.files.text("prog.lst"),
            "       ***** NESTED CONDITIONAL ASSEMBLY UNBALANCE DETECTED *****\r\n");
}

TEST(ExitDirective, ErrorLineStopsTheRun) {
  Pass p("", 2);
  p.s->diag.exitMessage = "STOP HERE";
  reportExitMessage(*p.s);
  // The order matters: the message is recorded first, then the exit is requested, and only then
  // does errorLineWritten stop the run and turn it quiet.
  p.s->diag.exitRequested = true;
  errorLineWritten(*p.s);
  EXPECT_EQ(p.s->diag.errorCount, 1);
  EXPECT_EQ(p.s->driver.operatorState, kOperatorStopped);
  EXPECT_TRUE(p.s->driver.quietMode);
  EXPECT_EQ(p.s->diag.lineErrorMessage, "STOP HERE");
}

TEST(ExitDirective, NoPauseAfterExit) {
  Pass p("", 2, "go\n");
  // This mode would otherwise pause on an error and take "go" from the input.
  p.s->driver.listingMode = mode::kNone;
  p.s->diag.exitRequested = true;
  errorLineWritten(*p.s);
  EXPECT_EQ(p.s->driver.consoleLine, "");
}

TEST(Diagnostics, FirstErrorWinsAndGates) {
  Pass p("", 1);
  reportError(*p.s, ErrorCode::TooLarge);  // pass 2 only
  EXPECT_FALSE(p.s->diag.lineErrorRecorded);
  reportError(*p.s, ErrorCode::UndefinedSymbol);
  reportError(*p.s, ErrorCode::SyntaxError);
  EXPECT_EQ(p.s->diag.lineErrorMessage, "UNDEFINED SYMBOL");
  // Cleared by hand, since a recorded error would by itself keep the next one out and hide the
  // effect of the error count.
  p.s->diag.lineErrorRecorded = false;
  p.s->diag.errorCount = 1;
  reportError(*p.s, ErrorCode::LabelValueChanged);
  EXPECT_FALSE(p.s->diag.lineErrorRecorded);
}

TEST(Diagnostics, ErrorLineText) {
  ListingLine out;
  out += "x\n";
  appendErrorLine(out, "SYNTAX ERROR");
  EXPECT_EQ(out.view(), "x\n       ***** SYNTAX ERROR *****\n");
}

}  // namespace
}  // namespace ma85
