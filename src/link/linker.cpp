/*
 * Links object modules into one 64K image, in stages that run() calls in a fixed order: read the
 * inputs, choose modules, check symbols, place sections, fix the public values, apply the records,
 * choose the start address. Placement gives each section a delta, the distance from the object's
 * own addresses to the final ones, which later stages add to whatever is relative to that section.
 * Public values are worked out before any record is applied, because a reference may name a symbol
 * of a later module. Errors are collected in the result, and ok is set only at the very end.
 */
#include "link/linker.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <span>

#include "format/object_format.h"

namespace ma85 {

namespace {

// Keeps the low 16 bits, so -1 shows as FFFFH; addressText serves where a value past 64K must stay
// visible.
std::string hex4(int64_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04XH", static_cast<unsigned>(v & 0xFFFF));
  return buf;
}

/// An address as it is, also past 0FFFFH ("10035H"): a message states where a piece really is.
std::string addressText(int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04llXH", static_cast<unsigned long long>(v));
  return buf;
}

// Compares the last four characters without regard to case, so MATH.PAK counts as a library. The
// name alone decides, not the contents.
bool isLibraryName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext == ".pak";
}

// The low 64 bits of an 80-bit value as a signed number: exact for every value that fits.
int64_t signedValue(const Int80& v) {
  return static_cast<int64_t>(static_cast<uint64_t>(v.wide()));
}

// An 80-bit value that must be an address or a size within the 64K address space.
bool fitsAddressSpace(const Int80& v, uint32_t limit) {
  return !v.negative() && v.wide() <= limit;
}

// Bytes that a field takes up in the code. Each of the two record codes has its own set of kinds,
// so the code decides how the kind is read. The 16-bit high form takes two bytes although its
// value fills only the low one.
unsigned fieldWidth(uint8_t code, uint8_t kind) {
  if (code == rec::kRelocation) {
    switch (kind) {
      case relkind::kWord:
      case relkind::kHigh16: return 2;
      case relkind::kLong: return 4;
      default: return 1;
    }
  }
  switch (kind) {
    case extkind::kWord:
    case extkind::kHigh16: return 2;
    case extkind::kLong: return 4;
    default: return 1;
  }
}

// One module of one input, held as indexes into the files read and into that file's modules.
// Modules of object files start out taken; those of libraries become so in select().
struct Candidate {
  std::size_t file = 0;
  std::size_t module = 0;
  bool library = false;
  bool taken = false;
};

// Holds the working state of one link. Inputs, options and result are kept by reference and must
// outlive it. The stages lean on what earlier ones left behind: candidates_ feeds select(), the
// deltas feed symbol values and records, and start_ waits for chooseStart().
class Linker {
 public:
  Linker(const std::vector<LinkInput>& inputs, const LinkOptions& options, LinkResult& r)
      : inputs_(inputs), options_(options), r_(r) {}

  // A failed stage ends the link with ok unset, but it first goes on past single errors where it
  // can, so that one run shows several of them.
  void run() {
    if (!readInputs()) return;
    select();
    if (!checkSymbols()) return;
    if (!place()) return;
    resolvePublics();
    for (std::size_t m = 0; m < r_.modules.size(); ++m) applyRecords(m);
    if (!r_.errors.empty()) return;
    chooseStart();
    if (!r_.errors.empty()) return;
    const ObjectModule* first = r_.modules.empty() ? nullptr : r_.modules.front().object;
    if (first) {
      // The first module in link order sets the record size and the fill for the whole image. A
      // size of 0 has to be replaced, since the record writers could not advance with it.
      r_.recordSize = first->recordSize == 0 ? 16 : first->recordSize;
      r_.fillCharacter = first->fillCharacter;
    }
    r_.ok = true;
  }

 private:
  void error(std::string text) { r_.errors.push_back(std::move(text)); }
  void warning(std::string text) { r_.warnings.push_back(std::move(text)); }

