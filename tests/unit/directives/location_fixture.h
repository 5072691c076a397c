// A run state on the fake platform with one source line at a time, for the directive tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "directives/sections.h"
#include "driver/assembler_state.h"
#include "expr/evaluator.h"
#include "support/fake_platform.h"

namespace ma85::test {

class DirectiveFixture : public ::testing::Test {
 protected:
  DirectiveFixture() {
    s.driver.passNumber = 1;
    resetSectionsForPass(s);
  }

  /// Puts a new line in place with the cursor at `operand` (an index into the text).
  void setLine(std::string_view text, std::size_t operand = 0) {
    LineState fresh;
    s.line = fresh;
    for (std::size_t i = 0; i < text.size(); ++i) s.line.sourceLine[i] = text[i];
    s.line.sourceLine[text.size()] = '\n';
    s.line.lineLength = text.size();
    s.line.operandCursor = operand;
    s.line.operandStart = operand;
    s.diag.lineErrorRecorded = false;
    s.diag.lineErrorMessage = {};
    resetOperandsForLine(s);
  }

  /// The error recorded for the line, or an empty text.
  std::string error() const {
    return s.diag.lineErrorRecorded ? std::string(s.diag.lineErrorMessage) : std::string();
  }

  static SymbolRecord named(std::string_view name) {
    SymbolRecord r;
    r.name = makeSymbolName(name);
    return r;
  }

  FakePlatform fake;
  AssemblerState s{fake.platform};
};

}  // namespace ma85::test
