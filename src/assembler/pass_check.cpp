#include "assembler/pass_check.h"

#include <algorithm>

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"
#include "listing/error_lines.h"

namespace ma85 {

namespace {

uint64_t lineKey(const SourceState& src) {
  const uint64_t mainLine = src.main.lineNumber;
  return (mainLine << 32) | (src.includeActive ? src.include.lineNumber : 0);
}

constexpr uint64_t kLineNumberBits = uint64_t{0xFFFF} << 32;

uint64_t linePlace(const AssemblerState& s) {
  const SectionState& sec = s.sections;
  return uint64_t{sec.currentSection} | (uint64_t{sec.counterSegment} << 16) |
         (uint64_t{s.driver.linesAssembled} << 32);
}

}  // namespace

void resetPassCheckForModule(AssemblerState& s) {
  PassCheckState& p = s.passCheck;
  p.pass1Starts.clear();
  p.pass1Sizes.clear();
  p.reported = false;
}

void resetPassCheckForPass(AssemblerState& s) {
  s.passCheck.cursor = 0;
}

void checkLineStart(AssemblerState& s) {
  PassCheckState& p = s.passCheck;
  const SectionState& sec = s.sections;
  const uint64_t key = lineKey(s.source);
  if (s.driver.passNumber == 1) {
    p.pass1Starts.push_back({key, sec.locationCounter, linePlace(s)});
    return;
  }
  if (p.reported) return;
  const LineStart* const first = p.pass1Starts.data();
  const LineStart* const end = first + p.pass1Starts.size();
  const LineStart* one = first + p.cursor;
  if (one == end || one->key != key) {
    // Lines that only one pass read (an INCLUDE taken in one pass only) have nothing to match.
    while (one != end && one->key < key) ++one;
    p.cursor = static_cast<std::size_t>(one - first);
    if (one == end || one->key != key) return;
  }
  ++p.cursor;
  // Pass 2 of a module starts at its MODULE line, pass 1 where the module before ended: their
  // line numbers agree only from MODULE on, so they are compared in a source without modules.
  const uint64_t compared = s.driver.multiModuleMode ? ~kLineNumberBits : ~uint64_t{0};
  if (one->location == sec.locationCounter && ((one->place ^ linePlace(s)) & compared) == 0) return;
  // The whole line moved: its place is where it starts.
  reportErrorAt(s, ErrorCode::LocationChanged, s.line.lineStart, {});
  p.reported = true;
}

void keepPass1SectionSizes(AssemblerState& s) {
  const SectionState& sec = s.sections;
  std::vector<Int80>& sizes = s.passCheck.pass1Sizes;
  sizes.clear();
  for (uint16_t i = 0; i < sec.sectionCount; ++i) sizes.push_back(sec.sectionTable[i].savedSize);
}

void checkSectionSizes(AssemblerState& s) {
  PassCheckState& p = s.passCheck;
  const SectionState& sec = s.sections;
  if (p.reported) return;
  // A section that only pass 1 named is empty in pass 2; one that only pass 2 named is not in
  // the object's section table at all.
  bool same = sec.sectionCount <= p.pass1Sizes.size();
  for (std::size_t i = 0; same && i < p.pass1Sizes.size(); ++i) {
    const Int80 size = i < sec.sectionCount ? sec.sectionTable[i].savedSize : Int80();
    same = p.pass1Sizes[i] == size;
  }
  if (same) return;
  p.reported = true;
  writeFreeStandingError(s, ErrorCode::LocationChanged);
}

}  // namespace ma85
