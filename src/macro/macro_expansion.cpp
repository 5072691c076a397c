// Macro expansion: the lines of a called body, with its arguments inserted.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "diag/diagnostics.h"
#include "diag/source_place.h"
#include "driver/assembler_state.h"
#include "expr/evaluator.h"
#include "macro/macro.h"
#include "macro/macro_tokens.h"
#include "source/source_reader.h"
#include "statement/char_class.h"
#include "statement/scanner.h"

namespace ma85 {

namespace {

constexpr std::string_view kUnexpectedEnd =
    "        ***** UNEXPECTED END OF MACRO DETECTED *****\n";
// Both end the run with the one message that says why, not with the disk message.
constexpr std::string_view kUnexpectedEndStop =
    "\nUnexpected End Of Macro.  Assembly Terminated.\n\n";
constexpr std::string_view kStackOverflowStop = "\nMacro Stack Overflow.  Assembly Terminated.\n\n";

/// Room a frame takes on the macro stack: its fixed part, its argument text and line feed.
std::size_t frameCost(const ExpansionFrame& f) {
  return kFrameFixedBytes + f.argumentText.size() + 1;
}

/// The position after the quoted part that starts at i (a doubled quote stays inside); an
/// unclosed part ends at the end of the text.
std::size_t passQuoted(std::string_view text, std::size_t i) {
  ++i;
  while (i < text.size()) {
    if (text[i] != '\'') {
      ++i;
    } else if (i + 1 < text.size() && text[i + 1] == '\'') {
      i += 2;
    } else {
      return i + 1;
    }
  }
  return i;
}

bool endsPlainArgument(char c) {
  return c == ' ' || c == '\t' || c == ';' || c == ',';
}

/// Where each argument of the innermost call starts: an argument runs to the next "," or the
/// end of the text; a part in single quotation marks (two of them stand for one) and a part
/// between the argument brackets are passed over whole; blanks and tabs after a "," are passed
/// over. The list stops at the argument that reaches the end of the text.
void findArgumentStarts(MacroState& m) {
  ExpansionFrame& f = m.frame();
  const std::string_view text = f.argumentText;
  const std::size_t n = text.size();
  f.argumentStarts.clear();
  f.argumentsOpen = m.argumentOpen;
  std::size_t i = 0;
  f.argumentStarts.push_back(0);
  while (f.argumentStarts.size() <= kMaxParameters) {
    while (i < n && text[i] != ',') {
      if (text[i] == '\'') {
        i = passQuoted(text, i);
      } else if (m.argumentOpen != 0 && text[i] == m.argumentOpen) {
        const std::size_t close = text.find(m.argumentClose, i + 1);
        i = close == std::string_view::npos ? n : close + 1;
      } else {
        ++i;
      }
    }
    if (i == n) return;
    ++i;
    while (i < n && isBlankOrTab(text[i])) ++i;
    f.argumentStarts.push_back(i);
  }
}

/// Inserts argument k of the innermost call into the line being built.
void insertArgument(AssemblerState& s, std::size_t k) {
  MacroState& m = s.macro;
  ExpansionFrame& f = m.frame();
  if (f.argumentStarts.empty() || f.argumentsOpen != m.argumentOpen) findArgumentStarts(m);
  const std::string_view text = f.argumentText;
  const std::size_t n = text.size();
  const std::size_t i = k < f.argumentStarts.size() ? f.argumentStarts[k] : n;
  std::string& out = m.builtLine;
  if (i >= n) {
    // An argument list that ends with a comma gives empty arguments from there on.
    const bool trailingComma = n > 0 && text[n - 1] == ',';
    if (!trailingComma && !s.conditional.skipping && !m.argumentCheckOff)
      reportError(s, ErrorCode::NotEnoughParameters);
    return;
  }
  const char first = text[i];
  if (first == '\'') {
    std::size_t end = passQuoted(text, i);
    while (end < n && !endsPlainArgument(text[end])) ++end;
    out.append(text.substr(i, end - i));
  } else if (m.argumentOpen != 0 && first == m.argumentOpen) {
    const std::size_t close = text.find(m.argumentClose, i + 1);
    if (close == std::string_view::npos) {
      reportError(s, ErrorCode::MissingDelimiter);
      out.append(text.substr(i + 1));
    } else {
      out.append(text.substr(i + 1, close - i - 1));
    }
  } else if (first != ',') {
    std::size_t end = i;
    while (end < n && !endsPlainArgument(text[end])) ++end;
    out.append(text.substr(i, end - i));
  }
}

/// Evaluates the text of a value insertion as an operand of its own and inserts the low 32
/// bits of its value in decimal.
void insertValue(AssemblerState& s, std::string_view expression) {
  LineState& line = s.line;
  const std::size_t length = std::min(expression.size(), kLineCharacters);
  for (std::size_t i = 0; i < length; ++i) line.sourceLine[i] = expression[i];
  line.sourceLine[length] = '\n';
  line.lineLength = length;
  line.lineStart = 0;
  line.operandStart = 0;
  line.operandCursor = 0;
  resetOperandsForLine(s);
  const bool lookups = s.symbols.symbolLookupEnabled;
  s.symbols.symbolLookupEnabled = true;
  evaluateExpression(s);
  s.symbols.symbolLookupEnabled = lookups;
  char digits[16];
  const auto value = static_cast<int32_t>(s.expr.result.value.low32());
  std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(value));
  s.macro.builtLine += digits;
}

/// "#" at the end of a token, after a character that may end a name, becomes the call number.
void applyUniqueLabels(AssemblerState& s) {
  MacroState& m = s.macro;
  std::string& text = m.builtLine;
  if (text.find('#') == std::string::npos) return;
  char number[8];
  std::snprintf(number, sizeof number, "%04d", static_cast<int>(m.frame().callNumber));
  const std::string_view digits =
      std::string_view(number).substr(std::string_view(number).size() - 4);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    while (!isTokenEnd(m, text, i, false)) ++i;
    if (i > start && text[i - 1] == '#' && i - 1 > 0) {
      const char before = text[i - 2];
      if (!isBlankOrTab(before) && before != ',' && before != '"' && before != '\'') {
        text.replace(i - 1, 1, digits);
        i += digits.size() - 1;
      }
    }
    if (i >= text.size() || text[i] == ';') return;
    ++i;
  }
}

}  // namespace

