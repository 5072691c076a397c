// Every documented 8085 opcode, assembled from its mnemonic, against the opcode map. The
// 8-bit operand of a two-byte instruction is written 12H and the 16-bit operand of a
// three-byte instruction 1234H, so the expected operand bytes are 12 and 34 12.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <set>
#include <string>

#include "isa8085/mnemonic_tables.h"
#include "isa_test_support.h"

namespace ma85::test {
namespace {

// One row pairs an opcode with a statement that assembles to it. The text does three jobs: it is
// the input handed to assembleStatement, its operand marker tells expectedBytes how long the
// instruction is, and its first word is the name compared with the mnemonic tables.
struct OpcodeRow {
  uint8_t opcode;
  const char* text;
};

// Rows stand in ascending order for reading only, since the tests go by the opcode field and not
// by position. An operand value must be written exactly 12H or 1234H, because expectedBytes takes
// any other text for a one-byte instruction. 76H is HLT, in the place where the MOV pattern would
// put MOV M,M.
constexpr OpcodeRow kOpcodeMap[] = {
    {0x00, "NOP"},         {0x01, "LXI B,1234H"},  {0x02, "STAX B"},     {0x03, "INX B"},
    {0x04, "INR B"},       {0x05, "DCR B"},        {0x06, "MVI B,12H"},  {0x07, "RLC"},
    {0x09, "DAD B"},       {0x0A, "LDAX B"},       {0x0B, "DCX B"},      {0x0C, "INR C"},
    {0x0D, "DCR C"},       {0x0E, "MVI C,12H"},    {0x0F, "RRC"},

    {0x11, "LXI D,1234H"}, {0x12, "STAX D"},       {0x13, "INX D"},      {0x14, "INR D"},
    {0x15, "DCR D"},       {0x16, "MVI D,12H"},    {0x17, "RAL"},        {0x19, "DAD D"},
    {0x1A, "LDAX D"},      {0x1B, "DCX D"},        {0x1C, "INR E"},      {0x1D, "DCR E"},
    {0x1E, "MVI E,12H"},   {0x1F, "RAR"},

    {0x20, "RIM"},         {0x21, "LXI H,1234H"},  {0x22, "SHLD 1234H"}, {0x23, "INX H"},
    {0x24, "INR H"},       {0x25, "DCR H"},        {0x26, "MVI H,12H"},  {0x27, "DAA"},
    {0x29, "DAD H"},       {0x2A, "LHLD 1234H"},   {0x2B, "DCX H"},      {0x2C, "INR L"},
    {0x2D, "DCR L"},       {0x2E, "MVI L,12H"},    {0x2F, "CMA"},

    {0x30, "SIM"},         {0x31, "LXI SP,1234H"}, {0x32, "STA 1234H"},  {0x33, "INX SP"},
    {0x34, "INR M"},       {0x35, "DCR M"},        {0x36, "MVI M,12H"},  {0x37, "STC"},
    {0x39, "DAD SP"},      {0x3A, "LDA 1234H"},    {0x3B, "DCX SP"},     {0x3C, "INR A"},
    {0x3D, "DCR A"},       {0x3E, "MVI A,12H"},    {0x3F, "CMC"},

    {0x40, "MOV B,B"},     {0x41, "MOV B,C"},      {0x42, "MOV B,D"},    {0x43, "MOV B,E"},
    {0x44, "MOV B,H"},     {0x45, "MOV B,L"},      {0x46, "MOV B,M"},    {0x47, "MOV B,A"},
    {0x48, "MOV C,B"},     {0x49, "MOV C,C"},      {0x4A, "MOV C,D"},    {0x4B, "MOV C,E"},
    {0x4C, "MOV C,H"},     {0x4D, "MOV C,L"},      {0x4E, "MOV C,M"},    {0x4F, "MOV C,A"},

    {0x50, "MOV D,B"},     {0x51, "MOV D,C"},      {0x52, "MOV D,D"},    {0x53, "MOV D,E"},
    {0x54, "MOV D,H"},     {0x55, "MOV D,L"},      {0x56, "MOV D,M"},    {0x57, "MOV D,A"},
    {0x58, "MOV E,B"},     {0x59, "MOV E,C"},      {0x5A, "MOV E,D"},    {0x5B, "MOV E,E"},
    {0x5C, "MOV E,H"},     {0x5D, "MOV E,L"},      {0x5E, "MOV E,M"},    {0x5F, "MOV E,A"},

    {0x60, "MOV H,B"},     {0x61, "MOV H,C"},      {0x62, "MOV H,D"},    {0x63, "MOV H,E"},
    {0x64, "MOV H,H"},     {0x65, "MOV H,L"},      {0x66, "MOV H,M"},    {0x67, "MOV H,A"},
    {0x68, "MOV L,B"},     {0x69, "MOV L,C"},      {0x6A, "MOV L,D"},    {0x6B, "MOV L,E"},
    {0x6C, "MOV L,H"},     {0x6D, "MOV L,L"},      {0x6E, "MOV L,M"},    {0x6F, "MOV L,A"},

    {0x70, "MOV M,B"},     {0x71, "MOV M,C"},      {0x72, "MOV M,D"},    {0x73, "MOV M,E"},
    {0x74, "MOV M,H"},     {0x75, "MOV M,L"},      {0x76, "HLT"},        {0x77, "MOV M,A"},
    {0x78, "MOV A,B"},     {0x79, "MOV A,C"},      {0x7A, "MOV A,D"},    {0x7B, "MOV A,E"},
    {0x7C, "MOV A,H"},     {0x7D, "MOV A,L"},      {0x7E, "MOV A,M"},    {0x7F, "MOV A,A"},

    {0x80, "ADD B"},       {0x81, "ADD C"},        {0x82, "ADD D"},      {0x83, "ADD E"},
    {0x84, "ADD H"},       {0x85, "ADD L"},        {0x86, "ADD M"},      {0x87, "ADD A"},
    {0x88, "ADC B"},       {0x89, "ADC C"},        {0x8A, "ADC D"},      {0x8B, "ADC E"},
    {0x8C, "ADC H"},       {0x8D, "ADC L"},        {0x8E, "ADC M"},      {0x8F, "ADC A"},

    {0x90, "SUB B"},       {0x91, "SUB C"},        {0x92, "SUB D"},      {0x93, "SUB E"},
    {0x94, "SUB H"},       {0x95, "SUB L"},        {0x96, "SUB M"},      {0x97, "SUB A"},
    {0x98, "SBB B"},       {0x99, "SBB C"},        {0x9A, "SBB D"},      {0x9B, "SBB E"},
    {0x9C, "SBB H"},       {0x9D, "SBB L"},        {0x9E, "SBB M"},      {0x9F, "SBB A"},

    {0xA0, "ANA B"},       {0xA1, "ANA C"},        {0xA2, "ANA D"},      {0xA3, "ANA E"},
    {0xA4, "ANA H"},       {0xA5, "ANA L"},        {0xA6, "ANA M"},      {0xA7, "ANA A"},
    {0xA8, "XRA B"},       {0xA9, "XRA C"},        {0xAA, "XRA D"},      {0xAB, "XRA E"},
    {0xAC, "XRA H"},       {0xAD, "XRA L"},        {0xAE, "XRA M"},      {0xAF, "XRA A"},

    {0xB0, "ORA B"},       {0xB1, "ORA C"},        {0xB2, "ORA D"},      {0xB3, "ORA E"},
    {0xB4, "ORA H"},       {0xB5, "ORA L"},        {0xB6, "ORA M"},      {0xB7, "ORA A"},
    {0xB8, "CMP B"},       {0xB9, "CMP C"},        {0xBA, "CMP D"},      {0xBB, "CMP E"},
    {0xBC, "CMP H"},       {0xBD, "CMP L"},        {0xBE, "CMP M"},      {0xBF, "CMP A"},

    {0xC0, "RNZ"},         {0xC1, "POP B"},        {0xC2, "JNZ 1234H"},  {0xC3, "JMP 1234H"},
    {0xC4, "CNZ 1234H"},   {0xC5, "PUSH B"},       {0xC6, "ADI 12H"},    {0xC7, "RST 0"},
    {0xC8, "RZ"},          {0xC9, "RET"},          {0xCA, "JZ 1234H"},   {0xCC, "CZ 1234H"},
    {0xCD, "CALL 1234H"},  {0xCE, "ACI 12H"},      {0xCF, "RST 1"},

    {0xD0, "RNC"},         {0xD1, "POP D"},        {0xD2, "JNC 1234H"},  {0xD3, "OUT 12H"},
    {0xD4, "CNC 1234H"},   {0xD5, "PUSH D"},       {0xD6, "SUI 12H"},    {0xD7, "RST 2"},
    {0xD8, "RC"},          {0xDA, "JC 1234H"},     {0xDB, "IN 12H"},     {0xDC, "CC 1234H"},
    {0xDE, "SBI 12H"},     {0xDF, "RST 3"},

    {0xE0, "RPO"},         {0xE1, "POP H"},        {0xE2, "JPO 1234H"},  {0xE3, "XTHL"},
    {0xE4, "CPO 1234H"},   {0xE5, "PUSH H"},       {0xE6, "ANI 12H"},    {0xE7, "RST 4"},
    {0xE8, "RPE"},         {0xE9, "PCHL"},         {0xEA, "JPE 1234H"},  {0xEB, "XCHG"},
    {0xEC, "CPE 1234H"},   {0xEE, "XRI 12H"},      {0xEF, "RST 5"},

    {0xF0, "RP"},          {0xF1, "POP PSW"},      {0xF2, "JP 1234H"},   {0xF3, "DI"},
    {0xF4, "CP 1234H"},    {0xF5, "PUSH PSW"},     {0xF6, "ORI 12H"},    {0xF7, "RST 6"},
    {0xF8, "RM"},          {0xF9, "SPHL"},         {0xFA, "JM 1234H"},   {0xFB, "EI"},
    {0xFC, "CM 1234H"},    {0xFE, "CPI 12H"},      {0xFF, "RST 7"},
};

// The opcodes the processor leaves undocumented.
constexpr uint8_t kUnassigned[] = {0x08, 0x10, 0x18, 0x28, 0x38, 0xCB, 0xD9, 0xDD, 0xED, 0xFD};

// Builds the expected bytes in the format of hexCode: two upper-case hex digits a byte, with
// single blanks between. The length comes from the operand marker in the text, so "LXI B,1234H"
// with opcode 01 gives "01 34 12", "MVI B,12H" gives "06 12" and "RST 1" gives "CF".
std::string expectedBytes(const OpcodeRow& row) {
  char buf[16];
  std::string text = row.text;
  // The two markers cannot be confused: "1234H" does not contain "12H", because a 3 follows its
  // 12.
  if (text.find("1234H") != std::string::npos) {
    // A 16-bit operand is stored low byte first, hence 34 before 12.
    std::snprintf(buf, sizeof buf, "%02X 34 12", row.opcode);
  } else if (text.find("12H") != std::string::npos) {
    std::snprintf(buf, sizeof buf, "%02X 12", row.opcode);
  } else {
    std::snprintf(buf, sizeof buf, "%02X", row.opcode);
  }
  // The return type is std::string, so the characters are copied before the local buffer goes out
  // of scope.
  return buf;
}

// Takes the operation name up to the first blank, so "MVI B,12H" gives "MVI". For a text without a
// blank, such as "NOP", find returns npos and substr then keeps the whole string.
std::string mnemonicOf(const char* text) {
  std::string t = text;
  return t.substr(0, t.find(' '));
}

// Counts the rows for each opcode, then requires none for the unassigned opcodes and exactly one
// for the others. A duplicated, missing or misplaced row therefore shows up under its own opcode
// number.
TEST(OpcodeSweep, MapCoversEveryDocumentedOpcodeOnce) {
  std::array<int, 256> seen{};
  for (const OpcodeRow& row : kOpcodeMap) ++seen[row.opcode];
  // The cast makes a failure print a number; a uint8_t would be streamed as a character.
  for (uint8_t op : kUnassigned) EXPECT_EQ(seen[op], 0) << int(op);
  int assigned = 0;
  // The index is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int op = 0; op < 256; ++op) {
    bool unassigned =
        std::find(std::begin(kUnassigned), std::end(kUnassigned), op) != std::end(kUnassigned);
    if (!unassigned) {
      EXPECT_EQ(seen[op], 1) << "opcode " << op;
    }
    // Added for unassigned opcodes too, so a stray row there also disturbs the total.
    assigned += seen[op];
  }
  // 256 possible opcodes less the ten in kUnassigned.
  EXPECT_EQ(assigned, 246);
  EXPECT_EQ(std::size(kOpcodeMap), 246u);
}

// Compares names in both directions: a documented mnemonic without a row in the map fails, and so
// does a row whose name is not in the tables. The sets fold repeated names, so the many MOV rows
// count as one.
TEST(OpcodeSweep, MapUsesEveryMnemonicOfTheTables) {
  std::set<std::string> inTables, inMap;
  for (const MnemonicTable& table : mnemonicTables)
    for (const MnemonicRow& row : table.rows)
      if (!row.name.empty() && !row.undocumented) {
        inTables.insert(std::string(row.name));
        EXPECT_NE(row.encoder, nullptr) << row.name;
      }
  for (const OpcodeRow& row : kOpcodeMap) inMap.insert(mnemonicOf(row.text));
  // The fixed count catches a name missing from both the tables and the map, which the comparison
  // of the two sets alone would let through.
  EXPECT_EQ(inTables.size(), 80u);
  EXPECT_EQ(inMap, inTables);
}

// Each row is assembled on a fresh state in each pass, so no result depends on the row before.
// Both operand values fit their fields, so neither pass may report an error, and pass 1 must
// already give the same bytes as pass 2.
TEST(OpcodeSweep, EveryOpcodeAssemblesInBothPasses) {
  for (const OpcodeRow& row : kOpcodeMap) {
    for (int pass = 1; pass <= 2; ++pass) {
      // The expectations below do not stop the loop when they fail, so the trace tells which
      // statement and pass a failure belongs to.
      SCOPED_TRACE(std::string(row.text) + " pass " + std::to_string(pass));
      Assembled r = assembleStatement(row.text, pass);
      EXPECT_TRUE(r.found);
      EXPECT_EQ(r.bytes, expectedBytes(row));
      EXPECT_EQ(r.error, "");
      EXPECT_EQ(r.rest, "");  // the whole operand was taken
    }
  }
}

}  // namespace
}  // namespace ma85::test
