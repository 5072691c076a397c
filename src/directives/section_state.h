// Sections and the location counter, absolute mode, start address, linker settings.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "expr/int80.h"
#include "statement/symbol_record.h"

namespace ma85 {

inline constexpr std::size_t kSectionTableSize = 256;
inline constexpr std::size_t kSectionNestingDepth = 504;

struct SectionEntry {
  SymbolName name{};
  Int80 origin;
  uint16_t originSegment = 0;
  Int80 savedCounter;
  uint16_t savedSegment = 0;
  Int80 savedSize;
  bool used = false;
  bool savedHasContent = false;
};

struct SectionState {
  // The sectionCount entries in use. Room for the whole table is taken at once (entries stay
  // where they are), but an entry is made only when its section is: the run does not start by
  // clearing 256 of them.
  SectionState() {
    sectionTable.reserve(kSectionTableSize);
    sectionTable.resize(2);
  }
  std::vector<SectionEntry> sectionTable;
  uint16_t sectionCount = 2;
  uint16_t currentSection = 0;
  Int80 locationCounter;
  uint16_t counterSegment = 0;
  Int80 sectionSize;
  bool sectionHasContent = false;
  std::deque<uint16_t> sectionNestingStack;  // the 504 most recent entries are kept
  bool absoluteMode = false;

  bool startAddressGiven = false;
  Int80 startAddress;
  uint16_t startAddressSegment = 0;
  uint8_t startAddressKind = 1;  // 1 absolute, 2 relocatable
  uint8_t startAddressSection = 0;

  std::array<char, 40> optionLetters{};
  uint8_t recordSize = 16;        // RECSIZE; kept for the whole run
  uint8_t fillCharacter = 0xFF;   // FILLCHAR; kept for the whole run
  std::string commentRecordText;  // COMREC, at most 80 characters
  bool commentRecordPending = false;
};

}  // namespace ma85
