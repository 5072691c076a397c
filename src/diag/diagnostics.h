// Per-line error state and the error counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diag/diagnostics_format.h"
#include "diag/error_codes.h"

namespace ma85 {

struct AssemblerState;

/// A block still open, for the note that tells where it opened.
struct OpenBlock {
  std::string file;
  uint32_t line = 0;
  std::string keyword;  // the directive that opened it, upper case
};

inline constexpr std::size_t kNoPosition = std::string::npos;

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

  // Where the field the line is reading starts (an index into the source line), and where its
  // label starts; kNoPosition where there is none. A recorded error takes its column from
  // them unless its check names the place itself.
  std::size_t fieldStart = kNoPosition;
  std::size_t labelStart = kNoPosition;
  std::size_t operationStart = kNoPosition;
  std::size_t lineErrorColumn = 0;  // 1-based (a tab counts as one); 0 when not known
  std::string lineErrorItem;        // the name at fault, written after the message

  // The blocks that --diagnostics names when a pass ends with them open.
  std::vector<OpenBlock> openConditionals;  // outermost first
  OpenBlock openMacro;                      // the MACRO line of a definition still open
  std::vector<bool> sectionPast64K;         // by section number: warned in this pass
};

/// Records an error for the current line unless one is recorded already (first error wins).
/// Pass and count gates are applied here, so callers call it in both passes.
void reportError(AssemblerState& s, ErrorCode code);
/// As reportError, naming where the fault stands (an index into the source line, or
/// kNoPosition) and the item at fault (a symbol, a mnemonic, a file name; may be empty).
void reportErrorAt(AssemblerState& s, ErrorCode code, std::size_t position,
                   std::string_view item = {});
/// Records the EXIT text as the line's error.
void reportExitMessage(AssemblerState& s);

/// Counts an error line of the current pass, once its text has been shown: a reason noted for
/// it and, with --diagnostics, its editor line go to the error stream.
void countErrorLine(AssemblerState& s);
/// Writes the reason line noted for the current statement (the system's reason for a failed
/// file operation), once.
void writeNotedReason(AssemblerState& s);
/// --diagnostics: the counted error as "FILE:LINE:COLUMN: error: MESSAGE: ITEM" for editors and
/// make (the column and the item where they are known).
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
/// --diagnostics, pass 2: "FILE:LINE: warning: TEXT" about the current line. Never counted.
void writeEditorWarning(AssemblerState& s, std::string_view text);
/// --diagnostics: "FILE: warning: TEXT" about a whole file. Never counted.
void writeFileWarning(AssemblerState& s, std::string_view file, std::string_view text);
/// The place as the chosen format writes it: "FILE:LINE:COLUMN" or "FILE(LINE,COLUMN)"; a
/// line or column of 0 is left out.
std::string formatPlace(DiagnosticsFormat format, std::string_view file, uint32_t line,
                        std::size_t column);

/// With --diagnostics, pass 2: notes where the blocks open at the end of the pass opened.
void writeOpenBlockNotes(AssemblerState& s, ErrorCode endOfPassError);
/// With --diagnostics: a conditional block opened on the current line (after the depth grew),
/// or closed (after it shrank); a macro definition opened on the current line.
void noteConditionalOpened(AssemblerState& s);
void noteConditionalClosed(AssemblerState& s);
void noteMacroOpened(AssemblerState& s);
/// With --diagnostics, pass 2, after each line: a section that has passed 64K is named once.
void checkSectionSize(AssemblerState& s);
/// Per-pass reset: no error lines counted, no open blocks, no section warnings.
void resetDiagnosticsForPass(AssemblerState& s);
/// Per-line reset before a line is taken: no error recorded, no field positions.
void resetDiagnosticsForLine(AssemblerState& s);
/// A run ended early counts as a run with errors.
void countRunEnd(AssemblerState& s);

}  // namespace ma85
