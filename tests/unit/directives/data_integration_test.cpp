// Data directives in whole runs: strings, expressions, symbols, masks, relocation and the object
// records they produce.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "driver/assembler_state.h"
#include "support/harness.h"
#include "support/line_recorder.h"

namespace ma85 {
namespace {

using Statement = test::ObservedLine;

struct Assembly {
  std::vector<Statement> lines;
  std::string object;

  const Statement* line(const std::string& text) const {
    for (const Statement& st : lines)
      if (st.text == text) return &st;
    return nullptr;
  }
};

Assembly assemble(const std::string& source) {
  test::LineRecorder recorder;
  test::RunResult r =
      test::runInMemory({"-Q", "prog.asm", "-N"}, {{"prog.asm", source}}, "", &recorder);
  Assembly run;
  run.lines = recorder.lines;
  if (r.files.count("prog.obj")) run.object = test::hexBytes(r.files.at("prog.obj"));
  return run;
}

struct LineCase {
  const char* prelude;  // lines before the one checked
  const char* line;
  const char* code;  // null: not checked
  const char* error;
};

const LineCase kLineCases[] = {
    {"", "\tDB 'ABC',0", "41 42 43 00", ""},
    {"", "\tDB ''", "", ""},
    {"", "\tDB '',1", "01", ""},
    {"", "\tDB 'A'+1", "42", ""},
    {"", "\tDB 'A'.OR.80H", "C1", ""},
    {"", "\tDB \"AB\",'C'", "41 42 43", ""},
    {"", "\tDB 'It''s'", "49 74 27 73", ""},
    {"", "\tDB ',',';'", "2C 3B", ""},
    {"", "\tDB 1+2,3*4", "03 0C", ""},
    {"", "\tDB *", "00", ""},
    {"", "\tDC 'ABC'", "41 42 C3", ""},
    {"", "\tDC 'AB',0", "41 C2 00", ""},
    {"", "\tDC ''", "", ""},
    {"", "\tDC 'A'+1", "42", ""},
    {"", "\tDC 'A','B'", "C1 C2", ""},
    // Only an operand that begins with a quote places all its characters; any other operand is
    // one byte, a character constant in it standing for its first character.
    {"", "\tDB ('AB')", "41", ""},
    {"", "\tDB (''),1", "00 01", ""},
    {"", "\tDC ('AB')", "41", ""},
    {"", "\tDB 256", "00", "# TOO LARGE"},
    {"", "\tDB -129", "7F", "# TOO LARGE"},
    {"", "\tDB -128,255", "80 FF", ""},
    {"", "\tDW -1", "FF FF", ""},
    {"", "\tDW 'AB'", "42 41", ""},
    {"", "\tDW 10000H", "00 00", "# TOO LARGE"},
    {"", "\tLONG -1", "FF FF FF FF", ""},
    {"", "\tLONG 100000000H", "00 00 00 00", "# TOO LARGE"},
    {"", "\tFLOAT 1.0", "00 00 80 3F", ""},
    {"", "\tDATE", "54 75 65 20 44 65 63 20 32 32 20 32 30 32 36 20 30 39 3A 30 35 00", ""},
    // Data operands read symbols in pass 2 only, so a later definition is seen there.
    {"", "\tDB LATER\nLATER\tEQU\t5", "05", ""},
    {"", "\tDB NOWHERE", nullptr, "UNDEFINED SYMBOL"},
    // The count may use symbols defined before; externals are refused.
    {"N\tEQU\t4\n\tDS\tN\n", "\tDW\t$", "04 00", ""},
    {"\tEXTRN\tE\n", "\tDS\tE", "", "ILLEGAL EXTERNAL REFERENCE"},
    {"\tEXTRN\tE\n", "\tBLKB\t1,E", "", ""},
    {"\tEXTRN\tE\n", "\tBLKL\t1,E", "", ""},
    {"\tEXTRN\tE\n", "\tBLKW\t1,E", "", "ILLEGAL EXTERNAL REFERENCE"},
    {"\tEXTRN\tE\n", "\tBLKB\tE", "", "ILLEGAL EXTERNAL REFERENCE"},
};

TEST(DataIntegration, BytesAndErrorsOfEachLine) {
  for (const LineCase& c : kLineCases) {
    Assembly run = assemble(std::string(c.prelude) + c.line + "\n");
    std::string text = c.line;
    text = text.substr(0, text.find('\n'));
    SCOPED_TRACE(text);
    const Statement* st = run.line(text);
    ASSERT_NE(st, nullptr);
    if (c.code != nullptr) {
      EXPECT_EQ(st->code(), c.code);
    }
    EXPECT_EQ(st->error, c.error);
  }
}

// MASK and TWOCHAR.
const LineCase kMaskAndTwocharLineCases[] = {
    // MASK changes string characters and ASCII text, not FCC text.
    {"\tMASK 7FH,80H\n", "\tDB 'A'", "C1", ""},
    {"\tMASK 7FH,80H\n", "\tASCII A|", "C1", ""},
    {"\tMASK 7FH,80H\n", "\tFCC /A/", "41", ""},
    {"\tTWOCHAR ON\n", "\tDB 'CR','AB'", "0D 41 42", ""},
};

/// Each case assembled alone: the prelude, then the line checked.
void expectLineCases(std::span<const LineCase> cases) {
  for (const LineCase& c : cases) {
    Assembly run = assemble(std::string(c.prelude) + c.line + "\n");
    const Statement* st = run.line(c.line);
    ASSERT_NE(st, nullptr) << c.line;
    EXPECT_EQ(st->code(), c.code) << c.line;
    EXPECT_EQ(st->error, c.error) << c.line;
  }
}

TEST(DataIntegration, BytesUnderMaskAndTwochar) {
  expectLineCases(kMaskAndTwocharLineCases);
}

const LineCase kConditionalLineCases[] = {
    // While lines are skipped, data places nothing (the IF 0 block is left open: the end of
    // the pass reports it, not the line).
    {"\tIF 0\n", "\tDB 1", "", ""},
};

TEST(DataIntegration, BytesUnderConditionals) {
  expectLineCases(kConditionalLineCases);
}

TEST(DataIntegration, SecondCommaIsNoOperand) {
  Assembly run = assemble("\tDW 1,,2\n");
  const Statement* st = run.line("\tDW 1,,2");
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->error, "SYNTAX ERROR");
  ASSERT_EQ(st->code().size(), std::string("01 00 xx xx 02 00").size());
  EXPECT_EQ(st->code().substr(0, 5), "01 00");
  EXPECT_EQ(st->code().substr(12), "02 00");
}

struct ObjectCase {
  const char* source;
  const char* records;  // must appear in the object file
};

const ObjectCase kObjectCases[] = {
    // Blocks go out as code records of at most 240 bytes.
    {"\tBLKB 3,0FFH\n", "04 00 05 00 00 00 00 00 00 00 00 00 00 00 00 01 03 FF FF FF 7E"},
    {"\tBLKW 2,1234H\n", "01 04 34 12 34 12 7E"},
    {"\tBLKL 2,12345678H\n", "01 08 78 56 34 12 78 56 34 12 7E"},
    {"\tBLKB 0\n", "04 00 7E"},
    // Each operand of a list is judged alone: one record for the external or relocatable item.
    {"\tEXTRN E\n\tDW E,1\n", "01 04 00 00 01 00 03 00 00 00 01 7E"},
    {"L:\tDW L,1\n", "01 04 00 00 01 00 02 01 00 00 7E"},
    {"\tEXTRN E\n\tDB E,1\n", "01 02 00 01 03 00 00 00 03 7E"},
    {"\tEXTRN E\n\tLONG E,1\n", "01 08 00 00 00 00 01 00 00 00 03 00 00 00 08 7E"},
    // DS stages a location record that waits for code and replaces a pending one.
    {"\tDB 1\n\tDS 10\n\tDB 2\n", "01 01 01 05 00 00 0B 00 00 00 00 00 00 00 00 00 01 01 02 7E"},
    {"\tDS 2\n\tDS 3\n\tDB 7\n", "04 00 05 00 00 05 00 00 00 00 00 00 00 00 00 01 01 07 7E"},
    {"\tDS 4\n\tBLKB 2,9\n", "04 00 05 00 00 04 00 00 00 00 00 00 00 00 00 01 02 09 09 7E"},
};

TEST(DataIntegration, ObjectRecords) {
  for (const ObjectCase& c : kObjectCases) {
    SCOPED_TRACE(c.source);
    Assembly run = assemble(c.source);
    EXPECT_NE(run.object.find(c.records), std::string::npos) << run.object;
  }
}

TEST(DataIntegration, LongBlockInChunksOf240) {
  auto code = [](int n) {
    std::string out = n == 240 ? "01 F0" : "01 78";
    for (int i = 0; i < n; ++i) out += " AA";
    return out;
  };
  Assembly run = assemble("\tBLKB 600,0AAH\n\tDB 1\n");
  EXPECT_NE(run.object.find(code(240) + " " + code(240) + " " + code(120) + " 01 01 01 7E"),
            std::string::npos);
}

// The label's record, as written among the public symbols, carries the data kind.
TEST(DataIntegration, LabelKindsReachTheSymbolRecord) {
  struct Case {
    const char* name;
    const char* statement;
    uint8_t dataKind;   // offset 47
    uint8_t floatKind;  // offset 49
  };
  const Case cases[] = {
      {"BY", "DB 1", 0x01, 0},      {"WD", "DW 1", 0x02, 0},       {"LG", "LONG 1", 0x04, 0},
      {"FL", "FLOAT 1.0", 0, 0x02}, {"DO", "DOUBLE 1.0", 0, 0x04}, {"ST", "DS 1", 0, 0},
      {"BW", "BLKW 1", 0x02, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    std::string source =
        std::string("\tGLOBAL ") + c.name + "\n" + c.name + ":\t" + c.statement + "\n";
    test::LineRecorder recorder;
    test::RunResult r =
        test::runInMemory({"-Q", "prog.asm", "-N"}, {{"prog.asm", source}}, "", &recorder);
    ASSERT_TRUE(r.files.count("prog.obj"));
    const std::string& object = r.files.at("prog.obj");
    std::string image(c.name);
    image.resize(32, '\0');
    std::size_t at = object.rfind(image);
    ASSERT_NE(at, std::string::npos);
    ASSERT_LE(at + 59, object.size());
    EXPECT_EQ(static_cast<uint8_t>(object[at + 47]), c.dataKind);
    EXPECT_EQ(static_cast<uint8_t>(object[at + 49]), c.floatKind);
  }
}

}  // namespace
}  // namespace ma85
