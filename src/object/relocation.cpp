/*
 * Turns the attributes of an expression slot into the relocation or external-reference record that
 * the linker needs for the operand field about to be placed. Each record service first tests the
 * pass and whether the slot is external, so calling both the relocatable and the external service
 * for one slot stages at most one record. A staged record waits in the object state's buffers
 * until emitLineRecords writes it behind the line's code, or drops it when the line has none. The
 * marks set alongside it describe the same bytes and start at the same lineCodeLength.
 */
#include "object/relocation.h"

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"
#include "format/records.h"
#include "object/object_writer.h"

namespace ma85 {

namespace {

bool inPass2(const AssemblerState& s) {
  return s.driver.passNumber == 2;
}

// The field starts at the next free byte of the line's code.
uint8_t fieldOffset(const AssemblerState& s) {
  return static_cast<uint8_t>(s.line.lineCodeLength);
}

// With three code bytes already in the line and a count of 2, marks 3 and 4 are set. The bound on
// marks.size() keeps a long line from writing past the array.
void markRelocated(AssemblerState& s, std::size_t count) {
  std::array<bool, 255>& marks = s.object.relocatedByteMarks;
  for (std::size_t i = s.line.lineCodeLength; i < s.line.lineCodeLength + count && i < marks.size();
       ++i) {
    marks[i] = true;
  }
}

// Records are appended, so several operands on one line keep the order in which they were
// recorded.
void stageRelocation(AssemblerState& s, const OperandAttributes& a, uint8_t kind) {
  const RelocationRecord r{kind, fieldOffset(s), a.sectionIndex, a.discardedLowByte};
  stageRecord(s.object.relocationRecords, r, kRelocationRecordMaxSize, encodeRelocation);
}

void stageExternal(AssemblerState& s, const OperandAttributes& a, uint8_t kind) {
  const ExternalReferenceRecord r{static_cast<uint16_t>(a.externalNumber), fieldOffset(s), kind,
                                  a.discardedLowByte};
  stageRecord(s.object.externalRecords, r, kExternalReferenceRecordMaxSize,
              encodeExternalReference);
}

// A section-relative operand of this line, in pass 2.
bool wantsRelocation(AssemblerState& s, int slot) {
  // The external test keeps a slot that carries both flags from getting a relocation record as
  // well as an external one.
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
  // When both marks are set, the low byte wins.
  if (a.lowByte) {
    stageRelocation(s, a, relkind::kLow8);
  } else if (a.highByte) {
    stageRelocation(s, a, relkind::kHigh8);
  } else {
    // The linker cannot complete a byte that holds a whole section offset.
    reportError(s, ErrorCode::Relocatable8Bit);
    // Leaving here keeps the refused byte unmarked, in step with the missing record.
    return;
  }
  markRelocated(s, 1);
}

void recordExternal8(AssemblerState& s, int slot) {
  if (!wantsExternal(s, slot)) return;
  const OperandAttributes& a = s.expr.slot(slot);
  // Unlike a relocatable byte, an external one without a mark is accepted and recorded as kByte.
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
