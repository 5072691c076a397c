// Keyword tables searched by packed words: a name of up to eight characters is packed into one
// 64-bit word (the first character in the low byte, zeros after the name), and an index of
// 2^Bits slots, built at compile time from the rows themselves, leads from the word to its row
// with one multiplication and, almost always, one comparison.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ma85 {

/// The first eight characters of a name packed into one word; an empty name packs to 0.
constexpr uint64_t packedWord(std::string_view name) {
  uint64_t key = 0;
  for (std::size_t i = 0; i < name.size() && i < 8; ++i)
    key |= static_cast<uint64_t>(static_cast<uint8_t>(name[i])) << (8 * i);
  return key;
}

/// Eight characters from `text` as one word (the first in the low byte).
inline uint64_t loadWord(const char* text) {
  uint64_t key;
  std::memcpy(&key, text, 8);
  if constexpr (std::endian::native == std::endian::big) key = __builtin_bswap64(key);
  return key;
}

/// The name that starts at `text` and ends at its first zero byte, packed, when it is no longer
/// than eight characters; `text` must have eight characters readable (a ninth when all eight
/// are in the name). A longer name gives a word with no zero byte, which no row carries.
inline uint64_t loadName(const char* text) {
  const uint64_t word = loadWord(text);
  // the lowest byte flagged here is the first zero byte (bytes above it may be flagged wrongly)
  const uint64_t zeros = (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull;
  if (zeros == 0) return text[8] == 0 ? word : ~uint64_t{0};
  const unsigned bits = static_cast<unsigned>(std::countr_zero(zeros)) & ~7u;
  return word & ((uint64_t{1} << bits) - 1);
}

/// Open addressing over the rows' words: a slot holds a row number plus one (0: empty); a
/// search goes on to the next slot until it finds the word or an empty slot. Where two rows
/// carry the same word the first row is found.
template <unsigned Bits>
struct PackedIndex {
  static constexpr std::size_t kSlots = std::size_t{1} << Bits;
  std::array<uint64_t, kSlots> words{};
  std::array<uint16_t, kSlots> rows{};

  static constexpr std::size_t home(uint64_t word) {
    return static_cast<std::size_t>((word * 0x9E3779B97F4A7C15ull) >> (64 - Bits));
  }
  /// Row number of the word, or -1.
  constexpr int find(uint64_t word) const {
    for (std::size_t slot = home(word);; slot = (slot + 1) & (kSlots - 1)) {
      if (rows[slot] == 0) return -1;
      if (words[slot] == word) return rows[slot] - 1;
    }
  }
  /// Enters a row unless its word is there already; false when the index is full.
  constexpr bool enter(uint64_t word, std::size_t row) {
    std::size_t slot = home(word);
    for (std::size_t probes = 0; probes < kSlots; ++probes, slot = (slot + 1) & (kSlots - 1)) {
      if (rows[slot] == 0) {
        words[slot] = word;
        rows[slot] = static_cast<uint16_t>(row + 1);
        return true;
      }
      if (words[slot] == word) return true;
    }
    return false;
  }
};

/// The index of a table's rows with a name (rows with an empty name are left out).
template <unsigned Bits, typename Row, std::size_t N>
consteval PackedIndex<Bits> buildPackedIndex(const Row (&table)[N]) {
  PackedIndex<Bits> index{};
  std::size_t named = 0;
  for (std::size_t row = 0; row < N; ++row) {
    if (table[row].name.empty()) continue;
    index.enter(packedWord(table[row].name), row);
    ++named;
  }
  // half the slots stay free, so that a search ends soon
  if (2 * named > index.kSlots) throw "the index is too small for the table";
  return index;
}

}  // namespace ma85
