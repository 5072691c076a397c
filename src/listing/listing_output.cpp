#include "listing/listing_output.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "driver/assembler_state.h"

namespace ma85 {

namespace {

constexpr std::size_t kDiskBlock = 8191;
constexpr std::size_t kFoldIndent = 32;

/// Finds the characters a writer treats on their own; each is searched for again only once the
/// writer has passed it.
template <std::size_t N>
class SpecialFinder {
 public:
  SpecialFinder(std::string_view text, const std::array<char, N>& special)
      : text_(text), special_(special) {
    for (std::size_t k = 0; k < N; ++k) at_[k] = find(special_[k], 0);
  }
  /// Length of the run of ordinary characters at the start of rest, a tail of the text.
  std::size_t plainRun(std::string_view rest) {
    const std::size_t from = text_.size() - rest.size();
    std::size_t end = text_.size();
    for (std::size_t k = 0; k < N; ++k) {
      if (at_[k] < from) at_[k] = find(special_[k], from);
      end = std::min(end, at_[k]);
    }
    return end - from;
  }

 private:
  std::size_t find(char c, std::size_t from) const {
    const void* at = std::memchr(text_.data() + from, c, text_.size() - from);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text_.data())
              : text_.size();
  }

  std::string_view text_;
  std::array<char, N> special_;
  std::array<std::size_t, N> at_{};
};

/// Characters of a run that fit before the folding column; a line already at or past it takes
/// one character before it folds.
std::size_t fitting(std::size_t run, unsigned column, unsigned width) {
  const std::size_t room = column < width ? width - column : 1;
  return run < room ? run : room;
}

void writeTerminal(AssemblerState& s, std::string_view text) {
  std::string& out = s.listing.terminalText;
  out.clear();
  unsigned column = 0;
  const unsigned width = s.listing.pageWidth;
  SpecialFinder<3> special(text, {'\t', '\n', '\f'});
  while (!text.empty()) {
    const char c = text.front();
    std::size_t used = 1;
    if (c == '\t') {
      unsigned next = (column / 8 + 1) * 8;
      out.append(next - column, ' ');
      column = next;
      text.remove_prefix(1);
      continue;  // a tab never folds the line
    }
    if (c == '\f') {
      out.push_back('\n');
      ++column;
    } else if (c == '\n') {
      out.push_back('\n');
      column = 0;
    } else {
      used = fitting(special.plainRun(text), column, width);
      out.append(text.data(), used);
      column += static_cast<unsigned>(used);
    }
    text.remove_prefix(used);
    if (column >= width) {
      out.push_back('\n');
      out.append(kFoldIndent, ' ');
      column = kFoldIndent;
    }
  }
  s.platform.console.write(out);
}

struct PrinterDiskSink {
  AssemblerState& s;
  bool printer;
  bool disk;

  void put(std::string_view run) {
    if (printer) {
      for (char c : run) s.platform.printer.put(c);
    }
    if (disk) s.listing.diskListingBuffer.append(run);
  }
  void putPrinterOnly(std::size_t blanks) {
    if (printer) {
      for (std::size_t i = 0; i < blanks; ++i) s.platform.printer.put(' ');
    }
  }
  void putDiskOnly(char c) {
    if (disk) s.listing.diskListingBuffer.push_back(c);
  }
  void lineEnd() {
    put("\r\n");
    ++s.listing.linesOnPage;
  }
  /// Characters that may go to the disk buffer before it must be written: the buffer is written
  /// as soon as it holds a whole block.
  std::size_t roomInBlock() const {
    const std::size_t size = s.listing.diskListingBuffer.size();
    return !disk || size >= kDiskBlock ? kDiskBlock : kDiskBlock - size;
  }
  void blockCheck() {
    if (s.listing.diskListingBuffer.size() >= kDiskBlock) flushDiskListing(s);
  }
};

/// The disk alone, for a text none of whose lines can reach the folding column (a tab moves on
/// eight columns at most): the lines go to the buffer as they stand, each ended by CR LF, and
/// the buffer is written out where the writer below would write it (as soon as it holds a
/// whole block). False when the text may fold.
bool writeDiskUnfolded(AssemblerState& s, std::string_view text) {
  const std::size_t width = s.listing.pageWidth;
  if (text.size() >= width) return false;
  std::size_t reach = text.size();  // the length, and seven columns more for each tab
  const char* const end = text.data() + text.size();
  for (const char* p = text.data();
       (p = static_cast<const char*>(std::memchr(p, '\t', static_cast<std::size_t>(end - p)))) !=
       nullptr;
       ++p) {
    reach += 7;
    if (reach >= width) return false;
  }
  auto& buffer = s.listing.diskListingBuffer;
  while (!text.empty()) {
    const void* lineFeed = std::memchr(text.data(), '\n', text.size());
    const std::size_t run =
        lineFeed ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - text.data())
                 : text.size();
    for (std::string_view part = text.substr(0, run); !part.empty();) {
      const std::size_t n = std::min(part.size(), kDiskBlock - buffer.size());
      buffer.append(part.data(), n);
      part.remove_prefix(n);
      if (buffer.size() >= kDiskBlock) flushDiskListing(s);
    }
    text.remove_prefix(run);
    if (lineFeed == nullptr) break;
    buffer.append("\r\n", 2);
    ++s.listing.linesOnPage;
    text.remove_prefix(1);
    if (buffer.size() >= kDiskBlock) flushDiskListing(s);
  }
  return true;
}

