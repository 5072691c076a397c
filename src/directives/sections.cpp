/*
 * Moves the assembler between named sections, each with its own location counter. The live
 * counter, segment, size and content flag belong to the current section, while the sectionTable
 * entries hold the values the others resume with. A switch therefore stores the live values under
 * the old index before it loads those of the new one. The per-pass reset has to run first, as it
 * builds the table that the switch searches.
 */
#include "directives/sections.h"

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"
#include "object/object_writer.h"

namespace ma85 {

namespace {

// The object file's section table starts with a one-byte count.
inline constexpr uint16_t kMaximumSections = 255;

void pushSection(SectionState& sec) {
  // A full stack drops its oldest index, so deeper nesting goes on with the outermost section
  // forgotten.
  if (sec.sectionNestingStack.size() >= kSectionNestingDepth) sec.sectionNestingStack.pop_front();
  sec.sectionNestingStack.push_back(sec.currentSection);
}

// Index of the entry with exactly this (zero-padded) name, or sectionCount when there is none.
uint16_t findSection(const SectionState& sec, const SymbolName& name) {
  for (uint16_t i = 0; i < sec.sectionCount; ++i)
    if (sec.sectionTable[i].name == name) return i;
  return sec.sectionCount;
}

}  // namespace

void switchSection(AssemblerState& s, SymbolRecord& section, bool returning) {
  SectionState& sec = s.sections;
  uint16_t index = findSection(sec, section.name);
  if (index == sec.sectionCount) {
    if (sec.sectionCount >= kMaximumSections) {
      reportError(s, ErrorCode::TooManySections);
      return;
    }
    sec.sectionTable.resize(index);  // it holds the sectionCount entries
    sec.sectionTable.emplace_back().name = section.name;
    ++sec.sectionCount;
  }
  // Pushed while currentSection still holds the old index, and after the limit check, so a refused
  // switch leaves the stack as it was.
  if (!returning) pushSection(sec);

  // The save goes through currentSection, so it must come before the new index is set. Selecting
  // the current section again then reloads what was just stored, not older values.
  saveCurrentSection(s);
  sec.currentSection = index;
  const SectionEntry& entry = sec.sectionTable[index];
  sec.locationCounter = entry.savedCounter;
  sec.sectionSize = entry.savedSize;
  sec.counterSegment = entry.savedSegment;
  sec.sectionHasContent = entry.savedHasContent;

  // With at most 255 entries the index is 254 or less, so the cast loses nothing.
  stageSectionSelect(s, static_cast<uint8_t>(index));
  stageLocationRecord(s, sec.counterSegment, sec.locationCounter);

  section.segment = entry.originSegment;
  section.value = entry.origin;
  section.kind |= kind::kSectionName;

  // ENDS ignores its label; any other line's label becomes a name of the section.
  SymbolRecord* label = s.symbols.labelRecord;
  if (!returning && label != nullptr) {
    label->section = static_cast<uint8_t>(index);
    label->kind |= kind::kSectionName;
    label->segment = entry.originSegment;
    label->value = entry.origin;
  }
  if (s.object.linkListing) s.line.noAddressLine = true;
}

void resetSectionsForModule(AssemblerState& s) {
  s.sections.startAddressGiven = false;
  s.sections.optionLetters.fill(0);
}

void resetSectionsForPass(AssemblerState& s) {
  SectionState& sec = s.sections;
  // Sections added in an earlier pass are dropped, and the first new name gets index 2 again.
  sec.sectionTable.assign(2, SectionEntry{});
  sec.sectionTable[0].name = makeSymbolName("CODE");
  sec.sectionTable[1].name = makeSymbolName("DATA");
  sec.sectionCount = 2;
  sec.currentSection = 0;
  sec.locationCounter = Int80();
  sec.counterSegment = 0;
  sec.sectionSize = Int80();
  sec.sectionHasContent = false;
  // One entry of value 0, not an empty stack.
  sec.sectionNestingStack.assign(1, 0);
  sec.absoluteMode = false;
  sec.startAddressKind = 1;
  sec.startAddressSection = 0;
  locationSymbol(s).kind |= kind::kRelocatable;
}

void resetSectionsForLine(AssemblerState& s) {
  s.sections.commentRecordPending = false;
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
