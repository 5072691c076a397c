/*
 * Feeds operand texts to the expression evaluator and checks the 80-bit value, the error text, the
 * cursor and the attributes kept for the linker. A case puts a line into the bench, sets switches
 * such as pass, mode or spaces, and calls an entry point, which reads from operandCursor and
 * leaves its answer in expr.result and the current operand slot. Attributes belong to a slot, not
 * to a call. Errors are read from the recorded diagnostic, since the return value stays 0 for
 * syntax and width errors. Operator recognition is also tested directly, and random text closes
 * the file.
 */
#include "expr/evaluator.h"

#include <gtest/gtest.h>

#include <string>

#include "expr/operator_table.h"
#include "unit/expr/expr_test_support.h"

namespace ma85 {
namespace {

using test::ExprBench;

// Shorthand for the tables. Negative numbers are extended to 80 bits, so I(-1) has all bits set
// and equals kTrue.
constexpr Int80 I(int64_t v) {
  return Int80::fromSigned(v);
}
// A true comparison gives all 80 bits set, not 1. That is why 1 < 2 = -1 is true as well.
constexpr Int80 kTrue = Int80::allOnes();

struct ValueCase {
  const char* text;
  Int80 value;
};

// Priorities, associativity and every operation, evaluated in pass 2 without an error.
const ValueCase kValueCases[] = {
    {"2+3*4", I(14)},
    {"(2+3)*4", I(20)},
    {"2**3**2", I(512)},
    {"2**10", I(1024)},
    {"7-2-1", I(4)},
    {"1 .SHL. 2 + 1", I(5)},
    {"1 .SHL. 2 * 2", I(16)},
    {"2 * 3 .SHL. 1", I(12)},
    {"1 + 2 .SHL. 1", I(5)},
    {"8 .SHR. 1 .SHR. 1", I(8)},  // the shifts associate to the right
    {">1234H", I(0x12)},
    {"<1234H", I(0x34)},
    {">1234H+1", I(0x12)},  // the high byte of the sum
    {".HIGH. 1234H", I(0x12)},
    {".LOW. 1234H", I(0x34)},
    {"3 = 3", kTrue},
    {"3 = 4", I(0)},
    {"3 .EQ. 3", kTrue},
    {"7/2", I(3)},
    {"7 .MOD. 2", I(1)},
    {"-7/2", Int80::fromWide((Int80::Wide{1} << 79) - 4)},  // unsigned division
    {"1 .SHR. 80", I(0)},
    {"1 .SHL. 256", I(1)},  // only the low byte of the count
    {"1 .SHL. 79", Int80::fromWide(Int80::Wide{1} << 79)},
    {"2**0", I(1)},
    {"2**256", I(1)},
    {"0**0", I(1)},
    {"3**1", I(3)},
    {"2**79*2", I(0)},  // arithmetic wraps at 80 bits
    {".NOT. 0", kTrue},
    {"\\0", kTrue},
    {"!0", kTrue},
    {"~0", kTrue},
    {"^0", kTrue},    // "^" is complement in front of an operand ...
    {"8 ^ 1", I(9)},  // ... and OR between two
    {"8 .OR. 3", I(11)},
    {"12 & 10", I(8)},
    {"6 .and. 3", I(2)},
    {"12 .XOR. 10", I(6)},
    {"5 .UGT. -1", I(0)},
    {"5 > -1", kTrue},
    {"-1 .ULT. 5", I(0)},
    {"1 .ULT. 5", kTrue},
    {"2 < 3", kTrue},
    {"3 .LT. 2", I(0)},
    {"3 .GT. 2", kTrue},
    {"2 .GT. 2", I(0)},
    {"1 < 2 = -1", kTrue},
    {"-1", I(-1)},
    {"+5", I(5)},
    {"4-+2", I(2)},
    {"-(-5)", I(5)},
    {"((((1))))", I(1)},
    {"'AB'", I(0x4142)},
    {"'AB'+1", I(0x4143)},
    {"-5 .MOD. 3", I(2)},  // (2^80 - 5) mod 3, with 2^80 = 1 mod 3
};

// A shift groups to the right: 8 .SHR. 1 .SHR. 1 is 8 shifted by (1 shifted by 1), that is by 0,
// so 8 remains. It binds tighter than +, so 1 + 2 .SHL. 1 is 1 + 4. Division is unsigned: -7 is
// 2^80 - 7, and half of that, rounded down, is 2^79 - 4. The word operators .UGT. and .ULT.
// compare unsigned, which makes -1 the largest value, whereas > and < compare signed.
TEST(Evaluator, ComputesOperatorsWithTheirPriorities) {
  for (const ValueCase& c : kValueCases) {
    SCOPED_TRACE(c.text);
    ExprBench b;
    b.line(c.text);
    EXPECT_EQ(evaluateExpression(b.s), 0);
    EXPECT_EQ(b.error(), "");
    EXPECT_EQ(b.s.expr.result.value, c.value);
    EXPECT_EQ(b.s.expr.result.negative, c.value.negative());
    // The cursor must reach the end of the text; a correct value with input left over would mean
    // that part of the operand was ignored.
    EXPECT_EQ(b.s.line.operandCursor, std::string(c.text).size());
  }
}

TEST(Evaluator, EndsAtTheFieldEndsAndLeavesAStrayCloseParenthesis) {
  struct Case {
    const char* text;
    // Value for spacesSwitch. When it is on, blanks may stand inside an expression: 1 + 2 ;x gives
    // 3 with the cursor on the semicolon at 6. When it is off, the first blank ends the operand,
    // so 1 + 2 gives 1 with the cursor at 1.
    bool spaces;
    Int80 value;
    std::size_t cursor;
  };
  const Case cases[] = {
      {"1+2)", true, I(3), 3},   {"(1+2))", true, I(3), 5}, {"1 + 2 ;x", true, I(3), 6},
      {"1 + 2", false, I(1), 1}, {"1+2,3", true, I(3), 3},  {"4\t+1", true, I(5), 4},
      {"4\t+1", false, I(4), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExprBench b;
    b.s.expr.spacesSwitch = c.spaces;
    b.line(c.text);
    evaluateExpression(b.s);
    EXPECT_EQ(b.error(), "");
    EXPECT_EQ(b.s.expr.result.value, c.value);
    EXPECT_EQ(b.s.line.operandCursor, c.cursor);
  }
}

// The position decides what an asterisk means. In *+* both stand where an operand is expected, so
// the location is added to itself: 0x1234 + 0x1234 = 0x2468.
TEST(Evaluator, AsteriskIsTheLocationWhereAnOperandIsExpected) {
  ExprBench b;
  locationSymbol(b.s).value = I(0x1234);
  EXPECT_EQ(b.eval("*"), 0x1234u);
  EXPECT_EQ(b.eval("*+*"), 0x2468u);
  EXPECT_EQ(b.eval("2**"), 2u);  // after a term "**" is the power, which lacks its operand
  EXPECT_EQ(b.error(), "SYNTAX ERROR");
  EXPECT_EQ(b.eval("*-2"), 0x1232u);
  EXPECT_EQ(b.error(), "");
}

// The cases cover missing operands, missing operators, unbalanced parentheses and unclosed
// strings. The return value is 0 for all of them, so it does not say that the text was well
// formed.
TEST(Evaluator, MalformedOperandsAreSyntaxErrors) {
  const char* cases[] = {"5 +", "+",   "5 5",     "(1+2",      "",      "/5",
                         "()",  "'AB", "5 .AND.", ".AND. 5",   "2 (3)", "1+",
                         "(",   ")*",  ",",       "5 .NOT. 3", "\"A"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    ExprBench b;
    b.line(text);
    EXPECT_EQ(evaluateExpression(b.s), 0);
    EXPECT_EQ(b.error(), "SYNTAX ERROR");
  }
}

// After a failure the pending operators are not carried out. In 1+12AB the result is the 2 left by
// the broken number, not a sum, so the value must not be used without looking at the error.
TEST(Evaluator, AFailedTermLeavesItsValueInTheResult) {
  ExprBench b;
  EXPECT_EQ(b.eval("5 7"), 7u);  // two terms: the last one scanned stays
  EXPECT_EQ(b.error(), "SYNTAX ERROR");
  EXPECT_EQ(b.eval("1+12AB"), 2u);  // binary by its B: the 1 moves up, then "2" is no digit
  EXPECT_EQ(b.error(), "UNDEFINED SYMBOL");
}

// nested(3, true) gives (((7))); without closed the right parentheses are left out.
std::string nested(int depth, bool closed) {
  std::string text(static_cast<std::size_t>(depth), '(');
  text += "7";
  if (closed) text += std::string(static_cast<std::size_t>(depth), ')');
  return text;
}

// pendingValues(3) gives 1+(1+(1)), whose value is again 3, so the result confirms the count.
// values has to be at least 1, because values - 1 becomes the number of closing parentheses.
std::string pendingValues(int values) {
  // 1+(1+(1+ ... (1)...)): every "(" keeps one more value waiting
  std::string text;
  for (int i = 1; i < values; ++i) text += "1+(";
  text += "1";
  text += std::string(static_cast<std::size_t>(values - 1), ')');
  return text;
}

// The limit applies to waiting values, not to parentheses: 200 levels around a single 7 are fine,
// while 16 pending values fit and a 17th is a syntax error. The operator stack has to cope with
// the longer runs on its own.
TEST(Evaluator, DeepNestingIsBoundedByTheOperandStack) {
  ExprBench b;
  EXPECT_EQ(b.eval(nested(200, true)), 7u);
  EXPECT_EQ(b.error(), "");
  b.eval(nested(200, false));
  EXPECT_EQ(b.error(), "SYNTAX ERROR");
  EXPECT_EQ(b.eval(pendingValues(16)), 16u);
  EXPECT_EQ(b.error(), "");
  b.eval(pendingValues(17));
  EXPECT_EQ(b.error(), "SYNTAX ERROR");
  std::string powers = "1";
  for (int i = 0; i < 16; ++i) powers += "**1";  // 17 values wait for the right-associative **
  b.eval(powers);
  EXPECT_EQ(b.error(), "SYNTAX ERROR");
  // Prefix operators pile up without an operand to apply them to, nearly as many as a source line
  // can hold. This must end in an error, not in an overrun.
  std::string line(kSourceLineSize - 2, '-');  // a line of prefix operators and no operand
  b.eval(line);
  EXPECT_EQ(b.error(), "SYNTAX ERROR");
}

// Pass 1 has to let a zero divisor through, because a name not yet known counts as 0 there, as in
// 1/UNDEF. In pass 2 the same text is an error, and the return value becomes 1.
TEST(Evaluator, DivisionByZeroFailsOnlyInPass2) {
  struct Case {
    const char* text;
    int pass;
    int result;
    const char* error;
    Int80 value;
  };
  const Case cases[] = {
      {"1/0", 2, 1, "ATTEMPTED DIVISION BY 0", I(0)},
      {"7 .MOD. 0", 2, 1, "ATTEMPTED DIVISION BY 0", I(0)},
      {"1/0", 1, 0, "", kTrue},  // pass 1: the restoring division's all-ones quotient
      {"7 .MOD. 0", 1, 0, "", I(7)},
      {"1/UNDEF", 1, 0, "", kTrue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExprBench b(c.pass);
    b.line(c.text);
    EXPECT_EQ(evaluateExpression(b.s), c.result);
    EXPECT_EQ(b.error(), c.error);
    // After a failed division the result is left unchecked, so the value column matters only for
    // rows that return 0.
    if (c.result == 0) {
      EXPECT_EQ(b.s.expr.result.value, c.value);
    }
  }
}

using Entry = int (*)(AssemblerState&);

// One operand for one entry point; fits tells whether pass 2 accepts its width.
struct WidthCase {
  Entry entry;
  const char* text;
  bool fits;
};

const WidthCase kWidthCases[] = {
    {evaluateUnsignedByte, "0", true},           {evaluateUnsignedByte, "255", true},
    {evaluateUnsignedByte, "256", false},        {evaluateUnsignedByte, "-1", false},
    {evaluateUnsignedByte, ".NOT. 80H", false},  {evaluateImmediate8, "255", true},
    {evaluateImmediate8, "256", false},          {evaluateImmediate8, "-1", true},
    {evaluateImmediate8, "-128", true},          {evaluateImmediate8, "-129", false},
    {evaluateImmediate8, ".NOT. 80H", true},  // bit 7 is 0, but a complement was used
    {evaluateImmediate8, ".NOT. 100H", false},   {evaluateAddress16, "65535", true},
    {evaluateAddress16, "65536", false},         {evaluateAddress16, "-1", false},
    {evaluateImmediate16, "65535", true},        {evaluateImmediate16, "65536", false},
    {evaluateImmediate16, "-32768", true},       {evaluateImmediate16, "-32769", false},
    {evaluateImmediate16, ".NOT. 8000H", true},  {evaluateImmediate32, "4294967295", true},
    {evaluateImmediate32, "4294967296", false},  {evaluateImmediate32, "-2147483648", true},
    {evaluateImmediate32, "-2147483649", false}, {evaluateExpression, "1 .SHL. 79", true},
};

// The unsigned byte takes 0 to 255 and the 16-bit address 0 to 65535. The immediates also take
// negative numbers, -128 to 255 for 8 bits. .NOT. 80H has the same 80 bits as -129, yet
// evaluateImmediate8 accepts the first and rejects the second: use of a complement relaxes the
// check, and the value alone cannot explain the outcome. .NOT. 100H still fails, because a bit
// outside the byte is 0.
TEST(Evaluator, WidthChecksOfTheEntryPointsInPass2) {
  for (const WidthCase& c : kWidthCases) {
    SCOPED_TRACE(c.text);
    ExprBench b;
    b.line(c.text);
    EXPECT_EQ(c.entry(b.s), 0);
    EXPECT_EQ(b.error(), c.fits ? "" : "# TOO LARGE");
    // The same text in pass 1 must stay silent, even where pass 2 reports it.
    ExprBench first(1);
    first.line(c.text);
    c.entry(first.s);
    EXPECT_EQ(first.error(), "");  // never in pass 1
  }
}

// An external counts as 0 in the value and its number is kept aside for the linker. EXT-1 is
// therefore -1, cut to 16 bits: 0xFFFF for the address, -1 for the signed immediate. The order of
// evaluation matters: 2*3+EXT multiplies before the external is read and is accepted, while
// EXT+2*3 multiplies with the external already present and is refused.
TEST(Evaluator, ExternalsAreCutToTheFieldInsteadOfChecked) {
  struct Case {
    Entry entry;
    const char* text;
    Int80 value;
    const char* error;
  };
  const Case cases[] = {
      {evaluateAddress16, "EXT-1", I(0xFFFF), ""},  // unsigned: zeros above the field
      {evaluateImmediate16, "EXT-1", I(-1), ""},    // signed: copies of the field's top bit
      {evaluateImmediate8, "EXT+12CH", I(0x2C), ""},
      {evaluateImmediate8, "EXT+0FFH", I(-1), ""},
      {evaluateUnsignedByte, "EXT+1FFH", I(0xFF), ""},
      {evaluateImmediate32, "EXT+123456789H", I(0x23456789), ""},
      {evaluateImmediate16, "EXT+1", I(1), ""},
      {evaluateImmediate16, ">EXT", I(0), ""},
      {evaluateImmediate16, "<EXT", I(0), ""},
      {evaluateImmediate16, "EXT*2", I(0), "LINKER WILL ONLY 'ADD' TO AN EXTERNAL"},
      {evaluateImmediate16, "-EXT", I(0), "LINKER WILL ONLY 'ADD' TO AN EXTERNAL"},
      {evaluateImmediate16, ".NOT. EXT", I(-1), "LINKER WILL ONLY 'ADD' TO AN EXTERNAL"},
      {evaluateImmediate16, "EXT+2*3", I(6), "LINKER WILL ONLY 'ADD' TO AN EXTERNAL"},
      {evaluateImmediate16, "2*3+EXT", I(6), ""},
      {evaluateImmediate16, "EXT/2", I(0), "LINKER WILL ONLY 'ADD' TO AN EXTERNAL"},
      {evaluateImmediate16, "EXT=0", I(-1), "LINKER WILL ONLY 'ADD' TO AN EXTERNAL"},
      {evaluateImmediate16, "EXT+EXT2", I(0), "MULTIPLE EXTERNALS IN SAME OPERAND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExprBench b;
    // The second argument comes back as externalNumber below. It does not enter the value: EXT+1
    // is 1, not 4.
    b.symbol("EXT", 3, kind::kExternal | kind::kRelocatable);
    b.symbol("EXT2", 4, kind::kExternal | kind::kRelocatable);
    b.line(c.text);
    c.entry(b.s);
    EXPECT_EQ(b.error(), c.error);
    EXPECT_EQ(b.s.expr.result.value, c.value);
    const OperandAttributes& a = b.s.expr.slot(1);
    EXPECT_TRUE(a.external);
    EXPECT_EQ(a.externalNumber, 3);  // the first external stays
  }
}

// Relocatability is a parity: each relocatable term flips it, whatever the operator. LAB1-LAB2 and
// LAB1+LAB2 both come out absolute, and a third label makes the operand relocatable again.
TEST(Evaluator, RelocatableParityAndSectionOfTheOperand) {
  struct Case {
    const char* text;
    bool relocatable;
    // Section of the last relocatable term, kept even when the parity ends as absolute: LAB1-LAB2
    // gives 3. An absolute symbol does not contribute, so ABS+5 gives 0 although ABS was defined
    // with section 5.
    uint8_t section;
  };
  const Case cases[] = {
      {"LAB1", true, 2},           {"LAB1+5", true, 2},     {"5+LAB1", true, 2},
      {"LAB1-LAB2", false, 3},     {"LAB1+LAB2", false, 3}, {"2*LAB1", true, 2},
      {"-LAB1", true, 2},          {"$-LAB1", false, 2},    {"LAB1+ABS", true, 2},
      {"LAB1-LAB2+LAB1", true, 2}, {"ABS+5", false, 0},     {"5", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExprBench b;
    b.symbol("LAB1", 0x100, kind::kRelocatable, 2);
    b.symbol("LAB2", 0x80, kind::kRelocatable, 3);
    b.symbol("ABS", 7, kind::kEqu, 5);
    b.line(c.text);
    evaluateExpression(b.s);
    EXPECT_EQ(b.error(), "");
    EXPECT_EQ(b.s.expr.slot(1).relocatable, c.relocatable);
    EXPECT_EQ(b.s.expr.slot(1).sectionIndex, c.section);
  }
}

TEST(Evaluator, AttributesAccumulateOverTheExpressionsOfOneSlot) {
  ExprBench b;
  b.symbol("LAB1", 0x100, kind::kRelocatable, 2);
  b.line("LAB1,LAB1");
  evaluateExpression(b.s);
  // The first expression stops on the comma, so the cursor has to be moved past it before the
  // second one can start.
  ++b.s.line.operandCursor;
  evaluateExpression(b.s);  // a new expression's first term sets the mark again
  // If the second expression carried the parity on, the second LAB1 would flip the mark back to
  // false.
  EXPECT_TRUE(b.s.expr.slot(1).relocatable);
  b.s.expr.operandSlot = 2;
  b.line("1234H");
  b.s.expr.operandSlot = 2;
  evaluateExpression(b.s);
  EXPECT_FALSE(b.s.expr.slot(2).relocatable);
  EXPECT_FALSE(b.s.expr.slot(0).relocatable);
}

// >1234H yields 0x12 and keeps the cut-off 0x34 in discardedLowByte, so the full value can still
// be put together. The high and low marks exclude each other here.
TEST(Evaluator, HighAndLowMarksAndTheAddressMark) {
  ExprBench b;
  b.symbol("LAB1", 0x100, kind::kRelocatable);
  SymbolRecord* equ = b.symbol("VALUE", 0x100, kind::kEqu);
  // With the flag at 0 the symbol counts as a plain number. VALUE+1 then has no address mark, but
  // one address term such as LAB1 is enough to set it.
  equ->addressFlag = 0;
  b.eval(">1234H");
  EXPECT_TRUE(b.s.expr.slot(1).highByte);
  EXPECT_EQ(b.s.expr.slot(1).discardedLowByte, 0x34);
  EXPECT_FALSE(b.s.expr.slot(1).lowByte);
  b.eval("<1234H");
  EXPECT_TRUE(b.s.expr.slot(1).lowByte);
  EXPECT_FALSE(b.s.expr.slot(1).highByte);
  b.eval("VALUE+1");
  EXPECT_FALSE(b.s.expr.slot(1).addressMark);
  b.eval("VALUE+LAB1");
  EXPECT_TRUE(b.s.expr.slot(1).addressMark);
}

// The same unknown name is judged by pass and mode. Without lookups it is a silent 0 and is not
// even marked undefined. With lookups the mark is set, and an error follows in pass 2 and for a
// condition's value, but not for a definition test, where being undefined is a legitimate answer.
TEST(Evaluator, UnknownNamesByPassAndMode) {
  struct Case {
    int pass;
    EvalMode mode;
    bool lookups;
    const char* error;
    bool undefined;
  };
  const Case cases[] = {
      {1, EvalMode::Normal, false, "", false},  // most pass-1 operands: no lookup at all
      {1, EvalMode::Normal, true, "", true},
      {1, EvalMode::ConditionValue, true, "UNDEFINED SYMBOL", true},
      {1, EvalMode::DefinitionTest, true, "", true},
      {2, EvalMode::Normal, true, "UNDEFINED SYMBOL", true},
      {2, EvalMode::ConditionValue, true, "UNDEFINED SYMBOL", true},
      {2, EvalMode::DefinitionTest, true, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pass * 10 + static_cast<int>(c.mode));
    ExprBench b(c.pass);
    b.s.expr.mode = c.mode;
    b.s.symbols.symbolLookupEnabled = c.lookups;
    // Preset to 1 so that the check for 0 shows the evaluator clearing it.
    b.s.expr.symbolFound = 1;
    // Without an error the sum is formed, 0 + 1. With one, evaluation ends at the name and its 0
    // remains.
    EXPECT_EQ(b.eval("NOWHERE+1"), c.error[0] ? 0u : 1u);
    EXPECT_EQ(b.error(), c.error);
    EXPECT_EQ(b.s.expr.slot(1).undefined, c.undefined);
    EXPECT_EQ(b.s.expr.symbolFound, 0);
  }
}

TEST(Evaluator, ForwardReferencesAndTheDefinitionTest) {
  ExprBench b;
  SymbolRecord* later = b.symbol("LATER", 5, kind::kRelocatable);
  later->definitionLine = 10;
  b.symbol("EARLIER", 6, kind::kRelocatable);
  b.s.driver.linesAssembled = 5;
  for (EvalMode mode : {EvalMode::Normal, EvalMode::DefinitionTest}) {
    b.s.expr.mode = mode;
    EXPECT_EQ(b.eval("LATER"), 5u);
    EXPECT_EQ(b.error(), "");
    EXPECT_TRUE(b.s.expr.slot(1).undefined);
    EXPECT_EQ(b.s.expr.symbolFound, mode == EvalMode::Normal ? 1 : 0);
    b.eval("EARLIER");
    EXPECT_FALSE(b.s.expr.slot(1).undefined);
    EXPECT_EQ(b.s.expr.symbolFound, 1);
  }
}

// In a data directive a string contributes its first character, while quotedText keeps the whole
// text. Thus 'AB'.OR.80H is 41H with bit 7 set, 0xC1, although 'AB' is 0x4142 elsewhere.
// bareString holds only if no operator was applied; parentheses do not count as one.
TEST(Evaluator, BareStringsOfTheDataDirectives) {
  struct Case {
    const char* text;
    bool bare;
    Int80 value;
    const char* quoted;
  };
  const Case cases[] = {
      {"'ABC'", true, I(0x41), "ABC"}, {"''", true, I(0), ""},
      {"'A'+1", false, I(0x42), "A"},  {"'AB'.OR.80H", false, I(0xC1), "AB"},
      {"-'A'", false, I(-0x41), "A"},  {"('AB')", true, I(0x41), "AB"},
      {"5", false, I(5), ""},          {"\"It's\"", true, I('I'), "It's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExprBench b;
    // Emptied beforehand so that the row without a string can expect an empty text.
    b.s.scan.quotedText.clear();
    b.s.expr.stringDataContext = true;
    b.line(c.text);
    evaluateImmediate8(b.s);
    EXPECT_EQ(b.error(), "");
    EXPECT_EQ(b.s.expr.bareString, c.bare);
    EXPECT_EQ(b.s.expr.result.value, c.value);
    EXPECT_EQ(b.s.scan.quotedText, c.quoted);
  }
  ExprBench b;
  b.eval("'ABC'");
  EXPECT_FALSE(b.s.expr.bareString);  // outside the data directives: an ordinary value
  EXPECT_EQ(b.low64(), 0x414243u);
}

// A plus sign after an odd number of quotes is taken as text inside a string or name, after an
// even number as an operator. The second argument of matchOperator is the index of the plus; row 1
// is its table row and -1 means no operator.
TEST(Evaluator, OperatorCharactersBetweenQuotesFollowTheQuoteParity) {
  ExprBench b;
  b.symbol("A'+'B", 9);
  // an odd number of quotes before the "+": it belongs to the term
  EXPECT_EQ(b.eval("A'+'B"), 9u);
  EXPECT_EQ(b.error(), "");
  // '' '+' '': the quotes before it are even, so it is an operator
  b.line("''+''");
  EXPECT_EQ(matchOperator(b.s.line, 2).row, 1);
  b.line("'''+'");  // three quotes count as two
  EXPECT_EQ(matchOperator(b.s.line, 3).row, 1);
  b.line("x'''+'");
  EXPECT_EQ(matchOperator(b.s.line, 4).row, 1);
  b.line("x''''+'");
  EXPECT_EQ(matchOperator(b.s.line, 5).row, 1);
  b.line("x'+'");
  EXPECT_EQ(matchOperator(b.s.line, 2).row, -1);
}

// row identifies the table entry and length the characters it covers, so the scanner knows how far
// to move on. ** must give row 5 with length 2, although the * of row 3 fits its first character.
// << is just < followed by another. Words match in either case but need both dots, and a failure
// reports length 0.
TEST(OperatorTable, FirstMatchInRowOrder) {
  struct Case {
    const char* text;
    int row;
    std::size_t length;
  };
  const Case cases[] = {
      {"(", 0, 1},       {"+", 1, 1},      {"-", 2, 1},       {"*", 3, 1},      {"**", 5, 2},
      {"/", 4, 1},       {"\\", 6, 1},     {"!", 7, 1},       {".not.", 8, 5},  {"&", 9, 1},
      {".AND.", 10, 5},  {"^", 11, 1},     {".OR.", 12, 4},   {".XOR.", 13, 5}, {"=", 14, 1},
      {".EQ.", 15, 4},   {">", 16, 1},     {".GT.", 17, 4},   {"<", 18, 1},     {".LT.", 19, 4},
      {".UGT.", 20, 5},  {".ULT.", 21, 5}, {".SHR.", 22, 5},  {".SHL.", 23, 5}, {".MOD.", 24, 5},
      {".HIGH.", 26, 6}, {".LOW.", 28, 5}, {")", 29, 1},      {"~", 32, 1},     {"<<", 18, 1},
      {".FOO.", -1, 0},  {".A.", -1, 0},   {".XORX.", -1, 0}, {"A", -1, 0},     {"\x80", -1, 0},
      {"$", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExprBench b;
    b.line(c.text);
    const OperatorMatch m = matchOperator(b.s.line, 0);
    EXPECT_EQ(m.row, c.row);
    EXPECT_EQ(m.length, c.length);
  }
}

}  // namespace
}  // namespace ma85

namespace ma85 {
namespace {

// Random operands in both passes, with the switches varied, check bounds and not results: the
// cursor may reach the end of the text but not pass it, and the operand depth may not exceed its
// stack.
TEST(Evaluator, ArbitraryOperandTextStaysWithinItsLine) {
  const std::string alphabet = "09AFHQBhx$_@.'\"()+-*/=<>^&!~\\ ,;\t:?\x80\xFF";
  // A fixed seed gives the same 3000 texts on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The upper half is used because the low bits of such a generator repeat after short periods,
    // which would show in the small remainders taken below.
    return seed >> 16;
  };
  using Entry = int (*)(AssemblerState&);
  const Entry entries[] = {evaluateExpression, evaluateImmediate8, evaluateAddress16};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const std::size_t length = next() % 40;
    for (std::size_t i = 0; i < length; ++i) text.push_back(alphabet[next() % alphabet.size()]);
    test::ExprBench b(1 + static_cast<int>(next() % 2));
    b.symbol("AH", 1, kind::kRelocatable);
    b.symbol("X", 2, kind::kExternal | kind::kRelocatable);
    b.s.scan.twoChar = next() % 2;
    b.s.expr.spacesSwitch = next() % 2;
    b.s.expr.stringDataContext = next() % 2;
    b.line(text);
    entries[next() % 3](b.s);
    // An assertion that ends the test at the first bad text and prints it, so the operand can be
    // tried alone.
    ASSERT_LE(b.s.line.operandCursor, text.size()) << text;
    ASSERT_LE(b.s.expr.operandDepth, kOperandStackSize);
  }
}

}  // namespace
}  // namespace ma85
