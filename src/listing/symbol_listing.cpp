#include "listing/symbol_listing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "driver/assembler_state.h"
#include "format/records.h"
#include "listing/listing.h"
#include "object/object_writer.h"

namespace ma85 {

namespace {

constexpr std::string_view kColumnHeader =
    "Defined            Symbol Name             Value                References\n";
constexpr std::size_t kReferenceIndent = 54;

/// The order of the symbol listing: names upper-cased (a to z only) and compared over all 32
/// positions as signed bytes, so the zero padding sorts below every character and the bytes
/// 80H to FFH before all others. A name's key is four numbers, each of eight of its bytes with
/// their top bit flipped, the first byte the most significant: comparing the numbers in turn
/// gives the order of the signed characters.
using NameKey = std::array<uint64_t, kNameSize / 8>;

NameKey nameKeyOf(const SymbolRecord& r) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHigh = 0x8080808080808080;
  NameKey key;
  for (std::size_t i = 0; i < key.size(); ++i) {
    uint64_t word;
    std::memcpy(&word, r.name.data() + 8 * i, 8);
    // The bytes 61H to 7AH: below 80H, not below 61H, below 7BH.
    const uint64_t low = word & ~kHigh;
    const uint64_t lowerCase =
        ~word & (low + kOnes * (0x80 - 'a')) & ~(low + kOnes * (0x80 - 'z' - 1)) & kHigh;
    word = (word ^ (lowerCase >> 2)) ^ kHigh;  // less 20H; the top bit flipped
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    key[i] = word;
  }
  return key;
}

/// What the sort moves: the first number of the key and the symbol's place in the table walk.
struct SortEntry {
  uint64_t first;
  uint32_t walkIndex;
};

/// The symbols to list, in listing order. Of names equal after upper-casing, the one met later
/// in the table walk comes first.
std::vector<SymbolRecord*> symbolsInOrder(AssemblerState& s) {
  std::vector<SymbolRecord*> records;
  std::vector<NameKey> keys;
  std::vector<SortEntry> entries;
  forEachSymbol(s, [&](SymbolRecord& r) {
    if (&r == s.symbols.location) return;  // "$" is never listed
    keys.push_back(nameKeyOf(r));
    entries.push_back({keys.back()[0], static_cast<uint32_t>(records.size())});
    records.push_back(&r);
  });
  std::sort(entries.begin(), entries.end(), [&keys](const SortEntry& a, const SortEntry& b) {
    if (a.first != b.first) return a.first < b.first;
    const NameKey& x = keys[a.walkIndex];
    const NameKey& y = keys[b.walkIndex];
    for (std::size_t i = 1; i < x.size(); ++i) {
      if (x[i] != y[i]) return x[i] < y[i];
    }
    return a.walkIndex > b.walkIndex;
  });
  std::vector<SymbolRecord*> ordered;
  ordered.reserve(entries.size());
  for (const SortEntry& e : entries) ordered.push_back(records[e.walkIndex]);
  return ordered;
}

/// The pass-2 references grouped by symbol number, each group in the order the references
/// were made: the line numbers of symbol n are lines[start[n]] to lines[start[n + 1]].
struct ReferenceGroups {
  std::vector<uint32_t> start;
  std::vector<uint16_t> lines;
  std::vector<bool> taken;

  explicit ReferenceGroups(const std::vector<CrossRefEntry>& entries) {
    uint16_t highest = 0;
    for (const CrossRefEntry& e : entries) highest = std::max(highest, e.symbolNumber);
    start.assign(static_cast<std::size_t>(highest) + 2, 0);
    for (const CrossRefEntry& e : entries) ++start[e.symbolNumber + 1u];
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    lines.resize(entries.size());
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (const CrossRefEntry& e : entries) lines[fill[e.symbolNumber]++] = e.lineNumber;
    taken.assign(static_cast<std::size_t>(highest) + 1, false);
  }

  /// The references of a symbol number; a number's references are listed once, with the
  /// first symbol listed that carries it.
  std::span<const uint16_t> take(uint16_t number) {
    if (number + 1u >= start.size() || taken[number]) return {};
    taken[number] = true;
    return {lines.data() + start[number], start[number + 1] - start[number]};
  }
};

/// A 16-bit number as "%5u" would write it, right-aligned in 5 columns, after `Blanks` blanks.
template <std::size_t Blanks>
void appendNumber(ListingLine& out, uint16_t value) {
  char text[Blanks + 5];
  std::memset(text, ' ', sizeof text);
  std::size_t at = sizeof text;
  do {
    text[--at] = static_cast<char>('0' + value % 10);
    value = static_cast<uint16_t>(value / 10);
  } while (value != 0);
  out.appendFixed<sizeof text>(text);
}

/// The name field: the name (its bytes before the first zero) and blanks to its 32 columns,
/// made eight bytes at a time.
void appendNameField(ListingLine& out, const SymbolName& name) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  constexpr uint64_t kHigh = 0x8080808080808080;
  constexpr uint64_t kBlanks = 0x2020202020202020;
  char text[kNameSize];
  bool ended = false;  // the name has ended in an earlier word
  for (std::size_t i = 0; i < kNameSize; i += 8) {
    uint64_t word = kBlanks;
    if (!ended) {
      std::memcpy(&word, name.data() + i, 8);
      const uint64_t zeros = ~(((word & kLow7) + kLow7) | word) & kHigh;
      if (zeros != 0) {
        // The bytes before the first zero are kept.
        const int kept = (std::endian::native == std::endian::little ? std::countr_zero(zeros)
                                                                     : std::countl_zero(zeros)) /
                         8;
        const uint64_t keep = kept == 0 ? 0
                              : std::endian::native == std::endian::little
                                  ? ~uint64_t{0} >> (64 - 8 * kept)
                                  : ~uint64_t{0} << (64 - 8 * kept);
        word = (word & keep) | (kBlanks & ~keep);
        ended = true;
      }
    }
    std::memcpy(text + i, &word, 8);
  }
  out.appendFixed<kNameSize>(text);
}

