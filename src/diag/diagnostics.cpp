/*
 * Keeps at most one error for each source line and turns errors, warnings and run stops into text
 * on the console's error stream. A report passes the gates in recordError, gets its column from
 * setColumn, and reaches the stream when countErrorLine counts the line. The state lives in
 * s.diag: resetDiagnosticsForLine must run before each line, or the old error blocks the new one,
 * and resetDiagnosticsForPass before each pass. The block notes collect open conditionals and the
 * open macro during a pass so that writeOpenBlockNotes can name them at its end.
 */
#include "diag/diagnostics.h"

#include <algorithm>
#include <cstdio>

#include "diag/source_place.h"
#include "driver/assembler_state.h"

namespace ma85 {

namespace {

constexpr uint32_t kSectionLimit = 0x10000;  // an 8085 address space

/// The errors that are the label's fault, whatever field the line was reading.
constexpr bool labelFieldError(ErrorCode code) {
  switch (code) {
    case ErrorCode::MultipleDefinedSymbol:
    case ErrorCode::IllegalLabelFirstCharacter:
    case ErrorCode::LabelValueChanged:
    case ErrorCode::LabelNotDefinedOnPass1:
    case ErrorCode::IllegalLocalLabel:
    case ErrorCode::LabelIllegal: return true;
    default: return false;
  }
}

/// The errors of a directive that stands where it may not, whatever its operand holds.
constexpr bool operationFieldError(ErrorCode code) {
  switch (code) {
    case ErrorCode::ConditionalUnbalance:
    case ErrorCode::IllegalNestedInclude:
    case ErrorCode::NestedSectionUnbalance:
    case ErrorCode::MissingEndmod:
    case ErrorCode::MissingModule:
    case ErrorCode::ModuleInInclude:
    case ErrorCode::EndmodInInclude: return true;
    default: return false;
  }
}

/// A missing label is missing from the label field, which starts the line.
constexpr bool missingLabelError(ErrorCode code) {
  return code == ErrorCode::MissingLabel || code == ErrorCode::MacroNameMissing;
}

// Returns true only when this code became the line's error, so callers set column and item for
// their own error alone. The gates come before the line is marked: TooLarge in pass 1 returns
// false and leaves the line free for a later UndefinedSymbol.
bool recordError(AssemblerState& s, ErrorCode code) {
  const ErrorInfo& info = errorInfo(code);
  if (info.gate == ErrorGate::Pass2Only && s.driver.passNumber != 2) return false;
  if (info.gate == ErrorGate::WhileNoErrors && s.diag.errorCount != 0) return false;
  if (s.diag.lineErrorRecorded) return false;
  s.diag.lineErrorRecorded = true;
  // The view stays valid because it points into the constant errorTable.
  s.diag.lineErrorMessage = info.message;
  s.diag.lineErrorItem.clear();
  return true;
}

// Turns an index into the source line into a 1-based column. With lineStart 6 and lineLength 20,
// position 6 gives 1, 10 gives 5 and 20 gives 15, while 21 or kNoPosition gives 0, which
// formatPlace leaves out.
void setColumn(AssemblerState& s, std::size_t position) {
  Diagnostics& diag = s.diag;
  // An expanded line stands in no file: its place is the call's line, without a column.
  const bool inFile = !s.macro.lineFromExpansion && position != kNoPosition &&
                      position >= s.line.lineStart && position <= s.line.lineLength;
  diag.lineErrorColumn = inFile ? position - s.line.lineStart + 1 : 0;
}

/// Editor lines are written once: in pass 2, or in pass 1 for the line that ends the run.
bool editorLineDue(const AssemblerState& s) {
  const DriverState& d = s.driver;
  if (!d.options.editorDiagnostics) return false;
  return d.passNumber == 2 || d.fatalStop || s.diag.exitRequested;
}

void writeLine(AssemblerState& s, std::string_view place, std::string_view kind,
               std::string_view text) {
  std::string out(place);
  out += ": ";
  out += kind;
  out += ": ";
  out += text;
  out += '\n';
  s.platform.console.writeError(out);
}

/// The file and line an open block is noted under: those of the current line.
OpenBlock currentBlock(const AssemblerState& s, std::string_view keyword) {
  // The block owns copies of its texts, since the note is written at the end of the pass, when the
  // current line is another one.
  OpenBlock b;
  b.file = currentSourceName(s);
  b.line = currentSourceLine(s);
  b.keyword.assign(keyword);
  return b;
}

/// The operation as written, without a leading ".", upper case.
std::string operationKeyword(const AssemblerState& s) {
  std::string k;
  // The name ends at the first zero character or at the end of the field; the dot goes afterwards,
  // so ".IF" becomes "IF".
  for (char c : s.line.operationField) {
    if (c == '\0') break;
    k.push_back(c);
  }
  if (!k.empty() && k[0] == '.') k.erase(0, 1);
  return k;
}

}  // namespace

void reportError(AssemblerState& s, ErrorCode code) {
  if (!recordError(s, code)) return;
  const Diagnostics& diag = s.diag;
  // The field being read is the fallback: a label or directive error also lands here when its own
  // start is not known.
  std::size_t position = diag.fieldStart;
  if (missingLabelError(code)) {
    position = s.line.lineStart;
  } else if (labelFieldError(code) && diag.labelStart != kNoPosition) {
    position = diag.labelStart;
  } else if (operationFieldError(code) && diag.operationStart != kNoPosition) {
    position = diag.operationStart;
  }
  setColumn(s, position);
}

void reportErrorAt(AssemblerState& s, ErrorCode code, std::size_t position, std::string_view item) {
  if (!recordError(s, code)) return;
  setColumn(s, position);
  // The item is copied, so the caller's text need not outlive the call.
  s.diag.lineErrorItem.assign(item);
}

void reportExitMessage(AssemblerState& s) {
  if (s.diag.lineErrorRecorded) return;
  s.diag.lineErrorRecorded = true;
  // This is a view into exitMessage, not a copy: that string must stay unchanged until the line's
  // error has been written.
  s.diag.lineErrorMessage = s.diag.exitMessage;
  s.diag.lineErrorItem.clear();
  s.diag.lineErrorColumn = 0;
}

void writeNotedReason(AssemblerState& s) {
  if (s.diag.notedReason.empty()) return;
  s.platform.console.writeError(s.diag.notedReason);
  s.diag.notedReason.clear();
}

void countErrorLine(AssemblerState& s) {
  // The count rises even when no editor line is due, and from here on the WhileNoErrors gate drops
  // its codes for the rest of the pass.
  ++s.diag.errorCount;
  writeNotedReason(s);
  writeEditorDiagnostic(s, s.diag.lineErrorMessage);
}

std::string formatPlace(DiagnosticsFormat format, std::string_view file, uint32_t line,
                        std::size_t column) {
  std::string place(file);
  if (line == 0) return place;
  if (format == DiagnosticsFormat::Msvc) {
    place += '(';
    place += std::to_string(line);
    if (column != 0) {
      place += ',';
      place += std::to_string(column);
    }
    place += ')';
  } else {
    place += ':';
    place += std::to_string(line);
    if (column != 0) {
      place += ':';
      place += std::to_string(column);
    }
  }
  return place;
}

void writeEditorDiagnostic(AssemblerState& s, std::string_view message) {
  // The written flag is shared with reportRunStop, so a line whose stop has already been shown
  // there gets no second editor line.
  if (!editorLineDue(s) || s.diag.editorLineWritten) return;
  const Diagnostics& diag = s.diag;
  std::string text(message);
  if (!diag.lineErrorItem.empty()) {
    text += ": ";
    text += diag.lineErrorItem;
  }
  writeLine(s,
            formatPlace(s.driver.options.diagnosticsFormat, currentSourceName(s),
                        currentSourceLine(s), diag.lineErrorColumn),
            "error", text);
  s.diag.editorLineWritten = true;
}

void writeEditorWarning(AssemblerState& s, std::string_view text) {
  if (!s.driver.options.editorDiagnostics || s.driver.passNumber != 2) return;
  // A warning leaves editorLineWritten alone, so an error on the same line can still be written.
  writeLine(s,
            formatPlace(s.driver.options.diagnosticsFormat, currentSourceName(s),
                        currentSourceLine(s), 0),
            "warning", text);
}

void writeFileWarning(AssemblerState& s, std::string_view file, std::string_view text) {
  if (!s.driver.options.editorDiagnostics) return;
  writeLine(s, file, "warning", text);
}

void reportRunStop(AssemblerState& s, std::string_view message, bool causedByLine) {
  Diagnostics& diag = s.diag;
  if (diag.runStopReported) return;
  // Neither reset function below clears this flag, so it holds across lines and passes.
  diag.runStopReported = true;
  std::string place;
  if (causedByLine)
    place = formatPlace(s.driver.options.diagnosticsFormat, currentSourceName(s),
                        currentSourceLine(s), 0);
  std::string text = "ma85: ";
  if (!place.empty()) text += place + ": ";
  text += message;
  text += '\n';
  s.platform.console.writeError(text);
  if (causedByLine && s.driver.options.editorDiagnostics && !diag.editorLineWritten) {
    // The line's own error, when it is the stop's, keeps its column and item.
    const bool own = diag.lineErrorRecorded && diag.lineErrorMessage == message;
    // When the line's recorded error has another text than the stop, its column and item would
    // describe the wrong fault, so both are left out.
    std::string editorText(message);
    if (own && !diag.lineErrorItem.empty()) editorText += ": " + diag.lineErrorItem;
    writeLine(s,
              formatPlace(s.driver.options.diagnosticsFormat, currentSourceName(s),
                          currentSourceLine(s), own ? diag.lineErrorColumn : 0),
              "error", editorText);
    diag.editorLineWritten = true;
  }
}

void stopForOverflow(AssemblerState& s, std::string_view consoleText, std::string_view message,
                     bool causedByLine) {
  DriverState& d = s.driver;
  // Tested before diskFull is set: a second overflow, or one after a full disk, must not replace
  // the first cause.
  if (!d.diskFull) d.diskFullCause = consoleText;
  d.diskFull = true;
  reportRunStop(s, message, causedByLine);
}

void writeOpenBlockNotes(AssemblerState& s, ErrorCode endOfPassError) {
  if (!s.driver.options.editorDiagnostics || s.driver.passNumber != 2) return;
  const Diagnostics& diag = s.diag;
  auto note = [&](const OpenBlock& b) {
    writeLine(s, formatPlace(s.driver.options.diagnosticsFormat, b.file, b.line, 0), "note",
              b.keyword + " opened here");
  };
  if (endOfPassError == ErrorCode::ConditionalUnbalance) {
    // the innermost first: the block most likely to lack its end
    for (auto it = diag.openConditionals.rbegin(); it != diag.openConditionals.rend(); ++it)
      note(*it);
  } else if (s.macro.definitionOpen && diag.openMacro.line != 0) {
    // A line of 0 means that no macro was noted since the pass reset. definitionOpen is checked as
    // well, because the noted block alone does not tell whether the definition has ended.
    note(diag.openMacro);
  }
}

// One entry for each block the depth counts: an ENDIF too many leaves the depth below 0, and
// the IF that brings it back to 0 opens nothing that a note could name.
void noteConditionalOpened(AssemblerState& s) {
  if (!s.driver.options.editorDiagnostics || s.conditional.conditionalDepth <= 0) return;
  s.diag.openConditionals.push_back(currentBlock(s, operationKeyword(s)));
}

void noteConditionalClosed(AssemblerState& s) {
  if (!s.driver.options.editorDiagnostics) return;
  // A depth below 0 is raised to 0 first; cast directly, -1 would become a huge size and no entry
  // would be dropped. With three entries and depth 2, the two outermost stay.
  const auto depth = static_cast<std::size_t>(std::max<int>(s.conditional.conditionalDepth, 0));
  if (s.diag.openConditionals.size() > depth) s.diag.openConditionals.resize(depth);
}

void noteMacroOpened(AssemblerState& s) {
  if (!s.driver.options.editorDiagnostics) return;
  s.diag.openMacro = currentBlock(s, operationKeyword(s));
}

void checkSectionSize(AssemblerState& s) {
  if (!s.driver.options.editorDiagnostics || s.driver.passNumber != 2) return;
  const SectionState& sec = s.sections;
  const Int80 counter = sec.locationCounter;
  // A counter of exactly 10000H is accepted, since it follows a last byte at FFFFH; 10001H is the
  // first value that warns.
  if (counter.negative() || counter.wide() <= kSectionLimit) return;
  std::vector<bool>& warned = s.diag.sectionPast64K;
  // The list grows on demand: section 3 as the first to warn makes it four entries long, with the
  // new ones false.
  if (warned.size() <= sec.currentSection) warned.resize(sec.currentSection + 1u, false);
  if (warned[sec.currentSection]) return;
  warned[sec.currentSection] = true;
  char counterText[24];
  // Even 16 hex digits, the H and the closing zero take only 18 of the 24 bytes.
  std::snprintf(counterText, sizeof counterText, "%llXH",
                static_cast<unsigned long long>(counter.wide() & 0xFFFFFFFFFFFFull));
  std::string text = "section ";
  text += nameView(sec.sectionTable[sec.currentSection].name);
  text += " passes 64K: the location counter stands at ";
  text += counterText;
  text += ", beyond the address space";
  writeEditorWarning(s, text);
}

void resetDiagnosticsForPass(AssemblerState& s) {
  // Only the count of the pass restarts; totalErrorCount is left alone.
  s.diag.errorCount = 0;
  s.diag.openConditionals.clear();
  s.diag.openMacro = {};
  s.diag.sectionPast64K.clear();
}

void resetDiagnosticsForLine(AssemblerState& s) {
  Diagnostics& d = s.diag;
  d.lineErrorRecorded = false;
  // Dropping the view here also ends any reference to exitMessage, whose text itself is kept.
  d.lineErrorMessage = {};
  d.exitRequested = false;
  d.notedReason.clear();
  d.editorLineWritten = false;
  d.fieldStart = kNoPosition;
  d.labelStart = kNoPosition;
  d.operationStart = kNoPosition;
  d.lineErrorColumn = 0;
  d.lineErrorItem.clear();
}

void countRunEnd(AssemblerState& s) {
  // The count is set, not raised: it reads 1 whatever the pass had counted before.
  s.diag.errorCount = 1;
}

}  // namespace ma85