  bool readInputs() {
    r_.files.reserve(inputs_.size());
    for (std::size_t f = 0; f < inputs_.size(); ++f) {
      const std::string& bytes = inputs_[f].bytes;
      r_.files.push_back(readObject(
          std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())));
      const ObjectReadResult& read = r_.files.back();
      if (!read.ok) {
        // An invalid file is passed over so that the remaining inputs are still checked; the
        // return value then stops the link.
        error(inputs_[f].name + ": not a valid object file: " + read.error);
        continue;
      }
      const bool library = isLibraryName(inputs_[f].name);
      for (std::size_t m = 0; m < read.modules.size(); ++m) {
        const ObjectModule& om = read.modules[m];
        if (om.processor != hdr::kProcessorCode) {
          char buf[64];
          std::snprintf(buf, sizeof buf, "object for processor code %u, not the 8085",
                        om.processor);
          error(moduleLabel(f, m) + ": " + buf);
        }
        candidates_.push_back({f, m, library, !library});
      }
    }
    return r_.errors.empty();
  }

  // A file with a single module goes by the file name. Otherwise the module name follows in
  // parentheses, or its place counted from 1: an unnamed second module of math.pak is
  // math.pak(module 2).
  std::string moduleLabel(std::size_t f, std::size_t m) const {
    const ObjectReadResult& read = r_.files[f];
    if (read.modules.size() == 1) return inputs_[f].name;
    std::string name(nameView(read.modules[m].moduleName));
    if (name.empty()) name = "module " + std::to_string(m + 1);
    return inputs_[f].name + "(" + name + ")";
  }

  const ObjectModule& objectOf(const Candidate& c) const {
    return r_.files[c.file].modules[c.module];
  }

  // Objects are always linked; a library module is taken when it defines a symbol that is still
  // undefined, and the libraries are searched again until no more modules are taken.
  void select() {
    std::set<std::string> defined, undefined;
    auto take = [&](const ObjectModule& om) {
      // The publics go in before the externals are looked at, so a module that refers to its own
      // public symbol does not make the libraries be searched for it.
      for (const SymbolRecord& p : om.publics) {
        defined.insert(std::string(nameView(p.name)));
        undefined.erase(std::string(nameView(p.name)));
      }
      for (const SymbolRecord& e : om.externals) {
        std::string name(nameView(e.name));
        if (!defined.count(name)) undefined.insert(name);
      }
    };
    for (const Candidate& c : candidates_)
      if (c.taken) take(objectOf(c));
    // A module taken late in a pass may need one that was passed over earlier in it, which the
    // next pass finds. A further pass requires a newly taken module, so the loop ends.
    for (bool changed = true; changed && !undefined.empty();) {
      changed = false;
      for (Candidate& c : candidates_) {
        if (c.taken) continue;
        const ObjectModule& om = objectOf(c);
        const bool wanted =
            std::any_of(om.publics.begin(), om.publics.end(), [&](const SymbolRecord& p) {
              return undefined.count(std::string(nameView(p.name))) != 0;
            });
        if (!wanted) continue;
        c.taken = true;
        changed = true;
        take(om);
      }
    }
    // Modules are listed in input order, not in the order they were taken, and the later stages
    // keep that order. object points into r_.files, which must not be changed from here on.
    for (const Candidate& c : candidates_) {
      if (!c.taken) continue;
      LinkedModule lm;
      lm.label = moduleLabel(c.file, c.module);
      lm.file = inputs_[c.file].name;
      lm.fileIndex = c.file;
      lm.fromLibrary = c.library;
      lm.object = &objectOf(c);
      r_.modules.push_back(std::move(lm));
    }
  }

  bool checkSymbols() {
    std::map<std::string, std::size_t> definedBy;
    for (std::size_t m = 0; m < r_.modules.size(); ++m) {
      for (const SymbolRecord& p : r_.modules[m].object->publics) {
        std::string name(nameView(p.name));
        // emplace keeps the first definer, and each later module is reported against it. A name
        // that one module lists twice raises no error.
        auto [it, fresh] = definedBy.emplace(name, m);
        if (!fresh && it->second != m) {
          error("public symbol " + name + " is defined in both " + r_.modules[it->second].label +
                " and " + r_.modules[m].label);
        }
      }
    }
    std::map<std::string, std::vector<std::string>> missing;
    std::vector<std::string> order;
    for (const LinkedModule& lm : r_.modules) {
      for (const SymbolRecord& e : lm.object->externals) {
        std::string name(nameView(e.name));
        if (definedBy.count(name)) continue;
        // An empty list of users means that the name is new. The map sorts by name, so order keeps
        // the sequence of first use for the messages.
        auto& users = missing[name];
        if (users.empty()) order.push_back(name);
        if (std::find(users.begin(), users.end(), lm.label) == users.end())
          users.push_back(lm.label);
      }
    }
    for (const std::string& name : order) {
      std::string users;
      for (const std::string& u : missing[name]) users += (users.empty() ? "" : ", ") + u;
      error("undefined external symbol " + name + ", referred to by " + users);
    }
    return r_.errors.empty();
  }

