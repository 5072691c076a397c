// The two passes of a module must agree on where every source line starts and on the size of
// every section: a name used before its definition can make them differ (a conditional that
// goes the other way, a count or origin that was 0 in pass 1, a macro called above its
// definition), and the object would then hold code where pass 1 measured none.
#pragma once

#include <cstdint>
#include <vector>

#include "expr/int80.h"

namespace ma85 {

struct AssemblerState;

/// Where one source line started in pass 1.
struct LineStart {
  uint64_t key = 0;  // the main file's line number, then the include file's (0 for the main file)
  Int80 location;
  // The section (bits 0 to 15), the segment (16 to 31) and linesAssembled, the line's number in
  // the listing (32 to 47): one word, compared at once.
  uint64_t place = 0;
};

struct PassCheckState {
  std::vector<LineStart> pass1Starts;  // in the order read, so by ascending key
  std::size_t cursor = 0;              // pass 2: the next entry that may match
  std::vector<Int80> pass1Sizes;       // by section, at the end of pass 1
  bool reported = false;               // the module has its error already
};

/// Before pass 1 of each module.
void resetPassCheckForModule(AssemblerState& s);
/// Before each pass.
void resetPassCheckForPass(AssemblerState& s);
/// A line read from a source file has been taken, before anything of it is handled: pass 1
/// notes where it starts; pass 2 records "LOCATION CHANGED BETWEEN PASSES" on the first line
/// of the module that starts elsewhere (before its label is defined, so that this real cause
/// is the one shown). Outside MODULE, where both passes take the same lines, a line that
/// comes with another line number (a macro expanded in one pass only) has moved as well.
void checkLineStart(AssemblerState& s);
/// After pass 1, with the current section saved: the sizes pass 1 measured.
void keepPass1SectionSizes(AssemblerState& s);
/// After pass 2, with the current section saved: a section that ended with another size (or
/// one that only pass 2 named) gives the error as a line of its own, when no line had it.
void checkSectionSizes(AssemblerState& s);

}  // namespace ma85