bool callMacro(AssemblerState& s) {
  MacroState& m = s.macro;
  if (m.directory.empty()) return false;  // most sources define no macro
  LineState& line = s.line;
  std::size_t nameLength = 0;
  while (nameLength < kNameSize && line.operationText[nameLength] != 0) ++nameLength;
  const auto entry = m.directory.find(std::string_view(line.operationText.data(), nameLength));
  if (entry == m.directory.end()) return false;

  const std::size_t cost = frameCost(m.frame());
  if (m.stackBytes + cost > kMacroStackSize) {
    reportError(s, ErrorCode::MacroStackOverflow);
    stopForOverflow(s, kStackOverflowStop, errorInfo(ErrorCode::MacroStackOverflow).message, true);
    return true;
  }
  m.stackBytes += cost;
  if (m.depth == 0) {
    m.callIncludeDepth = includeDepth(s);
    m.callLine = currentSourceLine(s);
  }
  if (++m.depth == m.frames.size()) m.frames.emplace_back();
  m.expansionActive = true;
  ExpansionFrame& f = m.frame();
  f.argumentStarts.clear();
  f.callNumber = ++m.macroCallCount;
  f.readPosition = entry->second;
  f.depthAtCall = s.conditional.conditionalDepth;
  f.activeDepthAtCall = s.conditional.activeDepth;
  std::size_t end = line.operandCursor;
  while (end < line.lineLength && line.sourceLine[end] != ';') ++end;
  f.argumentText.assign(line.sourceLine.data() + line.operandCursor, end - line.operandCursor);
  line.operandCursor = end;
  return true;
}

