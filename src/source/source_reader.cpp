#include "source/source_reader.h"

#include "driver/assembler_state.h"

namespace ma85 {

void readSourceLine(AssemblerState& s) { s.source.endOfSource = true; }
void repositionSource(AssemblerState&) {}
void resetSourceForPass(AssemblerState&) {}
uint32_t mainStreamOffset(const AssemblerState&) { return 0; }
void openInclude(AssemblerState&) {}

}  // namespace ma85
