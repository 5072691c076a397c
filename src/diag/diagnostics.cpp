#include "diag/diagnostics.h"

#include "driver/assembler_state.h"
#include "driver/output_files.h"
#include "source/source_reader.h"

namespace ma85 {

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

void countErrorLine(AssemblerState& s) {
  ++s.diag.errorCount;
  writeNotedReason(s);
  writeEditorDiagnostic(s, s.diag.lineErrorMessage);
}

void writeEditorDiagnostic(AssemblerState& s, std::string_view message) {
  const DriverState& d = s.driver;
  if (!d.options.editorDiagnostics) return;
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

void reportFatalLine(AssemblerState& s) {
  if (s.diag.lineErrorRecorded && !s.diag.editorLineWritten)
    writeEditorDiagnostic(s, s.diag.lineErrorMessage);
}

}  // namespace ma85