namespace {

/// Builds the next line of the running expansion. Out of line, so that the test before every
/// source line stays cheap.
[[gnu::noinline]] bool buildExpansionLine(AssemblerState& s) {
  MacroState& m = s.macro;
  // The run is ending (a stack overflow on the call line): no further line is built.
  if (s.driver.diskFull) return true;
  std::string& out = m.builtLine;
  out.clear();
  const std::vector<uint8_t>& store = m.store;
  // A body whose definition never closed ends where the store ends.
  auto at = [&store](std::size_t p) -> uint8_t { return p < store.size() ? store[p] : '\n'; };
  std::size_t pos = m.frame().readPosition;
  if (pos >= store.size() || store[pos] == kEndOfMacro) {
    // The body was left without its ENDM line being executed.
    s.platform.console.write(kUnexpectedEnd);
    stopForOverflow(s, kUnexpectedEndStop, "UNEXPECTED END OF MACRO DETECTED", true);
  }
  const bool skipping = s.conditional.skipping;
  const uint8_t* data = store.data();
  for (;;) {
    // Ordinary characters go over in runs.
    std::size_t run = pos;
    while (run < store.size() && data[run] != '\n' && data[run] != '|' && data[run] < kEndOfMacro)
      ++run;
    out.append(reinterpret_cast<const char*>(data) + pos, run - pos);
    pos = run;
    const uint8_t b = at(pos++);
    if (b == '\n') break;
    if (b == kLiteralByte) {
      out.push_back(static_cast<char>(at(pos++)));
    } else if (b >= kParameterMarker && b <= kLastParameterMarker) {
      insertArgument(s, b - kParameterMarker);
    } else if (b == '|' && at(pos) == '<') {
      std::string& expression = m.scratch;
      expression.clear();
      std::size_t p = pos + 1;
      while (at(p) != '\n' && at(p) != '>') {
        if (at(p) == kLiteralByte) ++p;
        expression.push_back(static_cast<char>(at(p++)));
      }
      pos = p + 1;
      // Skipped lines are not assembled: their insertions give no text and no error.
      if (at(p) == '\n') {
        if (!skipping) reportError(s, ErrorCode::MissingRightAngleBracket);
        break;
      }
      if (!skipping) insertValue(s, expression);
    } else {
      out.push_back(static_cast<char>(b));
    }
  }
  m.frame().readPosition = pos;
  applyUniqueLabels(s);

  LineState& line = s.line;
  if (out.size() > kLineCharacters) {
    out.resize(kLineCharacters);
    reportError(s, ErrorCode::ExpandedLineTooLong);
  }
  out.copy(line.sourceLine.data(), out.size());
  line.sourceLine[out.size()] = '\n';
  line.lineLength = out.size();
  if (!s.listing.macroListing) line.suppressListing = true;
  return true;
}

}  // namespace

bool nextExpansionLine(AssemblerState& s) {
  MacroState& m = s.macro;
  m.lineFromExpansion = m.expansionActive;
  if (!m.expansionActive) return false;
  return buildExpansionLine(s);
}

void endExpansion(AssemblerState& s) {
  MacroState& m = s.macro;
  // With no expansion in progress there is no frame to return to: the line has no effect.
  if (!m.expansionActive) return;
  --m.depth;
  m.stackBytes -= frameCost(m.frame());
  if (m.depth == 0) m.expansionActive = false;
  s.line.addressRecordLine = true;
}

void exitExpansion(AssemblerState& s) {
  MacroState& m = s.macro;
  if (!m.expansionActive) return;
  ConditionalState& c = s.conditional;
  s.line.noAddressLine = true;
  s.line.showConditionDepth = true;
  while (c.conditionalDepth > m.frame().depthAtCall) {
    --c.conditionalDepth;
    c.skipping = false;
  }
  noteConditionalClosed(s);
  c.activeDepth = m.frame().activeDepthAtCall;
  endExpansion(s);
}

std::string_view innermostCallArguments(const AssemblerState& s) {
  return s.macro.frame().argumentText;
}

void handleMacList(AssemblerState& s) {
  s.line.noAddressLine = true;
  s.listing.macroListing = readSwitchOperand(s);
}

void handleMList(AssemblerState& s) {
  s.line.noAddressLine = true;
  s.listing.macroListing = true;
}

void handleMnList(AssemblerState& s) {
  s.line.noAddressLine = true;
  s.listing.macroListing = false;
}

void resetMacrosForPass(AssemblerState& s) {
  MacroState& m = s.macro;
  m.macFirst = false;
  m.definitionOpen = false;
  m.argumentOpen = 0;
  m.argumentClose = 0;
  m.macroName.clear();
  m.expansionActive = false;
  m.lineFromExpansion = false;
  m.macroCallCount = 0;
  m.depth = 0;
  m.frames.front() = ExpansionFrame{};
  m.stackBytes = 0;
}

}  // namespace ma85
