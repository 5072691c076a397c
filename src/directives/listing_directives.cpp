#include "directives/listing_directives.h"

#include <algorithm>
#include <string>

#include "diag/diagnostics.h"
#include "directives/directive_table.h"
#include "driver/assembler_state.h"
#include "expr/evaluator.h"
#include "listing/symbol_listing.h"
#include "statement/char_class.h"

namespace ma85 {

namespace {

constexpr std::size_t kHeadingTextLimit = 79;

/// LIST ON/OFF, NOLIST and PASS1 act on the listing only in pass 2 of a LIST ON/OFF listing,
/// or while pass 1 is being listed.
bool listSwitchesAct(const AssemblerState& s) {
  const DriverState& d = s.driver;
  return (d.passNumber == 2 && d.listingMode == mode::kListControlled) || d.pass1Listing;
}

void listingOn(AssemblerState& s) {
  s.driver.listingDestination = s.driver.savedDestination;
}

/// The line that turns the listing off is still listed.
void listingOff(AssemblerState& s) {
  s.driver.listingDestination = dest::kNone;
  s.line.listSwitchLine = true;
}

bool operandBeginsWith(const LineState& line, std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i)
    if (upperCase(line.at(line.operandCursor + i)) != word[i]) return false;
  return true;
}

/// Eight blanks and the rest of the line (at most 79 characters of it) and a line feed; a bare
/// line feed for an empty operand field.
void readHeadingText(AssemblerState& s, std::string& target) {
  LineState& line = s.line;
  s.line.noAddressLine = true;
  if (line.current() == '\n') {
    target.assign(1, '\n');
    return;
  }
  const std::size_t start = line.operandCursor;
  const std::size_t length = std::min(line.lineLength - start, kHeadingTextLimit);
  target.assign(8, ' ');
  target.append(line.sourceLine.data() + start, length);
  target.push_back('\n');
  line.operandCursor = line.lineLength;
}

}  // namespace

void handleList(AssemblerState& s) {
  LineState& line = s.line;
  line.noAddressLine = true;
  ListingState& l = s.listing;
  // An operand that begins with OFF takes a line off the page count, whatever follows; the
  // count never goes below 0, where a wrapped count would start a page at once.
  if (s.driver.listingMode == mode::kListControlled && operandBeginsWith(line, "OFF") &&
      l.linesOnPage > 0) {
    --l.linesOnPage;
  }
  bool on = true;  // anything but ON or OFF, an empty operand too, is on
  if (keywordAt(line, "ON")) {
    line.operandCursor += 2;
  } else if (keywordAt(line, "OFF")) {
    line.operandCursor += 3;
    on = false;
  }
  if (!listSwitchesAct(s)) return;
  if (on) {
    listingOn(s);
  } else {
    listingOff(s);
  }
}

void handleNolist(AssemblerState& s) {
  s.line.noAddressLine = true;
  if (listSwitchesAct(s)) listingOff(s);
}

void handlePass1(AssemblerState& s) {
  s.line.noAddressLine = true;
  DriverState& d = s.driver;
  d.pass1Listing = readSwitchOperand(s);
  d.listingDestination = d.pass1Listing ? d.savedDestination : dest::kNone;
  s.line.listSwitchLine = true;
}

void handleAsclist(AssemblerState& s) {
  s.line.noAddressLine = true;
  s.listing.dataListing = readSwitchOperand(s);
}

void handlePage(AssemblerState& s) {
  s.line.noAddressLine = true;
  if (s.driver.listingDestination & (dest::kPrinter | dest::kDisk)) {
    s.listing.linesOnPage = s.listing.pageLength;
  }
}

void handlePageWidth(AssemblerState& s) {
  s.line.noAddressLine = true;
  evaluateUnsignedByte(s);
  ListingState& l = s.listing;
  l.pageWidth = static_cast<uint8_t>(s.expr.result.value.byte(0) - 1);
  l.referencesPerLine = referencesPerLineFor(l.pageWidth);
}

void handlePageLength(AssemblerState& s) {
  s.line.noAddressLine = true;
  evaluateAddress16(s);
  s.listing.pageLength = s.expr.result.value.byte(0);
}

void handleTop(AssemblerState& s) {
  s.line.noAddressLine = true;
  evaluateUnsignedByte(s);
  s.listing.topMargin = s.expr.result.value.byte(0);
}

void handleTitle(AssemblerState& s) {
  readHeadingText(s, s.listing.titleText);
}

void handleSubtitle(AssemblerState& s) {
  readHeadingText(s, s.listing.subtitleText);
}

void handleMessage(AssemblerState& s) {
  LineState& line = s.line;
  if (s.driver.passNumber != 2) return;
  std::string text(line.sourceLine.data() + line.operandCursor,
                   line.lineLength - line.operandCursor);
  text.push_back('\n');
  s.platform.console.write(text);
  line.operandCursor = line.lineLength;
}

void handleComment(AssemblerState& s) {
  LineState& line = s.line;
  line.noAddressLine = true;
  // Without an operand the delimiter is the line feed, which no later line holds.
  line.commentDelimiter = line.current();
  if (line.current() != '\n') ++line.operandCursor;
  line.commentBlock = true;
  line.commentEndsAfterLine = false;
}

void handleMask(AssemblerState& s) {
  LineState& line = s.line;
  line.noAddressLine = true;
  ScanState& scan = s.scan;
  evaluateImmediate8(s);
  scan.andMask = s.expr.result.value.byte(0);
  skipBlanks(line);
  if (line.current() != ',') {
    reportError(s, ErrorCode::SyntaxError);
    scan.andMask = 0xFF;
    scan.orMask = 0x00;
    return;
  }
  ++line.operandCursor;
  skipBlanks(line);
  evaluateImmediate8(s);
  scan.orMask = s.expr.result.value.byte(0);
}

void handleLlchar(AssemblerState& s) {
  LineState& line = s.line;
  line.noAddressLine = true;
  if (line.current() == '\n') {
    // No label is local any more: none starts or ends with a line feed.
    reportError(s, ErrorCode::IllegalLabelFirstCharacter);
    s.scan.localLabelChar = '\n';
    return;
  }
  s.scan.localLabelChar = line.current();
  ++line.operandCursor;
}

void handleLeadzero(AssemblerState& s) {
  s.line.noAddressLine = true;
  s.scan.leadZero = readSwitchOperand(s);
}

void handleTwochar(AssemblerState& s) {
  s.line.noAddressLine = true;
  s.scan.twoChar = readSwitchOperand(s);
}

void handleSpaces(AssemblerState& s) {
  s.line.noAddressLine = true;
  s.expr.spacesSwitch = readSwitchOperand(s);
}

void handleSymbols(AssemblerState& s) {
  s.line.noAddressLine = true;
  s.object.symbolsOption = true;
}

void handleLinklist(AssemblerState& s) {
  s.line.noAddressLine = true;
  const DriverState& d = s.driver;
  if (d.passNumber != 1 || !(d.savedDestination & dest::kDisk)) return;
  if (d.savedMode == mode::kFull || d.savedMode == mode::kErrorsOnly ||
      d.savedMode == mode::kListControlled) {
    s.object.linkListing = true;
  }
}

}  // namespace ma85