/// What the fold test needs of a text: a bound on its tabs (the count of its characters below
/// 20H, a tab being one of them) and whether it holds a line feed. The text is read eight
/// characters at a time; `readable` characters from its start may be read (the text and what
/// follows it in its buffer).
struct ControlCharacters {
  std::size_t tabBound = 0;
  bool lineFeed = false;

  ControlCharacters(const char* p, std::size_t length, std::size_t readable) {
    for (; length >= 8; p += 8, length -= 8, readable -= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      add(word, ~uint64_t{0});
    }
    if (length == 0) return;
    uint64_t word = 0;
    if (readable >= 8) {
      std::memcpy(&word, p, 8);
    } else {
      std::memcpy(&word, p, length);
    }
    // the bytes of the word that belong to the text
    const uint64_t bits = 8 * length;
    add(word, std::endian::native == std::endian::little ? (uint64_t{1} << bits) - 1
                                                         : ~((~uint64_t{0}) >> bits));
  }

 private:
  static constexpr uint64_t kOnes = 0x0101010101010101;
  static constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  static constexpr uint64_t kHigh = 0x8080808080808080;
  void add(uint64_t word, uint64_t mask) {
    // The top bit of each byte below 20H: neither its own top bit nor that of its low seven
    // bits plus 60H is set.
    const uint64_t controls = ~(((word & kLow7) + kOnes * 0x60) | word) & kHigh & mask;
    if (controls == 0) return;
    // One top bit for each; the multiplication adds the bytes up in the top byte.
    tabBound += static_cast<std::size_t>(((controls >> 7) * kOnes) >> 56);
    const uint64_t x = (word ^ (kOnes * '\n')) | ~mask;
    lineFeed = lineFeed || (~(((x & kLow7) + kLow7) | x) & kHigh) != 0;
  }
};

/// Writes out the first `count` characters of the disk listing buffer; a failing listing file
/// does not stop the assembly, the run reports it at its end.
void writeDiskListing(AssemblerState& s, std::size_t count) {
  DriverState& d = s.driver;
  if (d.listingFile == kNoFile || !d.listingFailure.empty()) return;
  const long written =
      s.platform.files.write(d.listingFile, s.listing.diskListingBuffer.data(), count);
  if (written != static_cast<long>(count)) {
    d.listingFailure = s.platform.files.lastError();
    if (d.listingFailure.empty()) d.listingFailure = "write failed";
  }
}

/// The disk alone, for one line (its only line feed at its end) that cannot reach the folding
/// column: straight into the buffer, ended by CR LF, the blocks written as the writers above
/// write them. Its first plainEnd characters hold `tabs` tabs and no line feed; `readable`
/// characters from its start may be read. False, with nothing written, when the line must take
/// the general way.
bool writeDiskLine(AssemblerState& s, std::string_view line, std::size_t readable,
                   std::size_t plainEnd, std::size_t tabs) {
  const std::size_t size = line.size();
  auto& buffer = s.listing.diskListingBuffer;
  if (size == 0 || size > s.listing.pageWidth || line[size - 1] != '\n' ||
      buffer.size() >= kDiskBlock || buffer.room() < size + 1)
    return false;
  const std::size_t textLength = size - 1;  // before the line feed
  if (plainEnd < textLength) {
    const ControlCharacters rest(line.data() + plainEnd, textLength - plainEnd,
                                 readable - plainEnd);
    if (rest.lineFeed) return false;
    tabs += rest.tabBound;
  }
  // A tab moves on eight columns at most; the line folds once a column reaches the width.
  if (textLength + 7 * tabs >= s.listing.pageWidth) return false;

  const std::size_t before = buffer.size();
  char* at = buffer.end();
  std::memcpy(at, line.data(), textLength);
  at[textLength] = '\r';
  at[textLength + 1] = '\n';
  buffer.extend(size + 1);
  ++s.listing.linesOnPage;
  // As the general writers do it: a block is written as soon as the text fills it, or once the
  // line end has reached its end.
  if (before + textLength >= kDiskBlock) {
    writeDiskListing(s, kDiskBlock);
    buffer.dropFront(kDiskBlock);
  } else if (buffer.size() >= kDiskBlock) {
    flushDiskListing(s);
  }
  return true;
}