/// Stages one record of the debug part in lineCode, writes it to the object file and empties
/// lineCode; every such record is far shorter than lineCode.
template <typename Record, typename Encode>
void writeDebugRecord(AssemblerState& s, const Record& r, Encode encode) {
  s.line.lineCodeLength = static_cast<uint16_t>(encode(r, s.line.lineCode.data()));
  writeStaged(s);
  s.line.lineCodeLength = 0;
}

void writeDebugSymbolRecord(AssemblerState& s, const SymbolRecord& r) {
  static_assert(kDebugSymbolRecordMaxSize <= kLineCodeSize);
  writeDebugRecord(s, DebugSymbolRecord{nameView(r.name), r.kind, r.section, r.value.low16()},
                   encodeDebugSymbol);
}

/// Prints what listingLine holds, flushes the disk listing and answers where the next
/// character will stand in the disk listing file.
uint32_t noteListingPosition(AssemblerState& s) {
  printListingLine(s);
  return diskListingPosition(s);
}

void writeExternalPosition(AssemblerState& s, const SymbolRecord& r, uint32_t position) {
  static_assert(kListingExternalPositionRecordSize <= kLineCodeSize);
  writeDebugRecord(s, ListingExternalPositionRecord{position, r.section, r.name},
                   encodeListingExternalPosition);
}

void writeValuePosition(AssemblerState& s, const SymbolRecord& r, uint32_t position) {
  writeDebugRecord(s, ListingValuePositionRecord{position, r.section, r.value.low16()},
                   encodeListingValuePosition);
}

/// One symbol's line and its continuation lines. False when the operator stopped the run.
bool listSymbolLine(AssemblerState& s, const SymbolRecord& r, std::span<const uint16_t> refs) {
  ListingLine& out = s.listing.listingLine;
  const bool linkListing = s.object.linkListing;
  if (r.definitionLine == 0) {
    out.appendFixed<5>("  Pre");
  } else {
    appendNumber<0>(out, r.definitionLine);
  }
  out.appendFixed<4>("    ");
  appendNameField(out, r.name);
  out.push_back((r.kind & (kind::kEqu | kind::kSet)) ? '=' : ' ');

  // In link-listing mode p is where the value field (column 42) stands in the disk listing.
  const uint32_t p = linkListing ? noteListingPosition(s) : 0;
  if (r.kind & kind::kExternal) {
    // "External" starts two columns into the value field.
    if (linkListing) writeExternalPosition(s, r, p + 2);
    out.appendFixed<12>("  External  ");
  } else {
    // The position of the blank just before the four digits.
    if (linkListing && (r.kind & kind::kRelocatable)) writeValuePosition(s, r, p + 1);
    out.appendFixed<2>("  ");
    hexByte(s, r.value.byte(1));
    hexByte(s, r.value.byte(0));
    out.appendFixed<6>("      ");
  }

  const unsigned perLine = s.listing.referencesPerLine;
  unsigned count = 0;
  for (uint16_t line : refs) {
    if (count == perLine) {
      out.push_back('\n');
      printListingLine(s, 0, 0);
      pageHeadingCheck(s);
      if (s.driver.operatorState == kOperatorStopped) return false;
      out.append(kReferenceIndent, ' ');
      count = 0;
    }
    ++count;
    appendNumber<2>(out, line);
  }
  out.push_back('\n');
  printListingLine(s, 0, 0);
  return true;
}

}  // namespace

uint8_t referencesPerLineFor(uint16_t pageWidth) {
  // Narrow pages keep at least one reference a line: the unguarded formula would give 0, or
  // wrap to a line far longer than the listing line.
  int perLine = pageWidth >= 51 ? (pageWidth - 51) / 7 : 0;
  if (pageWidth < 100) --perLine;
  return static_cast<uint8_t>(std::clamp(perLine, 1, 255));
}

void listSymbolTable(AssemblerState& s) {
  DriverState& d = s.driver;
  ObjectState& o = s.object;
  ListingState& l = s.listing;
  const bool crossReference = d.crossReference;
  if (!crossReference && !o.symbolsOption) return;
  if (crossReference) {
    d.listingDestination =
        d.savedDestination;  // the symbol table goes where set-up sent the listing
    l.subtitleText = kColumnHeader;
    l.titleText.assign(1, '\n');
    l.linesOnPage = static_cast<uint16_t>(l.pageLength + 1);
  }
  SymbolRecord& location = locationSymbol(s);
  location.listingMarks |= kListedMark;
  o.debugPosition = (o.symbolsOption || o.linkListing) ? objectPosition(s) : 0;

  ReferenceGroups references(s.symbols.crossReferences);
  s.line.lineCodeLength = 0;
  l.listingLine.clear();
  for (SymbolRecord* r : symbolsInOrder(s)) {
    r->listingMarks |= kListedMark;
    pageHeadingCheck(s);
    if (d.operatorState == kOperatorStopped) return;
    if (o.symbolsOption && !(r->kind & (kind::kExternal | kind::kSectionName))) {
      writeDebugSymbolRecord(s, *r);
    }
    if (crossReference && !listSymbolLine(s, *r, references.take(r->symbolNumber))) return;
  }
  if (crossReference) printListing(s, "\n");
}

}  // namespace ma85
