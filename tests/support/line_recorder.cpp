/*
 * Copies what the assembler state holds at each line into records a test can read after the run.
 * Lines of pass 1 leave just their byte count, while lines of pass 2 also leave a full
 * ObservedLine. passDisagreements later compares the counts of neighbouring passes.
 */
#include "support/line_recorder.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace ma85::test {

std::string ObservedLine::code() const {
  return hexBytes(bytes);
}

void LineRecorder::countBytes(const AssemblerState& s) {
  const uint8_t pass = s.driver.passNumber;
  const uint16_t number = s.driver.linesAssembled;
  // Passes alternate, module after module, so a new pass shows by its number.
  if (passes.empty() || passes.back().number != pass) passes.push_back({pass, {}});
  // By line number: MODULE numbers its line 1 again, after the fragment before it that pass 2
  // reads once more.
  std::vector<uint16_t>& counts = passes.back().byteCounts;
  // The list only grows, so a line number that was passed over keeps the count 0. Number 0 is not
  // stored, as its index would wrap.
  if (counts.size() < number) counts.resize(number, 0);
  if (number > 0) counts[number - 1u] = s.line.lineCodeLength;
}

void LineRecorder::passOneLineDone(const AssemblerState& s) {
  countBytes(s);
}

void LineRecorder::lineDone(const AssemblerState& s) {
  countBytes(s);
  const LineState& l = s.line;
  const uint16_t number = s.driver.linesAssembled;
  ObservedLine o;
  o.pass = s.driver.passNumber;
  o.lineNumber = number;
  // Only a line feed ends this loop, so the source line must hold one.
  for (std::size_t i = l.lineStart; l.at(i) != '\n'; ++i) o.text.push_back(l.at(i));
  o.bytes.assign(reinterpret_cast<const char*>(l.lineCode.data()), l.lineCodeLength);
  o.hasError = s.diag.lineErrorRecorded;
  // The message is read only under the flag, so a line without an error keeps an empty text.
  if (o.hasError) o.error = std::string(s.diag.lineErrorMessage);
  o.section = s.sections.currentSection;
  o.listed = l.listedValue.low16();
  o.operationText = std::string(l.operationText.data());
  o.operationField = std::string(l.operationField.data());
  // An operand start at or past the line end leaves the operand empty and keeps the subtraction
  // from going below zero.
  if (l.operandStart < l.lineLength)
    o.operand.assign(l.sourceLine.data() + l.operandStart, l.lineLength - l.operandStart);
  o.noAddress = l.noAddressLine;
  o.noOperand = l.noOperandFlag;
  o.relocationRecords = s.object.relocationRecords;
  o.externalRecords = s.object.externalRecords;
  lines.push_back(std::move(o));
}

const ObservedLine* LineRecorder::find(std::string_view text) const {
  for (const ObservedLine& l : lines)
    if (l.text == text) return &l;
  return nullptr;
}

// The reference points into `lines` or to missing_, so it must not outlive the recorder, and
// recording more lines may invalidate it.
const ObservedLine& LineRecorder::at(std::string_view text) {
  if (const ObservedLine* l = find(text)) return *l;
  ADD_FAILURE() << "no pass-2 line \"" << text << "\"";
  return missing_;
}

std::vector<std::string> passDisagreements(const LineRecorder& recorder) {
  std::vector<std::string> out;
  const auto& passes = recorder.passes;
  int modules = 0;
  for (std::size_t i = 0; i + 1 < passes.size(); ++i) {
    // Only a pass 1 directly followed by a pass 2 makes a module. With passes 1, 2, 1, 2 the pairs
    // at 0 and 2 are compared and the pair at 1 is skipped.
    if (passes[i].number != 1 || passes[i + 1].number != 2) continue;
    const std::vector<uint16_t>& one = passes[i].byteCounts;
    const std::vector<uint16_t>& two = passes[i + 1].byteCounts;
    const std::string module = "module " + std::to_string(++modules) + ", ";
    for (std::size_t n = 0; n < one.size() && n < two.size(); ++n) {
      if (one[n] != two[n])
        out.push_back(module + "line " + std::to_string(n + 1) + ": pass 1 placed " +
                      std::to_string(one[n]) + " bytes, pass 2 " + std::to_string(two[n]));
    }
  }
  return out;
}

}  // namespace ma85::test
