/*
 * Turns the operation field into a packed name, looks it up in directiveWords and runs that
 * directiveTable row's handler.
 */
#include "directives/directive_table.h"

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"
#include "statement/char_class.h"

namespace ma85 {

void handleNothing(AssemblerState&) {}

bool findDirective(AssemblerState& s) {
  const std::array<char, 61>& field = s.line.operationField;
  const std::size_t start = field[0] == '.' ? 1 : 0;
  static_assert(kDirectiveNameLength == 8);
  const int row = directiveWords.find(loadName(field.data() + start));
  if (row < 0) return false;
  const DirectiveRow& entry = directiveTable[row];
  // IF, ELSE and ENDIF rows are not skippable, so nested blocks are still counted inside skipped
  // text.
  if (!(s.conditional.skipping && entry.skippable)) entry.handler(s);
  s.line.noOperandFlag = true;
  return true;
}

}  // namespace ma85
