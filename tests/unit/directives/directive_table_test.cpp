/*
 * Checks the directive table in two steps: first the stored data, then the lookup that works on
 * it. The expected names and the names that run while skipping are spelled out here and compared
 * row by row with directiveTable, and directiveIndex is checked against the groups those rows
 * form. The lookup tests prepare a StatementFixture for each case, since a find sets noOperandFlag
 * and may run a handler that leaves code bytes and other state behind. The last test covers
 * readSwitchOperand, which turns ON or OFF at the cursor into a bool.
 */
#include "directives/directive_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data_test_line.h"

namespace ma85 {
namespace {

using test::StatementFixture;

// The rows in stored order, "" ending each letter group from A to Z.
// clang-format off
constexpr std::string_view kExpectedRows[] = {
    "ASCII", "ASK", "ASCLIST", "ARGCHK", "ASEG", "ABSOLUTE", "ACON", "",
    "BYTE", "BLKB", "BLKW", "BLKL", "",
    "COMMENT", "COND", "COMREC", "CONDLIST", "",
    "DB", "DEFB", "DW", "DEFW", "DS", "DEFS", "DEFL", "DOUBLE", "DC", "DATE", "",
    "EQU", "EQUAL", "ENDC", "ENDIF", "ELSE", "ENDM", "EXTRN", "EXTERN", "EXTERNAL", "EJEC",
    "EJECT", "END", "ENDS", "ENDMOD", "EXIT", "",
    "FCB", "FDB", "FCC", "FILLCHAR", "FLOAT", "",
    "GLOBAL", "GLOBALS", "",
    "HEADING", "",
    "IFNZ", "IFZ", "IF", "INCLUDE", "IFMA", "IFNMA", "IFCLEAR", "IFTRUE", "IFNTRUE", "IFFALSE",
    "IFNFALSE", "IFNDEF", "IFDEF", "IFSAME", "IFNSAME", "IFDIFF", "IFNDIFF", "IFEXT", "IFNEXT",
    "IFREL", "IFNREL", "IFABS", "IFNABS", "",
    "", "",  // J, K
    "LIST", "LONG", "LWORD", "LONGW", "LLCHAR", "LINKLIST", "LEADZERO", "",
    "MESSG", "MESSAGE", "MASK", "MACRO", "MACEND", "MACEXIT", "MACLIST", "MACFIRST", "MACDELIM",
    "MODULE", "MLIST", "MNLIST", "",
    "NAM", "NAME", "NOLIST", "NLIST", "",
    "ORG", "ORIGIN", "OPTIONS", "",
    "PAG", "PAGE", "PW", "PL", "PASS1", "PUBLIC", "",
    "",  // Q
    "RMB", "RECSIZE", "RADIX", "RELATIVE", "",
    "SET", "STTL", "SUBTTL", "SUBTITLE", "SECTION", "SPACES", "STRING", "SYMBOLS", "",
    "TTL", "TITLE", "TWOCHAR", "TOP", "",
    "",  // U
    "VAR", "",
    "WORD", "",
    "XREF", "XDEF", "",
    "", "",  // Y, Z
};
// clang-format on

// The directives that still run while conditional assembly skips lines.
const std::set<std::string_view> kRunWhileSkipping = {
    "COND",     "IFNZ",   "IFZ",   "IF",     "IFMA",    "IFNMA",  "IFTRUE",  "IFNTRUE", "IFFALSE",
    "IFNFALSE", "IFNDEF", "IFDEF", "IFSAME", "IFNSAME", "IFDIFF", "IFNDIFF", "IFEXT",   "IFNEXT",
    "IFREL",    "IFNREL", "IFABS", "IFNABS", "ELSE",    "ENDIF",  "ENDC",    "END",     "ENDMOD",
    "MODULE",   "PAGE",   "PAG",   "EJECT",  "EJEC",    "PW",     "PL",      "MASK",
};

// Scans the whole table instead of going through directiveIndex, so a wrong index cannot disturb
// the handler checks. The result is null for a name without a row, and the callers below
// dereference it at once, so they may pass only names that are in the table.
const DirectiveRow* rowNamed(std::string_view name) {
  for (const DirectiveRow& row : directiveTable)
    if (row.name == name) return &row;
  return nullptr;
}

TEST(DirectiveTable, RowsGroupsAndFlagsInStoredOrder) {
  // This has to stop the test on failure: the loop reads both arrays with one index, and a shorter
  // table would be read past its end.
  ASSERT_EQ(std::size(directiveTable), std::size(kExpectedRows));
  for (std::size_t i = 0; i < std::size(kExpectedRows); ++i) {
    const DirectiveRow& row = directiveTable[i];
    SCOPED_TRACE(std::string(kExpectedRows[i]) + " at row " + std::to_string(i));
    EXPECT_EQ(row.name, kExpectedRows[i]);
    // The "" rows are not in the set either, so they must carry the skippable flag as well.
    EXPECT_EQ(row.skippable, kRunWhileSkipping.count(row.name) == 0);
    if (row.name.empty()) {
      EXPECT_EQ(row.handler, &handleNothing);
    }
  }
  // The loop looks up only names that have a row, so a name in the set that matches no row would
  // go unnoticed there. The size has to be changed along with the set.
  EXPECT_EQ(kRunWhileSkipping.size(), 35u);
  EXPECT_TRUE(directiveTable[std::size(directiveTable) - 1].name.empty());
}

// Follows each group from its index entry to its "" row; the next letter must start one row later.
// A has seven names in rows 0 to 6 and its "" in row 7, so the entry for B must be 8.
TEST(DirectiveTable, LetterIndexPointsAtEachGroup) {
  EXPECT_EQ(directiveIndex[0], 0);
  for (std::size_t k = 0; k < kLetterGroups; ++k) {
    SCOPED_TRACE(std::string(1, static_cast<char>('A' + k)));
    std::size_t row = directiveIndex[k];
    // A starts at row 0 and has no row before it; row - 1 would wrap around.
    if (k > 0) {
      EXPECT_TRUE(directiveTable[row - 1].name.empty());
    }
    for (; !directiveTable[row].name.empty(); ++row)
      EXPECT_EQ(directiveTable[row].name[0], static_cast<char>('A' + k));
    if (k + 1 < kLetterGroups) {
      EXPECT_EQ(directiveIndex[k + 1], row + 1);
    }
  }
  // A letter without directives still has an index entry, which points straight at its own "" row,
  // so a search in that group ends at once.
  for (char empty : {'J', 'K', 'Q', 'U', 'Y', 'Z'})
    EXPECT_TRUE(directiveTable[directiveIndex[static_cast<std::size_t>(empty - 'A')]].name.empty());
}

TEST(DirectiveTable, SynonymsShareOneHandler) {
  const std::vector<std::vector<std::string_view>> synonyms = {
      {"DB", "DEFB", "BYTE", "FCB", "STRING"},
      {"DW", "DEFW", "WORD", "FDB", "ACON"},
      {"LONG", "LWORD", "LONGW"},
      {"DS", "DEFS", "RMB"},
      {"EQU", "EQUAL"},
      {"SET", "DEFL", "VAR"},
      {"GLOBAL", "PUBLIC", "XDEF"},
      {"EXTRN", "EXTERN", "EXTERNAL", "XREF"},
      {"ASEG", "ABSOLUTE"},
      {"ORG", "ORIGIN"},
  };
  for (const auto& group : synonyms)
    for (std::string_view name : group)
      EXPECT_EQ(rowNamed(name)->handler, rowNamed(group[0])->handler) << name;
  // Each data directive has a behaviour of its own.
  std::set<Handler> data;
  // The set keeps equal handlers only once, so 13 names giving 13 entries proves that no two of
  // them share a handler.
  for (std::string_view name : {"DB", "DC", "DW", "LONG", "FLOAT", "DOUBLE", "ASCII", "FCC", "DATE",
                                "DS", "BLKB", "BLKW", "BLKL"})
    data.insert(rowNamed(name)->handler);
  EXPECT_EQ(data.size(), 13u);
  EXPECT_EQ(rowNamed("INCLUDE")->handler, &openInclude);
}

// Every row is found by its name and by its name after a ".", and the find alone sets
// noOperandFlag. Lines are skipped here so that only the rows that run while skipping run.
TEST(FindDirective, FindsEveryRowWithAndWithoutDot) {
  int found = 0;
  for (std::string_view name : kExpectedRows) {
    if (name.empty()) continue;
    for (std::string prefix : {"", "."}) {
      StatementFixture f;
      f.setLine(prefix + std::string(name), "");
      f.state->conditional.skipping = true;
      EXPECT_TRUE(findDirective(*f.state)) << prefix << name;
      EXPECT_TRUE(f.state->line.noOperandFlag) << prefix << name;
    }
    // Counted once per name, outside the prefix loop, so the total is the number of named rows and
    // not twice that.
    ++found;
  }
  EXPECT_EQ(found, 123);
}

TEST(FindDirective, NotFound) {
  // Prefixes and extensions of names, names that are no directive, a first character that is
  // not an upper-case letter (the caller upper-cases the field first), a doubled dot.
  for (std::string_view name : {"DEF", "DEFBX", "DBX", "D", "ENDMODX", "IFCLEARS", "JMP", "QQ",
                                "ZZZ", "db", "1DB", "_DB", "..DB", ".", "", "DB.", "MACROS"}) {
    // setLine upper-cases the operation, which would turn "db" into a valid name. The field is
    // therefore cleared and filled again with the raw characters.
    StatementFixture f;
    f.setLine(name, "1");
    f.state->line.operationField.fill(0);  // the field exactly as given, lower case kept
    for (std::size_t i = 0; i < name.size(); ++i) f.state->line.operationField[i] = name[i];
    EXPECT_FALSE(findDirective(*f.state)) << name;
    EXPECT_FALSE(f.state->line.noOperandFlag) << name;
    // A failed find must leave the statement as it was, with no bytes put out and the cursor still
    // on the operand.
    EXPECT_EQ(f.state->line.lineCodeLength, 0) << name;
    EXPECT_EQ(f.state->line.operandCursor, f.state->line.operandStart) << name;
  }
}

TEST(FindDirective, FieldEndsAtItsZero) {
  // Bytes after the field's terminating zero are not part of the name.
  StatementFixture f;
  f.setLine("DBX", "");
  f.state->line.operationField[2] = 0;  // "DB" followed by a zero and stale bytes
  f.state->line.operationField[3] = 'X';
  EXPECT_TRUE(findDirective(*f.state));
  // DB with an empty operand puts out one zero byte, which shows that the DB row was found and its
  // handler ran.
  EXPECT_EQ(f.code(), "00");
}

TEST(FindDirective, SkippableRowsDoNotRunWhileSkipping) {
  struct Case {
    const char* op;
    const char* operand;
    bool skipping;
    const char* code;
  };
  const Case cases[] = {
      {"DB", "1", false, "01"}, {"DB", "1", true, ""},  {".DW", "2", false, "02 00"},
      {"DW", "2", true, ""},    {"DATE", "", true, ""}, {"DS", "5", true, ""},
  };
  for (const Case& c : cases) {
    StatementFixture f;
    f.setLine(c.op, c.operand);
    f.state->conditional.skipping = c.skipping;
    // The find succeeds even when the row is skipped; only the missing code bytes show that the
    // handler did not run.
    EXPECT_TRUE(findDirective(*f.state)) << c.op;
    EXPECT_TRUE(f.state->line.noOperandFlag);
    EXPECT_EQ(f.code(), c.code) << c.op << " skipping " << c.skipping;
    // The counter stays at zero even after DB 1 has put out its byte, so neither the find nor the
    // handler advances it. For the skipped DS 5 it shows that no space was reserved.
    EXPECT_EQ(f.state->sections.locationCounter, Int80()) << c.op;
  }
}

TEST(ReadSwitchOperand, OnOffAndIllegal) {
  struct Case {
    const char* operand;
    bool on;
    const char* rest;
    bool error;
  };
  const Case cases[] = {
      {"ON", true, "", false},
      {"on", true, "", false},
      {"On ; comment", true, " ; comment", false},
      {"ON;x", true, ";x", false},
      {"OFF", false, "", false},
      {"off\tx", false, "\tx", false},
      {"oFf", false, "", false},
      {"ONX", false, "ONX", true},
      {"OF", false, "OF", true},
      {"OFFSET", false, "OFFSET", true},
      {"", false, "", true},
      {"1", false, "1", true},
      {"'ON'", false, "'ON'", true},
  };
  for (int pass : {1, 2}) {
    for (const Case& c : cases) {
      StatementFixture f;
      f.setLine("MACFIRST", c.operand, pass);
      // An illegal operand gives false just as OFF does, so only the recorded error tells the two
      // apart.
      EXPECT_EQ(readSwitchOperand(*f.state), c.on) << c.operand;
      // The cursor moves past the word only when it is accepted, and it stops on the character
      // that ended it: "On ; comment" leaves " ; comment". OFFSET begins with OFF but goes on with
      // a letter, so it is refused and left unread.
      EXPECT_EQ(f.rest(), c.rest) << c.operand;
      EXPECT_EQ(f.error(), c.error ? "ILLEGAL ARGUMENT" : "") << c.operand << " pass " << pass;
    }
  }
}

}  // namespace
}  // namespace ma85
