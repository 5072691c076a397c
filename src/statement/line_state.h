// The current line: its text, its fields and scan position, its code bytes and per-line flags.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "expr/int80.h"

namespace ma85 {

inline constexpr std::size_t kSourceLineSize =
    512;  // a line holds at most 511 characters and its line feed
/// The characters a line keeps before its line feed, whether read from a file or built by the
/// macro expander.
inline constexpr std::size_t kLineCharacters = kSourceLineSize - 1;
inline constexpr std::size_t kLineCodeSize = 255;

struct LineState {
  // The line's characters, ended by one line feed. Positions are indexes into it; reading past
  // the line feed is never needed, but the slack keeps look-ahead by a few bytes safe.
  std::array<char, kSourceLineSize + 8> sourceLine{};
  std::size_t lineLength = 0;  // characters before the line feed
  bool mayHoldZero = true;     // false only when the source reader saw no zero byte in the line
  std::size_t lineStart = 0;
  std::size_t operandCursor = 0;
  std::size_t operandStart = 0;
  std::array<char, 61> operationField{};  // upper-cased operation name, zero-filled
  std::array<char, 33> operationText{};   // the first 32 bytes of the name as written

  // Code bytes of the line.
  std::array<uint8_t, kLineCodeSize> lineCode{};
  uint16_t lineCodeLength = 0;

  // Per-line listing and checking flags, side by side: the line loop clears them together.
  bool noAddressLine = false;
  bool listSwitchLine = false;
  bool noOperandFlag = false;
  bool byteDataLine = false;
  bool wordDataLine = false;
  bool showConditionDepth = false;
  bool showValue = false;
  bool stringData = false;  // the data directive's operand was a bare string
  bool showStartAddress = false;
  bool addressRecordLine = false;
  bool suppressListing = false;
  Int80 listedValue;
  uint16_t listedSegment = 0;
  Int80 lineStartAddress;

  // COMMENT block.
  bool commentBlock = false;
  char commentDelimiter = '\n';
  bool commentEndsAfterLine = false;

  // Nothing stands after the line feed: what an earlier, longer line left there is never read.
  char at(std::size_t i) const { return i <= lineLength ? sourceLine[i] : '\n'; }
  char current() const { return at(operandCursor); }
};

}  // namespace ma85
