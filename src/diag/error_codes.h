// The assembly errors: one fixed upper-case message each, shown under the faulty statement.
#pragma once

#include <cstdint>
#include <string_view>

namespace ma85 {

enum class ErrorCode : uint8_t {
  SyntaxError,
  IllegalAddressingMode,
  IllegalArgument,
  MultipleDefinedSymbol,
  IllegalMnemonic,
  MultipleExternals,
  HexAndSymbolIdentical,
  TooLarge,
  UndefinedSymbol,
  ExtraCharacters,
  DivisionByZero,
  LabelValueChanged,
  ConditionalUnbalance,
  IllegalExternalReference,
  MissingEndm,
  NotEnoughParameters,
  IllegalLabelFirstCharacter,
  MaximumExternalCount,
  IllegalNestedInclude,
  NonExistentInclude,
  MacroStackOverflow,
  NestedSectionUnbalance,
  LabelIllegal,
  MacroNameMissing,
  IllegalLocalLabel,
  MissingLabel,
  MissingEndmod,
  MissingModule,
  ModuleInInclude,
  EndmodInInclude,
  MissingDelimiter,
  LabelNotDefinedOnPass1,
  OnlyAddToExternal,
  Relocatable8Bit,
  MissingRightAngleBracket,
  TooManySections,
  IncludeIsOutput,
  ExpandedLineTooLong,
  LocationChanged,
};

/// When a code is recorded at all.
enum class ErrorGate : uint8_t {
  Always,
  Pass2Only,      // "# TOO LARGE", "ATTEMPTED DIVISION BY 0"
  WhileNoErrors,  // "LABEL VALUE CHANGED BETWEEN PASSES": only until pass 2 counted an error
};

struct ErrorInfo {
  // Not used to find a row; it lets errorTableInOrder compare the row with its position.
  ErrorCode code;
  // Views a string literal, which lives as long as the program, so Diagnostics can keep the view
  // without copying the text.
  std::string_view message;
  // Read by reportError before it records anything, so callers need no pass test of their own.
  ErrorGate gate;
};

inline constexpr ErrorInfo errorTable[] = {
    {ErrorCode::SyntaxError, "SYNTAX ERROR", ErrorGate::Always},
    {ErrorCode::IllegalAddressingMode, "ILLEGAL ADDRESSING MODE", ErrorGate::Always},
    {ErrorCode::IllegalArgument, "ILLEGAL ARGUMENT", ErrorGate::Always},
    {ErrorCode::MultipleDefinedSymbol, "MULTIPLE DEFINED SYMBOL", ErrorGate::Always},
    {ErrorCode::IllegalMnemonic, "ILLEGAL MNEMONIC", ErrorGate::Always},
    {ErrorCode::MultipleExternals, "MULTIPLE EXTERNALS IN SAME OPERAND", ErrorGate::Always},
    {ErrorCode::HexAndSymbolIdentical, "HEX # AND SYMBOL ARE IDENTICAL", ErrorGate::Always},
    {ErrorCode::TooLarge, "# TOO LARGE", ErrorGate::Pass2Only},
    {ErrorCode::UndefinedSymbol, "UNDEFINED SYMBOL", ErrorGate::Always},
    {ErrorCode::ExtraCharacters, "EXTRA CHARACTERS AT END OF OPERAND", ErrorGate::Always},
    {ErrorCode::DivisionByZero, "ATTEMPTED DIVISION BY 0", ErrorGate::Pass2Only},
    {ErrorCode::LabelValueChanged, "LABEL VALUE CHANGED BETWEEN PASSES", ErrorGate::WhileNoErrors},
    {ErrorCode::ConditionalUnbalance, "NESTED CONDITIONAL ASSEMBLY UNBALANCE DETECTED",
     ErrorGate::Always},
    {ErrorCode::IllegalExternalReference, "ILLEGAL EXTERNAL REFERENCE", ErrorGate::Always},
    {ErrorCode::MissingEndm, "MISSING ENDM OR MACEND DIRECTIVE DETECTED AT END OF ASSEMBLY",
     ErrorGate::Always},
    {ErrorCode::NotEnoughParameters, "NOT ENOUGH PARAMETERS", ErrorGate::Always},
    {ErrorCode::IllegalLabelFirstCharacter, "ILLEGAL LABEL 1ST CHARACTER", ErrorGate::Always},
    {ErrorCode::MaximumExternalCount, "MAXIMUM EXTERNAL SYMBOL COUNT EXCEEDED", ErrorGate::Always},
    {ErrorCode::IllegalNestedInclude, "ILLEGAL NESTED INCLUDE", ErrorGate::Always},
    {ErrorCode::NonExistentInclude, "NON-EXISTENT INCLUDE FILE", ErrorGate::Always},
    {ErrorCode::MacroStackOverflow, "MACRO STACK OVERFLOW", ErrorGate::Always},
    {ErrorCode::NestedSectionUnbalance, "NESTED SECTION UNBALANCE", ErrorGate::Always},
    {ErrorCode::LabelIllegal, "A LABEL IS ILLEGAL ON THIS INSTRUCTION", ErrorGate::Always},
    {ErrorCode::MacroNameMissing, "MACRO NAME MUST APPEAR ON SAME LINE AS MACRO DEFINITION",
     ErrorGate::Always},
    {ErrorCode::IllegalLocalLabel, "ILLEGAL LOCAL LABEL", ErrorGate::Always},
    {ErrorCode::MissingLabel, "MISSING LABEL", ErrorGate::Always},
    {ErrorCode::MissingEndmod, "MISSING 'ENDMOD' DIRECTIVE.  ASSEMBLY TERMINATED.",
     ErrorGate::Always},
    {ErrorCode::MissingModule, "MISSING 'MODULE' DIRECTIVE.  ASSEMBLY TERMINATED",
     ErrorGate::Always},
    {ErrorCode::ModuleInInclude, "'MODULE' CAN'T BE IN 'INCLUDE' FILE.  ASSEMBLY TERMINATED",
     ErrorGate::Always},
    {ErrorCode::EndmodInInclude, "'ENDMOD' CAN'T BE IN 'INCLUDE' FILE.  ASSEMBLY TERMINATED",
     ErrorGate::Always},
    {ErrorCode::MissingDelimiter, "MISSING DELIMETER IN MACRO CALL LINE", ErrorGate::Always},
    {ErrorCode::LabelNotDefinedOnPass1,
     "LABEL WAS NOT DEFINED ON PASS 1. (MIGHT CAUSE OTHER ERRORS)", ErrorGate::Always},
    {ErrorCode::OnlyAddToExternal, "LINKER WILL ONLY 'ADD' TO AN EXTERNAL", ErrorGate::Always},
    {ErrorCode::Relocatable8Bit, "OPERAND MUST BE DEFINED AS AN 8 BIT RELOCATABLE VALUE",
     ErrorGate::Always},
    {ErrorCode::MissingRightAngleBracket, "MISSING RIGHT ANGLE BRACKET", ErrorGate::Always},
    // Our own: the section table holds 255 sections (the object file counts them in one byte).
    {ErrorCode::TooManySections, "TOO MANY SECTIONS", ErrorGate::Always},
    // Our own: an INCLUDE naming a file the run writes ends the run before it is read.
    {ErrorCode::IncludeIsOutput, "'INCLUDE' FILE IS AN OUTPUT FILE.  ASSEMBLY TERMINATED",
     ErrorGate::Always},
    // Our own: a macro expansion line is cut where a source line would end.
    {ErrorCode::ExpandedLineTooLong, "EXPANDED LINE TOO LONG", ErrorGate::Always},
    // Our own: a line of pass 2 starts elsewhere than in pass 1, or a section ends with another
    // size, so the object would not hold what pass 1 measured.
    {ErrorCode::LocationChanged, "LOCATION CHANGED BETWEEN PASSES", ErrorGate::Always},
};

// Compares each row's code with its index. If the rows of TooLarge and UndefinedSymbol were
// swapped, row 7 would carry code 8 and the result would be false. The loop covers only existing
// rows, so a code appended to the enum must get its row in the same change.
constexpr bool errorTableInOrder() {
  for (unsigned i = 0; i < sizeof(errorTable) / sizeof(errorTable[0]); ++i)
    if (static_cast<unsigned>(errorTable[i].code) != i) return false;
  return true;
}
// Stops the build when a row is out of place, which would otherwise show the wrong message or
// apply the wrong gate.
static_assert(errorTableInOrder(), "errorTable rows follow the ErrorCode order");

constexpr const ErrorInfo& errorInfo(ErrorCode code) {
  return errorTable[static_cast<unsigned>(code)];
}

}  // namespace ma85
