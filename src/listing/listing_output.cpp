#include "listing/listing_output.h"

#include "driver/assembler_state.h"

namespace ma85 {

namespace {

constexpr std::size_t kDiskBlock = 8191;
constexpr std::size_t kFoldIndent = 32;

void writeTerminal(AssemblerState& s, std::string_view text) {
  std::string& out = s.listing.terminalText;
  out.clear();
  unsigned column = 0;
  const unsigned width = s.listing.pageWidth;
  for (char c : text) {
    if (c == '\t') {
      unsigned next = (column / 8 + 1) * 8;
      out.append(next - column, ' ');
      column = next;
      continue;
    }
    if (c == '\f') {
      out.push_back('\n');
    } else {
      out.push_back(c);
      column = c == '\n' ? 0 : column + 1;
    }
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

  void put(char c) {
    if (printer) s.platform.printer.put(c);
    if (disk) {
      s.listing.diskListingBuffer.push_back(c);
    }
  }
  void putPrinterOnly(char c) {
    if (printer) s.platform.printer.put(c);
  }
  void putDiskOnly(char c) {
    if (disk) s.listing.diskListingBuffer.push_back(c);
  }
  void lineEnd() {
    put('\r');
    put('\n');
    ++s.listing.linesOnPage;
  }
  void blockCheck() {
    if (s.listing.diskListingBuffer.size() >= kDiskBlock) flushDiskListing(s);
  }
};

void writePrinterDisk(AssemblerState& s, std::string_view text, uint8_t destination) {
  PrinterDiskSink sink{s, (destination & dest::kPrinter) != 0,
                       (destination & dest::kDisk) != 0 && s.driver.diskListingOpen};
  unsigned column = 0;
  const unsigned width = s.listing.pageWidth;
  for (char c : text) {
    if (c == '\t') {
      unsigned next = (column / 8 + 1) * 8;
      for (unsigned i = column; i < next; ++i) sink.putPrinterOnly(' ');
      sink.putDiskOnly('\t');
      column = next;
    } else if (c == '\n') {
      sink.lineEnd();
      column = 0;
    } else {
      sink.put(c);
      ++column;
    }
    if (column >= width) {
      sink.lineEnd();
      for (std::size_t i = 0; i < kFoldIndent; ++i) sink.put(' ');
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
      (d.passNumber == 2 && (d.listingMode == mode::kErrorsOnly || d.listingMode == mode::kListControlled) &&
       (d.savedDestination & printerOrDisk));
  if (usePrinterDisk) writePrinterDisk(s, text, destination);
}

void printListingLine(AssemblerState& s) {
  printListing(s, s.listing.listingLine);
  s.listing.listingLine.clear();
}

void flushDiskListing(AssemblerState& s) {
  std::vector<char>& buffer = s.listing.diskListingBuffer;
  if (buffer.empty()) return;
  // A failing listing file does not stop the assembly; the run reports it at its end.
  DriverState& d = s.driver;
  if (d.listingFile != kNoFile && d.listingFailure.empty()) {
    long written = s.platform.files.write(d.listingFile, buffer.data(), buffer.size());
    if (written != static_cast<long>(buffer.size())) {
      d.listingFailure = s.platform.files.lastError();
      if (d.listingFailure.empty()) d.listingFailure = "write failed";
    }
  }
  buffer.clear();
}

}  // namespace ma85
