// Operand forms, errors, lengths and cursor positions of the instruction encoders, and the
// mnemonic lookup.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "isa8085/operand_parsers.h"
#include "isa_test_support.h"

namespace ma85::test {
namespace {

constexpr const char* kMode = "ILLEGAL ADDRESSING MODE";
constexpr const char* kSyntax = "SYNTAX ERROR";
constexpr const char* kArgument = "ILLEGAL ARGUMENT";
constexpr const char* kTooLarge = "# TOO LARGE";

struct EncodingCase {
  const char* statement;
  int pass;           // 0: the same in both passes
  const char* bytes;  // "??" marks a byte that is not significant
  const char* error;
  const char* rest;  // what the cursor is left on, up to the line feed
  bool noOperand = false;
};

constexpr EncodingCase kEncodingCases[] = {
    // The width checks belong to the evaluation entry points; every instruction keeps its length
    // and places the low bytes of the value whatever the check says.
    {"MVI A,256", 1, "3E 00", "", ""},
    {"MVI A,256", 2, "3E 00", kTooLarge, ""},
    {"MVI A,-129", 1, "3E 7F", "", ""},
    {"MVI A,-129", 2, "3E 7F", kTooLarge, ""},
    {"MVI A,-128", 0, "3E 80", "", ""},
    {"MVI A,~255", 0, "3E 00", "", ""},
    {"MVI A,.NOT. 80H", 0, "3E 7F", "", ""},
    {"MVI A,~256", 2, "3E FF", kTooLarge, ""},
    {"ADI 2+3", 0, "C6 05", "", ""},
    {"IN 0FFH", 0, "DB FF", "", ""},
    {"OUT -1", 0, "D3 FF", "", ""},
    {"IN 256", 2, "DB 00", kTooLarge, ""},
    {"RST 256", 1, "C7", "", ""},
    {"RST 256", 2, "C7", kTooLarge, ""},
    {"RST -1", 1, "C7", "", ""},
    {"RST -1", 2, "C7", kTooLarge, ""},
    {"RST 5*8", 0, "EF", "", ""},
    {"JMP -1", 1, "C3 FF FF", "", ""},
    {"JMP -1", 2, "C3 FF FF", kTooLarge, ""},
    {"JMP 65536", 2, "C3 00 00", kTooLarge, ""},
    {"CALL 0FFFFH", 0, "CD FF FF", "", ""},
    {"LXI H,65536", 2, "21 00 00", kTooLarge, ""},
    {"LXI H,-32769", 2, "21 FF 7F", kTooLarge, ""},
    {"LXI H,-32768", 0, "21 00 80", "", ""},
    {"LXI H,~65535", 0, "21 00 00", "", ""},
    {"MVI A,(1+2", 0, "3E ??", kSyntax, ""},
    // Lower case: the operation field arrives upper-cased, the registers are upper-cased here.
    {"mov a,b", 0, "78", "", ""},
    {"mvi b,1", 0, "06 01", "", ""},
    {"lxi sp,10", 0, "31 0A 00", "", ""},
    {"push psw", 0, "F5", "", ""},
    {"ldax d", 0, "1A", "", ""},
    // MOV: a register stands only when a delimiter follows it; the separator is taken whatever
    // it is. A failed source leaves the working code of the destination.
    {"MOV M,M", 0, "76", kMode, ""},
    {"MOV A, B", 0, "7F", kMode, " B"},
    {"MOV A ,B", 0, "7F", kSyntax, ",B"},
    {"MOV A", 0, "7F", kSyntax, ""},
    {"MOV", 0, "40", kMode, ""},
    {"MOV AB,C", 0, "40", kMode, ",C"},
    {"MOV A,B ; copy", 0, "78", "", " ; copy"},
    // Immediates inside the range of their width check.
    {"MVI M,0", 0, "36 00", "", ""},
    {"MVI A,-1", 0, "3E FF", "", ""},
    {"MVI A ,1", 0, "3E ??", kSyntax, ",1"},
    {"IN 0FFH", 0, "DB FF", "", ""},
    {"OUT -1", 0, "D3 FF", "", ""},
    {"LXI H,-1", 0, "21 FF FF", "", ""},
    {"LXI SP,1234H", 0, "31 34 12", "", ""},
    {"JMP 0FFFFH", 0, "C3 FF FF", "", ""},
    // Register and pair names.
    {"INR A,B", 0, "3C", "", ",B"},
    {"ADD B+1", 0, "80", "", "+1"},
    {"ADD", 0, "80", kMode, ""},
    {"DCR Q", 0, "05", kMode, "Q"},
    {"PUSH SP", 0, "C5", kMode, "SP"},
    {"POP PS", 0, "C1", kMode, "PS"},
    {"PUSH PSWX", 0, "C5", kMode, "PSWX"},
    {"INX S", 0, "03", kMode, "S"},
    {"DAD SPX", 0, "09", kMode, "SPX"},
    {"LXI PSW,0", 0, "01 ?? ??", kMode, ",0"},
    {"LXI B 5", 0, "01 05 00", kSyntax, ""},
    // LDAX and STAX take B or D, and the operand must end right after it.
    {"LDAX H", 0, "1A", kMode, ""},
    {"LDAX B,1", 0, "0A", kSyntax, ",1"},
    {"LDAX BC", 0, "0A", kSyntax, "C"},
    {"STAX D ;store", 0, "12", "", " ;store"},
    {"LDAX", 0, "1A", kMode, ""},
    // RST: a restart number or a restart address.
    {"RST 5", 0, "EF", "", ""},
    {"RST 28H", 0, "EF", "", ""},
    {"RST 8", 0, "CF", "", ""},
    {"RST 38H", 0, "FF", "", ""},
    {"RST 56", 0, "FF", "", ""},
    {"RST 9", 1, "C7", "", ""},
    {"RST 9", 2, "C7", kArgument, ""},
    {"RST 200", 1, "C7", "", ""},
    {"RST 200", 2, "C7", kArgument, ""},
    {"RST 64", 2, "C7", kArgument, ""},
    // The statement without operand leaves whatever follows it to the line's end check.
    {"NOP   XYZ", 0, "00", "", "XYZ", true},
    {"HLT", 0, "76", "", "", true},
};

TEST(Encoders, OperandFormsErrorsAndCursor) {
  for (const EncodingCase& c : kEncodingCases) {
    for (int pass = 1; pass <= 2; ++pass) {
      if (c.pass != 0 && c.pass != pass) continue;
      SCOPED_TRACE(std::string(c.statement) + " pass " + std::to_string(pass));
      Assembled r = assembleStatement(c.statement, pass);
      EXPECT_TRUE(r.found);
      EXPECT_TRUE(bytesMatch(r.bytes, c.bytes)) << r.bytes;
      EXPECT_EQ(r.error, c.error);
      EXPECT_EQ(r.rest, c.rest);
      EXPECT_EQ(r.noOperand, c.noOperand);
    }
  }
}

TEST(Encoders, FailedRegisterKeepsTheWorkingCodeOfThePreviousStatement) {
  FakePlatform fake;
  auto state = std::make_unique<AssemblerState>(fake.platform);
  AssemblerState& s = *state;
  prepareStatement(s, "MOV E,M", 2);
  ASSERT_TRUE(lookupMnemonic(s));
  // M, parsed last, is still the working result: the failed operand of ADD takes the M form.
  prepareStatement(s, "ADD X", 2);
  ASSERT_TRUE(lookupMnemonic(s));
  EXPECT_EQ(hexCode(s.line), "86");
  EXPECT_EQ(s.diag.lineErrorMessage, kMode);
}

struct LookupCase {
  const char* statement;
  bool upperCaseField;
};

TEST(Lookup, NamesOfOtherLengthsOrNotInTheTablesAreNotFound) {
  constexpr LookupCase cases[] =
      {
          {"CALLS 100", true}, {"J 100", true}, {"JMPX 100", true}, {"MOVE A,B", true},
          {"XX", true},        {"1AB", true},   {"@AB", true},      {"", true},
          {"mov a,b", false},  // the field must arrive in upper case
      };
  for (const LookupCase& c : cases) {
    for (int pass = 1; pass <= 2; ++pass) {
      SCOPED_TRACE(std::string(c.statement) + " pass " + std::to_string(pass));
      FakePlatform fake;
      auto state = std::make_unique<AssemblerState>(fake.platform);
      AssemblerState& s = *state;
      prepareStatement(s, c.statement, pass, c.upperCaseField);
      std::size_t cursor = s.line.operandCursor;
      EXPECT_FALSE(lookupMnemonic(s));
      EXPECT_EQ(s.line.lineCodeLength, 0);
      EXPECT_FALSE(s.diag.lineErrorRecorded);
      EXPECT_EQ(s.line.operandCursor, cursor);
      EXPECT_FALSE(s.line.noOperandFlag);
    }
  }
}

enum class Parser { Register, Pair, Stack };

struct ParseCase {
  Parser parser;
  const char* operand;
  bool ok;
  uint8_t code;
  bool memory;
  std::size_t advance;
};

constexpr ParseCase kParseCases[] = {
    {Parser::Register, "A,", true, 7, false, 1},   {Parser::Register, "b)", true, 0, false, 1},
    {Parser::Register, "C]", true, 1, false, 1},   {Parser::Register, "D+", true, 2, false, 1},
    {Parser::Register, "E-", true, 3, false, 1},   {Parser::Register, "H;", true, 4, false, 1},
    {Parser::Register, "L\tX", true, 5, false, 1}, {Parser::Register, "M", true, 6, true, 1},
    {Parser::Register, "m ", true, 6, true, 1},    {Parser::Register, "AB", false, 0, false, 0},
    {Parser::Register, "X,", false, 0, false, 0},  {Parser::Register, "", false, 0, false, 0},
    {Parser::Register, "SP", false, 0, false, 0},

    {Parser::Pair, "B,", true, 0x00, false, 1},    {Parser::Pair, "d", true, 0x10, false, 1},
    {Parser::Pair, "H+", true, 0x20, false, 1},    {Parser::Pair, "SP,", true, 0x30, false, 2},
    {Parser::Pair, "sp", true, 0x30, false, 2},    {Parser::Pair, "S,", false, 0, false, 0},
    {Parser::Pair, "SPX", false, 0, false, 0},     {Parser::Pair, "PSW", false, 0, false, 0},
    {Parser::Pair, "BC", false, 0, false, 0},      {Parser::Pair, "", false, 0, false, 0},
    {Parser::Pair, "A", false, 0, false, 0},

    {Parser::Stack, "B", true, 0x00, false, 1},    {Parser::Stack, "D,", true, 0x10, false, 1},
    {Parser::Stack, "H", true, 0x20, false, 1},    {Parser::Stack, "PSW", true, 0x30, true, 3},
    {Parser::Stack, "psw;", true, 0x30, true, 3},  {Parser::Stack, "SP", false, 0, false, 0},
    {Parser::Stack, "PS", false, 0, false, 0},     {Parser::Stack, "PSWX", false, 0, false, 0},
    {Parser::Stack, "P", false, 0, false, 0},      {Parser::Stack, "", false, 0, false, 0},
};

TEST(OperandParsers, CodesAndCursor) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(std::string("operand '") + c.operand + "' parser " +
                 std::to_string(static_cast<int>(c.parser)));
    FakePlatform fake;
    auto state = std::make_unique<AssemblerState>(fake.platform);
    AssemblerState& s = *state;
    prepareStatement(s, std::string("X ") + c.operand, 1);
    std::size_t start = s.line.operandCursor;
    s.isa.registerCode = 0x55;  // what a failed parse must leave alone
    s.isa.memoryOperand = true;
    bool ok = c.parser == Parser::Register ? parseRegister(s)
              : c.parser == Parser::Pair   ? parseRegisterPair(s)
                                           : parseStackPair(s);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(s.line.operandCursor, start + c.advance);
    EXPECT_EQ(s.isa.registerCode, c.ok ? c.code : 0x55);
    EXPECT_EQ(s.isa.memoryOperand, c.ok ? c.memory : true);
  }
}

}  // namespace
}  // namespace ma85::test
