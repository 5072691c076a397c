#include "statement/scanner.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"
#include "expr/operator_table.h"
#include "statement/char_class.h"

namespace ma85 {

namespace {

/// Letters, digits, "_" and "$": the characters that always continue a term.
constexpr auto kNameCharacter = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[static_cast<std::size_t>(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                         (c >= '0' && c <= '9') || c == '_' || c == '$';
  }
  return table;
}();

int digitValue(char c) {
  if (isDigit(c)) return c - '0';
  const char u = upperCase(c);
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

bool isStopCharacter(unsigned base, char c, std::size_t position) {
  const char u = upperCase(c);
  switch (base) {
    case 2: return u == 'B';
    case 8: return u == 'Q' || u == 'O';
    case 10: return u == 'D';
    default: return u == 'H' && position > 0;  // a number needs a digit before its suffix
  }
}

/// Moves the value up by one digit position of the base.
Int80 shiftUp(Int80 value, unsigned base) {
  switch (base) {
    case 2: return value.shiftLeft(1);
    case 8: return value.shiftLeft(3);
    case 16: return value.shiftLeft(4);
    default: return value * Int80::fromUnsigned(10);
  }
}

/// The term being scanned: termText up to the blank that follows it.
std::string_view scannedTerm(const AssemblerState& s) {
  const std::string_view t(s.scan.termText.data(), s.scan.termText.size());
  return t.substr(0, t.find(' '));
}

/// The place of the term just scanned: the cursor has stopped at its end.
std::size_t scannedTermStart(const AssemblerState& s, std::string_view term) {
  return s.line.operandCursor >= term.size() ? s.line.operandCursor - term.size() : kNoPosition;
}

void reportUndefined(AssemblerState& s) {
  if (s.expr.mode == EvalMode::DefinitionTest) return;
  const std::string_view term = scannedTerm(s);
  reportErrorAt(s, ErrorCode::UndefinedSymbol, scannedTermStart(s, term), term);
}

/// Reads termText as a number of the base. The term must end right after its stop character.
/// In trial mode a bad character ends the scan silently; the answer is still false.
bool scanDigits(AssemblerState& s, unsigned base, bool trial) {
  const auto& t = s.scan.termText;
  Int80& value = s.expr.result.value;
  value = Int80();
  const bool needLeadingDigit = base == 16 && s.scan.leadZero;
  bool anyDigit = false;
  std::size_t i = 0;
  // The digits are gathered in one machine word while they fit; the rest of a longer number
  // goes on in the full width.
  uint64_t small = 0;
  bool wide = false;
  const auto settle = [&] {
    if (!wide) value = Int80::fromUnsigned(small);
    wide = true;
  };
  for (;;) {
    const char c = t[i];
    if (c == ' ') break;
    // No stop character is a digit of its base: a digit is taken straight away.
    const int digit = digitValue(c);
    if (digit >= 0 && digit < static_cast<int>(base) &&
        !(needLeadingDigit && i == 0 && digit > 9)) {
      if (!wide && small < (uint64_t{1} << 59)) {
        small = small * base + static_cast<uint64_t>(digit);
      } else {
        settle();
        value = shiftUp(value, base) + Int80::fromUnsigned(static_cast<uint64_t>(digit));
      }
      anyDigit = true;
      ++i;
      continue;
    }
    settle();
    if (c == ':' || isStopCharacter(base, c, i)) {
      ++i;
      break;
    }
    if (base == 10 && c == '.') {
      // the fraction of a decimal number is read over and dropped
      ++i;
      while (t[i] != ' ' && t[i] != ':') ++i;
      if (t[i] == ':') ++i;
      break;
    }
    // a bad digit leaves the value shifted, as if it had been taken
    value = shiftUp(value, base);
    if (!trial) reportUndefined(s);
    return false;
  }
  settle();
  if (!anyDigit || t[i] != ' ') {
    if (!trial) reportUndefined(s);
    return false;
  }
  return true;
}

unsigned numberBase(const AssemblerState& s, std::string_view term) {
  const uint8_t radix = s.scan.defaultRadix;
  if (radix == 2 || radix == 8 || radix == 16) return radix;
  switch (upperCase(term.back())) {
    case 'H': return 16;
    case 'B': return 2;
    case 'O':
    case 'Q': return 8;
    default: return 10;
  }
}

/// The two-letter names of single characters recognised under TWOCHAR.
struct TwoCharName {
  char first, second, code;
};
inline constexpr TwoCharName twoCharNames[] = {
    {'S', 'P', 0x20}, {'H', 'T', 0x09}, {'L', 'F', 0x0A}, {'C', 'R', 0x0D}, {'N', 'L', 0x00},
};

bool scanQuoted(AssemblerState& s, std::size_t start) {
  LineState& line = s.line;
  ScanState& sc = s.scan;
  const char quote = line.at(start);
  auto& text = sc.quotedText;
  text.clear();
  std::size_t i = start + 1;
  for (;;) {
    const char c = line.at(i);
    if (c == '\n') {
      line.operandCursor = i;
      reportError(s, ErrorCode::SyntaxError);
      return false;
    }
    if (c == quote) {
      if (line.at(i + 1) != quote) break;
      ++i;  // a doubled quote stands for one
    }
    text.push_back(c);
    ++i;
  }
  line.operandCursor = i + 1;
  sc.termText.push_back(quote);
  sc.termText.append(text);
  sc.termText.push_back(quote);
  sc.termText.push_back('\0');

  if (sc.twoChar && text.size() == 2) {
    for (const TwoCharName& n : twoCharNames) {
      if (upperCase(text[0]) == n.first && upperCase(text[1]) == n.second) {
        text.assign(1, n.code);
        break;
      }
    }
  }
  for (char& c : text) {
    c = static_cast<char>((static_cast<uint8_t>(c) & sc.andMask) | sc.orMask);
  }

  Int80 value;
  if (s.expr.stringDataContext) {
    if (!text.empty()) value = Int80::fromUnsigned(static_cast<uint8_t>(text[0]));
  } else {
    // the last character is the low byte; characters above the tenth from the end drop out
    for (char c : text) value = value.shiftLeft(8) | Int80::fromUnsigned(static_cast<uint8_t>(c));
  }
  s.expr.result.value = value;
  s.expr.lastTermConstant = true;
  return true;
}

/// termText: the term, then the blank and line feed where the number scan stops.
void takeTermText(ScanState& sc, const char* term, std::size_t length) {
  sc.termText.clear();
  sc.termText.append(term, length);
  sc.termText.push_back(' ');
  sc.termText.push_back('\n');
}

/// takeTermText for a term of the line `line` from `start` to `end`: a short one is copied as
/// one block of fixed length.
void takeLineTerm(ScanState& sc, const LineState& line, std::size_t start, std::size_t end) {
  constexpr std::size_t kBlock = 16;
  const std::size_t length = end - start;
  if (length > kBlock - 2 || start + kBlock > line.sourceLine.size()) {
    takeTermText(sc, line.sourceLine.data() + start, length);
    return;
  }
  char* to = sc.termText.data();
  std::memcpy(to, line.sourceLine.data() + start, kBlock);
  to[length] = ' ';
  to[length + 1] = '\n';
  sc.termText.resize(length + 2);
}

/// A number of digits of its base and perhaps its suffix, short enough for one machine word,
/// read straight from the line: the value scanDigits gives it. False, with nothing changed,
/// for any other term.
bool scanShortNumber(AssemblerState& s, std::string_view term) {
  constexpr std::size_t kLongest = 14;  // 14 hexadecimal digits stay below 2 to the 56th
  if (s.scan.defaultRadix != 0 || term.size() > kLongest) return false;
  const unsigned base = numberBase(s, term);
  uint64_t value = 0;
  const std::size_t last = term.size() - 1;
  for (std::size_t i = 0; i <= last; ++i) {
    const int digit = digitValue(term[i]);
    if (digit >= 0 && digit < static_cast<int>(base)) {
      value = value * base + static_cast<uint64_t>(digit);
    } else if (i != last || !isStopCharacter(base, term[i], i)) {
      return false;
    }
  }
  s.expr.result.value = Int80::fromUnsigned(value);
  return true;
}

bool scanName(AssemblerState& s, std::string_view term) {
  SymbolRecord* record = lookupSymbol(s, term);
  if (record != nullptr) {
    if (s.expr.mode == EvalMode::DefinitionTest &&
        record->definitionLine > s.driver.linesAssembled) {
      s.expr.symbolFound = 0;  // defined only further down: not yet defined here
    }
    // an external's address is the linker's to add
    s.expr.result.value = (record->kind & kind::kExternal) ? Int80() : record->value;
    return true;
  }
  s.expr.result.value = Int80();
  if (s.expr.mode == EvalMode::DefinitionTest) return true;
  if (s.driver.passNumber == 2 || s.expr.mode == EvalMode::ConditionValue) {
    return scanDigits(s, numberBase(s, term), false);
  }
  return true;  // pass 1: an undefined name is 0 for now
}

}  // namespace

void resetScannerForPass(AssemblerState& s) {
  s.scan.twoChar = false;
  s.scan.andMask = 0xFF;
  s.scan.orMask = 0x00;
  s.scan.defaultRadix = 0;
}

bool isLocalName(const AssemblerState& s, std::string_view name) {
  const char c = s.scan.localLabelChar;
  return name.size() > 1 && (name.front() == c || name.back() == c);
}

bool scanTerm(AssemblerState& s) {
  LineState& line = s.line;
  ScanState& sc = s.scan;
  const std::size_t start = line.operandCursor;
  sc.termText.clear();
  s.expr.result.value = Int80();
  s.expr.lastTermConstant = false;

  const char first = line.at(start);
  if (first == '\'' || first == '"') return scanQuoted(s, start);

  std::size_t i = start + 1;
  if (first == '\n') {
    sc.termText.push_back(first);
  } else {
    // The term is the text up to its end; the scan stops at the line feed at the latest.
    const char* text = line.sourceLine.data();
    for (;; ++i) {
      const char c = text[i];
      if (kNameCharacter[static_cast<unsigned char>(c)]) continue;
      if (c == '\n' || c == ',' || c == '\t' || c == ' ' || c == ';') break;
      if (matchOperator(line, i).row >= 0) break;
      // anything else belongs to the term: A.B or X? is one term
    }
    line.operandCursor = i;
    if (first != '*') {
      // Most terms are a short number or a name: the checks below take them straight.
      takeLineTerm(sc, line, start, i);
      const std::string_view term(sc.termText.data(), i - start);
      if (isLocalName(s, term)) {
        // the paths below
      } else if (isDigit(first)) {
        if (scanShortNumber(s, term)) return true;
      } else if (sc.leadZero || term.size() < 2 || upperCase(term.back()) != 'H' ||
                 first == sc.localLabelChar) {
        return scanName(s, term);
      }
      sc.termText.clear();
    }
    sc.termText.append(text + start, i - start);  // termText was emptied above
    // a "*" where an operand is expected is the location counter
    if (first == '*') sc.termText[0] = '$';
  }
  line.operandCursor = i;
  const std::size_t length = sc.termText.size();
  sc.termText.append(std::string_view(" \n"));  // where the number scan stops
  const std::string_view term(sc.termText.data(), length);

  const bool local = isLocalName(s, term);
  if (!local && isDigit(term[0])) return scanDigits(s, numberBase(s, term), false);

  if (!sc.leadZero && length > 1 && upperCase(term.back()) == 'H' && term[0] != sc.localLabelChar) {
    // Under RADIX 2 or 8 the trial reads in that base, which no such name passes: it stays a
    // name.
    const uint8_t radix = sc.defaultRadix;
    const unsigned trialBase = (radix == 2 || radix == 8) ? radix : 16;
    if (scanDigits(s, trialBase, true)) {
      if (s.driver.passNumber == 2) {
        const Int80 number = s.expr.result.value;
        // an ordinary lookup: a symbol found gives its attributes and a cross-reference
        const bool isSymbol = lookupSymbol(s, term) != nullptr;
        s.expr.symbolFound = 1;
        s.expr.result.value = number;
        if (isSymbol) {
          reportErrorAt(s, ErrorCode::HexAndSymbolIdentical, start, term);
          return false;
        }
      }
      return true;
    }
  }
  return scanName(s, term);
}

bool readFloat(AssemblerState& s, bool doublePrecision, std::array<uint8_t, 8>& bytes) {
  LineState& line = s.line;
  bytes.fill(0);
  std::size_t i = line.operandCursor;
  while (isBlankOrTab(line.at(i))) ++i;

  // the longest decimal number here: sign, digits, fraction, exponent
  std::size_t k = i;
  if (line.at(k) == '+' || line.at(k) == '-') ++k;
  std::size_t digits = 0;
  for (; isDigit(line.at(k)); ++k) ++digits;
  if (line.at(k) == '.') {
    for (++k; isDigit(line.at(k)); ++k) ++digits;
  }
  const bool found = digits > 0;
  if (found && upperCase(line.at(k)) == 'E') {
    std::size_t e = k + 1;
    if (line.at(e) == '+' || line.at(e) == '-') ++e;
    if (isDigit(line.at(e))) {
      while (isDigit(line.at(e))) ++e;
      k = e;
    }
  }
  if (found) {
    // the number alone, ended by a zero (it is shorter than its line)
    std::array<char, kSourceLineSize> text;
    std::memcpy(text.data(), line.sourceLine.data() + i, k - i);
    text[k - i] = '\0';
    if (doublePrecision) {
      const uint64_t bits = std::bit_cast<uint64_t>(std::strtod(text.data(), nullptr));
      for (int b = 0; b < 8; ++b) bytes[b] = static_cast<uint8_t>(bits >> (8 * b));
    } else {
      const uint32_t bits = std::bit_cast<uint32_t>(std::strtof(text.data(), nullptr));
      for (int b = 0; b < 4; ++b) bytes[b] = static_cast<uint8_t>(bits >> (8 * b));
    }
  }
  for (char c = line.at(i); c != ' ' && c != '\t' && c != '\n' && c != '*' && c != ',' && c != ';';
       c = line.at(++i)) {
  }
  line.operandCursor = i;
  return found;
}

bool keywordAt(const LineState& line, std::string_view keyword) {
  std::size_t pos = line.operandCursor;
  for (std::size_t i = 0; i < keyword.size(); ++i)
    if (upperCase(line.at(pos + i)) != keyword[i]) return false;
  return isFieldEnd(line, pos + keyword.size());
}

bool readSwitchOperand(AssemblerState& s) {
  LineState& line = s.line;
  if (keywordAt(line, "ON")) {
    line.operandCursor += 2;
    return true;
  }
  if (keywordAt(line, "OFF")) {
    line.operandCursor += 3;
    return false;
  }
  reportError(s, ErrorCode::IllegalArgument);
  return false;
}

}  // namespace ma85
