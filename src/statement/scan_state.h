// Settings and buffers of the lexical scanner.
#pragma once

#include <cstdint>

#include "statement/fixed_text.h"

namespace ma85 {

inline constexpr std::size_t kTermBufferSize = 530;  // a term never outgrows its line

struct ScanState {
  uint8_t defaultRadix = 0;  // 0: the suffix decides; else 2, 8 or 16 (RADIX)
  bool leadZero = false;     // LEADZERO: a hexadecimal number must begin with a digit
  bool twoChar = false;      // TWOCHAR: 'CR', 'LF', ... name one character
  uint8_t andMask = 0xFF;    // MASK
  uint8_t orMask = 0x00;
  char localLabelChar = '$';  // LLCHAR
  FixedText<kTermBufferSize>
      termText;  // the term being scanned, followed by a blank and a line feed
  FixedText<kTermBufferSize> quotedText;  // characters of the last character constant, masked
};

}  // namespace ma85
