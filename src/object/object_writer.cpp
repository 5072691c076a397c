#include "object/object_writer.h"

#include "driver/assembler_state.h"

namespace ma85 {

void writeStaged(AssemblerState&) {}
void flushObject(AssemblerState&) {}
void emitLineRecords(AssemblerState&) {}
void clearLineRecords(AssemblerState& s) {
  s.object.relocationRecords.clear();
  s.object.externalRecords.clear();
  s.object.sectionSelectBuffer.clear();
  s.object.listingLinkRecords.clear();
}
void writeModuleHeader(AssemblerState&) {}
void writeSectionTable(AssemblerState&) {}
void writeEndOfCode(AssemblerState&) {}
void writeEndOfModule(AssemblerState&) {}
void writeModuleTrailer(AssemblerState&) {}
void resetObjectForModule(AssemblerState&) {}

}  // namespace ma85
