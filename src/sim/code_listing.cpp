/*
 * Walks the records of each module in file order and turns the code records into lines of address,
 * bytes and instruction text. Section and location records only move the state that the next code
 * record uses: the current section and one location counter per section.
 */
#include "sim/code_listing.h"

#include <cstdio>
#include <vector>

#include "object/object_reader.h"
#include "sim/disassembler.h"

namespace ma85 {

CodeListing listCode(std::span<const uint8_t> file, CpuModel model) {
  CodeListing out;
  const ObjectReadResult read = readObject(file);
  for (const ObjectModule& om : read.modules) {
    const std::string_view name = nameView(om.moduleName);
    if (!name.empty() || read.modules.size() > 1) out.text += "module " + std::string(name) + "\n";
    // A module that declares no sections still gets one counter, so counter[0] is valid from the
    // start.
    std::vector<uint32_t> counter(std::max<std::size_t>(om.sections.size(), 1), 0);
    unsigned sect = 0;
    int shownSection = -1;
    for (const ObjectRecord& rec : om.records) {
      if (rec.code == rec::kSectionSelect) {
        // A section number outside the table is passed over and the current section stays.
        if (rec.section < counter.size()) sect = rec.section;
      } else if (rec.code == rec::kLocation) {
        counter[sect] = static_cast<uint32_t>(rec.value.wide()) & 0xFFFF;
      } else if (rec.code == rec::kCode) {
        if (static_cast<int>(sect) != shownSection && sect < om.sections.size()) {
          out.text += "section " + std::string(nameView(om.sections[sect].name)) + "\n";
          shownSection = static_cast<int>(sect);
        }
        const uint8_t* bytes = file.data() + rec.dataAt;
        for (unsigned i = 0; i < rec.count;) {
          // The limit is the rest of this record, so an instruction never takes bytes from the
          // next one. A length of at least 1 keeps the loop moving.
          const Disassembly d = disassemble(bytes + i, rec.count - i, model);
          std::string hex;
          for (unsigned k = 0; k < d.length; ++k) {
            char b[4];
            std::snprintf(b, sizeof b, k ? " %02X" : "%02X", bytes[i + k]);
            hex += b;
          }
          char line[120];
          // Eight columns hold three bytes: C3 00 01 at 0100H gives "0100  C3 00 01  JMP  0100H".
          std::snprintf(line, sizeof line, "%04X  %-8s  %s\n", (counter[sect] + i) & 0xFFFF,
                        hex.c_str(), d.text.c_str());
          out.text += line;
          i += d.length;
        }
        counter[sect] += rec.count;
      }
    }
  }
  // Set last, so the modules read before an error are listed along with it.
  out.ok = read.ok;
  out.error = read.error;
  return out;
}

}  // namespace ma85
