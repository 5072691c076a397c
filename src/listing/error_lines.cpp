#include "listing/error_lines.h"

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"
#include "driver/console_input.h"
#include "driver/operator_console.h"
#include "listing/listing_output.h"

namespace ma85 {

namespace {

constexpr std::string_view kBannerOpen = "       ***** ";
constexpr std::string_view kBannerClose = " *****\n";

/// The pause after an error line: only when the listing reaches neither printer nor disk and
/// the listing mode is none or full.
void pauseOnError(AssemblerState& s) {
  DriverState& d = s.driver;
  if (d.passNumber != 2) return;
  if (d.listingDestination & (dest::kPrinter | dest::kDisk)) return;
  if (d.listingMode != mode::kNone && d.listingMode != mode::kFull) return;
  readConsoleLine(s);  // the end of console input goes on at once
  d.listingDestination = dest::kTerminal;
}

}  // namespace

void appendErrorLine(ListingLine& out, std::string_view message) {
  out += kBannerOpen;
  out += message;
  out += kBannerClose;
}

void errorLineWritten(AssemblerState& s) {
  // EXIT ends the run once its text has been shown.
  if (s.diag.exitRequested)
    reportRunStop(s, s.diag.exitMessage.empty() ? "EXIT" : s.diag.exitMessage, true);
  countErrorLine(s);
  if (s.diag.exitRequested) {
    stopRun(s);
    s.driver.quietMode = true;
    return;
  }
  pauseOnError(s);
}

void writeFreeStandingError(AssemblerState& s, ErrorCode code) {
  // The line stands alone but travels as an error line: terminal always, and the printer or
  // disk chosen at set-up.
  Diagnostics& diag = s.diag;
  const bool wasRecorded = diag.lineErrorRecorded;
  const std::string_view wasMessage = diag.lineErrorMessage;
  const bool wasWritten = diag.editorLineWritten;
  diag.editorLineWritten = false;
  const std::size_t wasColumn = diag.lineErrorColumn;
  std::string wasItem = std::move(diag.lineErrorItem);
  diag.lineErrorRecorded = true;
  diag.lineErrorMessage = errorInfo(code).message;
  diag.lineErrorColumn = 0;  // the line stands in no field
  diag.lineErrorItem.clear();
  ListingLine text;
  appendErrorLine(text, diag.lineErrorMessage);
  printListing(s, text);
  countErrorLine(s);
  diag.lineErrorRecorded = wasRecorded;
  diag.lineErrorMessage = wasMessage;
  diag.editorLineWritten = wasWritten;
  diag.lineErrorColumn = wasColumn;
  diag.lineErrorItem = std::move(wasItem);
}

void reportEndOfPass(AssemblerState& s) {
  ErrorCode code;
  if (s.conditional.conditionalDepth != 0 && s.driver.operatorState != kOperatorStopped) {
    code = ErrorCode::ConditionalUnbalance;
  } else if (s.macro.definitionOpen || s.macro.expansionActive) {
    code = ErrorCode::MissingEndm;
  } else {
    return;
  }
  writeFreeStandingError(s, code);
  writeOpenBlockNotes(s, code);
}

}  // namespace ma85