  // Sections of one name are joined in link order. A piece with an origin starts there; the
  // others follow the piece before them. CODE, DATA and then the other names in first-seen
  // order each start after the end of the name placed before them; --place overrides both.
  bool place() {
    std::vector<std::string> names;
    for (const LinkedModule& lm : r_.modules) {
      for (const ObjectSection& s : lm.object->sections) {
        std::string name(nameView(s.name));
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      }
    }
    // The partition keeps the found order inside both groups: DATA, VARS, CODE becomes DATA, CODE,
    // VARS, and the swap then gives CODE, DATA, VARS.
    std::stable_partition(names.begin(), names.end(),
                          [](const std::string& n) { return n == "CODE" || n == "DATA"; });
    if (names.size() >= 2 && names[0] == "DATA" && names[1] == "CODE")
      std::swap(names[0], names[1]);

    for (const SectionPlacement& p : options_.placements) {
      if (std::find(names.begin(), names.end(), p.name) == names.end())
        warning("no section " + p.name + " to place");
    }
    // Entry i belongs to section i of the object's table, so the section numbers in records index
    // delta directly.
    for (LinkedModule& lm : r_.modules) lm.delta.assign(lm.object->sections.size(), 0);

    int64_t cursor = 0;
    // A piece that follows one ending past 0FFFFH lies past it only because of that piece: the
    // one message names the piece that does not fit, not those pushed out after it.
    bool pushedOut = false;
    for (const std::string& name : names) {
      const SectionPlacement* placed = nullptr;
      for (const SectionPlacement& p : options_.placements)
        if (p.name == name) placed = &p;  // the last one given counts
      int64_t pos = placed ? placed->address : cursor;
      // Tells whether the next piece gets its position from the one before it. Without a placement
      // this is true from the start, because the cursor comes from the name before; pushedOut then
      // carries over between names as well.
      bool follows = !placed;
      for (std::size_t m = 0; m < r_.modules.size(); ++m) {
        LinkedModule& lm = r_.modules[m];
        for (unsigned i = 0; i < lm.object->sections.size(); ++i) {
          const ObjectSection& s = lm.object->sections[i];
          if (nameView(s.name) != name) continue;
          // These limits keep the sums below well inside 64 bits. A refused piece leaves its delta
          // at 0, which does no harm because place() then fails.
          if (!fitsAddressSpace(s.origin, 0xFFFF) || !fitsAddressSpace(s.size, 0x10000)) {
            error("section " + name + " of " + lm.label +
                  " has an origin or size outside the 64K address space");
            continue;
          }
          const auto origin = static_cast<int64_t>(s.origin.wide());
          const auto size = static_cast<uint32_t>(s.size.wide());
          // An origin of 0 counts as none. When the name has a placement, origins do not affect
          // the position, and its pieces stand one after another from the given address.
          if (!placed && origin != 0) {
            pos = origin;
            follows = false;
          }
          // Locations in the object are counted from its origin, so the origin is taken off. A
          // piece with origin 2000H placed at 8000H gets the delta 6000H; one left at its origin
          // gets 0.
          lm.delta[i] = pos - origin;
          r_.sections.push_back({name, m, i, static_cast<uint32_t>(pos), size});
          if (!follows) pushedOut = false;
          // The end is exclusive: 1000H bytes at F000H end at 10000H and still fit.
          if (size != 0 && pos + size > 0x10000 && !pushedOut) {
            error("section " + name + " of " + lm.label + " at " + addressText(pos) + " with " +
                  std::to_string(size) + " bytes ends past 0FFFFH");
            pushedOut = true;
          }
          pos += size;
          follows = true;
        }
      }
      // The next name starts after the last piece handled, which need not be the highest one when
      // origins are given.
      cursor = pos;
    }
    if (!r_.errors.empty()) return false;

    // Empty pieces cover no byte and cannot overlap, so they are left out.
    std::vector<const PlacedSection*> byBase;
    for (const PlacedSection& p : r_.sections) {
      if (p.size != 0) byBase.push_back(&p);
    }
    std::stable_sort(
        byBase.begin(), byBase.end(),
        [](const PlacedSection* a, const PlacedSection* b) { return a->base < b->base; });
    for (std::size_t k = 1; k < byBase.size(); ++k) {
      // Each piece is compared with the one reaching furthest among those before it.
      const PlacedSection* a = byBase[k - 1];
      // The direct neighbour is not enough. With pieces at 0000H-0FFFH, 0100H-01FFH and
      // 0200H-02FFH, the third is clear of the second but lies inside the first.
      for (std::size_t j = 0; j + 1 < k; ++j)
        if (byBase[j]->base + byBase[j]->size > a->base + a->size) a = byBase[j];
      const PlacedSection* b = byBase[k];
      if (b->base < a->base + a->size) {
        error("section " + b->name + " of " + r_.modules[b->module].label + " (" +
              addressText(b->base) + "-" + addressText(b->base + b->size - 1) +
              ") overlaps section " + a->name + " of " + r_.modules[a->module].label + " (" +
              addressText(a->base) + "-" + addressText(a->base + a->size - 1) + ")");
      }
    }
    return r_.errors.empty();
  }

