// Assembling one instruction statement on a bare state, as the line processor would hand it
// over: the operation field upper-cased, the cursor on the first character of the operand.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "assembler/line_processor.h"
#include "driver/assembler_state.h"
#include "expr/evaluator.h"
#include "isa8085/mnemonics.h"
#include "statement/char_class.h"
#include "support/fake_platform.h"

namespace ma85::test {

struct Assembled {
  bool found = false;
  std::string bytes;  // "3E 10"
  std::string error;  // the recorded message, or empty
  std::string rest;   // the line from the cursor up to its line feed
  bool noOperand = false;
};

/// Prepares a state holding the statement as a line, as the line processor leaves it.
inline void prepareStatement(AssemblerState& s, std::string_view statement, int pass,
                             bool upperCaseField = true) {
  s.driver.passNumber = static_cast<uint8_t>(pass);
  resetExprForPass(s);
  resetForLine(s);
  std::string text = "\t" + std::string(statement) + "\n";
  LineState& line = s.line;
  text.copy(line.sourceLine.data(), text.size());
  line.lineStart = 0;
  line.lineLength = text.size() - 1;
  std::size_t i = 1;
  std::size_t n = 0;
  line.operationField.fill('\0');
  while (!isFieldEndChar(text[i])) {
    line.operationField[n++] = upperCaseField ? upperCase(text[i]) : text[i];
    ++i;
  }
  while (isBlankOrTab(text[i])) ++i;
  line.operandStart = line.operandCursor = i;
}

inline std::string hexCode(const LineState& line) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < line.lineCodeLength; ++i) {
    if (!out.empty()) out.push_back(' ');
    std::snprintf(buf, sizeof buf, "%02X", line.lineCode[i]);
    out += buf;
  }
  return out;
}

inline Assembled assembleStatement(std::string_view statement, int pass,
                                   bool upperCaseField = true) {
  FakePlatform fake;
  auto state = std::make_unique<AssemblerState>(fake.platform);
  AssemblerState& s = *state;
  prepareStatement(s, statement, pass, upperCaseField);
  Assembled r;
  r.found = lookupMnemonic(s);
  r.bytes = hexCode(s.line);
  if (s.diag.lineErrorRecorded) r.error = std::string(s.diag.lineErrorMessage);
  for (std::size_t i = s.line.operandCursor; s.line.at(i) != '\n'; ++i)
    r.rest.push_back(s.line.at(i));
  r.noOperand = s.line.noOperandFlag;
  return r;
}

/// Expected bytes may hold "??" for a byte whose value is not significant.
inline bool bytesMatch(const std::string& actual, const std::string& expected) {
  if (actual.size() != expected.size()) return false;
  for (std::size_t i = 0; i < actual.size(); ++i)
    if (expected[i] != '?' && expected[i] != actual[i]) return false;
  return true;
}

}  // namespace ma85::test
