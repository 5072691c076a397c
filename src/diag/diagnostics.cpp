#include "diag/diagnostics.h"

#include "driver/assembler_state.h"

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

void countErrorLine(AssemblerState& s) { ++s.diag.errorCount; }

}  // namespace ma85
