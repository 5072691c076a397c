// The undocumented 8085 instructions: every name in every operand form once, with the bytes of
// the processor's opcode map, and the same names left alone while they are not enabled.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "isa8085/mnemonic_tables.h"
#include "isa_test_support.h"

namespace ma85::test {
namespace {

Assembled assembleWith(std::string_view statement, int pass, bool enabled) {
  FakePlatform fake;
  auto state = std::make_unique<AssemblerState>(fake.platform);
  AssemblerState& s = *state;
  prepareStatement(s, statement, pass);
  s.isa.undocumentedEnabled = enabled;
  Assembled r;
  r.found = lookupMnemonic(s);
  r.bytes = hexCode(s.line);
  if (s.diag.lineErrorRecorded) r.error = std::string(s.diag.lineErrorMessage);
  for (std::size_t i = s.line.operandCursor; s.line.at(i) != '\n'; ++i)
    r.rest.push_back(s.line.at(i));
  return r;
}

struct FormCase {
  const char* text;
  const char* bytes;
};

// Opcodes 08, 10, 18, 28, 38, CB, D9, DD, ED and FD: the ten the documented map leaves free.
constexpr FormCase kForms[] = {
    {"DSUB", "08"},
    {"DSUB B", "08"},
    {"dsub b", "08"},
    {"ARHL", "10"},
    {"RDEL", "18"},
    {"LDHI 12H", "28 12"},
    {"LDSI 12H", "38 12"},
    {"LDHI -1", "28 FF"},
    {"RSTV", "CB"},
    {"SHLX", "D9"},
    {"SHLX D", "D9"},
    {"LHLX", "ED"},
    {"LHLX D", "ED"},
    {"JNK 1234H", "DD 34 12"},
    {"JNX5 1234H", "DD 34 12"},
    {"JK 1234H", "FD 34 12"},
    {"JX5 1234H", "FD 34 12"},
    {"DSUB ;comment", "08"},
    {"ARHL  what follows a blank is a comment", "10"},
};

TEST(Undocumented, EveryFormGivesItsBytesInBothPasses) {
  for (const FormCase& c : kForms) {
    for (int pass = 1; pass <= 2; ++pass) {
      SCOPED_TRACE(std::string(c.text) + " pass " + std::to_string(pass));
      Assembled r = assembleWith(c.text, pass, true);
      EXPECT_TRUE(r.found);
      EXPECT_EQ(r.bytes, c.bytes);
      EXPECT_EQ(r.error, "");
    }
  }
}

TEST(Undocumented, NotInstructionsUnlessEnabled) {
  for (const FormCase& c : kForms) {
    SCOPED_TRACE(c.text);
    Assembled r = assembleWith(c.text, 2, false);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.bytes, "");
    EXPECT_EQ(r.error, "");
  }
}

struct ErrorCase {
  const char* text;
  const char* bytes;
  const char* error;
  const char* rest;  // where the cursor stops
};

// The same checks as the documented neighbours; the length never changes.
constexpr ErrorCase kErrors[] = {
    {"DSUB D", "08", "ILLEGAL ADDRESSING MODE", ""},  // another pair is read, and refused
    {"DSUB SP", "08", "ILLEGAL ADDRESSING MODE", ""},
    {"SHLX B", "D9", "ILLEGAL ADDRESSING MODE", ""},
    {"LHLX H", "ED", "ILLEGAL ADDRESSING MODE", ""},
    {"LHLX DE", "ED", "ILLEGAL ADDRESSING MODE", "DE"},
    {"SHLX D,1", "D9", "", ",1"},  // the line processor finds the extra characters
    {"LDHI 256", "28 00", "# TOO LARGE", ""},
    {"LDSI -129", "38 7F", "# TOO LARGE", ""},
    {"JNK -1", "DD FF FF", "# TOO LARGE", ""},
    {"JK 10000H", "FD 00 00", "# TOO LARGE", ""},
};

TEST(Undocumented, OperandErrorsKeepTheLength) {
  for (const ErrorCase& c : kErrors) {
    SCOPED_TRACE(c.text);
    Assembled r = assembleWith(c.text, 2, true);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.bytes, c.bytes);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.rest, c.rest);
    // pass 1 measures the same length
    EXPECT_EQ(assembleWith(c.text, 1, true).bytes.size(), r.bytes.size());
  }
}

TEST(Undocumented, TablesHoldTheTwelveNamesBesideTheEighty) {
  std::set<std::string> names;
  std::set<int> opcodes;
  for (const MnemonicTable& table : mnemonicTables)
    for (const MnemonicRow& row : table.rows)
      if (row.undocumented) {
        names.insert(std::string(row.name));
        opcodes.insert(row.opcode);
      }
  // exactly the ten opcodes the documented map leaves free
  EXPECT_EQ(opcodes, (std::set<int>{0x08, 0x10, 0x18, 0x28, 0x38, 0xCB, 0xD9, 0xDD, 0xED, 0xFD}));
  const std::set<std::string> expected = {"ARHL", "DSUB", "JK",   "JNK",  "JNX5", "JX5",
                                          "LDHI", "LDSI", "LHLX", "RDEL", "RSTV", "SHLX"};
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace ma85::test