  // A relocatable symbol moves with its section; one that is not keeps its stated value. The
  // result's list takes 32 bits for the map, while publicValue_ keeps the signed sum that
  // relocation and the choice of the start address work with.
  void resolvePublics() {
    for (std::size_t m = 0; m < r_.modules.size(); ++m) {
      const LinkedModule& lm = r_.modules[m];
      for (const SymbolRecord& p : lm.object->publics) {
        int64_t v = signedValue(p.value);
        if ((p.kind & kind::kRelocatable) && p.section < lm.delta.size()) v += lm.delta[p.section];
        r_.publics.push_back({std::string(nameView(p.name)), static_cast<uint32_t>(v), m});
        publicValue_[r_.publics.back().name] = v;
      }
    }
  }

  void moduleError(const LinkedModule& lm, const ObjectRecord& rec, const std::string& what) {
    char at[48];
    std::snprintf(at, sizeof at, " (record at offset 0x%zX)", rec.at);
    error(lm.label + ": " + what + at);
  }

  // Fields stand low byte first, so 34H 12H reads as 1234H. The loop tests i before lowering it
  // and so ends properly although i is unsigned.
  uint32_t readField(uint32_t addr, unsigned width) const {
    uint32_t v = 0;
    for (unsigned i = width; i-- > 0;) v = (v << 8) | r_.image[(addr + i) & 0xFFFF];
    return v;
  }
  // Bits of v above the field's width are dropped, which is what makes relocated values wrap.
  void writeField(uint32_t addr, unsigned width, uint32_t v) {
    for (unsigned i = 0; i < width; ++i)
      r_.image[(addr + i) & 0xFFFF] = static_cast<uint8_t>(v >> (8 * i));
  }

  // What applying one module's records carries from one record to the next.
  struct ModuleRecords {
    ModuleRecords(std::size_t index, LinkedModule& linked, const std::string& file)
        : m(index), lm(linked), om(*linked.object), bytes(file), counter(om.sections.size(), 0) {
      job.module = index;
    }
    std::size_t m;
    LinkedModule& lm;
    const ObjectModule& om;
    const std::string& bytes;      // the input file the code records point into
    // Counts in the object's own addresses; placeCode adds the delta of the section.
    std::vector<int64_t> counter;  // the location counter of each section
    unsigned sect = 0;             // the selected section
    // The last code record: where it went and how many bytes it placed.
    bool haveCode = false;
    uint32_t codeAddress = 0;
    unsigned codeCount = 0;
    ListingJob job;
  };

