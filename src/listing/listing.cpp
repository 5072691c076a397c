#include "listing/listing.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/assembler_state.h"
#include "driver/operator_console.h"
#include "format/records.h"
#include "listing/error_lines.h"
#include "listing/symbol_listing.h"
#include "object/object_writer.h"

namespace ma85 {

namespace {

constexpr int kCodeFieldColumns = 16;
constexpr int kBytesPerLine = 5;
constexpr int kPairsPerLine = 3;

/// Blanks of the fields of a listed line: at most the code field's width.
void appendBlanks(ListingLine& out, int count) {
  if (count > 0) out.appendShortRun<kCodeFieldColumns>(static_cast<std::size_t>(count), ' ');
}

/// The two upper-case hexadecimal digits of every byte.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> pairs{};
  for (std::size_t b = 0; b < pairs.size(); ++b) pairs[b] = {digits[b >> 4], digits[b & 15]};
  return pairs;
}();

/// The two decimal digits of 0 to 99.
constexpr std::array<std::array<char, 2>, 100> kDecimalPairs = [] {
  std::array<std::array<char, 2>, 100> pairs{};
  for (std::size_t n = 0; n < pairs.size(); ++n) {
    pairs[n] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  }
  return pairs;
}();

/// The line number right-aligned in five columns, then two blanks.
void appendLineNumber(ListingLine& out, uint16_t number) {
  char text[7];
  const unsigned first = number / 10000u;
  const unsigned rest = number % 10000u;
  text[0] = static_cast<char>('0' + first);
  std::memcpy(text + 1, kDecimalPairs[rest / 100].data(), 2);
  std::memcpy(text + 3, kDecimalPairs[rest % 100].data(), 2);
  text[5] = ' ';
  text[6] = ' ';
  // the leading zeros are blanks
  const std::size_t zeros = number >= 10000  ? 0
                            : number >= 1000 ? 1
                            : number >= 100  ? 2
                            : number >= 10   ? 3
                                             : 4;
  for (std::size_t i = 0; i < zeros; ++i) text[i] = ' ';
  out.appendFixed<sizeof text>(text);
}

/// Link-listing mode: prints what listingLine holds, flushes the disk listing and notes in
/// listingPosition where the next character stands in the disk listing file.
void noteListingPosition(AssemblerState& s) {
  printListingLine(s);
  s.listing.listingPosition = diskListingPosition(s);
}

/// Stages a link-listing record of the line.
template <typename Record, typename Encode>
[[gnu::always_inline]] inline void stageListingRecord(AssemblerState& s, const Record& r,
                                                      std::size_t size, Encode encode) {
  stageRecord(s.object.listingLinkRecords, r, size, encode);
}

void listAddressField(AssemblerState& s) {
  const LineState& line = s.line;
  ListingLine& out = s.listing.listingLine;
  if (line.noAddressLine || s.conditional.skipping) {
    appendBlanks(out, 7);
    return;
  }
  const bool linkListing = s.object.linkListing;
  if (linkListing) noteListingPosition(s);
  uint16_t address =
      line.showStartAddress ? line.lineStartAddress.low16() : s.sections.locationCounter.low16();
  char text[7] = {0, 0, 0, 0, ' ', ' ', ' '};  // four digits and three blanks
  std::memcpy(text, kHexPairs[address >> 8].data(), 2);
  std::memcpy(text + 2, kHexPairs[address & 0xFF].data(), 2);
  out.appendFixed<sizeof text>(text);
  if (!linkListing) return;
  if (line.addressRecordLine) {
    const ListingAddressRecord r{s.listing.listingPosition,
                                 static_cast<uint8_t>(s.sections.currentSection), address};
    stageListingRecord(s, r, kListingAddressRecordSize, encodeListingAddress);
  } else {
    stageListingRecord(s, ListingLinePositionRecord{s.listing.listingPosition},
                       kListingLinePositionRecordSize, encodeListingLinePosition);
  }
}

/// Shows one code byte; in link-listing mode a relocated byte stages the position of its
/// two digits.
void listCodeByte(AssemblerState& s, std::size_t index) {
  hexByte(s, s.line.lineCode[index]);
  if (s.object.linkListing && s.object.relocatedByteMarks[index]) {
    const ListingBytePositionRecord r{s.listing.listingPosition, static_cast<uint8_t>(index)};
    stageListingRecord(s, r, kListingBytePositionRecordSize, encodeListingBytePosition);
  }
}

/// Shows the code bytes of one listing line from index `next` on (5 single bytes, or 3 pairs on
/// a word data line) and moves locationCounter on by the bytes shown. Returns the columns used.
int listCodeBytes(AssemblerState& s, std::size_t& next) {
  const LineState& line = s.line;
  ListingLine& out = s.listing.listingLine;
  uint32_t& position = s.listing.listingPosition;
  const std::size_t length = line.lineCodeLength;
  const std::size_t first = next;
  int columns = 0;
  const bool wordLine = line.wordDataLine && !line.byteDataLine;
  if (!wordLine && !s.object.linkListing && out.room() >= 3 * kBytesPerLine) {
    // Single bytes, each its two digits and a blank, stored in place.
    const std::size_t count = std::min<std::size_t>(kBytesPerLine, length - std::min(next, length));
    char* at = out.end();
    for (std::size_t k = 0; k < count; ++k, at += 3) {
      std::memcpy(at, kHexPairs[line.lineCode[next + k]].data(), 2);
      at[2] = ' ';
    }
    out.extend(3 * count);
    next += count;
    position += static_cast<uint32_t>(3 * count);
    addToCounter(s.sections.locationCounter, static_cast<int32_t>(count));
    return static_cast<int>(3 * count);
  }
  if (wordLine) {
    for (int pair = 0; pair < kPairsPerLine && next < length; ++pair) {
      listCodeByte(s, next++);
      position += 2;
      columns += 3;
      // An odd count (a word line cut at 255 bytes) ends with a lone byte.
      if (next < length) {
        listCodeByte(s, next++);
        columns += 2;
      }
      out.push_back(' ');
      position += 3;
    }
  } else {
    for (int k = 0; k < kBytesPerLine && next < length; ++k) {
      listCodeByte(s, next++);
      out.push_back(' ');
      position += 3;
      columns += 3;
    }
  }
  addToCounter(s.sections.locationCounter, static_cast<int32_t>(next - first));
  return columns;
}

/// The code field of the first listing line: the bytes, or the value of an EQU-like line.
int listCodeField(AssemblerState& s, std::size_t& next) {
  const LineState& line = s.line;
  const bool linkListing = s.object.linkListing;
  if (linkListing) noteListingPosition(s);
  if (line.showValue && !line.byteDataLine && !line.wordDataLine) {
    uint16_t value = line.listedValue.low16();
    hexByte(s, static_cast<uint8_t>(value >> 8));
    hexByte(s, static_cast<uint8_t>(value));
    const OperandAttributes& operand = s.expr.slot(1);
    if (linkListing && operand.relocatable) {
      const ListingValuePositionRecord r{s.listing.listingPosition, operand.sectionIndex, value};
      stageListingRecord(s, r, kListingValuePositionRecordSize, encodeListingValuePosition);
    }
    return 4;
  }
  return listCodeBytes(s, next);
}

void listContinuationLines(AssemblerState& s, std::size_t& next) {
  ListingLine& out = s.listing.listingLine;
  while (next < s.line.lineCodeLength) {
    pageHeadingCheck(s);
    if (s.driver.operatorState == kOperatorStopped) return;
    appendBlanks(out, 7);
    if (s.object.linkListing) {
      // A linker has no address to complete on a continuation line.
      s.line.noAddressLine = true;
      listAddressField(s);
      noteListingPosition(s);
    } else {
      listAddressField(s);
    }
    listCodeBytes(s, next);
    out.push_back('\n');
    printListingLine(s, out.size(), 0);  // blanks, address and code bytes
  }
}

/// Text of a heading field up to its line feed.
std::string_view untilLineFeed(const std::string& text) {
  std::size_t end = text.find('\n');
  return std::string_view(text).substr(0, end);
}

}  // namespace

