// Lexical scanning: terms, numbers, character constants, floating-point text.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ma85 {

struct AssemblerState;
struct LineState;

/// Per-pass reset of the scanner settings (TWOCHAR off, masks, default radix).
void resetScannerForPass(AssemblerState& s);

/// A local label: longer than one character and beginning or ending with the local-label
/// character.
bool isLocalName(const AssemblerState& s, std::string_view name);

/// Cuts the term that starts at operandCursor into termText, moves the cursor past it and
/// gives its value in the result of the expression state (names through lookupSymbol, with
/// their operand attributes). False when the term failed; its error is recorded.
bool scanTerm(AssemblerState& s);

/// FLOAT (single) and DOUBLE: reads a decimal floating-point number at operandCursor (leading
/// blanks and tabs skipped) into bytes, least significant first (4 or 8 of them; the others
/// and the whole value for text that is no number are zero), then moves operandCursor to the
/// first blank, tab, line feed, "*", "," or ";". False when no number was found.
bool readFloat(AssemblerState& s, bool doublePrecision, std::array<uint8_t, 8>& bytes);

/// True when the operand at operandCursor is the keyword (upper case) in any letter case,
/// followed by a blank, tab, ";" or the end of the line.
bool keywordAt(const LineState& line, std::string_view keyword);
/// The ON (true) or OFF (false) operand of a switch directive. Anything else records
/// "ILLEGAL ARGUMENT" and gives off; the cursor moves past the ON or OFF it consumed.
bool readSwitchOperand(AssemblerState& s);

}  // namespace ma85