  // Reports the error itself, so a caller only has to skip the record.
  bool sectionOk(ModuleRecords& k, const ObjectRecord& rec, unsigned s) {
    if (s < k.om.sections.size()) return true;
    moduleError(k.lm, rec, "section " + std::to_string(s) + " is not in the section table");
    return false;
  }

  void applyRecords(std::size_t m) {
    LinkedModule& lm = r_.modules[m];
    ModuleRecords k(m, lm, inputs_[lm.fileIndex].bytes);
    const std::size_t errorsBefore = r_.errors.size();
    // Records are applied in their stored order, because each may depend on the section, the
    // location and the code record before it.
    for (const ObjectRecord& rec : k.om.records) {
      if (r_.errors.size() > errorsBefore + 20) return;  // enough said about one module
      if (!applyRecord(k, rec)) return;
    }
    // These only add listing edits, so they must come before the job is moved into the result. A
    // module that named no listing leaves no job.
    for (const ObjectRecord& rec : k.om.debug) applyDebugRecord(k, rec);
    if (!k.job.file.empty() && options_.completeListings) r_.listings.push_back(std::move(k.job));
  }

  /// One record; false when the module can be linked no further.
  bool applyRecord(ModuleRecords& k, const ObjectRecord& rec) {
    // Only placeCode can end the module. Other failures are reported and the next record is tried,
    // and codes not named here are passed over.
    switch (rec.code) {
      case rec::kSectionSelect:
        if (sectionOk(k, rec, rec.section)) k.sect = rec.section;
        break;
      case rec::kLocation: setLocation(k, rec); break;
      case rec::kCode: return placeCode(k, rec);
      case rec::kRelocation:
      case rec::kExternalReference:
        relocate(k.lm, rec, k.haveCode, k.codeAddress, k.codeCount);
        break;
      case rec::kStartAddress: takeStartAddress(k, rec); break;
      case rec::kComment: k.lm.comments.push_back(rec.text); break;
      case rec::kListingName: k.job.file = rec.text; break;
      case rec::kListingStart: k.job.startPositions.push_back(rec.position); break;
      case rec::kListingLinePosition: noteLineAddress(k, rec); break;
      case rec::kListingAddress:
      case rec::kListingValuePosition:
        // The section is the one the record names, which need not be the selected one.
        if (sectionOk(k, rec, rec.section))
          k.job.edits.push_back(addressEdit(rec.position, rec.value16 + k.lm.delta[rec.section]));
        break;
      case rec::kListingBytePosition: noteListedByte(k, rec); break;
      default: break;
    }
    return true;
  }

  void setLocation(ModuleRecords& k, const ObjectRecord& rec) {
    // sectionOk guards each change of sect, so this happens only in a module without sections; a
    // code record there reports it.
    if (k.sect >= k.counter.size()) return;
    if (!fitsAddressSpace(rec.value, 0xFFFF)) {
      moduleError(k.lm, rec, "location outside 0000H-0FFFFH");
      return;
    }
    k.counter[k.sect] = static_cast<int64_t>(rec.value.wide());
  }

  /// False when the code lies outside its section, where the module can be linked no further.
  bool placeCode(ModuleRecords& k, const ObjectRecord& rec) {
    if (k.sect >= k.counter.size()) {
      moduleError(k.lm, rec, "code outside every section");
      return true;
    }
    // A counter of 0012H and a delta of 0100H put the code at 0112H.
    const int64_t at = k.counter[k.sect] + k.lm.delta[k.sect];
    if (at < 0 || at + rec.count > 0x10000) {
      moduleError(k.lm, rec, "code placed outside 0000H-0FFFFH");
      return true;
    }
    {
      // Code outside the size its section table states would land on what is placed
      // next to the section.
      const ObjectSection& os = k.om.sections[k.sect];
      // Both bounds are in the object's own addresses, like the counter, so the delta plays no
      // part. Origin 0100H and size 20H admit code from 0100H to 011FH.
      const auto origin = static_cast<int64_t>(os.origin.wide());
      const int64_t end = origin + static_cast<int64_t>(os.size.wide());
      if (k.counter[k.sect] < origin || k.counter[k.sect] + rec.count > end) {
        error(std::string(k.counter[k.sect] < origin ? "code before the start of section "
                                                     : "code past the end of section ") +
              std::string(nameView(os.name)) + " of " + k.lm.label);
        return false;
      }
    }
    k.codeAddress = static_cast<uint32_t>(at);
    k.codeCount = rec.count;
    k.haveCode = true;
    // A location record can move the counter back within a section, so bytes can meet although
    // place() found no overlap. The first clash ends the loop, which gives one message a record.
    for (unsigned i = 0; i < rec.count; ++i) {
      const uint32_t a = k.codeAddress + i;
      if (r_.used[a]) {
        moduleError(k.lm, rec,
                    "byte at " + hex4(a) + " is placed a second time (" +
                        r_.modules[static_cast<std::size_t>(owner_[a])].label +
                        " placed it first)");
        break;
      }
      r_.used[a] = 1;
      owner_[a] = static_cast<int32_t>(k.m);
      r_.image[a] = static_cast<uint8_t>(k.bytes[rec.dataAt + i]);
    }
    // The counter advances by the whole count even after a clash, so the code that follows keeps
    // its own addresses.
    k.counter[k.sect] += rec.count;
    return true;
  }

