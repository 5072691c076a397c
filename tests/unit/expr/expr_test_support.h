// An assembler state on the fake platform, with one line to scan.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"
#include "expr/evaluator.h"
#include "statement/symbol_table.h"
#include "support/fake_platform.h"

namespace ma85::test {

struct ExprBench {
  explicit ExprBench(int pass = 2) : s(platform.platform) {
    s.driver.passNumber = static_cast<uint8_t>(pass);
    resetSymbolsForModule(s);
    if (pass == 2) startSymbolsPass2(s);
    s.symbols.symbolLookupEnabled = true;
    resetOperandsForLine(s);
  }

  /// Puts the text in as the current line, the operand field starting at its first character.
  void line(std::string_view text) {
    const std::size_t n = std::min(text.size(), kSourceLineSize - 1);
    std::copy_n(text.begin(), n, s.line.sourceLine.begin());
    s.line.sourceLine[n] = '\n';
    s.line.lineLength = n;
    s.line.lineStart = 0;
    s.line.operandCursor = 0;
    s.line.operandStart = 0;
    resetDiagnosticsForLine(s);
    resetOperandsForLine(s);
  }

  /// Defines a label on a line of its own (the next line number), as the line processor does.
  SymbolRecord* label(std::string_view name, std::string_view operation = "") {
    ++s.driver.linesAssembled;
    std::string text = " ";
    text += operation;
    line(text);
    defineLabel(s, name);
    return s.symbols.labelRecord;
  }

  /// Enters a symbol (in pass 1, on line 1) with a value and kind flags.
  SymbolRecord* symbol(std::string_view name, int64_t value, uint8_t kind = 0,
                       uint8_t section = 0) {
    const uint8_t pass = s.driver.passNumber;
    const uint16_t lineNumber = s.driver.linesAssembled;
    s.driver.passNumber = 1;
    s.driver.linesAssembled = 1;
    line(" NOP");
    defineLabel(s, name);
    SymbolRecord* r = s.symbols.labelRecord;
    r->value = Int80::fromSigned(value);
    r->kind = kind;
    r->section = section;
    s.driver.passNumber = pass;
    s.driver.linesAssembled = lineNumber;
    return r;
  }

  /// Evaluates the text with the entry point; the value's low 64 bits.
  uint64_t eval(std::string_view text, int (*entry)(AssemblerState&) = evaluateExpression) {
    line(text);
    entry(s);
    return low64();
  }

  std::string_view error() const {
    return s.diag.lineErrorRecorded ? s.diag.lineErrorMessage : std::string_view();
  }
  uint64_t low64() const { return static_cast<uint64_t>(s.expr.result.value.wide()); }

  FakePlatform platform;
  AssemblerState s;
};

}  // namespace ma85::test
