/*
 * Checks how operand text becomes values: numbers in several bases, quoted constants, names and
 * floating-point text. Most tests build an ExprBench, set the switches in scan, hand over a text
 * and then compare the error message, the result and the place where operandCursor stopped. The
 * switches must be set before the text is evaluated, since they decide how it is read. A bench
 * made without an argument works in pass 2, where an unknown name is an error; pass 1 lets it go
 * by silently.
 */
#include "statement/scanner.h"

#include <gtest/gtest.h>

#include <string>

#include "statement/char_class.h"
#include "unit/expr/expr_test_support.h"

namespace ma85 {
namespace {

using test::ExprBench;

constexpr Int80 I(int64_t v) {
  return Int80::fromSigned(v);
}

struct NumberCase {
  const char* text;
  // With 0 the last character picks the base, and decimal is used if it names none. With 16 a
  // final B is a digit, so "1FB" gives 0x1FB, while a final H is still taken as a suffix.
  uint8_t radix;
  bool leadZero;
  // Checked for failing texts too. The value is multiplied by the base before the next digit is
  // judged, so "19Q" takes the 1, moves it up to 8, then rejects the 9 and leaves 8.
  Int80 value;
  const char* error;  // pass 2
};

const NumberCase kNumberCases[] = {
    {"0FFH", 0, false, I(255), ""},
    {"0ffh", 0, false, I(255), ""},
    {"FFH", 0, false, I(255), ""},  // the hexadecimal trial
    {"ACEH", 0, false, I(0xACE), ""},
    {"0H", 0, false, I(0), ""},
    {"1010B", 0, false, I(10), ""},
    {"1010b", 0, false, I(10), ""},
    {"17Q", 0, false, I(15), ""},
    {"17O", 0, false, I(15), ""},
    {"17o", 0, false, I(15), ""},
    {"99D", 0, false, I(99), ""},
    {"99", 0, false, I(99), ""},
    {"0", 0, false, I(0), ""},
    {"12:", 0, false, I(12), ""},
    {"3.75", 0, false, I(3), ""},  // the fraction is dropped
    {"3.5", 0, false, I(3), ""},
    {"0FFFFFFFFFFFFFFFFFFFFFH", 0, false, Int80::allOnes(), ""},  // 84 bits: the top is lost
    // up to 14 characters a number is read in one machine word, longer ones in the full width
    {"0FFFFFFFFFFFFH", 0, false, I(0xFFFFFFFFFFFF), ""},
    {"0FFFFFFFFFFFFFH", 0, false, I(0xFFFFFFFFFFFFF), ""},
    {"12345678901234", 0, false, I(12345678901234), ""},
    {"123456789012345", 0, false, I(123456789012345), ""},
    {"7777777777777Q", 0, false, I(549755813887), ""},
    {"7FFFFFFFFFFFFFFFH", 0, false, I(0x7FFFFFFFFFFFFFFF), ""},
    {"10000000000000000H", 0, false, Int80::fromUnsigned(1).shiftLeft(64), ""},
    {"12B", 0, false, I(2), "UNDEFINED SYMBOL"},     // moved up before the "2" is judged
    {"10HX", 0, false, I(100), "UNDEFINED SYMBOL"},  // decimal by its last character
    {"19Q", 0, false, I(8), "UNDEFINED SYMBOL"},
    {"1G", 0, false, I(10), "UNDEFINED SYMBOL"},
    {"ABC", 0, false, I(0), "UNDEFINED SYMBOL"},  // a name, unknown in pass 2
    {"H", 0, false, I(0), "UNDEFINED SYMBOL"},
    {"FGH", 0, false, I(0xF0), "UNDEFINED SYMBOL"},
    {"10", 16, false, I(16), ""},
    {"1FB", 16, false, I(0x1FB), ""},
    {"101B", 16, false, I(0x101B), ""},
    {"0FFH", 16, false, I(255), ""},
    {"FFH", 16, false, I(255), ""},
    {"17", 8, false, I(15), ""},
    {"19", 8, false, I(8), "UNDEFINED SYMBOL"},
    {"ACEH", 8, false, I(0), "UNDEFINED SYMBOL"},  // under RADIX 8 the trial fails: a name
    {"101", 2, false, I(5), ""},
    {"12", 2, false, I(2), "UNDEFINED SYMBOL"},
    {"FFH", 0, true, I(0), "UNDEFINED SYMBOL"},  // LEADZERO: a name
    {"0FFH", 0, true, I(255), ""},
};

TEST(Scanner, NumbersInEveryBase) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(std::string(c.text) + " radix " + std::to_string(c.radix));
    ExprBench b;
    b.s.scan.defaultRadix = c.radix;
    b.s.scan.leadZero = c.leadZero;
    b.s.expr.symbolFound = 7;
    b.line(c.text);
    evaluateExpression(b.s);
    EXPECT_EQ(b.error(), c.error);
    EXPECT_EQ(b.s.expr.result.value, c.value);
    // The cursor passes the whole term even when a digit in it was rejected.
    EXPECT_EQ(b.s.line.operandCursor, std::string(c.text).size());
  }
}

