#include "directives/sections.h"

#include "driver/assembler_state.h"

namespace ma85 {

void switchSection(AssemblerState&, SymbolRecord&, bool) {}

void resetSectionsForPass(AssemblerState& s) {
  SectionState& sec = s.sections;
  sec.sectionTable[0] = SectionEntry{};
  sec.sectionTable[0].name = makeSymbolName("CODE");
  sec.sectionTable[1] = SectionEntry{};
  sec.sectionTable[1].name = makeSymbolName("DATA");
  sec.sectionCount = 2;
  sec.currentSection = 0;
  sec.locationCounter = Int80();
  sec.counterSegment = 0;
  sec.sectionSize = Int80();
  sec.sectionHasContent = false;
  sec.sectionNestingStack.assign(1, 0);
  sec.absoluteMode = false;
  sec.startAddressKind = 1;
  sec.startAddressSection = 0;
}

void saveCurrentSection(AssemblerState& s) {
  SectionState& sec = s.sections;
  SectionEntry& e = sec.sectionTable[sec.currentSection];
  e.savedCounter = sec.locationCounter;
  e.savedSegment = sec.counterSegment;
  e.savedSize = sec.sectionSize;
  e.savedHasContent = sec.sectionHasContent;
}

}  // namespace ma85
