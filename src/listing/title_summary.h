// The title block at the start of pass 2 and the summary at the end of a module.
#pragma once

#include <cstdint>

namespace ma85 {

struct AssemblerState;

/// Prints the title block on the set-up destination and the terminal (not in quiet mode). In
/// link-listing mode it leaves an 80-blank line for the linker and returns the disk listing
/// position of that line; else 0.
uint32_t listTitleBlock(AssemblerState& s);
/// The start of pass 2: the first page heading on page 1, then the title block; returns what
/// listTitleBlock returns.
uint32_t listFirstPage(AssemblerState& s);
/// After the per-pass reset of pass 2: the lines of the first page that the heading and the
/// title block (and, in link-listing mode, the linker's line) took.
void countTitlePageLines(AssemblerState& s);
/// Prints the "Lines Assembled" summary (and, with modules, the running error total) on the
/// terminal, the set-up printer and the open disk listing, then ends the page.
void listSummary(AssemblerState& s);

}  // namespace ma85
