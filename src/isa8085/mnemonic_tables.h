// The mnemonic tables: one per name length, each in 26 letter groups (A to Z) ended by an
// empty row, reached through a letter index computed from the table itself. The rows marked
// Documented::No are the instructions the processor executes without documenting them: they
// stand among the others so that every search finds them alike, and lookupMnemonic takes them
// only when --undocumented enabled them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "isa8085/encoders.h"
#include "isa8085/mnemonics.h"
#include "statement/letter_index.h"
#include "statement/packed_index.h"

namespace ma85 {

using MnemonicIndex = LetterIndex;

/// Exactly 26 groups, the last row empty, every name of the given length, upper case and in the
/// group of its first letter.
template <std::size_t N>
consteval bool groupsWellFormed(const MnemonicRow (&table)[N], std::size_t length) {
  if (N == 0 || !table[N - 1].name.empty() || N > 255) return false;
  std::size_t letter = 0;
  for (const MnemonicRow& row : table) {
    if (row.name.empty()) {
      ++letter;
      continue;
    }
    if (row.name.size() != length || row.name[0] != 'A' + static_cast<char>(letter)) return false;
    for (char c : row.name.substr(1))
      if ((c < 'A' || c > 'Z') && (c < '0' || c > '9')) return false;
  }
  return letter == 26;
}

// The empty name packs to key 0, which ends the scan in lookupMnemonic before the encoder is
// called, so the null encoder is not reached.
inline constexpr MnemonicRow kGroupEnd{"", 0x00, 0x00, nullptr};

inline constexpr MnemonicRow mnemonicTable2[] = {
    kGroupEnd,  // A
    kGroupEnd,  // B
    {"CC", 0xDC, 0x00, encodeAddress16},
    {"CM", 0xFC, 0x00, encodeAddress16},
    {"CP", 0xF4, 0x00, encodeAddress16},
    {"CZ", 0xCC, 0x00, encodeAddress16},
    kGroupEnd,
    {"DI", 0xF3, 0x00, encodeImplied},
    kGroupEnd,
    {"EI", 0xFB, 0x00, encodeImplied},
    kGroupEnd,
    kGroupEnd,  // F
    kGroupEnd,  // G
    kGroupEnd,  // H
    {"IN", 0xDB, 0x00, encodeImmediate8},
    kGroupEnd,
    {"JC", 0xDA, 0x00, encodeAddress16},
    {"JK", 0xFD, 0x00, encodeAddress16, Documented::No},
    {"JM", 0xFA, 0x00, encodeAddress16},
    {"JP", 0xF2, 0x00, encodeAddress16},
    {"JZ", 0xCA, 0x00, encodeAddress16},
    kGroupEnd,
    kGroupEnd,  // K
    kGroupEnd,  // L
    kGroupEnd,  // M
    kGroupEnd,  // N
    kGroupEnd,  // O
    kGroupEnd,  // P
    kGroupEnd,  // Q
    {"RC", 0xD8, 0x00, encodeImplied},
    {"RM", 0xF8, 0x00, encodeImplied},
    {"RP", 0xF0, 0x00, encodeImplied},
    {"RZ", 0xC8, 0x00, encodeImplied},
    kGroupEnd,
    kGroupEnd,  // S
    kGroupEnd,  // T
    kGroupEnd,  // U
    kGroupEnd,  // V
    kGroupEnd,  // W
    kGroupEnd,  // X
    kGroupEnd,  // Y
    kGroupEnd,  // Z
};

inline constexpr MnemonicRow mnemonicTable3[] = {
    {"ACI", 0xCE, 0x00, encodeImmediate8},
    {"ADC", 0x88, 0x8E, encodeRegister},
    {"ADD", 0x80, 0x86, encodeRegister},
    {"ADI", 0xC6, 0x00, encodeImmediate8},
    {"ANA", 0xA0, 0xA6, encodeRegister},
    {"ANI", 0xE6, 0x00, encodeImmediate8},
    kGroupEnd,
    kGroupEnd,  // B
    {"CMA", 0x2F, 0x00, encodeImplied},
    {"CMC", 0x3F, 0x00, encodeImplied},
    {"CMP", 0xB8, 0xBE, encodeRegister},
    {"CNC", 0xD4, 0x00, encodeAddress16},
    {"CNZ", 0xC4, 0x00, encodeAddress16},
    {"CPE", 0xEC, 0x00, encodeAddress16},
    {"CPI", 0xFE, 0x00, encodeImmediate8},
    {"CPO", 0xE4, 0x00, encodeAddress16},
    kGroupEnd,
    {"DAA", 0x27, 0x00, encodeImplied},
    {"DAD", 0x09, 0x00, encodeRegisterPair},
    {"DCR", 0x05, 0x35, encodeIncDec},
    {"DCX", 0x0B, 0x00, encodeRegisterPair},
    kGroupEnd,
    kGroupEnd,  // E
    kGroupEnd,  // F
    kGroupEnd,  // G
    {"HLT", 0x76, 0x00, encodeImplied},
    kGroupEnd,
    {"INR", 0x04, 0x34, encodeIncDec},
    {"INX", 0x03, 0x00, encodeRegisterPair},
    kGroupEnd,
    {"JMP", 0xC3, 0x00, encodeAddress16},
    {"JNC", 0xD2, 0x00, encodeAddress16},
    {"JNK", 0xDD, 0x00, encodeAddress16, Documented::No},
    {"JNZ", 0xC2, 0x00, encodeAddress16},
    {"JPE", 0xEA, 0x00, encodeAddress16},
    {"JPO", 0xE2, 0x00, encodeAddress16},
    {"JX5", 0xFD, 0x00, encodeAddress16, Documented::No},  // JK by another name
    kGroupEnd,
    kGroupEnd,  // K
    {"LDA", 0x3A, 0x00, encodeAddress16},
    {"LXI", 0x01, 0x00, encodeLoadPair},
    kGroupEnd,
    {"MOV", 0x00, 0x00, encodeMove},  // the encoder has its own opcodes
    {"MVI", 0x06, 0x36, encodeMoveImmediate},
    kGroupEnd,
    {"NOP", 0x00, 0x00, encodeImplied},
    kGroupEnd,
    {"ORA", 0xB0, 0xB6, encodeRegister},
    {"ORI", 0xF6, 0x00, encodeImmediate8},
    {"OUT", 0xD3, 0x00, encodeImmediate8},
    kGroupEnd,
    {"POP", 0xC1, 0xF1, encodeStackPair},
    kGroupEnd,
    kGroupEnd,  // Q
    {"RAL", 0x17, 0x00, encodeImplied},
    {"RAR", 0x1F, 0x00, encodeImplied},
    {"RET", 0xC9, 0x00, encodeImplied},
    {"RIM", 0x20, 0x00, encodeImplied},
    {"RLC", 0x07, 0x00, encodeImplied},
    {"RNC", 0xD0, 0x00, encodeImplied},
    {"RNZ", 0xC0, 0x00, encodeImplied},
    {"RPE", 0xE8, 0x00, encodeImplied},
    {"RPO", 0xE0, 0x00, encodeImplied},
    {"RRC", 0x0F, 0x00, encodeImplied},
    {"RST", 0xC7, 0x00, encodeRestart},
    kGroupEnd,
    {"SBB", 0x98, 0x9E, encodeRegister},
    {"SBI", 0xDE, 0x00, encodeImmediate8},
    {"SIM", 0x30, 0x00, encodeImplied},
    {"STA", 0x32, 0x00, encodeAddress16},
    {"STC", 0x37, 0x00, encodeImplied},
    {"SUB", 0x90, 0x96, encodeRegister},
    {"SUI", 0xD6, 0x00, encodeImmediate8},
    kGroupEnd,
    kGroupEnd,  // T
    kGroupEnd,  // U
    kGroupEnd,  // V
    kGroupEnd,  // W
    {"XRA", 0xA8, 0xAE, encodeRegister},
    {"XRI", 0xEE, 0x00, encodeImmediate8},
    kGroupEnd,
    kGroupEnd,  // Y
    kGroupEnd,  // Z
};

inline constexpr MnemonicRow mnemonicTable4[] = {
    {"ARHL", 0x10, 0x00, encodeImplied, Documented::No},
    kGroupEnd,
    kGroupEnd,  // B
    {"CALL", 0xCD, 0x00, encodeAddress16},
    kGroupEnd,
    {"DSUB", 0x08, 0x00, encodeImpliedPair, Documented::No},  // the pair B may be written
    kGroupEnd,
    kGroupEnd,                                              // E
    kGroupEnd,                                              // F
    kGroupEnd,                                              // G
    kGroupEnd,                                              // H
    kGroupEnd,                                              // I
    {"JNX5", 0xDD, 0x00, encodeAddress16, Documented::No},  // JNK by another name
    kGroupEnd,
    kGroupEnd,  // K
    {"LDAX", 0x0A, 0x00, encodeIndirectPair},
    {"LDHI", 0x28, 0x00, encodeImmediate8, Documented::No},
    {"LDSI", 0x38, 0x00, encodeImmediate8, Documented::No},
    {"LHLD", 0x2A, 0x00, encodeAddress16},
    {"LHLX", 0xED, 0x10, encodeImpliedPair, Documented::No},  // the pair D may be written
    kGroupEnd,
    kGroupEnd,  // M
    kGroupEnd,  // N
    kGroupEnd,  // O
    {"PCHL", 0xE9, 0x00, encodeImplied},
    {"PUSH", 0xC5, 0xF5, encodeStackPair},
    kGroupEnd,
    kGroupEnd,  // Q
    {"RDEL", 0x18, 0x00, encodeImplied, Documented::No},
    {"RSTV", 0xCB, 0x00, encodeImplied, Documented::No},
    kGroupEnd,
    {"SHLD", 0x22, 0x00, encodeAddress16},
    {"SHLX", 0xD9, 0x10, encodeImpliedPair, Documented::No},  // the pair D may be written
    {"SPHL", 0xF9, 0x00, encodeImplied},
    {"STAX", 0x02, 0x00, encodeIndirectPair},
    kGroupEnd,
    kGroupEnd,  // T
    kGroupEnd,  // U
    kGroupEnd,  // V
    kGroupEnd,  // W
    {"XCHG", 0xEB, 0x00, encodeImplied},
    {"XTHL", 0xE3, 0x00, encodeImplied},
    kGroupEnd,
    kGroupEnd,  // Y
    kGroupEnd,  // Z
};

static_assert(groupsWellFormed(mnemonicTable2, 2));
static_assert(groupsWellFormed(mnemonicTable3, 3));
static_assert(groupsWellFormed(mnemonicTable4, 4));
/// Rows of the documented instructions, or of the undocumented ones.
template <std::size_t N>
consteval std::size_t countDocumented(const MnemonicRow (&table)[N], bool undocumented = false) {
  std::size_t n = 0;
  for (const MnemonicRow& row : table) n += !row.name.empty() && row.undocumented == undocumented;
  return n;
}

static_assert(countDocumented(mnemonicTable2) == 15);
static_assert(countDocumented(mnemonicTable3) == 55);
static_assert(countDocumented(mnemonicTable4) == 10);
static_assert(countDocumented(mnemonicTable2) + countDocumented(mnemonicTable3) +
                  countDocumented(mnemonicTable4) ==
              80);
// JK, JNK, JX5 and ARHL, DSUB, JNX5, LDHI, LDSI, LHLX, RDEL, RSTV, SHLX
static_assert(countDocumented(mnemonicTable2, true) + countDocumented(mnemonicTable3, true) +
                  countDocumented(mnemonicTable4, true) ==
              12);

// Gives the row where each letter's group starts, so a lookup scans one group. In the two-letter
// table A is row 0, B row 1 and C row 2; the four C names and their group end then put D at row 7.
// Being computed from the rows, the index follows an edit of the table by itself.
inline constexpr MnemonicIndex mnemonicIndex2 = buildLetterIndex(mnemonicTable2);
inline constexpr MnemonicIndex mnemonicIndex3 = buildLetterIndex(mnemonicTable3);
inline constexpr MnemonicIndex mnemonicIndex4 = buildLetterIndex(mnemonicTable4);

/// A table with its index; entry 0 holds the 2-letter names.
struct MnemonicTable {
  // A view of one of the constant arrays above, which owns the rows.
  std::span<const MnemonicRow> rows;
  // A reference, so the index must outlive this entry; the ones used below are constants of the
  // whole program.
  const MnemonicIndex& index;
};

// The position is the name length less 2, which is how lookupMnemonic picks a table, so the order
// here must stay by length.
inline constexpr MnemonicTable mnemonicTables[] = {
    {mnemonicTable2, mnemonicIndex2},
    {mnemonicTable3, mnemonicIndex3},
    {mnemonicTable4, mnemonicIndex4},
};

/// Number of a row in the index: the table's place in mnemonicTables times 256, plus the row.
inline constexpr std::size_t kMnemonicTableStride = 256;

/// Every named row of every table, by its packed name.
consteval PackedIndex<8> buildMnemonicIndex() {
  PackedIndex<8> index{};
  std::size_t named = 0;
  for (std::size_t t = 0; t < std::size(mnemonicTables); ++t) {
    const std::span<const MnemonicRow> rows = mnemonicTables[t].rows;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      if (rows[row].name.empty()) continue;
      index.enter(packedWord(rows[row].name), t * kMnemonicTableStride + row);
      ++named;
    }
  }
  // half the slots stay free, so that a search ends soon
  if (2 * named > index.kSlots) throw "the mnemonic index is too small";
  return index;
}

inline constexpr PackedIndex<8> mnemonicIndex = buildMnemonicIndex();

}  // namespace ma85