  // The first start address in link order wins, and later ones give only a warning. Type 2 is
  // relative to a section and takes that section's delta; other types are used as they stand.
  void takeStartAddress(ModuleRecords& k, const ObjectRecord& rec) {
    if (start_) {
      warning(k.lm.label + ": start address ignored; " + startModule_ + " gives one already");
      return;
    }
    if (rec.type == 2) {
      if (!sectionOk(k, rec, rec.section)) return;
      start_ = signedValue(rec.value) + k.lm.delta[rec.section];
    } else {
      start_ = signedValue(rec.value);
    }
    startModule_ = k.lm.label;
  }

  // The record gives only a position. planListing reads the old address from the listing and adds
  // the delta noted here, which is that of the section selected when this record is reached.
  void noteLineAddress(ModuleRecords& k, const ObjectRecord& rec) {
    ListingEdit e;
    e.what = ListingEdit::What::LineAddress;
    e.position = rec.position;
    e.delta = k.sect < k.lm.delta.size() ? k.lm.delta[k.sect] : 0;
    k.job.edits.push_back(e);
  }

  void noteListedByte(ModuleRecords& k, const ObjectRecord& rec) {
    if (!k.haveCode || rec.index >= k.codeCount) {
      moduleError(k.lm, rec, "listing byte outside the code record before it");
      return;
    }
    ListingEdit e;
    e.what = ListingEdit::What::Byte;
    e.position = rec.position;
    // The address is noted rather than the byte, because a relocation still to come may change it.
    e.value = k.codeAddress + rec.index;
    k.job.edits.push_back(e);
  }

  // The symbol table's records: a value's digits stand one place after the noted position.
  void applyDebugRecord(ModuleRecords& k, const ObjectRecord& rec) {
    if (rec.code == rec::kListingValuePosition) {
      if (!sectionOk(k, rec, rec.section)) return;
      k.job.edits.push_back(addressEdit(rec.position + 1, rec.value16 + k.lm.delta[rec.section]));
    } else if (rec.code == rec::kListingExternalPosition) {
      // Works for symbols of any linked module, since resolvePublics has run for all of them.
      auto it = publicValue_.find(rec.text);
      if (it == publicValue_.end()) return;
      ListingEdit e = addressEdit(rec.position, it->second);
      e.text += " Ext";
      k.job.edits.push_back(e);
    }
  }

