#include "directives/conditional_directives.h"

#include <cstdint>
#include <limits>
#include <type_traits>

#include "diag/diagnostics.h"
#include "directives/directive_table.h"
#include "driver/assembler_state.h"
#include "expr/evaluator.h"
#include "macro/macro.h"
#include "object/relocation.h"
#include "statement/char_class.h"

namespace ma85 {

namespace {

constexpr int16_t kDepthLimit = std::numeric_limits<int16_t>::max();
constexpr int16_t kDepthFloor = std::numeric_limits<int16_t>::min();
// A macro call keeps the depths of its call line to restore them at its end.
static_assert(std::is_same_v<decltype(ConditionalState::conditionalDepth),
                             decltype(ExpansionFrame::depthAtCall)> &&
              std::is_same_v<decltype(ConditionalState::activeDepth),
                             decltype(ExpansionFrame::activeDepthAtCall)>);

using Condition = bool (*)(AssemblerState&);

void markConditionalLine(AssemblerState& s) {
  s.line.noAddressLine = true;
  s.line.showConditionDepth = true;
}

/// Every IF-family directive: opens a block and, outside skipped text, takes its decision.
void openBlock(AssemblerState& s, Condition condition) {
  markConditionalLine(s);
  ConditionalState& c = s.conditional;
  if (c.conditionalDepth == kDepthLimit) {
    // The counters would wrap: the block is not opened and its ENDIF closes an outer one.
    reportError(s, ErrorCode::ConditionalUnbalance);
    return;
  }
  ++c.conditionalDepth;
  noteConditionalOpened(s);
  // Inside skipped text the operand is not read; the block only counts for its ENDIF.
  if (c.skipping) return;
  ++c.activeDepth;
  if (!condition(s)) c.skipping = true;
}

/// Evaluates the operand with symbol lookup on in both passes; symbolFound is preset first.
void evaluateOperand(AssemblerState& s, EvalMode mode, uint16_t found) {
  s.symbols.symbolLookupEnabled = true;
  s.expr.symbolFound = found;
  const EvalMode saved = s.expr.mode;
  s.expr.mode = mode;
  evaluateExpression(s);
  s.expr.mode = saved;
}

/// The value tests; an undefined symbol makes the block true.
bool valueIsNonZero(AssemblerState& s, bool& undefined) {
  evaluateOperand(s, EvalMode::ConditionValue, 1);
  undefined = s.expr.symbolFound == 0;
  if (undefined) {
    reportError(s, ErrorCode::UndefinedSymbol);
    return true;
  }
  rejectExternal(s, s.expr.operandSlot);  // reported, and the value is tested all the same
  return !s.expr.result.value.isZero();
}

bool ifNonZero(AssemblerState& s) {
  bool undefined = false;
  bool nonZero = valueIsNonZero(s, undefined);
  return undefined || nonZero;
}

bool ifZero(AssemblerState& s) {
  bool undefined = false;
  bool nonZero = valueIsNonZero(s, undefined);
  return undefined || !nonZero;
}

/// Defined on this line or an earlier one; a later definition counts as none in both passes.
bool definedHere(AssemblerState& s) {
  evaluateOperand(s, EvalMode::DefinitionTest, 1);
  return s.expr.symbolFound == 1;
}

bool ifNotDef(AssemblerState& s) {
  return !definedHere(s);
}

/// Evaluates with symbolFound preset to 0, so an operand naming no symbol leaves it at 0.
const OperandAttributes& attributesOf(AssemblerState& s, bool& found) {
  evaluateOperand(s, EvalMode::Normal, 0);
  found = s.expr.symbolFound != 0;
  return s.expr.current();
}

bool ifExt(AssemblerState& s) {
  bool found = false;
  const OperandAttributes& a = attributesOf(s, found);
  return !(found && !a.external);
}
bool ifNotExt(AssemblerState& s) {
  bool found = false;
  const OperandAttributes& a = attributesOf(s, found);
  return !(found && a.external);
}
bool ifRel(AssemblerState& s) {
  bool found = false;
  return attributesOf(s, found).relocatable;
}
bool ifAbs(AssemblerState& s) {
  bool found = false;
  return !attributesOf(s, found).relocatable;
}

bool endsBareString(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\n';
}

/// The two strings of the IFSAME family, compared exactly. When they differ (or the operand is
/// faulty) the cursor goes to the line end, so that the operand check finds nothing more.
bool stringsEqual(AssemblerState& s) {
  LineState& line = s.line;
  const std::size_t start = line.operandCursor;
  const std::size_t end = line.lineLength;  // the line feed
  auto find = [&](std::size_t from, char wanted) {
    while (from < end && line.at(from) != wanted) ++from;
    return from;
  };
  bool equal = false;
  std::size_t after = end;
  if (line.at(start) == '\'') {
    const std::size_t comma = find(start, ',');
    const std::size_t second = comma < end ? find(comma + 1, '\'') : end;
    if (second >= end) {
      reportError(s, ErrorCode::SyntaxError);
    } else {
      std::size_t i = start + 1;
      std::size_t j = second + 1;
      for (;; ++i, ++j) {
        const char a = line.at(i);
        const char b = line.at(j);
        if (a == '\'' || b == '\'' || b == '\n') {
          equal = a == '\'' && b == '\'';
          break;
        }
        if (a != b) break;
      }
      if (equal) after = j + 1;
    }
  } else {
    std::size_t firstEnd = start;
    while (!endsBareString(line.at(firstEnd))) ++firstEnd;
    const std::size_t comma = find(start, ',');
    if (comma >= end) {
      reportError(s, ErrorCode::SyntaxError);
    } else {
      std::size_t second = comma + 1;
      while (isBlankOrTab(line.at(second))) ++second;
      std::size_t secondEnd = second;
      while (!endsBareString(line.at(secondEnd))) ++secondEnd;
      std::string_view one(line.sourceLine.data() + start, firstEnd - start);
      std::string_view two(line.sourceLine.data() + second, secondEnd - second);
      equal = one == two;
      if (equal) after = secondEnd;
    }
  }
  line.operandCursor = after;
  return equal;
}

bool ifDiff(AssemblerState& s) {
  return !stringsEqual(s);
}

bool macroArgumentThere(AssemblerState& s) {
  s.symbols.symbolLookupEnabled = true;
  evaluateUnsignedByte(s);
  const unsigned n = s.expr.result.value.low16() & 0xFFu;
  return macroArgumentPresent(innermostCallArguments(s), n, s.macro.argumentOpen,
                              s.macro.argumentClose);
}

bool ifNoMacroArgument(AssemblerState& s) {
  return !macroArgumentThere(s);
}

/// ELSE and ENDIF lines leave the listing with CONDLIST off.
void markClosingLine(AssemblerState& s) {
  markConditionalLine(s);
  if (!s.listing.conditionListing) s.line.suppressListing = true;
}

}  // namespace

void resetConditionalsForPass(AssemblerState& s) {
  s.conditional = ConditionalState{};
}

void handleIfNonZero(AssemblerState& s) {
  openBlock(s, ifNonZero);
}
void handleIfZero(AssemblerState& s) {
  openBlock(s, ifZero);
}
void handleIfDef(AssemblerState& s) {
  openBlock(s, definedHere);
}
void handleIfNotDef(AssemblerState& s) {
  openBlock(s, ifNotDef);
}
void handleIfExt(AssemblerState& s) {
  openBlock(s, ifExt);
}
void handleIfNotExt(AssemblerState& s) {
  openBlock(s, ifNotExt);
}
void handleIfRel(AssemblerState& s) {
  openBlock(s, ifRel);
}
void handleIfAbs(AssemblerState& s) {
  openBlock(s, ifAbs);
}
void handleIfSame(AssemblerState& s) {
  openBlock(s, stringsEqual);
}
void handleIfDiff(AssemblerState& s) {
  openBlock(s, ifDiff);
}
void handleIfMacroArgument(AssemblerState& s) {
  openBlock(s, macroArgumentThere);
}
void handleIfNoMacroArgument(AssemblerState& s) {
  openBlock(s, ifNoMacroArgument);
}

void handleElse(AssemblerState& s) {
  markClosingLine(s);
  ConditionalState& c = s.conditional;
  if (c.conditionalDepth <= 0) {
    // No block is open: toggling here would leave the rest of the source out unnoticed.
    reportError(s, ErrorCode::ConditionalUnbalance);
    return;
  }
  // An ELSE of a block inside skipped text changes nothing.
  if (c.activeDepth == c.conditionalDepth) c.skipping = !c.skipping;
}

void handleEndif(AssemblerState& s) {
  markClosingLine(s);
  ConditionalState& c = s.conditional;
  if (c.conditionalDepth == kDepthFloor) {
    reportError(s, ErrorCode::ConditionalUnbalance);  // the counters would wrap
    return;
  }
  if (c.activeDepth == c.conditionalDepth) {
    c.skipping = false;
    --c.activeDepth;
  }
  --c.conditionalDepth;
  noteConditionalClosed(s);
  if (c.conditionalDepth < 0) reportError(s, ErrorCode::ConditionalUnbalance);
}

void handleCondlist(AssemblerState& s) {
  s.line.noAddressLine = true;
  s.listing.conditionListing = readSwitchOperand(s);
}

bool macroArgumentPresent(std::string_view arguments, unsigned n, char open, char close) {
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return k < arguments.size() ? arguments[k] : '\n'; };
  unsigned count = 0;
  for (;;) {
    while (isBlankOrTab(at(i))) ++i;
    const char first = at(i);
    if (first == ';' || first == '*' || first == '\n') return n == 0 && count == 0;  // ended
    ++count;
    if (count == n) return first != ',';
    // Past this argument to the character after its comma.
    for (;;) {
      const char c = at(i);
      if (c == '\n') break;
      if (c == '\'' || c == '"' || (open != 0 && c == open)) {
        const char closing = c == open && open != 0 ? close : c;
        ++i;
        while (at(i) != '\n' && at(i) != closing) ++i;
        if (at(i) == closing) ++i;
        continue;
      }
      if (c == ';' || c == '*') break;  // the rest is a comment
      ++i;
      if (c == ',') break;
    }
  }
}

}  // namespace ma85
