// The error line under a faulty statement, what follows its printing, and the free-standing
// error line at the end of a pass.
#pragma once

#include <string_view>

#include "diag/error_codes.h"
#include "listing/listing_state.h"

namespace ma85 {

struct AssemblerState;

/// Appends the error line shown under a faulty statement: "       ***** MESSAGE *****\n".
void appendErrorLine(ListingLine& out, std::string_view message);
/// After a statement's error line has been printed: counts it; for EXIT stops the run; in
/// pass 2, without a printer or disk listing, waits for one console line and from then on
/// lists on the terminal.
void errorLineWritten(AssemblerState& s);
/// An error line that stands for no statement (no listing line above it), counted and sent
/// where error lines go.
void writeFreeStandingError(AssemblerState& s, ErrorCode code);
/// End of a pass: an open conditional block, else an open macro definition or expansion, is
/// reported by one free-standing, counted error line.
void reportEndOfPass(AssemblerState& s);

}  // namespace ma85
