// The symbol table: 256 buckets in insertion order, the local-label store, cross-references.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "statement/symbol_record.h"

namespace ma85 {

struct AssemblerState;

inline constexpr std::size_t kSymbolBuckets = 256;
inline constexpr std::size_t kBucketCapacity = 175;  // 35 blocks of 5 records
inline constexpr uint8_t kLocationBucket = 36;       // the bucket of "$"

/// The bucket of a zero-padded name: bytes 0, 1, 3, 5, 7 and 9 added up.
constexpr uint8_t symbolBucket(const SymbolName& n) {
  unsigned sum = 0;
  for (std::size_t i : {0, 1, 3, 5, 7, 9}) sum += static_cast<uint8_t>(n[i]);
  return static_cast<uint8_t>(sum);
}

/// One reference to a symbol in pass 2, for the cross-reference listing.
struct CrossRefEntry {
  uint16_t symbolNumber = 0;
  uint16_t lineNumber = 0;
};

struct SymbolBucket {
  std::vector<SymbolRecord*> records;  // insertion order
  std::size_t revisit = 0;             // pass 2: the next record to revisit
};

/// A slot of the local-label store: a local label's record or a scope marker.
struct LocalSlot {
  bool marker = false;
  uint16_t count = 0;  // marker: further normal labels after which local lookups stay off
  SymbolRecord record;
};

// A name is looked at as the four 8-byte words of its zero-padded form.
inline std::array<uint64_t, 4> nameWords(const SymbolName& n) {
  static_assert(sizeof(SymbolName) == 4 * sizeof(uint64_t));
  std::array<uint64_t, 4> w;
  std::memcpy(w.data(), n.data(), sizeof w);
  return w;
}

inline bool sameName(const SymbolName& a, const SymbolName& b) {
  const std::array<uint64_t, 4> x = nameWords(a), y = nameWords(b);
  return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) == 0;
}

/// The first record of each name, found by its name: open addressing over a power-of-two
/// number of slots, kept at most half full. A record's name never changes once it is entered.
class SymbolIndex {
 public:
  /// Empty, with room for `expected` names before the slots are doubled.
  void clear(std::size_t expected);
  SymbolRecord* find(const SymbolName& name) const { return slots_[slotOf(name)]; }
  /// Enters the record unless a record of its name is there already.
  void enterFirst(SymbolRecord* record);

 private:
  /// The slot holding the name, or the empty slot where it would go.
  std::size_t slotOf(const SymbolName& name) const;
  std::vector<SymbolRecord*> slots_ = std::vector<SymbolRecord*>(1);
  std::size_t count_ = 0;
};

struct SymbolTable {
  SymbolRecord* labelRecord = nullptr;  // the current line's label; null when the line has none
  // --define names whose value the first pass changed by SET; their SET lines say so in pass 2
  std::vector<const SymbolRecord*> changedDefines;
  bool symbolLookupEnabled = false;
  bool globalsSwitch = false;
  uint16_t autoGlobalCount = 0;
  uint16_t symbolNumberCounter = 1;

  std::deque<SymbolRecord> storage;  // every record of the table; addresses stay put
  std::array<SymbolBucket, kSymbolBuckets> buckets;
  SymbolIndex firstByName;
  SymbolRecord* location = nullptr;  // "$"

  std::deque<LocalSlot> localStore;
  std::size_t localFill = 0;         // the next slot to fill (pass 1) or to revisit (pass 2)
  std::size_t localScopeStart = 0;   // the first slot of the current scope
  bool localsSinceBoundary = false;  // local labels defined (revisited) since the last boundary
  bool localLookupsOn = false;

  std::vector<CrossRefEntry> crossReferences;  // pass 2, in the order the references were made

  // The label of a pass-2 line that has no record from pass 1: the directives of the line
  // may write into it without touching any symbol of the table.
  SymbolRecord unmatchedLabel;
};

enum class LabelMode { Statement, External };

/// Defines the label of the current line (Statement) or a name declared by EXTRN (External).
/// For a statement label, operandCursor stands after the label, before the operation field,
/// which is peeked at for MACRO, SET, DEFL, VAR, SECTION and ENDS; the label of MACRO names
/// the macro and is not defined here.
void defineLabel(AssemblerState& s, std::string_view label, LabelMode mode = LabelMode::Statement);
/// The operation after the current line's label is MACRO, outside skipped text: the label is
/// the name of the macro being defined.
bool labelNamesMacro(const AssemblerState& s);

/// Looks a name up (first 32 characters, case kept). A definition lookup sets no operand
/// attributes and adds no cross-reference. Returns null when not found or lookups are off.
/// Sets symbolFound either way.
SymbolRecord* lookupSymbol(AssemblerState& s, std::string_view name, bool definitionLookup = false);

/// Module start: empty table, "$", CODE and DATA entered.
void resetSymbolsForModule(AssemblerState& s);
/// Before pass 2: cursors back to the first records, CODE and DATA defined again.
void startSymbolsPass2(AssemblerState& s);
/// Per-line reset: no label record yet; names are looked up in pass 2 only.
void resetSymbolsForLine(AssemblerState& s);
/// The record of "$".
SymbolRecord& locationSymbol(AssemblerState& s);

/// Every record in table order (bucket 0 to 255, insertion order within a bucket).
void forEachSymbol(AssemblerState& s, const std::function<void(SymbolRecord&)>& visit);

}  // namespace ma85
