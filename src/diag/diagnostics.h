// Per-line error state and the error counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "diag/error_codes.h"

namespace ma85 {

struct AssemblerState;

struct Diagnostics {
  bool lineErrorRecorded = false;
  std::string_view lineErrorMessage;  // an errorTable message, or exitMessage
  int16_t errorCount = 0;             // error lines of the current pass
  uint16_t totalErrorCount = 0;       // running sum over the modules of a multi-module source
  std::string exitMessage;            // text of the last EXIT, at most 79 characters
  bool exitRequested = false;         // EXIT was met on this line (set by its handler)
  std::string notedReason;            // the system's reason for the line's error, if any
  bool editorLineWritten = false;     // --diagnostics has written the line's error
  bool runStopReported = false;       // the reason the run ends is on the error stream
};

/// Records an error for the current line unless one is recorded already (first error wins).
/// Pass and count gates are applied here, so callers call it in both passes.
void reportError(AssemblerState& s, ErrorCode code);
/// Records the EXIT text as the line's error.
void reportExitMessage(AssemblerState& s);

/// Counts an error line of the current pass, once its text has been shown: a reason noted for
/// it and, with --diagnostics, its editor line go to the error stream.
void countErrorLine(AssemblerState& s);
/// --diagnostics: the counted error as "FILE:LINE: error: MESSAGE" for editors and make.
void writeEditorDiagnostic(AssemblerState& s, std::string_view message);
/// A stop that ends the run, whatever -Q says: "ma85: [FILE:LINE: ]MESSAGE" on the error
/// stream and, for a line that caused it, with --diagnostics its editor line in either pass
/// (the line's own error line may not be shown in pass 1). Once per run: the first stop is
/// the reason.
void reportRunStop(AssemblerState& s, std::string_view message, bool causedByLine);
/// A table overflow that ends the run: the pass and the run end through diskFull, with
/// `consoleText` instead of the disk message at the end, and the stop is reported.
void stopForOverflow(AssemblerState& s, std::string_view consoleText, std::string_view message,
                     bool causedByLine);

}  // namespace ma85