namespace {

/// Starts a new page with its heading. Out of line: the check before every line stays small.
[[gnu::noinline]] void printPageHeading(AssemblerState& s) {
  const DriverState& d = s.driver;
  ListingState& l = s.listing;
  // At most 256 line feeds, the page line (no longer than the page) and the two titles, each
  // no longer than a source line: the room of a listing line holds it.
  ListingLine heading;
  if (l.pageNumber != 1) heading.push_back('\f');
  l.linesOnPage = 0;
  heading.append(l.topMargin, '\n');
  const std::size_t lineStart = heading.size();
  heading += "  ";
  heading += d.dateText;
  // "Page" stands 11 columns before the folding column; a narrow page gets no padding.
  const std::size_t pageColumn = l.pageWidth > 11 ? l.pageWidth - 11u : 0;
  const std::size_t used = heading.size() - lineStart;
  if (used < pageColumn) heading.append(pageColumn - used, ' ');
  // "Page %4u": the number right-aligned in four columns, or wider
  char page[8];
  std::size_t at = sizeof page;
  unsigned number = l.pageNumber;
  do {
    page[--at] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (sizeof page - at < 4) page[--at] = ' ';
  heading += "Page ";
  heading.append(page + at, sizeof page - at);
  heading += "\n\n";
  heading += untilLineFeed(l.titleText);
  heading += '\n';
  heading += untilLineFeed(l.subtitleText);
  heading += "\n\n";
  ++l.pageNumber;
  printListing(s, heading);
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
  startPageIfFull(s);
}

void startPageIfFull(AssemblerState& s) {
  const ListingState& l = s.listing;
  if (s.driver.listingDestination == dest::kNone || l.linesOnPage < l.pageLength) return;
  printPageHeading(s);
}

void hexByte(AssemblerState& s, uint8_t byte) {
  s.listing.listingLine.appendFixed<2>(kHexPairs[byte].data());
}

namespace {

/// Under an INCLUDE whose file the search found beside the including file or in an -I folder,
/// the name it was read under.
void appendFoundInclude(AssemblerState& s, ListingLine& out) {
  SourceState& src = s.source;
  if (src.foundElsewhere.empty() || src.foundLine != s.driver.linesAssembled) return;
  out += std::string_view("       Found as : ");
  out += std::string_view(src.foundElsewhere).substr(0, kLineCharacters);
  out.push_back('\n');
  src.foundElsewhere.clear();
}

}  // namespace

void listSourceLine(AssemblerState& s) {
  const LineState& line = s.line;
  ListingLine& out = s.listing.listingLine;
  appendLineNumber(out, s.driver.linesAssembled);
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
  // The fields before the source text hold no tab but this one, and no line feed.
  const std::size_t textStart = out.size();
  out.append(line.sourceLine.data() + line.lineStart, line.lineLength - line.lineStart);
  out.push_back('\n');

  const bool faulty = s.diag.lineErrorRecorded;
  if (faulty) appendErrorLine(out, s.diag.lineErrorMessage);
  appendFoundInclude(s, out);
  printListingLine(s, textStart, 1);
  if (faulty) errorLineWritten(s);

  if (next >= line.lineCodeLength) return;
  if (line.byteDataLine && !s.listing.dataListing) {
    // ASCLIST off: only the first line of a data line's bytes is shown.
    addToCounter(s.sections.locationCounter, static_cast<int32_t>(line.lineCodeLength - next));
    return;
  }
  listContinuationLines(s, next);
}

void resetListingForModule(AssemblerState& s) {
  s.listing.pageNumber = 1;
}

void resetListingForLine(AssemblerState& s) {
  s.listing.listingLine.clear();
}

void resetListingForPass(AssemblerState& s) {
  ListingState& l = s.listing;
  // The page number is the driver's: it starts each module and each pass-2 title at 1, and
  // this reset runs after the first heading of pass 2 has been printed.
  l.linesOnPage = 0;
  l.titleText.assign(1, '\n');  // assign(1, c): GCC 12 sees a false overlap in = "\n"
  l.subtitleText.assign(1, '\n');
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
