#include "expr/operator_table.h"

#include <array>

#include "statement/char_class.h"
#include "statement/line_state.h"
#include "statement/packed_index.h"

namespace ma85 {

namespace {

bool isQuote(char c) {
  return c == '\'' || c == '"';
}

/// Reading past the end of the text gives the line feed that ends every line.
char charAt(std::string_view text, std::size_t i) {
  return i < text.size() ? text[i] : '\n';
}

/// Quotes between fieldStart and position i; a run of exactly three quotes counts as two (an
/// opening quote and a doubled one).
std::size_t quotesBefore(std::string_view text, std::size_t fieldStart, std::size_t i) {
  std::size_t count = 0;
  std::size_t k = fieldStart;
  while (k < i) {
    if (!isQuote(charAt(text, k))) {
      ++k;
      continue;
    }
    std::size_t run = 0;
    while (k < i && isQuote(charAt(text, k))) {
      ++run;
      ++k;
    }
    count += run == 3 ? 2 : run;
  }
  return count;
}

/// Row of each one-character operator (the first row of the character), -1 for none.
constexpr std::array<int8_t, 256> kSingleRow = [] {
  std::array<int8_t, 256> rows{};
  rows.fill(-1);
  for (std::size_t r = kOperatorRows - 1; r-- > 0;) {
    const std::string_view sym = operatorTable[r].symbol;
    if (sym[0] != '.' && sym[1] == ' ')
      rows[static_cast<unsigned char>(sym[0])] = static_cast<int8_t>(r);
  }
  return rows;
}();

constexpr int kPowerRow = [] {
  for (std::size_t r = 0; r + 1 < kOperatorRows; ++r)
    if (operatorTable[r].symbol == "**    ") return static_cast<int>(r);
  return -1;
}();
static_assert(kPowerRow >= 0);

/// The dotted operators by their six characters packed into one word.
constexpr auto kDottedRows = [] {
  PackedIndex<6> index{};
  for (std::size_t r = 0; r + 1 < kOperatorRows; ++r)
    if (operatorTable[r].symbol[0] == '.') index.enter(packedWord(operatorTable[r].symbol), r);
  return index;
}();

}  // namespace

OperatorMatch matchOperator(std::string_view text, std::size_t i, std::size_t fieldStart) {
  const char c = charAt(text, i);
  if (c == '.') {
    // ".xx." to ".xxxx.", letters compared in upper case
    for (std::size_t inner = 2; inner <= 4; ++inner) {
      if (charAt(text, i + inner + 1) != '.') continue;
      char symbol[6] = {'.', ' ', ' ', ' ', ' ', ' '};
      bool plain = true;
      for (std::size_t k = 1; k <= inner; ++k) {
        const char d = charAt(text, i + k);
        if (d == '\n') plain = false;
        symbol[k] = upperCase(d);
      }
      if (inner < 5) symbol[inner + 1] = '.';
      if (!plain) break;
      const int row = kDottedRows.find(packedWord(std::string_view(symbol, 6)));
      if (row >= 0) return {row, inner + 2};
    }
    return {};
  }
  const bool doubleStar = c == '*' && charAt(text, i + 1) == '*';
  const int row = doubleStar ? kPowerRow : kSingleRow[static_cast<unsigned char>(c)];
  if (row < 0 || c == ' ') return {};
  if (i > 0) {
    const char before = charAt(text, i - 1);
    const bool quotedAlone = isQuote(before) && before == charAt(text, i + 1);
    if (quotedAlone && quotesBefore(text, fieldStart, i) % 2 != 0) return {};
  }
  return {row, doubleStar ? std::size_t{2} : std::size_t{1}};
}

OperatorMatch matchOperator(const LineState& line, std::size_t i) {
  return matchOperator(std::string_view(line.sourceLine.data(), line.lineLength + 1), i,
                       line.operandStart);
}

}  // namespace ma85