  // Always four digits, since the value is cut to 16 bits: 10035H gives 0035.
  static ListingEdit addressEdit(uint32_t position, int64_t value) {
    ListingEdit e;
    e.what = ListingEdit::What::Text;
    e.position = position;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(value & 0xFFFF));
    e.text = buf;
    return e;
  }

  // Completes one field of the code record before the record.
  void relocate(LinkedModule& lm, const ObjectRecord& rec, bool haveCode, uint32_t codeAddress,
                unsigned codeCount) {
    const ObjectModule& om = *lm.object;
    const unsigned width = fieldWidth(rec.code, rec.kind);
    // A code record of 3 bytes has room for a word at offset 1 (1 + 2 = 3) but not at offset 2.
    if (!haveCode || rec.offset + width > codeCount) {
      moduleError(lm, rec, "relocated field outside the code record before it");
      return;
    }
    const uint32_t at = codeAddress + rec.offset;
    // What stands in the image is the addend, and the result replaces it. A second record for the
    // same field would therefore add to the result of the first.
    const uint32_t field = readField(at, width);
    int64_t add = 0;
    std::string target;
    if (rec.code == rec::kRelocation) {
      if (rec.section >= om.sections.size()) {
        moduleError(lm, rec,
                    "section " + std::to_string(rec.section) + " is not in the section table");
        return;
      }
      add = lm.delta[rec.section];
    } else {
      if (rec.external >= om.externals.size()) {
        moduleError(lm, rec,
                    "external number " + std::to_string(rec.external) + " is not declared");
        return;
      }
      target = std::string(nameView(om.externals[rec.external].name));
      auto it = publicValue_.find(target);
      if (it == publicValue_.end()) return;  // reported as undefined already
      add = it->second;
    }
    const bool high = rec.code == rec::kRelocation
                          ? (rec.kind == relkind::kHigh8 || rec.kind == relkind::kHigh16)
                          : (rec.kind == extkind::kHigh8 || rec.kind == extkind::kHigh16);
    uint32_t result = 0;
    if (high) {
      // The field holds the high byte alone; above the discarded low byte it makes the whole
      // value, so that a carry or borrow out of the low byte reaches the high byte. A word field
      // gets the high byte as its low byte, as .HIGH. gives it.
      const int64_t whole = (static_cast<int64_t>(field & 0xFF) << 8 | rec.lowByte) + add;
      // With field 12H, low byte F0H and 20H to add, the whole is 1310H and the result 13H; the
      // high byte alone would have stayed 12H.
      result = static_cast<uint32_t>(whole >> 8) & 0xFF;
    } else if (rec.code == rec::kExternalReference && rec.kind == extkind::kByte) {
      // The field is a signed offset from the symbol: FFH is -1, so a symbol of 0041H gives 40H.
      // The range admits a result that fits either as a signed or as an unsigned byte.
      const int64_t v = static_cast<int8_t>(field) + add;
      if (v < -128 || v > 255) {
        char buf[128];
        const int c = static_cast<int8_t>(field);
        std::snprintf(buf, sizeof buf,
                      "the byte at %s receives %s%s, %04XH, which does not fit in 8 bits",
                      hex4(at).c_str(), target.c_str(),
                      c == 0 ? "" : (c > 0 ? "+" + std::to_string(c) : std::to_string(c)).c_str(),
                      static_cast<unsigned>(v & 0xFFFF));
        moduleError(lm, rec, buf);
        return;
      }
      result = static_cast<uint32_t>(v);
    } else {
      // The sum wraps at the width of the field: a word of FFF0H plus 0020H is stored as 0010H.
      result = static_cast<uint32_t>(static_cast<int64_t>(field) + add);
    }
    writeField(at, width, result);
  }

  // An entry symbol from the options overrides the start address of the modules, and one that is
  // not public is an error, with no falling back. With neither, r_.start is not touched. This runs
  // after the records, which are what set start_.
  void chooseStart() {
    if (options_.entry) {
      auto it = publicValue_.find(*options_.entry);
      if (it == publicValue_.end()) {
        error("entry symbol " + *options_.entry + " is not a public symbol of the linked modules");
        return;
      }
      r_.start = static_cast<uint16_t>(it->second);
      return;
    }
    if (start_) r_.start = static_cast<uint16_t>(*start_);
  }

  const std::vector<LinkInput>& inputs_;
  const LinkOptions& options_;
  LinkResult& r_;
  std::vector<Candidate> candidates_;
  std::map<std::string, int64_t> publicValue_;
  std::vector<int32_t> owner_ = std::vector<int32_t>(0x10000, -1);  // module of each byte
  std::optional<int64_t> start_;
  std::string startModule_;
};

}  // namespace

// The result is added to, never cleared, so it should come in fresh: an error already in it would
// stop the link after the inputs are read.
void linkModules(const std::vector<LinkInput>& inputs, const LinkOptions& options,
                 LinkResult& result) {
  Linker(inputs, options, result).run();
}

}  // namespace ma85
