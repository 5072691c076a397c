// A statement set up as the line processor leaves it just before the operation is looked up.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "assembler/line_processor.h"
#include "driver/assembler_state.h"
#include "expr/evaluator.h"
#include "statement/char_class.h"
#include "support/fake_platform.h"

namespace ma85::test {

struct StatementFixture {
  FakePlatform fake;
  std::unique_ptr<AssemblerState> state = std::make_unique<AssemblerState>(fake.platform);

  // The block directives write their chunks through the object writer.
  StatementFixture() { state->object.objectFile = fake.files.createTruncate("test.obj"); }

  /// The line "\t<operation> <operand>\n": operation field upper-cased and zero-filled, the
  /// cursor on the first character of the operand, the per-line state cleared.
  void setLine(std::string_view operation, std::string_view operand, int pass = 2) {
    AssemblerState& s = *state;
    LineState& line = s.line;
    std::string text = "\t" + std::string(operation) + " " + std::string(operand);
    line.sourceLine.fill(0);
    for (std::size_t i = 0; i < text.size(); ++i) line.sourceLine[i] = text[i];
    line.sourceLine[text.size()] = '\n';
    line.lineLength = text.size();
    line.lineStart = 0;
    line.operandStart = line.operandCursor = operation.size() + 2;
    line.operationField.fill(0);
    for (std::size_t i = 0; i < operation.size(); ++i)
      line.operationField[i] = upperCase(operation[i]);
    s.driver.passNumber = static_cast<uint8_t>(pass);
    resetForLine(s);
  }

  std::string code() const {
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < state->line.lineCodeLength; ++i) {
      if (!out.empty()) out.push_back(' ');
      std::snprintf(buf, sizeof buf, "%02X", state->line.lineCode[i]);
      out += buf;
    }
    return out;
  }

  std::string_view error() const {
    return state->diag.lineErrorRecorded ? state->diag.lineErrorMessage : std::string_view();
  }

  /// What is left of the line from the cursor, without the line feed.
  std::string rest() const {
    std::string out;
    for (std::size_t i = state->line.operandCursor; state->line.at(i) != '\n'; ++i)
      out.push_back(state->line.at(i));
    return out;
  }
};

}  // namespace ma85::test
