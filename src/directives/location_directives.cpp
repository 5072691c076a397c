#include "directives/location_directives.h"

#include <string_view>

#include "diag/diagnostics.h"
#include "directives/linkage_directives.h"
#include "directives/sections.h"
#include "driver/assembler_state.h"
#include "expr/evaluator.h"
#include "object/object_writer.h"
#include "object/relocation.h"
#include "source/source_reader.h"
#include "statement/char_class.h"

namespace ma85 {

namespace {

inline constexpr std::size_t kModuleNameLength = 32;
inline constexpr std::size_t kExitMessageLength = 79;
inline constexpr std::size_t kCommentRecordLength = 80;
inline constexpr std::string_view kAcceptedOptions = "123ADEHMSTXZ";

// While a section is current, its live counter, size and content flag are in SectionState, and the
// saved copies in this entry may be stale. The origin is different: it is kept in the entry
// itself.
SectionEntry& currentEntry(SectionState& sec) {
  return sec.sectionTable[sec.currentSection];
}

}  // namespace

void handleSection(AssemblerState& s) {
  if (s.symbols.labelRecord == nullptr) {
    reportError(s, ErrorCode::MissingLabel);
    return;
  }
  reportChangedDefine(s);
  switchSection(s, *s.symbols.labelRecord, false);
}

void handleEnds(AssemblerState& s) {
  s.line.noAddressLine = true;
  std::deque<uint16_t>& stack = s.sections.sectionNestingStack;
  // Each pass starts with one entry for section 0 on the stack. One ENDS without a SECTION
  // therefore goes back to CODE, and a second one is reported here.
  if (stack.empty()) {
    reportError(s, ErrorCode::NestedSectionUnbalance);
    return;
  }
  uint16_t previous = stack.back();
  stack.pop_back();
  // The way back is found through the section's symbol, in pass 1 as well.
  s.symbols.symbolLookupEnabled = true;
  SymbolRecord* symbol = lookupSymbol(s, nameView(s.sections.sectionTable[previous].name));
  if (symbol == nullptr) {
    s.platform.console.write("Internal Nested Sections Error\n");
    // The message goes straight to the console, so the error is counted by hand. The nesting entry
    // is already popped, and the current section stays.
    ++s.diag.errorCount;
    return;
  }
  switchSection(s, *symbol, true);
}

void handleOrg(AssemblerState& s) {
  s.line.addressRecordLine = true;
  if (s.symbols.labelRecord != nullptr) reportError(s, ErrorCode::LabelIllegal);
  s.symbols.symbolLookupEnabled = true;
  evaluateExpression(s);
  // An origin that gave no value leaves the counter and the section as they were.
  if (s.expr.evaluationFailed) return;
  rejectExternal(s, 1);

  SectionState& sec = s.sections;
  SectionEntry& entry = currentEntry(sec);
  const ExprValue& v = s.expr.result;
  // The counter takes the segment of the expression, so an ORG can change the segment as well as
  // the offset.
  sec.counterSegment = v.segment;
  // Before the first byte ORG places the section itself; after it, ORG moves inside it.
  if (sec.sectionHasContent) {
    // The size moves by the same distance as the counter, so this must run before the counter is
    // overwritten. With size 10h and counter 110h, ORG 200h gives 10h + (200h - 110h) = 100h; a
    // lower origin makes the size smaller.
    sec.sectionSize = sec.sectionSize + (v.value - sec.locationCounter);
  } else {
    entry.originSegment = v.segment;
    entry.origin = v.value;
  }
  sec.locationCounter = v.value;
  stageLocationRecord(s, s.sections.counterSegment, s.sections.locationCounter);

  // The section's symbol holds the origin, not the counter. After ORG 100h, some bytes and ORG
  // 200h, its value is still 100h.
  if (SymbolRecord* symbol = lookupSymbol(s, nameView(entry.name))) {
    symbol->segment = entry.originSegment;
    symbol->value = entry.origin;
  }
}

void handleAbsolute(AssemblerState& s) {
  s.line.noAddressLine = true;
  s.sections.absoluteMode = true;
  // Bitwise NOT promotes to int, hence the cast. The location symbol's bit and absoluteMode change
  // together here and in handleRelative, and the pass reset puts both back to relative.
  locationSymbol(s).kind &= static_cast<uint8_t>(~kind::kRelocatable);
}

void handleRelative(AssemblerState& s) {
  s.line.noAddressLine = true;
  s.sections.absoluteMode = false;
  locationSymbol(s).kind |= kind::kRelocatable;
}

void handleEnd(AssemblerState& s) {
  if (s.object.linkListing) s.line.noAddressLine = true;
  char c = s.line.current();
  // A semicolon or an asterisk starts a comment, so END followed by one counts as END without a
  // start address.
  if (c != '\n' && c != ';' && c != '*') {
    s.symbols.symbolLookupEnabled = true;
    evaluateExpression(s);
    SectionState& sec = s.sections;
    sec.startAddressGiven = true;
    sec.startAddressSegment = s.expr.result.segment;
    sec.startAddress = s.expr.result.value;
    rejectExternal(s, 1);
    // The kind is 1 from the pass reset, so only a relocatable start address has to change it and
    // name its section.
    if (isRelocatable(s, 1)) {
      sec.startAddressKind = 2;
      sec.startAddressSection = s.expr.slot(1).sectionIndex;
    }
  }
  // Inside an include file this ends only that file.
  s.source.sourceEndRequest = true;
}

void handleModule(AssemblerState& s) {
  DriverState& d = s.driver;
  if (s.symbols.labelRecord != nullptr) reportError(s, ErrorCode::LabelIllegal);
  if (s.source.includeActive) {
    reportError(s, ErrorCode::ModuleInInclude);
    d.fatalStop = true;
    reportRunStop(s, errorInfo(ErrorCode::ModuleInInclude).message, true);
  }
  if (d.moduleOpen) {
    reportError(s, ErrorCode::MissingEndmod);
    d.fatalStop = true;
    reportRunStop(s, errorInfo(ErrorCode::MissingEndmod).message, true);
  }
  d.linesAssembled = 1;
  d.moduleOpen = true;
  d.multiModuleMode = true;
  d.endmodSeen = false;
  s.source.sourceEndRequest = false;

  LineState& line = s.line;
  d.moduleName.clear();
  while (!isFieldEndChar(line.current())) {
    if (d.moduleName.size() < kModuleNameLength) d.moduleName.push_back(line.current());
    ++line.operandCursor;
  }
  // Pass 2 of the module is started from just before this line.
  s.source.moduleLinePosition = mainStreamOffset(s) - 2;
  // Pass 2 reads the end of the line before this one (as that line) and then this line again.
  s.source.moduleLineNumber = s.source.main.lineNumber >= 2 ? s.source.main.lineNumber - 2 : 0;
}

void handleEndmod(AssemblerState& s) {
  DriverState& d = s.driver;
  if (s.source.includeActive) {
    reportError(s, ErrorCode::EndmodInInclude);
    d.fatalStop = true;
    reportRunStop(s, errorInfo(ErrorCode::EndmodInInclude).message, true);
  }
  if (!d.moduleOpen) {
    reportError(s, ErrorCode::MissingModule);
    d.fatalStop = true;
    reportRunStop(s, errorInfo(ErrorCode::MissingModule).message, true);
  }
  d.moduleOpen = false;
  d.endmodSeen = true;
  s.source.sourceEndRequest = true;
  s.source.endOfSource = true;
  s.source.nextModulePosition = mainStreamOffset(s);
  s.source.nextModuleLineNumber = s.source.main.lineNumber;
}

void handleExit(AssemblerState& s) {
  LineState& line = s.line;
  skipBlanks(line);
  if (line.current() == '"') {
    ++line.operandCursor;
  } else {
    // A missing opening quote is reported, but the text from the cursor on is still taken as the
    // message.
    reportError(s, ErrorCode::SyntaxError);
  }
  std::size_t start = line.operandCursor;
  while (line.current() != '"' && line.current() != '\n' &&
         line.operandCursor - start < kExitMessageLength)
    ++line.operandCursor;
  s.diag.exitMessage.assign(&line.sourceLine[start], line.operandCursor - start);
  // The closing quote is optional. A text cut at 79 characters leaves the cursor on the 80th.
  if (line.current() == '"') ++line.operandCursor;
  reportExitMessage(s);
  // The run stops after this line even when another error is the one shown.
  s.diag.exitRequested = true;
}

void handleRadix(AssemblerState& s) {
  LineState& line = s.line;
  line.noAddressLine = true;
  uint8_t& radix = s.scan.defaultRadix;
  char c = line.current();
  if (isFieldEndChar(c)) {
    radix = 0;
    return;
  }
  ++line.operandCursor;
  switch (upperCase(c)) {
    case '2':
    case 'B': radix = 2; return;
    case '8':
    case 'O':
    case 'Q': radix = 8; return;
    case 'H': radix = 16; return;
    case 'D': radix = 0; return;
    case '1':
      if (line.current() == '0' || line.current() == '6') {
        radix = line.current() == '0' ? 0 : 16;
        ++line.operandCursor;
        return;
      }
      break;
    default: break;
  }
  reportError(s, ErrorCode::IllegalArgument);
  radix = 0;
}

void handleOptions(AssemblerState& s) {
  LineState& line = s.line;
  line.noAddressLine = true;
  std::array<char, 40>& letters = s.sections.optionLetters;
  // Letters are stored by position and in the case they were typed; the commas between them may be
  // left out. A rejected letter still uses up its slot: A,Q,M stores A, 0 and M. The array's 40
  // slots bound the loop.
  for (std::size_t pos = 0; pos < letters.size() && !isFieldEndChar(line.current()); ++pos) {
    char c = line.current();
    char upper = upperCase(c);
    if (kAcceptedOptions.find(upper) != std::string_view::npos) {
      letters[pos] = c;
      if (upper == 'M' || upper == 'Z') s.object.symbolsOption = true;
    } else {
      reportError(s, ErrorCode::IllegalArgument);
      letters[pos] = 0;
    }
    ++line.operandCursor;
    skipBlanks(line);
    if (line.current() == ',') {
      ++line.operandCursor;
      skipBlanks(line);
    }
  }
}

void handleRecsize(AssemblerState& s) {
  s.line.noAddressLine = true;
  evaluateUnsignedByte(s);
  uint8_t size = s.expr.result.value.byte(0);
  if (size == 0) reportError(s, ErrorCode::IllegalArgument);
  s.sections.recordSize = size;
}

void handleFillchar(AssemblerState& s) {
  s.line.noAddressLine = true;
  evaluateImmediate8(s);
  s.sections.fillCharacter = s.expr.result.value.byte(0);
}

void handleComrec(AssemblerState& s) {
  LineState& line = s.line;
  line.noAddressLine = true;
  if (line.current() != '"') {
    reportError(s, ErrorCode::SyntaxError);
    return;
  }
  SectionState& sec = s.sections;
  // Set before the closing quote is checked, so a text without one is reported below but still
  // left pending.
  sec.commentRecordPending = true;
  ++line.operandCursor;
  std::size_t start = line.operandCursor;
  while (line.current() != '"' && line.current() != '\n' &&
         line.operandCursor - start < kCommentRecordLength)
    ++line.operandCursor;
  sec.commentRecordText.assign(&line.sourceLine[start], line.operandCursor - start);
  // A text of exactly 80 characters passes, because the cursor then stands on its quote. With 81
  // the scan stops one character short of the quote, and the line is reported.
  if (line.current() != '"') reportError(s, ErrorCode::SyntaxError);
  while (!isBlankOrTab(line.current()) && line.current() != '\n') ++line.operandCursor;
}

}  // namespace ma85
