// The directive table and its search.
#pragma once

namespace ma85 {

struct AssemblerState;

/// Finds operationField among the directives and runs the handler (unless the row is
/// skippable and lines are being skipped). Sets noOperandFlag when found.
bool findDirective(AssemblerState& s);
/// ON (true) or OFF (false) operand of a switch directive.
bool readSwitchOperand(AssemblerState& s);

}  // namespace ma85
