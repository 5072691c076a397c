#include "source/source_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"
#include "support/fake_platform.h"

namespace ma85 {
namespace {

using test::FakePlatform;
using Files = std::map<std::string, std::string>;

struct Reader {
  explicit Reader(Files files) {
    fake.files.files = std::move(files);
    s = std::make_unique<AssemblerState>(fake.platform);
    s->source.main.file = fake.files.openReadWrite("prog.asm");
    resetSourceForPass(*s);
  }
  /// The next line without its line feed, or nullopt at the end of the source.
  std::optional<std::string> next() {
    readSourceLine(*s);
    if (s->source.endOfSource) return std::nullopt;
    const LineState& line = s->line;
    EXPECT_EQ(line.sourceLine[line.lineLength], '\n');
    return std::string(line.sourceLine.data(), line.lineLength);
  }
  std::vector<std::string> all() {
    std::vector<std::string> lines;
    // A bound keeps a reader that never ends from hanging the test.
    while (lines.size() < 100000) {
      std::optional<std::string> l = next();
      if (!l) break;
      lines.push_back(*l);
    }
    return lines;
  }
  void includeFrom(const std::string& operand) {
    LineState& line = s->line;
    std::string text = operand + "\n";
    std::copy(text.begin(), text.end(), line.sourceLine.begin());
    line.lineLength = operand.size();
    line.operandCursor = 0;
    resetDiagnosticsForLine(*s);
    openInclude(*s);
  }
  FakePlatform fake;
  std::unique_ptr<AssemblerState> s;
};

std::vector<std::string> repeat(const std::string& line, std::size_t count) {
  return std::vector<std::string>(count, line);
}

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string repeatText(const std::string& text, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

// One file's bytes and the lines expected from it, without their line ends. An expected empty
// string at the end is a real line that the reader gives, not a mark for the end.
struct ReaderCase {
  const char* name;
  std::string file;
  std::vector<std::string> lines;
  friend void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }
};

// 910 lines of 9 bytes fill 8190 bytes, so the next two bytes end the first block.
const std::string kFiller = repeatText("aaaaaaa\r\n", 910);
// Each filler line is 7 characters once its carriage return and line feed are gone, though it
// takes 9 bytes in the file.
const std::vector<std::string> kFillerLines = repeat("aaaaaaa", 910);

// Must stay below kFiller and kFillerLines, which are initialised in order of definition. The
// cases show how the end of a file is treated: "A\nB\n" gives a last empty line because a line
// feed is added after a partly filled block, and 1AH bytes at the very end give way to it. A 1AH
// with text after it ends the source at once, so "A" has no empty line behind it. An empty file
// gives no line at all.
const ReaderCase kReaderCases[] = {
    {"LineFeeds", "A\nB\n", {"A", "B", ""}},
    {"CarriageReturnLineFeeds", "A\r\nB\r\n", {"A", "B", ""}},
    {"LastLineWithoutLineEnd", "A\nB", {"A", "B"}},
    {"TrailingEndOfFileBytes", "A\n\x1A\x1A\x1A", {"A", ""}},
    {"TextAfterEndOfFileByteIsNotSeen",
     "A\n\x1A"
     "B\n",
     {"A"}},
    {"EmptyFile", "", {}},
    {"OnlyEndOfFileBytes", "\x1A\x1A", {""}},
    {"TabsAndBlanksKept", "\tMVI  A,1\t; x\n", {"\tMVI  A,1\t; x", ""}},
    {"LoneCarriageReturnKept", "A\rB\n", {"A\rB", ""}},
    {"CrLfSplitOverBlocks", kFiller + "b\r\nc\r\n", join(kFillerLines, {"b", "c", ""})},
    {"LineFeedFirstInBlock", kFiller + "bb\nc\n", join(kFillerLines, {"bb", "c", ""})},
    // A file of exactly one block: no line feed is added, so no extra empty line.
    {"WholeBlockEndingWithLineEnd", kFiller + "z\n", join(kFillerLines, {"z"})},
    {"WholeBlockWithoutLineEnd", kFiller + "zz", join(kFillerLines, {"zz"})},
    // Only a line feed read from the file pairs with the carriage return before it.
    {"WholeBlockEndingWithCarriageReturn", kFiller + "z\r", join(kFillerLines, {"z\r"})},
    {"LongLineKeepsFirst511", std::string(600, 'x') + "\nY\n", {std::string(511, 'x'), "Y", ""}},
    {"LongLineCarriageReturnDropped",
     std::string(511, 'x') + "\r\nY",
     {std::string(511, 'x'), "Y"}},
    {"Line510WithCarriageReturn", std::string(510, 'x') + "\r\nY", {std::string(510, 'x'), "Y"}},
    {"HundredThousandCharacters", std::string(100000, 'q'), {std::string(511, 'q')}},
};

class ReaderTable : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTable, GivesTheLines) {
  Reader r(Files{{"prog.asm", GetParam().file}});
  EXPECT_EQ(r.all(), GetParam().lines);
  // The end stays the end.
  EXPECT_FALSE(r.next().has_value());
}

INSTANTIATE_TEST_SUITE_P(Source, ReaderTable, ::testing::ValuesIn(kReaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The line feed is searched in steps of 16 bytes up to 64, then further on: lines of every
// length around those steps, at every offset from a block's end, come back whole.
TEST(SourceReader, LinesOfEveryLengthAcrossBlocks) {
  std::string file;
  std::vector<std::string> expected;
  for (int round = 0; round < 7; ++round) {
    for (std::size_t length = 0; length <= 130; ++length) {
      std::string line;
      for (std::size_t i = 0; i < length; ++i)
        line.push_back(static_cast<char>('a' + (i + round) % 26));
      file += line + "\n";
      expected.push_back(line);
    }
  }
  expected.push_back("");  // the last block is ended by a line feed of its own
  Reader r(Files{{"prog.asm", file}});
  EXPECT_EQ(r.all(), expected);
}

TEST(SourceReader, BinaryFileEndsWithShortLines) {
  std::string binary;
  // 7919 is odd, so every 256 bytes in a row hold each byte value once, among them zero, line
  // feed, carriage return and 1AH.
  for (int i = 0; i < 40000; ++i) binary.push_back(static_cast<char>((i * 7919) & 0xFF));
  Reader r(Files{{"prog.asm", binary}});
  std::vector<std::string> lines = r.all();
  // Fewer lines than the bound in all() means that the reader itself came to an end.
  EXPECT_LT(lines.size(), 100000u);
  for (const std::string& l : lines) EXPECT_LE(l.size(), 511u);
}

// The reader tells the line processor which lines hold a zero byte, also when the line runs
// across the block boundary (the lines before it end 2 bytes short of it) or the zero stands
// alone.
TEST(SourceReader, MarksTheLinesThatHoldAZeroByte) {
  // The parts are 5, 4 and 1022 * 8 = 8176 bytes, 8185 together; the resize adds five empty lines
  // to reach 8190. The A and the zero of the next line then fill the first block, and BCD opens
  // the second.
  std::string file = std::string("AB\0C\n", 5) + "DEF\n" + repeatText("1234567\n", 909 * 9 / 8);
  file.resize(8190, '\n');
  file += std::string("A\0BCD\nEF\n\0\n", 11);  // the zero before the boundary
  Reader r({{"prog.asm", file}});
  std::vector<bool> zero;
  std::vector<std::string> lines;
  while (std::optional<std::string> line = r.next()) {
    lines.push_back(*line);
    zero.push_back(r.s->line.mayHoldZero);
  }
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], std::string("AB\0C", 4));
  EXPECT_TRUE(zero[0]);
  EXPECT_FALSE(zero[1]);
  // The last four lines are the one across the boundary, EF, the lone zero and the empty line at
  // the end.
  const std::size_t straddling = lines.size() - 4;
  EXPECT_EQ(lines[straddling], std::string("A\0BCD", 5));
  EXPECT_TRUE(zero[straddling]);
  EXPECT_FALSE(zero[straddling + 1]);  // EF
  EXPECT_TRUE(zero[straddling + 2]);   // the zero alone
  EXPECT_FALSE(zero[straddling + 3]);  // the empty line after the last line feed
  for (std::size_t i = 1; i < straddling; ++i) EXPECT_FALSE(zero[i]) << i;
}

TEST(SourceReader, OffsetOfNextUnreadByte) {
  Reader r(Files{{"prog.asm", "AB\r\nCDE\nF"}});
  EXPECT_EQ(*r.next(), "AB");
  // The offset counts bytes of the file, so the dropped carriage return is included: AB and its
  // two line-end bytes make 4, and CDE with its line feed brings it to 8.
  EXPECT_EQ(mainStreamOffset(*r.s), 4u);
  EXPECT_EQ(*r.next(), "CDE");
  EXPECT_EQ(mainStreamOffset(*r.s), 8u);
}

TEST(SourceReader, OffsetInSecondBlock) {
  Reader r(Files{{"prog.asm", kFiller + "b\r\nc\r\nd\n"}});
  for (int i = 0; i < 911; ++i) r.next();
  // 910 filler lines take 8190 bytes and "b\r\n" three more, which puts the offset one byte past
  // the start of the second block, at 8193.
  EXPECT_EQ(mainStreamOffset(*r.s), 8193u);
  EXPECT_EQ(*r.next(), "c");
  EXPECT_EQ(mainStreamOffset(*r.s), 8196u);
}

TEST(SourceReader, EndRequestEndsTheMainFile) {
  Reader r(Files{{"prog.asm", "A\nB\n"}});
  EXPECT_EQ(*r.next(), "A");
  r.s->source.sourceEndRequest = true;
  EXPECT_FALSE(r.next().has_value());
  // The read that obeys the request also clears it, so it cannot end a later pass or file.
  EXPECT_FALSE(r.s->source.sourceEndRequest);
}

TEST(SourceReader, PassResetStartsAgainAfterReposition) {
  Reader r(Files{{"prog.asm", "A\nB\n"}});
  r.all();
  repositionSource(*r.s);
  resetSourceForPass(*r.s);
  EXPECT_EQ(r.all(), (std::vector<std::string>{"A", "B", ""}));
}

TEST(SourceReader, PassTwoReadsTheTextPassOneRead) {
  // The file is read once: what happens to it on disk after that changes nothing, whether it
  // held one block or more.
  for (const std::string& text : {std::string("A\nB\n"), kFiller + "b\nc\n"}) {
    Reader r(Files{{"prog.asm", text}});
    const std::vector<std::string> first = r.all();
    r.fake.files.files["prog.asm"] = "CHANGED\n";
    repositionSource(*r.s);
    resetSourceForPass(*r.s);
    EXPECT_EQ(r.all(), first);
  }
}

TEST(SourceReader, RepositionAfterLastEndmodGoesToNextModulePosition) {
  Reader r(Files{{"prog.asm", "A\n ENDMOD\nTAIL\n"}});
  r.next();
  r.next();
  // Taken right after the ENDMOD line has been read: 2 bytes for A and 8 for ENDMOD with its blank
  // give 10, where TAIL begins.
  r.s->source.nextModulePosition = mainStreamOffset(*r.s);
  r.all();
  r.s->driver.multiModuleMode = true;
  // In multi-module mode this flag chooses the place to go back to: false takes
  // nextModulePosition, true takes moduleLinePosition, as the ModuleReposition cases do.
  r.s->driver.endmodSeen = false;
  repositionSource(*r.s);
  resetSourceForPass(*r.s);
  EXPECT_EQ(r.all(), (std::vector<std::string>{"TAIL", ""}));
}

// linesBeforeModule is the number of lines to read before the MODULE line comes; pass2 is what the
// second pass must then give.
struct ModuleCase {
  const char* name;
  std::string file;
  int linesBeforeModule;
  std::vector<std::string> pass2;
  friend void PrintTo(const ModuleCase& c, std::ostream* os) { *os << c.name; }
};

const ModuleCase kModuleCases[] = {
    {"LineFeeds", "X\nY\n MODULE M\nZ\n", 2, {"", " MODULE M", "Z", ""}},
    {"CarriageReturnLineFeeds", "X\r\nY\r\n MODULE M\r\nZ\r\n", 2, {"", " MODULE M", "Z", ""}},
    {"ModuleFirst", " MODULE M\nZ\n", 0, {" MODULE M", "Z", ""}},
};

class ModuleReposition : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(ModuleReposition, PassTwoStartsWithEmptyLineThenModuleLine) {
  const ModuleCase& c = GetParam();
  Reader r(Files{{"prog.asm", c.file}});
  for (int i = 0; i < c.linesBeforeModule; ++i) r.next();
  EXPECT_EQ(*r.next(), " MODULE M");
  // Two bytes back from the next unread byte is still on the MODULE line: with line feeds 14 - 2 =
  // 12 is its last character, with carriage returns 17 - 2 = 15 is its carriage return. The second
  // pass starts at the line end before that line, hence the empty first line, which is absent when
  // MODULE opens the file.
  r.s->source.moduleLinePosition = mainStreamOffset(*r.s) - 2;
  r.all();
  r.s->driver.multiModuleMode = true;
  r.s->driver.endmodSeen = true;
  repositionSource(*r.s);
  resetSourceForPass(*r.s);
  EXPECT_EQ(r.all(), c.pass2);
}

INSTANTIATE_TEST_SUITE_P(Source, ModuleReposition, ::testing::ValuesIn(kModuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Include, LinesOfTheIncludedFileComeFirst) {
  Reader r(Files{{"prog.asm", "A\nB\n"}, {"defs.asm", "D1\r\nD2\r\n"}});
  EXPECT_EQ(*r.next(), "A");
  r.includeFrom("defs.asm ; constants");
  EXPECT_FALSE(r.s->diag.lineErrorRecorded);
  EXPECT_TRUE(r.s->source.includeActive);
  // The name ends at the blank, and the cursor stops just behind its 8 characters.
  EXPECT_EQ(r.s->line.operandCursor, 8u);
  // The file's own extra empty line, then the empty line of its end.
  EXPECT_EQ(r.all(), (std::vector<std::string>{"D1", "D2", "", "", "B", ""}));
}

TEST(Include, UnterminatedLastLineIsCompletedAtItsEnd) {
  Reader r(Files{{"prog.asm", "A\nB\n"}, {"defs.asm", "D1"}});
  r.next();
  r.includeFrom("defs.asm");
  // The added line feed completes D1, so only the empty line of the file's end follows, where a
  // terminated last line would give two.
  EXPECT_EQ(r.all(), (std::vector<std::string>{"D1", "", "B", ""}));
  // A file of whole blocks gets no line feed of its own: a carriage return at its end stays.
  Reader whole(Files{{"prog.asm", "A\nB\n"}, {"defs.asm", kFiller + "z\r"}});
  whole.next();
  whole.includeFrom("defs.asm");
  EXPECT_EQ(whole.all(), join(kFillerLines, {"z\r", "B", ""}));
}

TEST(Include, EndInIncludedFileEndsOnlyThatFile) {
  Reader r(Files{{"prog.asm", "A\nB\n"}, {"defs.asm", "D1\n END\nD3\n"}});
  r.next();
  r.includeFrom("defs.asm");
  EXPECT_EQ(*r.next(), "D1");
  EXPECT_EQ(*r.next(), " END");
  r.s->source.sourceEndRequest = true;
  // D3 is never seen: the request gives the include file's closing empty line in its place.
  EXPECT_EQ(*r.next(), "");
  // The empty line is the include file's last: the file is closed when the next is read.
  EXPECT_TRUE(r.s->source.includeActive);
  EXPECT_FALSE(r.s->source.sourceEndRequest);
  EXPECT_EQ(*r.next(), "B");
  EXPECT_FALSE(r.s->source.includeActive);
  EXPECT_EQ(r.s->source.include.file, kNoFile);
}

TEST(Include, NestedIncludeIsRefused) {
  Reader r(Files{{"prog.asm", "A\n"}, {"defs.asm", "D1\n"}, {"more.asm", "M\n"}});
  r.includeFrom("defs.asm");
  // The refusal leaves the first include open, so the next line still comes from defs.asm.
  r.includeFrom("more.asm");
  EXPECT_TRUE(r.s->diag.lineErrorRecorded);
  EXPECT_EQ(r.s->diag.lineErrorMessage, "ILLEGAL NESTED INCLUDE");
  EXPECT_EQ(*r.next(), "D1");
}

TEST(Include, MissingFileIsReported) {
  Reader r(Files{{"prog.asm", "A\n"}});
  // A tab ends the name just as a blank does.
  r.includeFrom("nothere.asm\t");
  EXPECT_EQ(r.s->diag.lineErrorMessage, "NON-EXISTENT INCLUDE FILE");
  EXPECT_FALSE(r.s->source.includeActive);
  EXPECT_EQ(*r.next(), "A");
}

TEST(Include, NameIsUsedAsWritten) {
  Reader r(Files{{"prog.asm", "A\n"}, {"DEFS", "D\n"}});
  // The quotes count as part of the name, so this looks for a file that is not there although DEFS
  // is. The failed try leaves no include active, and the next one is not taken as nested.
  r.includeFrom("\"DEFS\"");
  EXPECT_EQ(r.s->diag.lineErrorMessage, "NON-EXISTENT INCLUDE FILE");
  r.includeFrom("DEFS");
  EXPECT_TRUE(r.s->source.includeActive);
}

}  // namespace
}  // namespace ma85
