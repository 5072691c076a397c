#include "diag/diagnostics.h"

#include "driver/assembler_state.h"
#include "driver/console_input.h"
#include "driver/operator_console.h"
#include "driver/output_files.h"
#include "source/source_reader.h"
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

/// --diagnostics: the counted error as "FILE:LINE: error: MESSAGE" for editors and make.
void writeEditorDiagnostic(AssemblerState& s, std::string_view message) {
  const DriverState& d = s.driver;
  if (!d.editorDiagnostics) return;
  // Pass 1 errors are shown again in pass 2; only a line that ends the run in pass 1 is its last.
  if (d.passNumber != 2 && !d.fatalStop && !s.diag.exitRequested) return;
  std::string text = currentSourceName(s);
  text += ':';
  text += std::to_string(currentSourceLine(s));
  text += ": error: ";
  text += message;
  text += '\n';
  s.platform.console.writeError(text);
  s.diag.editorLineWritten = true;
}

}  // namespace

void reportError(AssemblerState& s, ErrorCode code) {
  const ErrorInfo& info = errorInfo(code);
  if (info.gate == ErrorGate::Pass2Only && s.driver.passNumber != 2) return;
  if (info.gate == ErrorGate::WhileNoErrors && s.diag.errorCount != 0) return;
  if (s.diag.lineErrorRecorded) return;
  s.diag.lineErrorRecorded = true;
  s.diag.lineErrorMessage = info.message;
}

void reportExitMessage(AssemblerState& s) {
  if (s.diag.lineErrorRecorded) return;
  s.diag.lineErrorRecorded = true;
  s.diag.lineErrorMessage = s.diag.exitMessage;
}

void appendErrorLine(std::string& out, std::string_view message) {
  out += kBannerOpen;
  out += message;
  out += kBannerClose;
}

void errorLineWritten(AssemblerState& s) {
  ++s.diag.errorCount;
  writeNotedReason(s);
  writeEditorDiagnostic(s, s.diag.lineErrorMessage);
  if (s.diag.exitRequested) {
    // EXIT ends the run once its text has been shown.
    stopRun(s);
    s.driver.quietMode = true;
    return;
  }
  pauseOnError(s);
}

void reportFatalLine(AssemblerState& s) {
  if (s.diag.lineErrorRecorded && !s.diag.editorLineWritten)
    writeEditorDiagnostic(s, s.diag.lineErrorMessage);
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
  // The line stands alone but travels as an error line: terminal always, and the printer or
  // disk chosen at set-up.
  Diagnostics& diag = s.diag;
  const bool wasRecorded = diag.lineErrorRecorded;
  const std::string_view wasMessage = diag.lineErrorMessage;
  diag.lineErrorRecorded = true;
  diag.lineErrorMessage = errorInfo(code).message;
  std::string text;
  appendErrorLine(text, diag.lineErrorMessage);
  printListing(s, text);
  ++diag.errorCount;
  writeEditorDiagnostic(s, diag.lineErrorMessage);
  diag.lineErrorRecorded = wasRecorded;
  diag.lineErrorMessage = wasMessage;
}

}  // namespace ma85
