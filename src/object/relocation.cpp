#include "object/relocation.h"

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"
#include "format/object_format.h"

namespace ma85 {

namespace {

bool inPass2(const AssemblerState& s) {
  return s.driver.passNumber == 2;
}

// The field starts at the next free byte of the line's code.
uint8_t fieldOffset(const AssemblerState& s) {
  return static_cast<uint8_t>(s.line.lineCodeLength);
}

void markRelocated(AssemblerState& s, std::size_t count) {
  std::array<bool, 255>& marks = s.object.relocatedByteMarks;
  for (std::size_t i = s.line.lineCodeLength; i < s.line.lineCodeLength + count && i < marks.size();
       ++i) {
    marks[i] = true;
  }
}

void stageRelocation(AssemblerState& s, const OperandAttributes& a, uint8_t kind) {
  std::vector<uint8_t>& r = s.object.relocationRecords;
  r.push_back(rec::kRelocation);
  r.push_back(kind);
  r.push_back(fieldOffset(s));
  r.push_back(a.sectionIndex);
  if (relocationKindHasLowByte(kind)) r.push_back(a.discardedLowByte);
}

void stageExternal(AssemblerState& s, const OperandAttributes& a, uint8_t kind) {
  std::vector<uint8_t>& r = s.object.externalRecords;
  r.push_back(rec::kExternalReference);
  r.push_back(static_cast<uint8_t>(a.externalNumber));
  r.push_back(static_cast<uint8_t>(a.externalNumber >> 8));
  r.push_back(fieldOffset(s));
  r.push_back(kind);
  if (externalKindHasLowByte(kind)) r.push_back(a.discardedLowByte);
}

// A section-relative operand of this line, in pass 2.
bool wantsRelocation(AssemblerState& s, int slot) {
  return inPass2(s) && !s.expr.slot(slot).external && isRelocatable(s, slot);
}

bool wantsExternal(AssemblerState& s, int slot) {
  return inPass2(s) && s.expr.slot(slot).external;
}

}  // namespace

bool isRelocatable(AssemblerState& s, int slot) {
  return s.expr.slot(slot).relocatable;
}

bool rejectExternal(AssemblerState& s, int slot) {
  if (!s.expr.slot(slot).external) return false;
  reportError(s, ErrorCode::IllegalExternalReference);
  return true;
}

void recordRelocatable8(AssemblerState& s, int slot) {
  if (!wantsRelocation(s, slot)) return;
  const OperandAttributes& a = s.expr.slot(slot);
  if (a.lowByte) {
    stageRelocation(s, a, relkind::kLow8);
  } else if (a.highByte) {
    stageRelocation(s, a, relkind::kHigh8);
  } else {
    // The linker cannot complete a byte that holds a whole section offset.
    reportError(s, ErrorCode::Relocatable8Bit);
    return;
  }
  markRelocated(s, 1);
}

void recordExternal8(AssemblerState& s, int slot) {
  if (!wantsExternal(s, slot)) return;
  const OperandAttributes& a = s.expr.slot(slot);
  stageExternal(s, a, a.lowByte ? extkind::kLow8 : a.highByte ? extkind::kHigh8 : extkind::kByte);
  markRelocated(s, 1);
}

void recordRelocatable16(AssemblerState& s, int slot) {
  if (!wantsRelocation(s, slot)) return;
  const OperandAttributes& a = s.expr.slot(slot);
  if (a.highByte) {
    stageRelocation(s, a, relkind::kHigh16);
    markRelocated(s, 1);
  } else {
    stageRelocation(s, a, relkind::kWord);
    markRelocated(s, 2);
  }
}

void recordExternal16(AssemblerState& s, int slot) {
  if (!wantsExternal(s, slot)) return;
  const OperandAttributes& a = s.expr.slot(slot);
  stageExternal(s, a, a.highByte ? extkind::kHigh16 : extkind::kWord);
  markRelocated(s, 2);
}

void recordRelocatable32(AssemblerState& s, int slot) {
  if (!wantsRelocation(s, slot)) return;
  stageRelocation(s, s.expr.slot(slot), relkind::kLong);
  markRelocated(s, 4);
}

void recordExternal32(AssemblerState& s, int slot) {
  if (!wantsExternal(s, slot)) return;
  stageExternal(s, s.expr.slot(slot), extkind::kLong);
  markRelocated(s, 4);
}

}  // namespace ma85
