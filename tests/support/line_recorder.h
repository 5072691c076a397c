// The line observer of the tests: what the line loop left behind for each statement.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/assembler_state.h"

namespace ma85::test {

/// One statement as the line loop finished it.
struct ObservedLine {
  uint8_t pass = 2;
  uint16_t lineNumber = 0;
  std::string text;   // the source text, without its line feed
  std::string bytes;  // lineCode
  bool hasError = false;
  std::string error;  // the line's error message, or empty
  uint16_t section = 0;
  uint16_t listed = 0;         // low 16 bits of listedValue
  std::string operationText;   // as written
  std::string operationField;  // upper case
  std::string operand;         // from operandStart to the line end
  bool noAddress = false;
  bool noOperand = false;
  std::vector<uint8_t> relocationRecords;
  std::vector<uint8_t> externalRecords;

  /// The code bytes as "3E 10".
  std::string code() const;
};

/// Records every pass-2 statement in full, and the number of code bytes of each line of every
/// pass, so that the passes can be compared.
class LineRecorder : public LineObserver {
 public:
  void lineDone(const AssemblerState& s) override;
  void passOneLineDone(const AssemblerState& s) override;

  /// The first pass-2 statement with exactly this text, or null.
  const ObservedLine* find(std::string_view text) const;
  /// As find, but a missing statement fails the test and gives an empty record.
  const ObservedLine& at(std::string_view text);

  std::vector<ObservedLine> lines;  // pass 2
  struct Pass {
    uint8_t number = 0;
    std::vector<uint16_t> byteCounts;  // by line number - 1
  };
  std::vector<Pass> passes;  // in the order run, module after module

 private:
  void countBytes(const AssemblerState& s);
  ObservedLine missing_;
};

/// A text for every line to which pass 1 and the pass 2 after it gave different numbers of code
/// bytes; empty when the passes agree. A pass 2 ended early (EXIT) is compared as far as it
/// went.
std::vector<std::string> passDisagreements(const LineRecorder& recorder);

}  // namespace ma85::test
