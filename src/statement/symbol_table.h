// The symbol table: 256 buckets in insertion order, the local-label store, cross-references.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "statement/symbol_record.h"

namespace ma85 {

struct AssemblerState;

struct SymbolTable {
  SymbolRecord* labelRecord = nullptr;  // the current line's label; null when the line has none
  bool symbolLookupEnabled = false;
  bool globalsSwitch = false;
  uint16_t autoGlobalCount = 0;
  uint16_t symbolNumberCounter = 1;
  SymbolRecord dollar;  // placeholder until the table stores records
};

enum class LabelMode { Statement, External };

/// Defines the label of the current line (Statement) or a name declared by EXTRN (External).
/// For a statement label, operandCursor stands after the label, before the operation field,
/// which is peeked at for MACRO, SET, DEFL, VAR, SECTION and ENDS.
void defineLabel(AssemblerState& s, std::string_view label, LabelMode mode = LabelMode::Statement);

/// Looks a name up (first 32 characters, case kept). A definition lookup sets no operand
/// attributes and adds no cross-reference. Returns null when not found or lookups are off.
SymbolRecord* lookupSymbol(AssemblerState& s, std::string_view name, bool definitionLookup = false);

/// Module start: empty table, "$", CODE and DATA entered.
void resetSymbolsForModule(AssemblerState& s);
/// Before pass 2: cursors back to the first records, CODE and DATA defined again.
void startSymbolsPass2(AssemblerState& s);
/// The record of "$".
SymbolRecord& locationSymbol(AssemblerState& s);

/// Every record in table order (bucket 0 to 255, insertion order within a bucket).
void forEachSymbol(AssemblerState& s, const std::function<void(SymbolRecord&)>& visit);

}  // namespace ma85
