#include "statement/symbol_table.h"

#include <bit>

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"
#include "statement/char_class.h"
#include "statement/scanner.h"

namespace ma85 {

namespace {

/// nameView of a name in the table's form: its length found in its four words (the first zero
/// byte, or all 32 characters), without a call to the C library.
std::string_view keyView(const SymbolName& name) {
  if constexpr (std::endian::native != std::endian::little) return nameView(name);
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  const std::array<uint64_t, 4> w = nameWords(name);
  std::size_t length = kNameSize;
  for (std::size_t k = 0; k < w.size(); ++k) {
    // the lowest byte flagged is the first zero byte (bytes above it may be flagged wrongly)
    const uint64_t zeros = (w[k] - kOnes) & ~w[k] & kHigh;
    if (zeros != 0) {
      length = 8 * k + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
      break;
    }
  }
  return std::string_view(name.data(), length);
}

/// What the operation field after a label makes of it.
enum class LabelUse { Ordinary, MacroName, Redefinable, Ignored };

bool keywordAt(const LineState& line, std::size_t i, std::string_view keyword) {
  for (std::size_t k = 0; k < keyword.size(); ++k) {
    if (upperCase(line.at(i + k)) != keyword[k]) return false;
  }
  return isFieldEndChar(line.at(i + keyword.size()));
}

// Reads ahead from operandCursor without moving it, so the operation is still there for the
// statement itself. "X SET 5" and "X .SET 5" both give Redefinable, while "X EQU 5" gives
// Ordinary.
LabelUse peekOperation(const LineState& line) {
  std::size_t i = line.operandCursor;
  while (isBlankOrTab(line.at(i))) ++i;
  if (line.at(i) == '.') ++i;
  if (keywordAt(line, i, "MACRO")) return LabelUse::MacroName;
  if (keywordAt(line, i, "VAR") || keywordAt(line, i, "DEFL") || keywordAt(line, i, "SET") ||
      keywordAt(line, i, "SECTION")) {
    return LabelUse::Redefinable;
  }
  if (keywordAt(line, i, "ENDS")) return LabelUse::Ignored;
  return LabelUse::Ordinary;
}

bool validFirstCharacter(char c) {
  return c == '$' || c == '@' || c == '_' || isLetter(c);
}

// Builds the record a new label would get; in pass 2 checkPass2 takes it as the expected state.
// Each call uses up a symbol number, even when a repeated SET or an ENDS label stores nothing, so
// stored numbers can have gaps.
SymbolRecord prepareRecord(AssemblerState& s, const SymbolName& name, uint16_t line) {
  SymbolRecord r;
  r.name = name;
  r.value = s.sections.locationCounter;
  r.segment = 0;
  r.section = static_cast<uint8_t>(s.sections.currentSection);
  r.sectionAttribute = 0;
  r.kind = s.sections.absoluteMode ? 0 : kind::kRelocatable;
  r.definitionLine = line;
  r.symbolNumber = s.symbols.symbolNumberCounter++;
  r.addressFlag = kAddressFlag;
  return r;
}

SymbolRecord* findInTable(SymbolTable& t, const SymbolName& name) {
  return t.firstByName.find(name);
}

SymbolRecord* findInScope(SymbolTable& t, const SymbolName& name) {
  if (!t.localLookupsOn) return nullptr;
  for (std::size_t i = t.localScopeStart; i < t.localStore.size(); ++i) {
    LocalSlot& slot = t.localStore[i];
    if (slot.marker) break;  // the scope ends at the next marker
    if (slot.record.name == name) return &slot.record;
  }
  return nullptr;
}

/// Appends a record to its bucket (pass 1). Null when the bucket is full, which ends the run.
SymbolRecord* appendRecord(AssemblerState& s, const SymbolRecord& prepared) {
  SymbolTable& t = s.symbols;
  SymbolBucket& bucket = t.buckets[symbolBucket(prepared.name)];
  if (bucket.records.size() >= kBucketCapacity) {
    s.platform.console.write("Symbol Table Buffer Section Overflow\n\n");
    ++s.diag.errorCount;
    stopForOverflow(s, "\nSymbol Table Full.  Assembly Terminated.\n\n",
                    "Symbol Table Buffer Section Overflow", true);
    return nullptr;
  }
  t.storage.push_back(prepared);
  SymbolRecord* record = &t.storage.back();
  bucket.records.push_back(record);
  t.firstByName.enterFirst(record);  // the first of a name is the one found
  return record;
}

/// GLOBALS makes new labels global, but not names declared by EXTRN, and not a SET, DEFL, VAR
/// or SECTION label that follows local labels of the same scope.
void markGlobal(AssemblerState& s, SymbolRecord* record, bool excluded) {
  SymbolTable& t = s.symbols;
  if (record == nullptr || !t.globalsSwitch || excluded) return;
  record->kind |= kind::kGlobal;
  ++t.autoGlobalCount;
}

// The count says how many normal labels pass before the one whose local labels follow the marker.
// From a count of 2, two labels lower it to 0 and the third switches lookups on, so an operand can
// name a local label ahead of its line.
void readMarker(SymbolTable& t, LocalSlot& marker) {
  if (marker.count == 0) {
    t.localLookupsOn = true;
  } else {
    --marker.count;
  }
}

/// A normal label closes the scope of the local labels before it.
void advanceScopes(SymbolTable& t, bool pass2) {
  t.localLookupsOn = false;
  std::deque<LocalSlot>& store = t.localStore;
  if (!pass2) {
    // A marker is written only where local labels came before; labels in a row raise the last
    // marker's count instead. After a local label, A, B and C leave one marker with count 2.
    if (t.localsSinceBoundary) {
      store.push_back(LocalSlot{true, 0, {}});
      t.localFill = store.size();
      t.localScopeStart = t.localFill;
      t.localsSinceBoundary = false;
    } else if (!store.empty() && store.back().marker && store.back().count < 0xFFFF) {
      ++store.back().count;
    }
    return;
  }
  // localFill moves past the marker it reads, so further labels with no local ones between them
  // find that same marker at localFill - 1 and count it down.
  if (t.localsSinceBoundary) {
    // local labels of pass 1 whose lines pass 2 did not meet are passed over
    while (t.localFill < store.size() && !store[t.localFill].marker) ++t.localFill;
    if (t.localFill < store.size()) readMarker(t, store[t.localFill++]);
    t.localScopeStart = t.localFill;
    t.localsSinceBoundary = false;
  } else if (t.localFill > 0 && t.localFill <= store.size() && store[t.localFill - 1].marker) {
    readMarker(t, store[t.localFill - 1]);
  }
}

/// Pass 2: the label is looked up again and compared with what pass 1 recorded. `revisited`
/// is the record the revisiting order gave this label, if its name matched.
void checkPass2(AssemblerState& s, const SymbolRecord& prepared, SymbolRecord* revisited) {
  SymbolTable& t = s.symbols;
  SymbolRecord* found = lookupSymbol(s, keyView(prepared.name), true);
  if (found == nullptr) {
    reportErrorAt(s, ErrorCode::LabelNotDefinedOnPass1, s.diag.labelStart, nameView(prepared.name));
    t.unmatchedLabel = prepared;
    t.labelRecord = &t.unmatchedLabel;
    return;
  }
  if (revisited != nullptr) {
    t.labelRecord = revisited;
  } else if (found->definitionLine == prepared.definitionLine) {
    t.labelRecord = found;
  } else {
    t.unmatchedLabel = prepared;
    t.labelRecord = &t.unmatchedLabel;
  }
  if (found->definitionLine != prepared.definitionLine) {
    reportErrorAt(s, ErrorCode::MultipleDefinedSymbol, s.diag.labelStart, nameView(prepared.name));
    return;
  }
  if (found->kind & (kind::kExternal | kind::kEqu | kind::kSectionName)) return;
  if (!(found->value == prepared.value) || found->segment != prepared.segment) {
    reportErrorAt(s, ErrorCode::LabelValueChanged, s.diag.labelStart, nameView(prepared.name));
  }
}

void defineRedefinable(AssemblerState& s, const SymbolRecord& prepared, bool pass2) {
  SymbolTable& t = s.symbols;
  const std::string_view text = keyView(prepared.name);
  if (isLocalName(s, text)) {
    reportError(s, ErrorCode::IllegalLocalLabel);
    return;
  }
  t.symbolLookupEnabled = true;
  SymbolRecord* found = lookupSymbol(s, text, true);
  if (!pass2) {
    if (found != nullptr) {
      t.labelRecord = found;  // the directive gives it its new value
      return;
    }
    t.labelRecord = appendRecord(s, prepared);
    markGlobal(s, t.labelRecord, t.localsSinceBoundary);
    return;
  }
  if (found == nullptr) {
    // its line was not assembled in pass 1: the directive works on a record of its own
    t.unmatchedLabel = prepared;
    t.labelRecord = &t.unmatchedLabel;
    return;
  }
  t.labelRecord = found;
  if (found->definitionLine == prepared.definitionLine) {
    SymbolBucket& bucket = t.buckets[symbolBucket(found->name)];
    if (bucket.revisit < bucket.records.size() && bucket.records[bucket.revisit] == found) {
      ++bucket.revisit;  // keeps the revisiting order in step with pass 1
    }
  }
}

void defineLocal(AssemblerState& s, const SymbolRecord& prepared, bool pass2) {
  SymbolTable& t = s.symbols;
  std::deque<LocalSlot>& store = t.localStore;
  if (!pass2) {
    store.push_back(LocalSlot{false, 0, prepared});
    t.localFill = store.size();
    t.localLookupsOn = true;
    t.localsSinceBoundary = true;
    t.labelRecord = &store.back().record;
    return;
  }
  SymbolRecord* revisited = nullptr;
  if (t.localFill < store.size() && !store[t.localFill].marker &&
      store[t.localFill].record.name == prepared.name) {
    revisited = &store[t.localFill++].record;
    t.localsSinceBoundary = true;
  }
  checkPass2(s, prepared, revisited);
}

void defineNormal(AssemblerState& s, const SymbolRecord& prepared, bool external, bool pass2) {
  SymbolTable& t = s.symbols;
  if (!validFirstCharacter(prepared.name[0])) {
    reportError(s, ErrorCode::IllegalLabelFirstCharacter);
    return;
  }
  if (!pass2) {
    t.labelRecord = appendRecord(s, prepared);
    markGlobal(s, t.labelRecord, external);
    advanceScopes(t, false);
    return;
  }
  SymbolBucket& bucket = t.buckets[symbolBucket(prepared.name)];
  SymbolRecord* revisited = nullptr;
  // A record of another name at the cursor belongs to a later label: this label had no line
  // of its own in pass 1, and the cursor waits for that later label.
  if (bucket.revisit < bucket.records.size() &&
      bucket.records[bucket.revisit]->name == prepared.name) {
    revisited = bucket.records[bucket.revisit++];
  }
  advanceScopes(t, true);
  checkPass2(s, prepared, revisited);
}

void defineName(AssemblerState& s, const SymbolName& name, LabelUse use, bool external,
                uint16_t line, bool pass2) {
  SymbolTable& t = s.symbols;
  const SymbolRecord prepared = prepareRecord(s, name, line);
  const std::string_view text = keyView(name);
  if (text == "$") {
    t.labelRecord = &locationSymbol(s);
    return;
  }
  if (use == LabelUse::Ignored) return;
  if (use == LabelUse::Redefinable) {
    defineRedefinable(s, prepared, pass2);
    return;
  }
  if (isLocalName(s, text)) {
    defineLocal(s, prepared, pass2);
    return;
  }
  defineNormal(s, prepared, external, pass2);
}

void enterLocation(AssemblerState& s) {
  SymbolTable& t = s.symbols;
  SymbolRecord r;
  r.name = makeSymbolName("$");
  r.kind = s.sections.absoluteMode ? 0 : kind::kRelocatable;
  r.symbolNumber = 0;
  t.storage.push_back(r);
  t.location = &t.storage.back();
  t.buckets[kLocationBucket].records.push_back(t.location);
  t.firstByName.enterFirst(t.location);
}

/// CODE and DATA, the names of sections 0 and 1, are defined before the first line.
void definePredefinedSections(AssemblerState& s, bool pass2) {
  SymbolTable& t = s.symbols;
  const bool lookups = t.symbolLookupEnabled;
  t.symbolLookupEnabled = true;
  constexpr std::string_view names[] = {"CODE", "DATA"};
  for (uint8_t section = 0; section < 2; ++section) {
    defineName(s, makeSymbolName(names[section]), LabelUse::Ordinary, false, 0, pass2);
    SymbolRecord* r = t.labelRecord;
    // Replaces the current section and location counter that prepareRecord filled in. kSectionName
    // also exempts both names from the value comparison in pass 2.
    if (!pass2 && r != nullptr) {
      r->value = Int80();
      r->segment = 0;
      r->section = section;
      r->kind |= kind::kSectionName;
    }
  }
  t.symbolLookupEnabled = lookups;
  t.labelRecord = nullptr;
}

void resetLocalStore(SymbolTable& t) {
  t.localStore.clear();
  t.localStore.push_back(LocalSlot{true, 0, {}});
  t.localFill = 1;
  t.localScopeStart = 1;
  t.localsSinceBoundary = false;
  t.localLookupsOn = false;
}

}  // namespace

void defineLabel(AssemblerState& s, std::string_view label, LabelMode mode) {
  SymbolTable& t = s.symbols;
  t.labelRecord = nullptr;
  if (s.conditional.skipping) return;
  const SymbolName name = makeSymbolName(label);
  const LabelUse use = mode == LabelMode::Statement ? peekOperation(s.line) : LabelUse::Ordinary;
  if (use == LabelUse::MacroName) return;  // the line loop begins the definition
  defineName(s, name, use, mode == LabelMode::External, s.driver.linesAssembled,
             s.driver.passNumber == 2);
}

bool labelNamesMacro(const AssemblerState& s) {
  return !s.conditional.skipping && peekOperation(s.line) == LabelUse::MacroName;
}

SymbolRecord* lookupSymbol(AssemblerState& s, std::string_view name, bool definitionLookup) {
  SymbolTable& t = s.symbols;
  if (!t.symbolLookupEnabled) {
    s.expr.symbolFound = 0;
    return nullptr;
  }
  const SymbolName key = makeSymbolName(name);
  SymbolRecord* r = isLocalName(s, keyView(key)) ? findInScope(t, key) : findInTable(t, key);
  s.expr.symbolFound = r != nullptr ? 1 : 0;
  if (definitionLookup) return r;

  OperandAttributes& a = s.expr.current();
  if (r == nullptr) {
    a.undefined = true;
    return nullptr;
  }
  if (r->kind & kind::kExternal) {
    if (a.external) {
      reportError(s, ErrorCode::MultipleExternals);
    } else {
      a.external = true;
      a.externalNumber = r->value.low16();
    }
  }
  if (r->kind & kind::kRelocatable) {
    // the first term sets the mark, every later relocatable term inverts it
    a.relocatable = s.expr.termCounter == 1 ? true : !a.relocatable;
    a.sectionIndex = r->section;
  }
  if (r->definitionLine > s.driver.linesAssembled) a.undefined = true;
  if (r->addressFlag & kAddressFlag) a.addressMark = true;
  if (s.driver.passNumber == 2 && s.driver.crossReference) {
    t.crossReferences.push_back(CrossRefEntry{r->symbolNumber, s.driver.linesAssembled});
  }
  return r;
}

void SymbolIndex::clear(std::size_t expected) {
  std::size_t size = 1;
  while (size < 2 * expected) size *= 2;
  slots_.assign(size, nullptr);
  count_ = 0;
}

// Gives the slot that holds the name, or the empty one where it belongs. The probe ends because
// enterFirst keeps at least half the slots empty, and the mask needs a power of two as size.
std::size_t SymbolIndex::slotOf(const SymbolName& name) const {
  // The words of the name are mixed into the high bits of the product, which pick the slot.
  const std::array<uint64_t, 4> w = nameWords(name);
  const uint64_t mixed = (w[0] ^ (w[1] * 0xC2B2AE3D27D4EB4Full) ^ (w[2] * 0x165667B19E3779F9ull) ^
                          (w[3] * 0xD6E8FEB86659FD93ull)) *
                         0x9E3779B97F4A7C15ull;
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>(mixed >> 32) & mask;
  while (slots_[i] != nullptr && !sameName(slots_[i]->name, name)) i = (i + 1) & mask;
  return i;
}

void SymbolIndex::enterFirst(SymbolRecord* record) {
  const std::size_t slot = slotOf(record->name);
  if (slots_[slot] != nullptr) return;
  slots_[slot] = record;
  // With 2048 slots the 1025th name doubles the table; entries are placed anew because their slots
  // depend on the mask.
  if (2 * ++count_ <= slots_.size()) return;
  std::vector<SymbolRecord*> entered(2 * slots_.size(), nullptr);
  entered.swap(slots_);
  for (SymbolRecord* r : entered)
    if (r != nullptr) slots_[slotOf(r->name)] = r;
}

// The order counts: buckets and index are emptied before "$" goes in, and localStore gets its
// first marker before CODE and DATA, which each add 1 to that marker's count.
void resetSymbolsForModule(AssemblerState& s) {
  SymbolTable& t = s.symbols;
  t.storage.clear();
  for (SymbolBucket& b : t.buckets) {
    b.records.clear();
    b.revisit = 0;
  }
  t.firstByName.clear(1024);
  t.crossReferences.clear();
  t.crossReferences.reserve(1024);
  t.location = nullptr;
  enterLocation(s);
  resetLocalStore(t);
  t.symbolNumberCounter = 1;
  t.labelRecord = nullptr;
  definePredefinedSections(s, false);
}

void startSymbolsPass2(AssemblerState& s) {
  SymbolTable& t = s.symbols;
  for (SymbolBucket& b : t.buckets) b.revisit = 0;
  // defineName returns for "$" before any cursor moves, so a cursor left on its record would stay
  // there and block the rest of the bucket.
  SymbolBucket& locationBucket = t.buckets[kLocationBucket];
  if (!locationBucket.records.empty() && locationBucket.records[0] == t.location) {
    locationBucket.revisit = 1;
  }
  if (t.localStore.empty()) t.localStore.push_back(LocalSlot{true, 0, {}});
  // Later markers are read first by the label that wrote them, but no label wrote this one, so its
  // count is one too high. CODE, DATA and a label A leave 3; lowered to 2, it is 0 after CODE and
  // DATA, and A switches lookups on.
  if (t.localStore[0].count > 0) --t.localStore[0].count;
  t.localFill = 1;
  t.localScopeStart = 1;
  t.localsSinceBoundary = false;
  t.localLookupsOn = false;
  t.symbolNumberCounter = 1;
  t.labelRecord = nullptr;
  definePredefinedSections(s, true);
}

void resetSymbolsForLine(AssemblerState& s) {
  s.symbols.labelRecord = nullptr;
  s.symbols.symbolLookupEnabled = s.driver.passNumber == 2;
}

SymbolRecord& locationSymbol(AssemblerState& s) {
  if (s.symbols.location == nullptr) enterLocation(s);
  return *s.symbols.location;
}

// Includes "$" and repeated names but no local labels, in order of definition within a bucket. The
// visitor must not add symbols, which would grow the vectors being walked, nor change a name,
// which the index relies on.
void forEachSymbol(AssemblerState& s, const std::function<void(SymbolRecord&)>& visit) {
  for (SymbolBucket& b : s.symbols.buckets) {
    for (SymbolRecord* r : b.records) visit(*r);
  }
}

}  // namespace ma85
