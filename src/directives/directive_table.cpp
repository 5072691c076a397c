/*
 * Matches a statement's operation field against the directive table and runs the handler found
 * there, and reads the keyword operands that switch directives take. The search enters the table
 * at the group of the name's first letter and walks to that group's empty row.
 */
#include "directives/directive_table.h"

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"
#include "statement/char_class.h"

namespace ma85 {

void handleNothing(AssemblerState&) {}

namespace {

// The field matches when the name ends exactly where the field's terminating zero is.
bool sameName(const std::array<char, 61>& field, std::size_t start, std::string_view name) {
  // A shorter field fails at its zero, because table names hold only letters and digits, so the
  // loop does not run past the field's end.
  for (std::size_t i = 0; i < name.size(); ++i)
    if (field[start + i] != name[i]) return false;
  return field[start + name.size()] == 0;
}

}  // namespace

bool findDirective(AssemblerState& s) {
  const std::array<char, 61>& field = s.line.operationField;
  std::size_t start = field[0] == '.' ? 1 : 0;
  char first = field[start];
  if (first < 'A' || first > 'Z') return false;
  for (std::size_t row = directiveIndex[static_cast<std::size_t>(first - 'A')];
       !directiveTable[row].name.empty(); ++row) {
    const DirectiveRow& entry = directiveTable[row];
    if (!sameName(field, start, entry.name)) continue;
    if (!(s.conditional.skipping && entry.skippable)) entry.handler(s);
    s.line.noOperandFlag = true;
    return true;
  }
  return false;
}

bool keywordAt(const LineState& line, std::string_view keyword) {
  std::size_t pos = line.operandCursor;
  for (std::size_t i = 0; i < keyword.size(); ++i)
    if (upperCase(line.at(pos + i)) != keyword[i]) return false;
  // Without this test ONE would pass as ON.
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
