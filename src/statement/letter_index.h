// Keyword tables in 26 letter groups (A to Z), each ended by a row with an empty name, and the
// index of each group's first row, computed from the table itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ma85 {

inline constexpr std::size_t kLetterGroups = 26;
using LetterIndex = std::array<uint8_t, kLetterGroups>;

/// Rows with a name (group terminators not counted).
template <typename Row, std::size_t N>
constexpr std::size_t countRows(const Row (&table)[N]) {
  std::size_t n = 0;
  for (const Row& row : table) n += row.name.empty() ? 0 : 1;
  return n;
}

/// Row number of the first row of each letter group: each group starts after the terminator of
/// the group before it.
template <typename Row, std::size_t N>
constexpr LetterIndex buildLetterIndex(const Row (&table)[N]) {
  static_assert(N <= 256, "row numbers are kept in one byte");
  LetterIndex index{};
  std::size_t row = 0;
  for (std::size_t letter = 0; letter < kLetterGroups && row < N; ++letter) {
    index[letter] = static_cast<uint8_t>(row);
    while (row < N && !table[row].name.empty()) ++row;
    ++row;  // past the terminator
  }
  return index;
}

}  // namespace ma85
