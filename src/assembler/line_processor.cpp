#include "assembler/line_processor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "assembler/pass_check.h"
#include "diag/diagnostics.h"
#include "directives/directive_table.h"
#include "directives/sections.h"
#include "driver/assembler_state.h"
#include "driver/operator_console.h"
#include "expr/evaluator.h"
#include "isa8085/mnemonics.h"
#include "listing/error_lines.h"
#include "listing/listing.h"
#include "macro/macro.h"
#include "object/object_writer.h"
#include "source/source_reader.h"
#include "statement/char_class.h"
#include "statement/line_code.h"
#include "statement/symbol_table.h"

namespace ma85 {

namespace {

// Names in the label and operation fields are cut to this many characters.
constexpr std::size_t kFieldNameLimit = 33;

// The characters that end a name in the label and operation fields, by kind of name.
enum : uint8_t {
  kEndsOperation = 1,      // blank, tab, ";" and the line feed
  kEndsIndentedLabel = 2,  // those, ":" and "*"
  kEndsColumnLabel = 4,    // blank, tab, ":" and the line feed: a ";" belongs to the name
  kBlankOrTab = 8,         // what separates the fields
};
constexpr std::array<uint8_t, 256> kNameStops = [] {
  std::array<uint8_t, 256> t{};
  for (unsigned char c : {' ', '\t', '\n'})
    t[c] = kEndsOperation | kEndsIndentedLabel | kEndsColumnLabel;
  t[' '] |= kBlankOrTab;
  t['\t'] |= kBlankOrTab;
  t[';'] = kEndsOperation | kEndsIndentedLabel;
  t['*'] = kEndsIndentedLabel;
  t[':'] = kEndsIndentedLabel | kEndsColumnLabel;
  return t;
}();

/// upperCase applied to each of the eight characters in a word.
uint64_t upperCaseWord(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  // with the top bits cleared no byte carries into the next: a top bit set tells the range
  const uint64_t low = word & ~kHigh;
  const uint64_t fromA = low + (0x80 - 'a') * kOnes;      // top bit: at least 'a'
  const uint64_t pastZ = low + (0x80 - 'z' - 1) * kOnes;  // top bit: beyond 'z'
  const uint64_t lower = fromA & ~pastZ & ~word & kHigh;
  return word - (lower >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

/// Where the name from `p` ends: the first character of the kind given.
std::size_t nameEnd(const char* text, std::size_t p, uint8_t kind) {
  while ((kNameStops[static_cast<unsigned char>(text[p])] & kind) == 0) ++p;
  return p;
}

/// The first character from `p` that is neither a blank nor a tab.
std::size_t skipBlanks(const char* text, std::size_t p) {
  while ((kNameStops[static_cast<unsigned char>(text[p])] & kBlankOrTab) != 0) ++p;
  return p;
}

enum class LineEnd {
  CheckOperand,  // the end-of-operand check, then the listing decision
  ListOnly,      // straight to the listing decision
  EndPass,
};

void accountPreviousLine(AssemblerState& s) {
  uint16_t n = s.line.lineCodeLength;
  if (n == 0) return;
  s.sections.sectionHasContent = true;
  s.sections.sectionSize = s.sections.sectionSize + Int80::fromUnsigned(n);
}

/// An expansion line is ended by its line feed; the source reader sets lineLength itself.
void markLineEnd(LineState& line) {
  std::size_t end = 0;
  while (end < kSourceLineSize - 1 && line.sourceLine[end] != '\n') ++end;
  line.sourceLine[end] = '\n';
  line.lineLength = end;
}

}  // namespace

void resetLineBeforeTaken(AssemblerState& s) {
  clearLineRecords(s);
  resetLineCodeForLine(s);
  resetDiagnosticsForLine(s);
}

void resetLineAfterTaken(AssemblerState& s) {
  resetOperandsForLine(s);
  resetLineMarksForLine(s);
  resetSymbolsForLine(s);
  resetSectionsForLine(s);
  resetMacrosForLine(s);
  resetListingForLine(s);
}

void resetForLine(AssemblerState& s) {
  resetLineBeforeTaken(s);
  resetLineAfterTaken(s);
}

namespace {

void refreshLocationSymbol(AssemblerState& s) {
  SymbolRecord& dollar = locationSymbol(s);
  dollar.value = s.sections.locationCounter;
  dollar.segment = s.sections.counterSegment;
  dollar.section = static_cast<uint8_t>(s.sections.currentSection);
}

/// Inside a COMMENT block, the first line holding the delimiter is the block's last line.
void commentBlockLine(AssemblerState& s) {
  LineState& line = s.line;
  std::string_view text(line.sourceLine.data(), line.lineLength);
  if (text.find(line.commentDelimiter) != std::string_view::npos) line.commentEndsAfterLine = true;
  line.noAddressLine = true;
}

/// Where the search for the operation starts (npos when the line is finished), and where the
/// operation's name ends when the label scan has found that already.
struct OperationStart {
  std::size_t at;
  std::size_t knownNameEnd = std::string_view::npos;
};

/// The label of MACRO opens the definition of the macro it names; any other is defined.
void takeLabel(AssemblerState& s, std::string_view label) {
  if (!labelNamesMacro(s)) {
    defineLabel(s, label);
    return;
  }
  const SymbolName name = makeSymbolName(label);
  char text[kNameSize + 1] = {};
  for (std::size_t i = 0; i < kNameSize; ++i) text[i] = name[i];
  beginMacroDefinition(s, text);
}

/// Splits off the label and tells where the operation field search starts.
OperationStart splitLabel(AssemblerState& s, LineEnd& end) {
  LineState& line = s.line;
  std::array<char, 61>& buffer = line.operationField;
  std::size_t stored = 0;
  // Every scan below stops at the line feed that ends the line, so the text is read directly.
  const char* text = line.sourceLine.data();
  std::size_t p = line.lineStart;
  char c = text[p];
  bool hasLabel = false;

  // an indented line, the most common, is told first
  const bool indented = isBlankOrTab(c);
  if (!indented) {
    if (c == '\n') {
      line.noAddressLine = true;
      end = LineEnd::CheckOperand;
      line.operandCursor = p;
      return {std::string_view::npos};
    }
    if (c == '*' || c == ';') {
      line.noAddressLine = true;
      end = LineEnd::ListOnly;
      return {std::string_view::npos};
    }
    if (c == '.') return {p};
  }

  if (indented) {
    // An indented label must end with a colon.
    p = skipBlanks(text, p);
    const std::size_t start = p;
    const std::size_t stop = nameEnd(text, start, kEndsIndentedLabel);
    if (stop - start < kFieldNameLimit) {
      stored = stop - start;
      hasLabel = text[stop] == ':';
      p = hasLabel ? stop + 1 : stop;
    } else {
      // past the limit only the end of the field counts: a colon just before it makes a label
      stored = kFieldNameLimit;
      p = start + kFieldNameLimit;
      while (!isFieldEndChar(text[p])) ++p;
      hasLabel = text[p - 1] == ':';
    }
    if (!hasLabel) {
      // the name is the operation; its end is known unless it ran on past "*" or the limit
      const bool ended = stored < kFieldNameLimit &&
                         (kNameStops[static_cast<unsigned char>(text[stop])] & kEndsOperation) != 0;
      return {start, ended ? stop : std::string_view::npos};
    }
    std::memcpy(buffer.data(), text + start, stored);
    s.diag.labelStart = start;
  } else {
    // A label in column 1: a ";" belongs to the name here.
    const std::size_t start = p;
    p = nameEnd(text, start, kEndsColumnLabel);
    stored = std::min(p - start, kFieldNameLimit);
    if (p - start > kFieldNameLimit) {
      // past the limit a ";" ends the field as well
      p = start + kFieldNameLimit;
      while (text[p] != ':' && !isFieldEndChar(text[p])) ++p;
    }
    if (text[p] == ':') ++p;
    std::memcpy(buffer.data(), text + start, stored);
    s.diag.labelStart = start;
  }
  s.diag.fieldStart = s.diag.labelStart;
  line.operandCursor = p;
  takeLabel(s, std::string_view(buffer.data(), stored));
  if (s.driver.outOfMemory) {
    end = LineEnd::EndPass;
    return {std::string_view::npos};
  }
  return {p};
}

/// Reads the operation name into operationField and operationText; false when the line has
/// no operation.
bool splitOperation(AssemblerState& s, OperationStart from) {
  LineState& line = s.line;
  std::size_t p = from.at;
  const char* text = line.sourceLine.data();  // every scan stops at the line feed
  p = skipBlanks(text, p);
  char c = text[p];
  if (c == '\n' || c == '*' || c == ';') {
    if (c != '\n') line.noAddressLine = true;
    line.operandCursor = p;
    // In link-listing mode a line without an operation carries a listing address record.
    if (!s.conditional.skipping && s.object.linkListing) line.addressRecordLine = true;
    return false;
  }
  std::array<char, 61>& field = line.operationField;
  std::array<char, 33>& written = line.operationText;
  field.fill(0);  // whole-array stores are cheaper than clearing after the name
  written.fill(0);
  s.diag.operationStart = p;
  const std::size_t end = from.knownNameEnd != std::string_view::npos
                              ? from.knownNameEnd
                              : nameEnd(text, p, kEndsOperation);
  const std::size_t length = end - p;
  // The name is short: one pass over its characters fills both fields.
  static_assert(kFieldNameLimit <= sizeof field && sizeof written == kFieldNameLimit);
  if (std::endian::native == std::endian::little && length <= 8) {
    // the usual name, up to eight characters: one word (the line's slack makes the read safe)
    uint64_t word;
    std::memcpy(&word, text + p, 8);
    if (length < 8) word &= (uint64_t{1} << (8 * length)) - 1;
    std::memcpy(written.data(), &word, 8);
    word = upperCaseWord(word);
    std::memcpy(field.data(), &word, 8);
  } else {
    const std::size_t stored = std::min(length, kFieldNameLimit);
    for (std::size_t i = 0; i < stored; ++i) {
      const char c = text[p + i];
      field[i] = upperCase(c);
      if (i < written.size() - 1) written[i] = c;  // the last character stays 0
    }
  }
  p = end;
  // a name within the limit takes its blank, tab or ";" along; a longer one leaves it
  if (length < kFieldNameLimit && text[p] != '\n') ++p;
  p = skipBlanks(text, p);
  line.operandStart = p;
  line.operandCursor = p;
  s.diag.fieldStart = p;
  return true;
}

/// The operation as written, without a leading ".".
std::string_view operationName(const LineState& line) {
  const std::array<char, 33>& text = line.operationText;
  std::size_t start = text[0] == '.' ? 1 : 0;
  std::size_t end = start;
  while (end < kNameSize && text[end] != 0) ++end;
  return std::string_view(text.data() + start, end - start);
}

/// ELSEIF, ELSIF and ELIF belong to other dialects: in skipped text such a line is passed over
/// like any other, so what it was meant to select is never assembled.
void warnForeignElseIf(AssemblerState& s) {
  if (!s.driver.options.editorDiagnostics || s.driver.passNumber != 2) return;
  const std::string_view name(s.line.operationField.data());
  if (name != "ELSEIF" && name != "ELSIF" && name != "ELIF") return;
  writeEditorWarning(s, std::string(name) +
                            " is not a directive of this language: the skipped block passes "
                            "over the line (write ELSE and a nested IF)");
}

void dispatch(AssemblerState& s) {
  LineState& line = s.line;
  if (s.conditional.skipping) {
    // Only the directives that steer skipping run; everything else is passed over.
    if (!findDirective(s)) {
      line.noOperandFlag = true;
      line.noAddressLine = true;
      warnForeignElseIf(s);
    }
    return;
  }
  bool found = false;
  bool calledMacro = false;
  if (s.macro.macFirst) {
    calledMacro = callMacro(s);
    found = calledMacro || lookupMnemonic(s) || findDirective(s);
  } else {
    found = lookupMnemonic(s);
    if (!found) found = calledMacro = callMacro(s);
    if (!found) found = findDirective(s);
  }
  if (calledMacro) line.addressRecordLine = true;
  if (found) return;

  s.symbols.symbolLookupEnabled = true;
  SymbolRecord* record = lookupSymbol(s, operationName(line));
  if (record != nullptr && (record->kind & kind::kSectionName) != 0) {
    switchSection(s, *record, false);
  } else {
    reportErrorAt(s, ErrorCode::IllegalMnemonic, s.diag.operationStart, operationName(line));
  }
}

void checkOperandEnd(AssemblerState& s) {
  const LineState& line = s.line;
  std::size_t at = line.operandCursor;
  if (isFieldEnd(line, at)) return;
  // A handler that stopped on the first character after a blank left the rest as a comment.
  if (line.noOperandFlag && at > 0 && isFieldEnd(line, at - 1)) return;
  reportErrorAt(s, ErrorCode::ExtraCharacters, at);
}

bool lineIsListed(const AssemblerState& s) {
  const DriverState& d = s.driver;
  // without a listing only an error line or a listing switch can be listed
  if (d.listingDestination == dest::kNone && !s.diag.lineErrorRecorded && !s.line.listSwitchLine)
    return false;
  if (s.diag.lineErrorRecorded && (d.passNumber == 2 || !d.quietMode)) return true;
  if (s.line.suppressListing) return false;
  if (!s.line.listSwitchLine && d.listingDestination == dest::kNone) return false;
  return !s.conditional.skipping || s.listing.conditionListing;
}

/// A zero byte in the label, operation or operand field (outside quotes, before the comment)
/// would change a name or a value without a trace.
bool zeroByteInCode(const LineState& line) {
  // Almost no line holds a zero byte at all: the reader or one search settles those.
  if (!line.mayHoldZero || line.lineStart >= line.lineLength ||
      std::memchr(line.sourceLine.data() + line.lineStart, '\0',
                  line.lineLength - line.lineStart) == nullptr)
    return false;
  char quote = 0;
  for (std::size_t i = line.lineStart; i < line.lineLength; ++i) {
    const char c = line.sourceLine[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      return false;
    } else if (c == '\0') {
      return true;
    }
  }
  return false;
}

/// Fields, lookup and handler of one line taken into sourceLine.
LineEnd handleLine(AssemblerState& s) {
  LineState& line = s.line;
  if (s.macro.definitionOpen) {
    storeMacroLine(s);
    line.noAddressLine = true;
    line.operandCursor = line.lineLength;
    return LineEnd::CheckOperand;
  }
  refreshLocationSymbol(s);
  if (line.commentBlock) {
    commentBlockLine(s);
    return LineEnd::ListOnly;
  }
  LineEnd end = LineEnd::CheckOperand;
  const OperationStart operation = splitLabel(s, end);
  if (operation.at == std::string_view::npos) return end;
  if (!s.conditional.skipping && zeroByteInCode(line)) reportError(s, ErrorCode::SyntaxError);
  if (!splitOperation(s, operation)) return LineEnd::ListOnly;
  dispatch(s);
  return LineEnd::CheckOperand;
}

}  // namespace

void processPass(AssemblerState& s) {
  DriverState& d = s.driver;
  LineState& line = s.line;
  d.passRunning = true;
  for (bool first = true;; first = false) {
    if (d.passNumber == 1) {
      if (!first) accountPreviousLine(s);
    } else {
      // Pass 2 marks the section as pass 1 did, so that an ORG after code treats the section
      // alike in both passes (otherwise pass 2 would move the section's origin), and measures
      // it again, so that a section that ends with another size is found.
      if (!first) accountPreviousLine(s);
      // Before the first line this hands on what the start of the pass staged (the listing
      // start record of link-listing mode).
      emitLineRecords(s);
      if (d.diskFull) break;
      // In link-listing mode the per-byte relocation marks start afresh for each line.
      if (s.object.linkListing) resetRelocationMarksForLine(s);
    }
    if (d.fatalStop) break;
    // The previous line is still the current one here, with the counter moved past it.
    if (!first) checkSectionSize(s);

    resetLineBeforeTaken(s);
    const bool expansionLine = nextExpansionLine(s);
    if (!expansionLine) readSourceLine(s);
    // ENDMOD in a macro body ends the pass at once, as it does in the source.
    if (s.source.endOfSource || d.diskFull) break;

    line.lineStart = 0;
    line.operandCursor = 0;
    line.operandStart = 0;
    if (expansionLine) {
      markLineEnd(line);
      line.mayHoldZero = true;
    }
    ++d.linesAssembled;
    if (line.commentEndsAfterLine) {
      line.commentEndsAfterLine = false;
      line.commentBlock = false;
    }
    resetLineAfterTaken(s);
    if (!expansionLine) checkLineStart(s);
    if (s.observer != nullptr) s.observer->lineTaken(s);
    // The key poll and the operator's command; a page heading only where a listing goes.
    pollKeyboard(s);
    if (d.operatorState != 0 && d.operatorState != kOperatorStopped) operatorConsole(s);
    if (d.operatorState == kOperatorStopped) break;
    if (d.listingDestination != dest::kNone) startPageIfFull(s);

    LineEnd end = handleLine(s);
    if (end == LineEnd::EndPass) break;
    if (end == LineEnd::CheckOperand) checkOperandEnd(s);
    if (s.observer != nullptr) {
      if (d.passNumber == 2) {
        s.observer->lineDone(s);
      } else {
        s.observer->passOneLineDone(s);
      }
    }

    if (!lineIsListed(s)) {
      // a line holds at most kLineCodeSize bytes: the counter only moves on
      s.sections.locationCounter =
          s.sections.locationCounter + Int80::fromUnsigned(line.lineCodeLength);
      continue;
    }
    listSourceLine(s);
    if (d.operatorState == kOperatorStopped) break;
  }
  reportEndOfPass(s);
  d.passRunning = false;
}

}  // namespace ma85
