// The operator table, searched in row order: the first row whose symbol matches wins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "expr/operations.h"

namespace ma85 {

struct LineState;

struct OperatorRow {
  std::string_view symbol;  // 6 characters, blank-padded, upper case
  uint16_t incoming;        // priority when the operator arrives
  uint16_t stack;           // priority while it waits on the operator stack
  uint16_t id;
  Operation operation;
};

inline constexpr OperatorRow operatorTable[] = {
    {"(     ", 7, 0, 0, applyOpenParenthesis},
    {"+     ", 4, 4, 1, applyAdd},
    {"-     ", 4, 4, 2, applySubtract},
    {"*     ", 5, 5, 3, applyMultiply},
    {"/     ", 5, 5, 4, applyDivide},
    {"**    ", 6, 5, 5, applyPower},  // stack below incoming: right-associative
    {"\\     ", 7, 6, 8, applyComplement},
    {"!     ", 7, 6, 8, applyComplement},
    {".NOT. ", 7, 6, 8, applyComplement},
    {"&     ", 3, 3, 9, applyAnd},
    {".AND. ", 3, 3, 9, applyAnd},
    {"^     ", 2, 2, 10, applyOr},  // "^" is OR, not exclusive or
    {".OR.  ", 2, 2, 10, applyOr},
    {".XOR. ", 2, 2, 11, applyExclusiveOr},
    {"=     ", 1, 1, 12, applyEqual},
    {".EQ.  ", 1, 1, 12, applyEqual},
    {">     ", 1, 1, 13, applyGreater},
    {".GT.  ", 1, 1, 13, applyGreater},
    {"<     ", 1, 1, 14, applyLess},
    {".LT.  ", 1, 1, 14, applyLess},
    {".UGT. ", 1, 1, 15, applyUnsignedGreater},
    {".ULT. ", 1, 1, 16, applyUnsignedLess},
    {".SHR. ", 5, 4, 17, applyShiftRight},
    {".SHL. ", 5, 4, 18, applyShiftLeft},
    {".MOD. ", 5, 5, 19, applyRemainder},
    {">     ", 7, 1, 20, applyHighByte},  // prefix forms: reached only where an operand is expected
    {".HIGH.", 7, 1, 20, applyHighByte},
    {"<     ", 7, 1, 21, applyLowByte},
    {".LOW. ", 7, 1, 21, applyLowByte},
    {")     ", 0, 0, 22, applyCloseParenthesis},
    {"+     ", 7, 6, 6, applyUnaryPlus},
    {"-     ", 7, 6, 7, applyUnaryMinus},
    {"~     ", 7, 6, 8, applyComplement},
    {"", 0, 0, 0, nullptr},  // end of table
};

inline constexpr std::size_t kOperatorRows = sizeof(operatorTable) / sizeof(operatorTable[0]);
static_assert(kOperatorRows == 34);

inline constexpr uint8_t kOpenParenthesisRow = 0;
inline constexpr uint8_t kHighByteRow = 25;
inline constexpr uint8_t kLowByteRow = 27;
inline constexpr uint8_t kCloseParenthesisRow = 29;
inline constexpr uint8_t kUnaryPlusRow = 30;
inline constexpr uint8_t kUnaryMinusRow = 31;
inline constexpr uint8_t kUnaryComplementRow = 32;
inline constexpr uint8_t kEndRow = 33;
inline constexpr uint8_t kSentinel = 255;  // bottom of the operator stack: priority and row

static_assert(operatorTable[kOpenParenthesisRow].symbol[0] == '(' &&
              operatorTable[kOpenParenthesisRow].id == 0);
static_assert(operatorTable[kHighByteRow].symbol[0] == '>' && operatorTable[kHighByteRow].id == 20);
static_assert(operatorTable[kLowByteRow].symbol[0] == '<' && operatorTable[kLowByteRow].id == 21);
static_assert(operatorTable[kCloseParenthesisRow].symbol[0] == ')' &&
              operatorTable[kCloseParenthesisRow].id == 22);
static_assert(operatorTable[kUnaryPlusRow].symbol[0] == '+' &&
              operatorTable[kUnaryPlusRow].id == 6);
static_assert(operatorTable[kUnaryMinusRow].symbol[0] == '-' &&
              operatorTable[kUnaryMinusRow].id == 7);
static_assert(operatorTable[kUnaryComplementRow].symbol[0] == '~' &&
              operatorTable[kUnaryComplementRow].id == 8);
static_assert(operatorTable[kEndRow].symbol.empty() && operatorTable[kEndRow].operation == nullptr);

/// An operator found in the line: its row and the number of characters it takes.
struct OperatorMatch {
  int row = -1;  // -1: no operator starts here
  std::size_t length = 0;
};

/// The one- or two-character operator or the dotted operator that starts at position i.
/// An operator character standing alone between two equal quotes counts only when an even
/// number of quotes lies between the start of the operand field and it.
OperatorMatch matchOperator(const LineState& line, std::size_t i);
/// The same on any text, the quotes being counted from fieldStart; past the end of the text
/// stands a line feed.
OperatorMatch matchOperator(std::string_view text, std::size_t i, std::size_t fieldStart);

}  // namespace ma85