// A name unknown in pass 1 may still be defined further down, so it counts as 0 without a message.
TEST(Scanner, UnknownNamesAreSilentInPass1) {
  for (const char* text : {"ABC", "FFH", "H", "$1", "1$"}) {
    SCOPED_TRACE(text);
    ExprBench b(1);
    // Without LEADZERO the hexadecimal trial would read "FFH" as 255, and it would not be an
    // unknown name.
    b.s.scan.leadZero = std::string(text) == "FFH";
    EXPECT_EQ(b.eval(text), 0u);
    EXPECT_EQ(b.error(), "");
  }
}

// BEACH is both a symbol and, with its H taken as a suffix, the number 0xBEAC. The number wins in
// both passes, but only pass 2 looks the name up and reports the clash.
TEST(Scanner, HexadecimalTrialAgainstSymbolsInBothPasses) {
  struct Case {
    int pass;
    uint8_t radix;
    const char* error;
    Int80 value;
  };
  const Case cases[] = {
      {1, 0, "", I(0xBEAC)},
      {2, 0, "HEX # AND SYMBOL ARE IDENTICAL", I(0xBEAC)},
      {2, 8, "", I(0x1234)},  // under RADIX 8 the name stays a name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pass * 100 + c.radix);
    ExprBench b(c.pass);
    b.symbol("BEACH", 0x1234);
    b.s.scan.defaultRadix = c.radix;
    b.s.expr.symbolFound = 0;
    b.eval("BEACH");
    EXPECT_EQ(b.error(), c.error);
    EXPECT_EQ(b.s.expr.result.value, c.value);
    // In pass 1 the trial succeeds without a lookup, so the 0 set above stays.
    EXPECT_EQ(b.s.expr.symbolFound, c.pass == 2 ? 1 : 0);
  }
  {
    // the pass-2 lookup is an ordinary one: the symbol's attributes and a cross-reference
    ExprBench b;
    b.s.driver.crossReference = true;
    const uint16_t number = b.symbol("BEACH", 0x1234, kind::kRelocatable, 3)->symbolNumber;
    b.s.driver.linesAssembled = 7;
    b.eval("BEACH");
    EXPECT_EQ(b.error(), "HEX # AND SYMBOL ARE IDENTICAL");
    // The value comes from the number, yet the slot carries the relocation and section of the
    // symbol that was looked up.
    EXPECT_TRUE(b.s.expr.slot(1).relocatable);
    EXPECT_EQ(b.s.expr.slot(1).sectionIndex, 3);
    ASSERT_EQ(b.s.symbols.crossReferences.size(), 1u);
    EXPECT_EQ(b.s.symbols.crossReferences[0].symbolNumber, number);
    EXPECT_EQ(b.s.symbols.crossReferences[0].lineNumber, 7);
  }
  ExprBench b;
  b.s.expr.symbolFound = 0;
  b.eval("FFH");  // pass 2, no such symbol: the number, and symbolFound says found
  EXPECT_EQ(b.s.expr.symbolFound, 1);
  EXPECT_TRUE(b.s.expr.slot(1).undefined);  // the name was looked up and not found
  b.s.expr.symbolFound = 5;
  b.eval("0FFH");  // numbers leave it alone
  EXPECT_EQ(b.s.expr.symbolFound, 5);
}

// An Int80 holds ten bytes, so earlier characters are shifted out. The size test matters: for a
// shorter text the subtraction would wrap round and substr would throw.
std::string lastTen(const std::string& text) {
  return text.substr(text.size() > 10 ? text.size() - 10 : 0);
}

// Packs the characters with the first one highest: "AB" gives 0x4142. Reading them as unsigned
// char keeps 0xC1 from being sign-extended over the higher bytes.
Int80 constantValue(const std::string& text) {
  Int80 v;
  for (unsigned char c : lastTen(text)) v = v.shiftLeft(8) | Int80::fromUnsigned(c);
  return v;
}

