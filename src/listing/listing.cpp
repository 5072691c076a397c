#include "listing/listing.h"

#include <cstdio>
#include <string>

#include "listing/error_lines.h"
#include "driver/assembler_state.h"
#include "driver/operator_console.h"
#include "listing/symbol_listing.h"

namespace ma85 {

namespace {

constexpr int kCodeFieldColumns = 16;
constexpr int kBytesPerLine = 5;
constexpr int kPairsPerLine = 3;

void appendBlanks(std::string& out, int count) {
  if (count > 0) out.append(static_cast<std::size_t>(count), ' ');
}

void listAddressField(AssemblerState& s) {
  const LineState& line = s.line;
  std::string& out = s.listing.listingLine;
  if (line.noAddressLine || s.conditional.skipping) {
    appendBlanks(out, 7);
    return;
  }
  // hook: in link-listing mode, print what is built so far, flush the disk listing and note
  // listingPosition here.
  uint16_t address =
      line.showStartAddress ? line.lineStartAddress.low16() : s.sections.locationCounter.low16();
  hexByte(s, static_cast<uint8_t>(address >> 8));
  hexByte(s, static_cast<uint8_t>(address));
  appendBlanks(out, 3);
  // hook: in link-listing mode, stage a ListingAddressRecord (addressRecordLine) or a
  // ListingLinePositionRecord for listingPosition here.
}

/// Shows the code bytes of one listing line from index `next` on (5 single bytes, or 3 pairs on
/// a word data line) and moves locationCounter on by the bytes shown. Returns the columns used.
int listCodeBytes(AssemblerState& s, std::size_t& next) {
  const LineState& line = s.line;
  std::string& out = s.listing.listingLine;
  const std::size_t length = line.lineCodeLength;
  const std::size_t first = next;
  int columns = 0;
  if (line.wordDataLine && !line.byteDataLine) {
    for (int pair = 0; pair < kPairsPerLine && next < length; ++pair) {
      hexByte(s, line.lineCode[next++]);
      columns += 3;
      // An odd count (a word line cut at 255 bytes) ends with a lone byte.
      if (next < length) {
        hexByte(s, line.lineCode[next++]);
        columns += 2;
      }
      out.push_back(' ');
    }
  } else {
    for (int k = 0; k < kBytesPerLine && next < length; ++k) {
      hexByte(s, line.lineCode[next++]);
      out.push_back(' ');
      columns += 3;
    }
  }
  // hook: in link-listing mode, each byte shown whose relocatedByteMarks entry is set stages a
  // ListingBytePositionRecord here.
  addToCounter(s.sections.locationCounter, static_cast<int32_t>(next - first));
  return columns;
}

/// The code field of the first listing line: the bytes, or the value of an EQU-like line.
int listCodeField(AssemblerState& s, std::size_t& next) {
  const LineState& line = s.line;
  if (line.showValue && !line.byteDataLine && !line.wordDataLine) {
    uint16_t value = line.listedValue.low16();
    hexByte(s, static_cast<uint8_t>(value >> 8));
    hexByte(s, static_cast<uint8_t>(value));
    // hook: in link-listing mode, a relocatable operand 1 stages a ListingValuePositionRecord.
    return 4;
  }
  return listCodeBytes(s, next);
}

void listContinuationLines(AssemblerState& s, std::size_t& next) {
  std::string& out = s.listing.listingLine;
  while (next < s.line.lineCodeLength) {
    pageHeadingCheck(s);
    if (s.driver.operatorState == kOperatorStopped) return;
    appendBlanks(out, 7);
    // hook: in link-listing mode, continuation lines set noAddressLine and show no address.
    listAddressField(s);
    listCodeBytes(s, next);
    out.push_back('\n');
    printListingLine(s);
  }
}

/// Text of a heading field up to its line feed.
std::string_view untilLineFeed(const std::string& text) {
  std::size_t end = text.find('\n');
  return std::string_view(text).substr(0, end);
}

}  // namespace

void pageHeadingCheck(AssemblerState& s) {
  DriverState& d = s.driver;
  pollKeyboard(s);
  if (d.operatorState == kOperatorStopped) return;
  if (d.operatorState != 0) {
    operatorConsole(s);
    if (d.operatorState == kOperatorStopped) return;
  }
  ListingState& l = s.listing;
  if (d.listingDestination == dest::kNone || l.linesOnPage < l.pageLength) return;

  std::string heading;
  heading.reserve(l.pageWidth + l.topMargin + l.titleText.size() + l.subtitleText.size() + 16);
  if (l.pageNumber != 1) heading.push_back('\f');
  l.linesOnPage = 0;
  heading.append(l.topMargin, '\n');
  const std::size_t lineStart = heading.size();
  heading += "  ";
  heading += d.dateText;
  // "Page" stands 11 columns before the folding column; a narrow page gets no padding.
  const std::size_t pageColumn = l.pageWidth > 11 ? l.pageWidth - 11u : 0;
  while (heading.size() - lineStart < pageColumn) heading.push_back(' ');
  char page[16];
  std::snprintf(page, sizeof page, "Page %4u", static_cast<unsigned>(l.pageNumber));
  heading += page;
  heading += "\n\n";
  heading += untilLineFeed(l.titleText);
  heading += '\n';
  heading += untilLineFeed(l.subtitleText);
  heading += "\n\n";
  ++l.pageNumber;
  printListing(s, heading);
}

void hexByte(AssemblerState& s, uint8_t byte) {
  static constexpr char digits[] = "0123456789ABCDEF";
  s.listing.listingLine.push_back(digits[byte >> 4]);
  s.listing.listingLine.push_back(digits[byte & 15]);
}

void listSourceLine(AssemblerState& s) {
  const LineState& line = s.line;
  std::string& out = s.listing.listingLine;
  char number[16];
  std::snprintf(number, sizeof number, "%5u  ", static_cast<unsigned>(s.driver.linesAssembled));
  out += number;
  listAddressField(s);

  int freeColumns = kCodeFieldColumns;
  if (line.showConditionDepth) {
    out.push_back('[');
    hexByte(s, static_cast<uint8_t>(s.conditional.conditionalDepth));
    out.push_back(']');
    appendBlanks(out, kCodeFieldColumns - 4);
    freeColumns = 0;
  }
  std::size_t next = 0;
  freeColumns -= listCodeField(s, next);
  appendBlanks(out, freeColumns);
  out.push_back('\t');
  out.append(line.sourceLine.data() + line.lineStart, line.lineLength - line.lineStart);
  out.push_back('\n');

  const bool faulty = s.diag.lineErrorRecorded;
  if (faulty) appendErrorLine(out, s.diag.lineErrorMessage);
  printListingLine(s);
  if (faulty) errorLineWritten(s);

  if (next >= line.lineCodeLength) return;
  if (line.byteDataLine && !s.listing.dataListing) {
    // ASCLIST off: only the first line of a data line's bytes is shown.
    addToCounter(s.sections.locationCounter, static_cast<int32_t>(line.lineCodeLength - next));
    return;
  }
  listContinuationLines(s, next);
}

void resetListingForPass(AssemblerState& s) {
  ListingState& l = s.listing;
  // The page number is the driver's: it starts each module and each pass-2 title at 1, and
  // this reset runs after the first heading of pass 2 has been printed.
  l.linesOnPage = 0;
  l.titleText = "\n";
  l.subtitleText = "\n";
  l.conditionListing = true;
  l.macroListing = true;
  l.dataListing = true;
  l.listingLine.clear();
  if (s.driver.passNumber == 2) l.referencesPerLine = referencesPerLineFor(l.pageWidth);
  LineState& line = s.line;
  line.commentBlock = false;
  line.commentDelimiter = '\n';
  line.commentEndsAfterLine = false;
}

}  // namespace ma85
