// What a successful link must hold, worked out again from the records of the modules: every
// relocated field is its value in the object plus the move of its section (or the value of its
// external), byte by byte as the record's kind says. Used by the fuzz targets.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "format/object_format.h"
#include "link/linker.h"

namespace ma85::fuzz {

inline unsigned recordFieldWidth(const ObjectRecord& rec) {
  const bool relocation = rec.code == rec::kRelocation;
  const uint8_t k = rec.kind;
  if (relocation ? (k == relkind::kWord || k == relkind::kHigh16)
                 : (k == extkind::kWord || k == extkind::kHigh16))
    return 2;
  if (relocation ? k == relkind::kLong : k == extkind::kLong) return 4;
  return 1;
}

/// One relocated field: where it lies in the image and the value it must hold there.
struct ExpectedField {
  uint32_t address = 0;
  unsigned width = 0;
  uint32_t value = 0;
};

/// The fields of every module of a successful link, from the record values alone.
inline std::vector<ExpectedField> expectedFields(const LinkResult& r,
                                                 const std::vector<LinkInput>& inputs) {
  std::map<std::string, int64_t> publics;
  for (const LinkedPublic& p : r.publics) publics.emplace(p.name, p.value);
  std::vector<ExpectedField> out;
  for (const LinkedModule& lm : r.modules) {
    const ObjectModule& om = *lm.object;
    const std::string& bytes = inputs[lm.fileIndex].bytes;
    std::vector<int64_t> counter(om.sections.size(), 0);
    unsigned sect = 0;
    // the last code record, kept whole: the records are read one at a time, into one place
    std::optional<ObjectRecord> code;
    uint32_t codeAddress = 0;
    for (const ObjectRecord& rec : om.records) {
      if (rec.code == rec::kSectionSelect) {
        sect = rec.section;
      } else if (rec.code == rec::kLocation && sect < counter.size()) {
        counter[sect] = static_cast<int64_t>(rec.value.wide());
      } else if (rec.code == rec::kCode && sect < counter.size()) {
        code = rec;
        codeAddress = static_cast<uint32_t>(counter[sect] + lm.delta[sect]);
        counter[sect] += rec.count;
      } else if ((rec.code == rec::kRelocation || rec.code == rec::kExternalReference) &&
                 code.has_value()) {
        const unsigned width = recordFieldWidth(rec);
        if (rec.offset + width > code->count) continue;  // the link refuses such a field
        uint32_t field = 0;
        for (unsigned i = width; i-- > 0;)
          field = field << 8 | static_cast<uint8_t>(bytes[code->dataAt + rec.offset + i]);
        int64_t add = 0;
        bool high = false;
        bool signedByte = false;
        if (rec.code == rec::kRelocation) {
          add = lm.delta[rec.section];
          high = rec.kind == relkind::kHigh8 || rec.kind == relkind::kHigh16;
        } else {
          add = publics.at(std::string(nameView(om.externals[rec.external].name)));
          high = rec.kind == extkind::kHigh8 || rec.kind == extkind::kHigh16;
          signedByte = rec.kind == extkind::kByte;
        }
        uint64_t value = 0;
        if (high) {
          // the high byte of the whole value: the field's byte above the discarded low byte
          value =
              static_cast<uint64_t>(((int64_t{field & 0xFF} << 8 | rec.lowByte) + add) >> 8) & 0xFF;
        } else if (signedByte) {
          value = static_cast<uint64_t>(static_cast<int8_t>(field) + add);
        } else {
          value = static_cast<uint64_t>(int64_t{field} + add);
        }
        const uint64_t mask = width == 4 ? 0xFFFFFFFFull : (uint64_t{1} << (8 * width)) - 1;
        out.push_back({codeAddress + rec.offset, width, static_cast<uint32_t>(value & mask)});
      }
    }
  }
  return out;
}

/// False when a field that one record alone relocates holds another value in the image.
inline bool relocationsHold(const LinkResult& r, const std::vector<LinkInput>& inputs) {
  const std::vector<ExpectedField> fields = expectedFields(r, inputs);
  // A byte that two records relocate holds the sum of both: only fields of one record count.
  std::vector<uint8_t> records(0x10000, 0);
  for (const ExpectedField& f : fields)
    for (unsigned i = 0; i < f.width; ++i)
      if (records[(f.address + i) & 0xFFFF] < 2) ++records[(f.address + i) & 0xFFFF];
  for (const ExpectedField& f : fields) {
    bool alone = true;
    for (unsigned i = 0; i < f.width; ++i) alone = alone && records[(f.address + i) & 0xFFFF] == 1;
    if (!alone) continue;
    uint32_t held = 0;
    for (unsigned i = f.width; i-- > 0;) held = held << 8 | r.image[(f.address + i) & 0xFFFF];
    if (held != f.value) return false;
  }
  return true;
}

}  // namespace ma85::fuzz
