#include "diag/source_place.h"

#include "driver/assembler_state.h"

namespace ma85 {

std::size_t includeDepth(const AssemblerState& s) {
  return s.source.includeActive ? 1 + s.source.outerIncludes.size() : 0;
}

// A line built by the macro expander stands where its outermost call line stands.
const std::string& currentSourceName(const AssemblerState& s) {
  const SourceState& src = s.source;
  const std::size_t depth = s.macro.lineFromExpansion ? s.macro.callIncludeDepth : includeDepth(s);
  if (depth == 0) return s.driver.inputFileName;
  // An INCLUDE in the body has opened a file inside the one that holds the call.
  if (depth <= src.outerIncludes.size()) return src.outerIncludes[depth - 1].name;
  return src.includeName;
}

uint32_t currentSourceLine(const AssemblerState& s) {
  if (s.macro.lineFromExpansion) return s.macro.callLine;
  return s.source.includeActive ? s.source.include.lineNumber : s.source.main.lineNumber;
}

}  // namespace ma85