TEST(Scanner, CharacterConstantsWithMasksAndTwoCharNames) {
  struct Case {
    const char* text;
    bool twoChar;
    // Each character is ANDed with the first mask, then ORed with the second: 'A' is 0x41, and
    // 0x7F with 0x80 makes it 0xC1. Names are translated before that, so 'CR' becomes 0x0D and
    // then 0x8D.
    uint8_t andMask, orMask;
    const char* quoted;
  };
  // A two-character name counts only if it is the whole constant, in either case of letters: 'cr'
  // is a carriage return, 'CRX' stays three characters.
  const Case cases[] = {
      {"'AB'", false, 0xFF, 0, "AB"},
      {"'It''s'", false, 0xFF, 0, "It's"},
      {"\"A\"\"B\"", false, 0xFF, 0, "A\"B"},
      {"\"It's\"", false, 0xFF, 0, "It's"},
      {"''", false, 0xFF, 0, ""},
      {"','", false, 0xFF, 0, ","},
      {"';'", false, 0xFF, 0, ";"},
      {"'ABCDEFGHIJKL'", false, 0xFF, 0, "ABCDEFGHIJKL"},  // only the last ten count
      {"'CR'", true, 0xFF, 0, "\r"},
      {"'cr'", true, 0xFF, 0, "\r"},
      {"'Sp'", true, 0xFF, 0, " "},
      {"'HT'", true, 0xFF, 0, "\t"},
      {"'LF'", true, 0xFF, 0, "\n"},
      {"'NL'", true, 0xFF, 0, std::string_view("\0", 1).data()},
      {"'XY'", true, 0xFF, 0, "XY"},
      {"'CRX'", true, 0xFF, 0, "CRX"},
      {"'CR'", false, 0xFF, 0, "CR"},
      {"'A'", false, 0x7F, 0x80, "\xC1"},
      {"'AB'", false, 0x7F, 0x80, "\xC1\xC2"},
      {"'CR'", true, 0x7F, 0x80, "\x8D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExprBench b;
    b.s.scan.twoChar = c.twoChar;
    b.s.scan.andMask = c.andMask;
    b.s.scan.orMask = c.orMask;
    b.line(c.text);
    evaluateExpression(b.s);
    // NL stands for a zero byte, which a const char* would show as an empty text, so the expected
    // string is built by length here.
    const std::string quoted =
        std::string(c.text) == "'NL'" && c.twoChar ? std::string(1, '\0') : c.quoted;
    EXPECT_EQ(b.error(), "");
    // The quoted text keeps its full length, twelve characters in the longest case, though the
    // value holds only the last ten.
    EXPECT_EQ(b.s.scan.quotedText, quoted);
    EXPECT_EQ(b.s.expr.result.value, constantValue(quoted));
    EXPECT_EQ(b.s.line.operandCursor, std::string(c.text).size());
  }
}

// A doubled quote is a character of the constant and does not close it, so 'It'' is still open at
// the end of the line. A quote of the other kind does not close it either.
TEST(Scanner, UnclosedQuotesAreSyntaxErrors) {
  for (const char* text : {"'AB", "\"AB'", "'", "'It''", "1+'A"}) {
    SCOPED_TRACE(text);
    ExprBench b;
    b.eval(text);
    EXPECT_EQ(b.error(), "SYNTAX ERROR");
  }
}

TEST(Scanner, DelimiterPredicatesKeepAQuotedDelimiter) {
  ExprBench b;
  // The comma at position 1 lies between quotes and is text; the comma at 3 ends a list item and
  // the semicolon at 4 ends the field.
  b.line("',',;");
  EXPECT_FALSE(isListEnd(b.s.line, 1));
  EXPECT_TRUE(isListEnd(b.s.line, 3));
  EXPECT_TRUE(isFieldEnd(b.s.line, 4));
}

TEST(Scanner, TermsRunToAnOperatorOrAnEnd) {
  ExprBench b;
  b.symbol("A.B", 3);
  b.symbol("X?", 4);
  b.symbol("@AT", 5);
  b.symbol("_U$V", 6);
  b.symbol("abc", 7);
  b.symbol("ABC", 8);
  EXPECT_EQ(b.eval("A.B+X?"), 7u);
  EXPECT_EQ(b.eval("@AT*_U$V"), 30u);
  // The symbols abc (7) and ABC (8) are distinct, so the difference is -1, seen here as 64 one
  // bits.
  EXPECT_EQ(b.eval("abc-ABC"), Int80::fromSigned(-1).low32() | 0xFFFFFFFF00000000ull);
  // A period may belong to a name, yet .AND. is still split off as an operator: 3 AND 4 is 0.
  EXPECT_EQ(b.eval("A.B.AND.X?"), 0u);
  EXPECT_EQ(b.error(), "");
  EXPECT_EQ(b.s.scan.termText, std::string("X? \n"));
}

TEST(Scanner, LongNamesCompareOnTheirFirst32Characters) {
  ExprBench b;
  const std::string name32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  // The symbol is defined with 33 characters and looked up with 35; the two agree on the first 32,
  // which is enough to match.
  b.symbol(name32 + "6", 0x55);
  EXPECT_EQ(b.eval(name32 + "XYZ"), 0x55u);
  EXPECT_EQ(b.error(), "");
  const std::string longest(kSourceLineSize - 1, 'Q');
  b.eval(longest);
  EXPECT_EQ(b.error(), "UNDEFINED SYMBOL");
  EXPECT_EQ(b.s.line.operandCursor, longest.size());
  const std::string huge(10000, 'Q');
  EXPECT_EQ(lookupSymbol(b.s, huge), nullptr);
  EXPECT_EQ(lookupSymbol(b.s, name32 + huge), lookupSymbol(b.s, name32 + "6"));
}

// Plain char may be signed, so such bytes can arrive as negative numbers. Outside quotes they form
// an unknown name; inside quotes 0xE9 must come out as 0xE9, without sign extension.
TEST(Scanner, BytesAbove7FAreNeverLettersNorDigits) {
  ExprBench b;
  b.eval("\x80\xFF");
  EXPECT_EQ(b.error(), "UNDEFINED SYMBOL");
  b.eval("1+\xC1");
  EXPECT_EQ(b.error(), "UNDEFINED SYMBOL");
  b.eval("'\xE9'");
  EXPECT_EQ(b.error(), "");
  EXPECT_EQ(b.low64(), 0xE9u);
}

TEST(Scanner, FloatingPointText) {
  struct Case {
    const char* text;
    bool doublePrecision;
    bool found;
    // The IEEE 754 value, lowest byte first: 1.0 in single precision is 0x3F800000, stored as 00
    // 00 80 3F. The bytes not listed are zero and are compared too.
    std::array<uint8_t, 8> bytes;
    // The rest of a term is skipped after the number: "1.5X ;c" stops at 4, behind the X. The sign
    // in "1e+2" belongs to the exponent and does not end the number.
    std::size_t cursor;
  };
  const Case cases[] = {
      {"1.0", false, true, {0x00, 0x00, 0x80, 0x3F}, 3},
      {"1.0", true, true, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 3},
      {"-2.5", false, true, {0x00, 0x00, 0x20, 0xC0}, 4},
      {"1E2", false, true, {0x00, 0x00, 0xC8, 0x42}, 3},
      {"1e+2,5", false, true, {0x00, 0x00, 0xC8, 0x42}, 4},
      {".5", false, true, {0x00, 0x00, 0x00, 0x3F}, 2},
      {"  1.5,2", false, true, {0x00, 0x00, 0xC0, 0x3F}, 5},
      {"1.0*2", false, true, {0x00, 0x00, 0x80, 0x3F}, 3},
      {"1.5X ;c", false, true, {0x00, 0x00, 0xC0, 0x3F}, 4},
      {"X", false, false, {}, 1},
      {"INF", true, false, {}, 3},
      {"0x10", true, true, {}, 4},  // the 0 is read; no hexadecimal floats
      {"", true, false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExprBench b;
    b.line(c.text);
    std::array<uint8_t, 8> bytes{};
    // The fill shows that readFloat writes all eight bytes: the upper four are zero in single
    // precision, and the whole array is zero when no number is found.
    bytes.fill(0xAA);
    EXPECT_EQ(readFloat(b.s, c.doublePrecision, bytes), c.found);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(b.s.line.operandCursor, c.cursor);
  }
}

TEST(Scanner, PerPassResetOfTheSettings) {
  // The settings are first moved off their defaults, so that the reset can be seen to act on them.
  ExprBench b;
  b.s.scan.twoChar = true;
  b.s.scan.andMask = 0x7F;
  b.s.scan.orMask = 0x80;
  b.s.scan.defaultRadix = 16;
  b.s.scan.leadZero = true;
  resetScannerForPass(b.s);
  EXPECT_FALSE(b.s.scan.twoChar);
  EXPECT_EQ(b.s.scan.andMask, 0xFF);
  EXPECT_EQ(b.s.scan.orMask, 0x00);
  EXPECT_EQ(b.s.scan.defaultRadix, 0);
  EXPECT_TRUE(b.s.scan.leadZero);  // LEADZERO lasts for the run
}

}  // namespace
}  // namespace ma85