void writePrinterDisk(AssemblerState& s, std::string_view text, uint8_t destination) {
  PrinterDiskSink sink{s, (destination & dest::kPrinter) != 0,
                       (destination & dest::kDisk) != 0 && s.driver.diskListingOpen};
  if (sink.disk && !sink.printer && writeDiskUnfolded(s, text)) return;
  static constexpr std::string_view kIndent = "                                ";
  static_assert(kIndent.size() == kFoldIndent);
  unsigned column = 0;
  const unsigned width = s.listing.pageWidth;
  SpecialFinder<2> special(text, {'\t', '\n'});
  while (!text.empty()) {
    const char c = text.front();
    std::size_t used = 1;
    if (c == '\t') {
      unsigned next = (column / 8 + 1) * 8;
      sink.putPrinterOnly(next - column);
      sink.putDiskOnly('\t');
      column = next;
    } else if (c == '\n') {
      sink.lineEnd();
      column = 0;
    } else {
      used = fitting(special.plainRun(text), column, width);
      used = std::min(used, sink.roomInBlock());
      sink.put(text.substr(0, used));
      column += static_cast<unsigned>(used);
    }
    text.remove_prefix(used);
    if (column >= width) {
      sink.lineEnd();
      sink.put(kIndent);
      column = kFoldIndent;
    }
    sink.blockCheck();
  }
}

}  // namespace

void printListing(AssemblerState& s, std::string_view text) {
  const DriverState& d = s.driver;
  constexpr uint8_t printerOrDisk = dest::kPrinter | dest::kDisk;
  uint8_t destination = d.listingDestination;
  // A line that carries an error also reaches the printer and disk chosen at set-up, for the
  // time of its own text only.
  if (s.diag.lineErrorRecorded) destination |= d.savedDestination & printerOrDisk;

  if ((destination & dest::kTerminal) || s.diag.lineErrorRecorded) writeTerminal(s, text);

  bool usePrinterDisk =
      ((destination & printerOrDisk) && (d.passNumber == 2 || d.pass1Listing)) ||
      (d.passNumber == 2 &&
       (d.listingMode == mode::kErrorsOnly || d.listingMode == mode::kListControlled) &&
       (d.savedDestination & printerOrDisk));
  if (usePrinterDisk) writePrinterDisk(s, text, destination);
}

void printListingLine(AssemblerState& s) {
  printListing(s, s.listing.listingLine);
  s.listing.listingLine.clear();
}

void printListingLine(AssemblerState& s, std::size_t plainEnd, std::size_t tabs) {
  const DriverState& d = s.driver;
  // The disk alone (no error line, which goes to the terminal as well).
  if (d.listingDestination == dest::kDisk && !s.diag.lineErrorRecorded && d.diskListingOpen &&
      (d.passNumber == 2 || d.pass1Listing) &&
      writeDiskLine(s, s.listing.listingLine, kListingLineRoom, plainEnd, tabs)) {
    s.listing.listingLine.clear();
    return;
  }
  printListingLine(s);
}

void flushDiskListing(AssemblerState& s) {
  auto& buffer = s.listing.diskListingBuffer;
  if (buffer.empty()) return;
  writeDiskListing(s, buffer.size());
  buffer.clear();
}

uint32_t diskListingPosition(AssemblerState& s) {
  flushDiskListing(s);
  const FileHandle file = s.driver.listingFile;
  const int64_t at = file == kNoFile ? 0 : s.platform.files.tell(file);
  return at > 0 ? static_cast<uint32_t>(at) : 0;
}

}  // namespace ma85
