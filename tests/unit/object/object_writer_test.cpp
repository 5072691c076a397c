/*
 * Drives the object writer through a module's life, on a fake file system except in the last test,
 * and compares the bytes with streams built by hand. ObjectRun keeps the order the writer needs:
 * header in pass 1, section table between the passes, an emit and a clear per line, then end of
 * code and end of module, which patches the header. Records wait in the buffers of the object
 * state and code waits in lineCode, so tests fill these before a line runs. Later tests chain
 * three modules in one file and provoke failed writes, which show in the diskFull flag.
 */
#include "object/object_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "object_test_util.h"
#include "platform/host_platform.h"
#include "support/harness.h"

namespace ma85::test {
namespace {

// Turns bytes into spaced hex text such as "04 01", so a failed comparison prints the differing
// records in readable form.
std::string hex(const Bytes& b) {
  return hexBytes(std::string(b.begin(), b.end()));
}

// The record stream between the section table and the public part of a one-module file with
// CODE and DATA empty and no externals.
Bytes streamOf(const Bytes& file) {
  // 317 header bytes plus a table of 1 + 2 * 55 = 111 bytes put the stream at offset 428.
  // Externals or a third section would shift it, so such tests slice the file themselves.
  const std::size_t start = 317 + 111;
  return Bytes(file.begin() + start, file.end() - 3);  // without 00 00 7F
}

// A line that places no code leaves the initial location record waiting, and the end of the module
// drops it. The stream is therefore just the CODE select 04 00 and the end-of-code byte 7E.
TEST(ObjectWriter, ModuleWithoutCode) {
  ObjectRun run;
  run.startPass1();
  EXPECT_EQ(run.file().size(), 0u) << "the header waits in the object buffer";
  run.betweenPasses();
  run.line({});
  run.finish();

  Bytes expect = moduleHeader(header(317 + 111 + 3));
  append(expect, emptySectionTable());
  append(expect, {0x04, 0x00, 0x7E, 0x00, 0x00, 0x7F});
  EXPECT_EQ(hex(run.file()), hex(expect));
  // 428 bytes of header and table plus the six closing bytes give 434, the offset just past this
  // module.
  EXPECT_EQ(run.s.object.endPosition, 434u);
  EXPECT_FALSE(run.s.driver.diskFull);
}

// Checks settings made before the header is first written, then the same settings made only after
// the section table is out. Both must end up in the header.
TEST(ObjectWriter, HeaderSettingsAndPositions) {
  ObjectRun run;
  run.s.sections.recordSize = 32;
  run.s.sections.fillCharacter = 0;
  run.startPass1();
  run.betweenPasses();
  run.finish();
  // Settings changed after the header was first written still reach it: it is patched last.
  ObjectRun run2;
  run2.startPass1();
  run2.betweenPasses();
  run2.s.sections.recordSize = 32;
  run2.s.sections.fillCharacter = 0;
  run2.s.sections.optionLetters = {'A', 0, 'm'};
  writeEndOfCode(run2.s);
  // Set between end of code and end of module, because the latter patches the header. 0x1B1 is
  // 433, the file size once the two-byte public count has been written at 431.
  run2.s.object.debugPosition = 0x1B1;  // as the symbol listing notes it
  writeEndOfModule(run2.s);

  const Bytes f1 = run.file(), f2 = run2.file();
  Bytes h1 = moduleHeader(header(431).withSettings(32, 0));
  EXPECT_EQ(hex(Bytes(f1.begin(), f1.begin() + 317)), hex(h1));
  Bytes h2 = moduleHeader(header(431).withDebug(0x1B1).withSettings(32, 0));
  // Options start at header offset 19. The zero between the two letters keeps its place, so 'm'
  // lands at 21 and not at 20.
  h2[19] = 'A';
  h2[21] = 'm';
  EXPECT_EQ(hex(Bytes(f2.begin(), f2.begin() + 317)), hex(h2));
}

TEST(ObjectWriter, CodeLineAfterSectionTable) {
  ObjectRun run;
  run.startPass1();
  // The size must be stored before betweenPasses writes the table. It fills the size field of the
  // CODE entry and also turns its used byte to 1.
  run.s.sections.sectionTable[0].savedSize = Int80::fromUnsigned(2);  // MVI A,10H in CODE
  run.betweenPasses();
  run.line({0x3E, 0x10});
  run.finish();

  // After header and table come the select (2), the location (13), the code record 01 02 3E 10 (4)
  // and 7E (1), so the public part starts at 448.
  Bytes expect = moduleHeader(header(317 + 111 + 2 + 13 + 4 + 1));
  append(expect, {2});
  append(expect, sectionEntry("CODE", 0, 2, 1));  // a section with bytes is used
  append(expect, sectionEntry("DATA", 0, 0, 0));
  append(expect, {0x04, 0x00});
  append(expect, initialLocation());
  append(expect, {0x01, 0x02, 0x3E, 0x10, 0x7E, 0x00, 0x00, 0x7F});
  EXPECT_EQ(hex(run.file()), hex(expect));
  EXPECT_TRUE(run.s.sections.sectionTable[0].used);
}

// A location record in segment 0: tag 05, two segment bytes, then a ten-byte value with its low
// byte first. location(0x100) begins 05 00 00 00 01.
Bytes location(uint16_t value) {
  Bytes b{0x05, 0x00, 0x00, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  appendZeros(b, 8);
  return b;
}

// Each step is one pass-2 line: what it stages, and the code it places.
struct StagedLine {
  // Select records are appended and go out even on a line without code, so repeated switches all
  // stay in the stream.
  Bytes select;
  Bytes location;  // replaces the pending location record when not empty
  Bytes code;
};

// The expected stream begins with the 04 00 that opens CODE, although no step stages it.
struct StreamCase {
  const char* name;
  std::vector<StagedLine> lines;
  Bytes stream;  // from the first select record to the end-of-code record
};

// Found by GoogleTest through argument-dependent lookup; a failure then shows the case name
// instead of a dump of the object's bytes.
void PrintTo(const StreamCase& c, std::ostream* os) {
  *os << c.name;
}

class RecordStream : public ::testing::TestWithParam<StreamCase> {};

// Selects are written at once while a location waits for the next code, so only the last of
// several locations survives. With two ORGs to 100H and 200H before C9, just the 200H record
// appears.
TEST_P(RecordStream, Order) {
  const StreamCase& c = GetParam();
  ObjectRun run;
  run.startPass1();
  run.betweenPasses();
  for (const StagedLine& l : c.lines) {
    for (uint8_t b : l.select) run.s.object.sectionSelectBuffer.push_back(b);
    // An empty entry leaves whatever is pending, which at the start is the initial location 0
    // staged by the reset.
    if (!l.location.empty()) run.s.object.locationBuffer = l.location;
    run.line(l.code);
  }
  run.finish();
  EXPECT_EQ(hex(streamOf(run.file())), hex(c.stream));
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) append(out, p);
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    ObjectWriter, RecordStream,
    ::testing::Values(
        StreamCase{"OrgBeforeCode",
                   {{{}, location(0x100), {}}, {{}, {}, {0x00}}},
                   cat({{0x04, 0x00}, location(0x100), {0x01, 0x01, 0x00, 0x7E}})},
        StreamCase{"TwoOrgsInARow",
                   {{{}, location(0x100), {}}, {{}, location(0x200), {}}, {{}, {}, {0xC9}}},
                   cat({{0x04, 0x00}, location(0x200), {0x01, 0x01, 0xC9, 0x7E}})},
        StreamCase{"OrgAfterCode",
                   {{{}, {}, {0x00}}, {{}, location(0x300), {}}, {{}, {}, {0x76}}},
                   cat({{0x04, 0x00},
                        initialLocation(),
                        {0x01, 0x01, 0x00},
                        location(0x300),
                        {0x01, 0x01, 0x76, 0x7E}})},
        StreamCase{"SectionSwitchWithoutCode",
                   {{{0x04, 0x02}, location(0), {}}, {{}, {}, {}}, {{}, {}, {0x01, 0x02}}},
                   cat({{0x04, 0x00, 0x04, 0x02}, location(0), {0x01, 0x02, 0x01, 0x02, 0x7E}})},
        StreamCase{
            "SwitchBackAndForth",
            {{{0x04, 0x01}, location(0), {}}, {{0x04, 0x00}, location(5), {}}, {{}, {}, {0xAF}}},
            cat({{0x04, 0x00, 0x04, 0x01, 0x04, 0x00}, location(5), {0x01, 0x01, 0xAF, 0x7E}})}),
    [](const auto& info) { return std::string(info.param.name); });

// Segment 0x0201 is stored as 01 02, and the all-ones value fills the remaining ten bytes. A
// second call overwrites the first, unlike the direct appends to the select buffer in
// RecordStream.
TEST(ObjectWriter, StagingHelpersReplaceWhatWaits) {
  ObjectRun run;
  stageLocationRecord(run.s, 0, Int80::fromUnsigned(0x100));
  stageLocationRecord(run.s, 0x0201, Int80::allOnes());
  EXPECT_EQ(hex(run.s.object.locationBuffer), "05 01 02 FF FF FF FF FF FF FF FF FF FF");
  stageSectionSelect(run.s, 2);
  stageSectionSelect(run.s, 1);
  EXPECT_EQ(hex(run.s.object.sectionSelectBuffer), "04 01");
}

// Fixes the order within one line: select, comment, location, code, relocation, external, listing
// link. Relocation and external records follow the code they refer to.
TEST(ObjectWriter, LineRecordsInOrderAndWrittenOnce) {
  ObjectRun run;
  run.startPass1();
  run.betweenPasses();
  AssemblerState& s = run.s;
  s.object.sectionSelectBuffer = {0x04, 0x01};
  s.object.locationBuffer = location(0x10);
  s.sections.commentRecordText = "Hi";
  s.sections.commentRecordPending = true;
  s.object.relocationRecords = {0x02, 0x01, 0x01, 0x01};
  s.object.externalRecords = {0x03, 0x00, 0x00, 0x00, 0x03};
  s.object.listingLinkRecords = {0x0C, 0x10, 0x00, 0x00, 0x00};
  s.line.lineCode[0] = 0xCD;
  s.line.lineCode[1] = 0x10;
  s.line.lineCode[2] = 0x00;
  s.line.lineCodeLength = 3;
  emitLineRecords(s);
  // A block directive hands its next chunk on for the same line.
  s.line.lineCode[0] = 0xFF;
  s.line.lineCodeLength = 1;
  // clearLineRecords has not run between the two emits, so this one shows that emitLineRecords
  // itself does not repeat records already written. Only the new code record 01 01 FF is added.
  emitLineRecords(s);
  EXPECT_FALSE(s.sections.commentRecordPending);
  s.line.lineCodeLength = 0;
  run.finish();

  Bytes expect = cat({{0x04, 0x00, 0x04, 0x01, 0x09, 'H', 'i', 0x00},
                      location(0x10),
                      {0x01, 0x03, 0xCD, 0x10, 0x00},
                      {0x02, 0x01, 0x01, 0x01},
                      {0x03, 0x00, 0x00, 0x00, 0x03},
                      {0x0C, 0x10, 0x00, 0x00, 0x00},
                      {0x01, 0x01, 0xFF, 0x7E}});
  EXPECT_EQ(hex(streamOf(run.file())), hex(expect));
}

// A comment needs no code to be written, so it goes out on the first line and ahead of the
// location, which waits for the 00 byte of the second line. The text ends with a zero after its 80
// characters.
TEST(ObjectWriter, CommentRecordWithoutCodeKeepsLocationPending) {
  ObjectRun run;
  run.startPass1();
  run.betweenPasses();
  run.s.sections.commentRecordText = std::string(90, 'x');  // only 80 characters are written
  run.s.sections.commentRecordPending = true;
  run.line({});
  run.line({0x00});
  run.finish();
  Bytes expect{0x04, 0x00, 0x09};
  expect.insert(expect.end(), 80, 'x');
  append(expect, cat({{0x00}, initialLocation(), {0x01, 0x01, 0x00, 0x7E}}));
  EXPECT_EQ(hex(streamOf(run.file())), hex(expect));
}

TEST(ObjectWriter, StartAddressAndCrossReferenceMark) {
  struct Case {
    uint8_t kind;
    bool linkAndXref;
    Bytes tail;  // from the start address record to the end-of-code record
  };
  // The record holds tag 06, a two-byte segment, the ten-byte address with 0x1234 stored as 34 12,
  // and the kind. Kind 2 is followed by the section number, here 3; kind 1 has none.
  Bytes absolute{0x06, 0x00, 0x00, 0x34, 0x12};
  appendZeros(absolute, 8);
  absolute.push_back(0x01);
  Bytes relocatable{0x06, 0x00, 0x00, 0x34, 0x12};
  appendZeros(relocatable, 8);
  append(relocatable, {0x02, 0x03});
  const Case cases[] = {
      {1, false, cat({absolute, {0x7E}})},
      {2, false, cat({relocatable, {0x7E}})},
      {2, true, cat({relocatable, {0x0F, 0x7E}})},
  };
  for (const Case& c : cases) {
    ObjectRun run;
    run.startPass1();
    run.betweenPasses();
    run.s.sections.startAddressGiven = true;
    run.s.sections.startAddress = Int80::fromUnsigned(0x1234);
    run.s.sections.startAddressKind = c.kind;
    run.s.sections.startAddressSection = 3;
    run.s.object.linkListing = c.linkAndXref;
    run.s.driver.crossReference = c.linkAndXref;
    run.finish();
    Bytes stream = streamOf(run.file());
    // Skips the opening 04 00. No code is placed, so no location record stands before the start
    // address.
    EXPECT_EQ(hex(Bytes(stream.begin() + 2, stream.end())), hex(c.tail)) << int(c.kind);
  }
}

// The name record 0A holds the listing file name closed by a zero. It comes right after the
// opening select and before the first location.
TEST(ObjectWriter, ListingNameRecordInLinkListingMode) {
  ObjectRun run;
  run.s.object.linkListing = true;
  run.s.driver.listingFileName = "prog.lst";
  run.startPass1();
  run.betweenPasses();
  run.line({0x00});
  run.finish();
  Bytes expect = cat({{0x04, 0x00, 0x0A, 'p', 'r', 'o', 'g', '.', 'l', 's', 't', 0x00},
                      initialLocation(),
                      {0x01, 0x01, 0x00, 0x7E}});
  EXPECT_EQ(hex(streamOf(run.file())), hex(expect));
}

// The count is 2 + 0x101 = 0x103, a sum that needs both bytes and appears as 03 01. It stands at
// the public position 431, directly after 7E.
TEST(ObjectWriter, PublicCountIsGlobalsAndAutomaticGlobals) {
  ObjectRun run;
  run.startPass1();
  run.betweenPasses();
  run.s.linkage.globalCount = 2;
  run.s.symbols.autoGlobalCount = 0x101;
  writeEndOfCode(run.s);
  const Bytes f = run.file();
  ASSERT_EQ(f.size(), 317u + 111 + 2 + 1 + 2);
  EXPECT_EQ(f[f.size() - 2], 0x03);
  EXPECT_EQ(f[f.size() - 1], 0x01);
  EXPECT_EQ(run.s.object.publicSymbolPosition, 317u + 111 + 3);
}

// For an external, the value field carries its number within the module, while symbolNumber counts
// all symbols. P and Q get 3 and 4 because CODE and DATA come first.
SymbolRecord externalSymbol(const char* name, uint16_t number, uint16_t symbolNumber) {
  SymbolRecord r;
  r.name = makeSymbolName(name);
  r.value = Int80::fromUnsigned(number);
  r.kind = kind::kRelocatable | kind::kExternal;
  r.definitionLine = 1;
  r.symbolNumber = symbolNumber;
  return r;
}

// Lays out the 59-byte image by hand, as a check on encode(): name at 0, value at 32, kind at 45,
// definition line at 54 and symbol number at 56.
Bytes externalImage(const char* name, uint16_t number, uint16_t symbolNumber) {
  Bytes b;
  appendName(b, name);
  appendLittle(b, number, 2);
  appendZeros(b, 8 + 2 + 1);  // rest of the value, segment, section
  b.push_back(0x03);
  appendZeros(b, 8);  // offsets 46 to 53
  append(b, {0x01, 0x00});
  appendLittle(b, symbolNumber, 2);
  b.push_back(0);
  return b;
}

TEST(ObjectWriter, ExternalImagesAndTheirCount) {
  ObjectRun run;
  run.startPass1();
  // EXTRN P,Q in pass 1: each image through lineCode.
  const SymbolRecord p = externalSymbol("P", 0, 3), q = externalSymbol("Q", 1, 4);
  for (const SymbolRecord& r : {p, q}) {
    const auto image = r.encode();
    std::copy(image.begin(), image.end(), run.s.line.lineCode.begin());
    run.s.line.lineCodeLength = kSymbolImageSize;
    writeStaged(run.s);
    run.s.line.lineCodeLength = 0;
  }
  run.s.linkage.externalCount = 2;
  run.betweenPasses();
  run.finish();

  // Two images of 59 bytes sit between header and section table, moving the table from 317 to 435.
  // The header must name that offset, and the public part moves to 549.
  const uint32_t table = 317 + 2 * 59;
  Bytes expect = moduleHeader(header(table + 111 + 3).withSections(table).withExternals(2));
  append(expect, externalImage("P", 0, 3));
  append(expect, externalImage("Q", 1, 4));
  append(expect, emptySectionTable());
  append(expect, {0x04, 0x00, 0x7E, 0x00, 0x00, 0x7F});
  EXPECT_EQ(hex(run.file()), hex(expect));
}

// Lines of growing size whose records cross the 8192-byte mark at every kind of place.
TEST(ObjectWriter, BufferBoundaryDoesNotChangeTheFile) {
  // Each lead shifts the stream by seven more bytes, up to the cap of 255, so the block boundary
  // falls on different parts of the records.
  for (std::size_t lead = 0; lead < 300; lead += 7) {
    ObjectRun run;
    run.startPass1();
    // Externals of different sizes move the stream against the block boundary.
    Bytes leadBytes(lead, 0xEE);
    std::copy(leadBytes.begin(), leadBytes.end(), run.s.line.lineCode.begin());
    run.s.line.lineCodeLength = static_cast<uint16_t>(lead < 255 ? lead : 255);
    writeStaged(run.s);
    run.s.line.lineCodeLength = 0;
    run.betweenPasses();

    Bytes expectStream{0x04, 0x00};
    append(expectStream, initialLocation());
    for (int i = 0; i < 60; ++i) {
      // Gives 60 different lengths from 1 to 255, the most a one-byte length can state: 1, 38, 75
      // and so on, with i = 7 wrapping round to 5.
      const std::size_t n = 1 + (i * 37) % 255;
      Bytes code(n);
      for (std::size_t k = 0; k < n; ++k) code[k] = static_cast<uint8_t>(i + k);
      // Staged anew on each pass, since run.line clears the line records after emitting them.
      run.s.object.relocationRecords = {0x02, 0x01, 0x00, 0x00};
      run.line(code);
      append(expectStream, {0x01, static_cast<uint8_t>(n)});
      append(expectStream, code);
      append(expectStream, {0x02, 0x01, 0x00, 0x00});
    }
    run.finish();
    ASSERT_FALSE(run.s.driver.diskFull);
    const Bytes f = run.file();
    const std::size_t start = 317 + std::min<std::size_t>(lead, 255) + 111;
    ASSERT_GT(f.size(), 8192u);
    Bytes stream(f.begin() + start, f.end() - 4);  // without 7E 00 00 7F
    ASSERT_EQ(stream.size(), expectStream.size()) << lead;
    EXPECT_TRUE(stream == expectStream) << "lead " << lead;
    EXPECT_EQ(run.s.object.publicSymbolPosition, f.size() - 3);
  }
}

// 5000 selects of two bytes make 10000 bytes, more than one 8192-byte block. As no code is placed,
// the location record never appears.
TEST(ObjectWriter, ManyRecordsWithoutCodeStayInOrder) {
  // A long run of section switches without code fills more than the spare room.
  ObjectRun run;
  run.startPass1();
  run.betweenPasses();
  Bytes expect{0x04, 0x00};
  for (int i = 0; i < 5000; ++i) {
    run.s.object.sectionSelectBuffer = {0x04, static_cast<uint8_t>(i & 1)};
    run.line({});
    append(expect, {0x04, static_cast<uint8_t>(i & 1)});
  }
  append(expect, {0x7E});
  run.finish();
  EXPECT_TRUE(streamOf(run.file()) == expect);
}

// Once the operator has stopped the run, the end of module and the trailer must leave the file
// untouched. A patched header would hold 431, or 0x1AF, as its public position, making byte 4 AF.
TEST(ObjectWriter, OperatorStopSkipsTheEnd) {
  ObjectRun run;
  run.startPass1();
  run.betweenPasses();
  writeEndOfCode(run.s);
  const Bytes before = run.file();
  run.s.driver.operatorState = kOperatorStopped;
  writeEndOfModule(run.s);
  writeModuleTrailer(run.s);
  EXPECT_TRUE(run.file() == before);
  EXPECT_EQ(run.file()[4], 0) << "the header is not patched";
}

TEST(ObjectWriter, LibraryOfThreeModules) {
  ObjectRun run;
  const Bytes f = threeModules(run);
  // M1 is 434 bytes long. M2 adds a 13-byte location and a 4-byte code record, making 451, so the
  // third module starts at 885. Offsets in the headers count from the start of the file, not of
  // the module.
  const uint32_t m2 = 434, m3 = m2 + 434 + 17;
  Bytes expect = moduleHeader(header(431).chained(m2, 434, "M1"));
  append(expect, emptySectionTable());
  append(expect, {0x04, 0x00, 0x7E, 0x00, 0x00, 0x7F});
  append(expect, moduleHeader(header(m2 + 431 + 17).withSections(m2 + 317).chained(m3, 451, "M2")));
  append(expect, emptySectionTable());
  append(expect, {0x04, 0x00});
  append(expect, initialLocation());
  append(expect, {0x01, 0x02, 0x3E, 0x10, 0x7E, 0x00, 0x00, 0x7F});
  // The last module gets no trailer, so it keeps the 'Z' signature and zero next and length
  // fields.
  append(expect, moduleHeader(header(m3 + 431).withSections(m3 + 317)));
  append(expect, emptySectionTable());
  append(expect, {0x04, 0x00, 0x7E, 0x00, 0x00, 0x7F});
  EXPECT_EQ(hex(f), hex(expect));
  EXPECT_EQ(run.s.driver.moduleStart, m3);
}

TEST(ObjectWriter, ShortWritesSetDiskFull) {
  // Every byte handed to the file system counts, the header patches included.
  ObjectRun full;
  const std::size_t plenty = 1 << 20;
  full.fake.files.writeLimit = plenty;
  threeModules(full);
  // The fake lowers writeLimit by what it accepts, so the difference is the number of bytes
  // written.
  const std::size_t total = plenty - *full.fake.files.writeLimit;
  // The modules take 1319 bytes. Each end of module rewrites 55 header bytes from offset 4 and the
  // 2 of the external count; each trailer rewrites the signature and 40 bytes from offset 63.
  // Together that is 1572.
  EXPECT_EQ(total, 434u + 451 + 434 + 3 * (55 + 2) + 2 * (1 + 40));
  for (std::size_t limit :
       {std::size_t{0}, std::size_t{1}, std::size_t{316}, std::size_t{317}, std::size_t{433},
        std::size_t{434}, std::size_t{800}, total - 1, total}) {
    ObjectRun run;
    run.fake.files.writeLimit = limit;
    const Bytes f = threeModules(run);
    // Even one byte too few must be noticed. With total - 1 all module bytes fit and it is a
    // header patch that falls short.
    EXPECT_EQ(run.s.driver.diskFull, limit < total) << "limit " << limit;
    EXPECT_LE(f.size(), limit) << "limit " << limit;
  }
}

// A line takes 202 bytes, so 100 lines would far exceed the 9000 allowed. The part of the failing
// write that fits stays in the file, hence exactly 9000 bytes.
TEST(ObjectWriter, ShortWriteInBigStreamSetsDiskFull) {
  ObjectRun run;
  run.fake.files.writeLimit = 9000;
  run.startPass1();
  run.betweenPasses();
  for (int i = 0; i < 100 && !run.s.driver.diskFull; ++i) run.line(Bytes(200, 0x00));
  EXPECT_TRUE(run.s.driver.diskFull) << "the second block does not fit";
  EXPECT_EQ(run.file().size(), 9000u);
  run.fake.files.writeLimit = 1 << 20;  // room again: the writer must not go on regardless
  run.line({0x00});
  run.finish();
  EXPECT_EQ(run.file().size(), 9000u);
  EXPECT_EQ(run.file()[4], 0) << "the header is not patched";
}

// Writing without a file must end in the same diskFull flag as a short write, and the whole
// sequence must run through without stopping.
TEST(ObjectWriter, MissingFileIsAFailure) {
  ObjectRun run;
  run.s.object.objectFile = kNoFile;
  run.startPass1();
  run.betweenPasses();
  run.finish();
  EXPECT_TRUE(run.s.driver.diskFull);
}

TEST(ObjectWriter, HostDeviceFullSetsDiskFull) {
  // On Linux this device opens normally but refuses each write for lack of space, which tests the
  // real file layer. Systems without it skip the test.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  HostPlatform host;
  AssemblerState s(host.platform());
  s.object.objectFile = host.platform().files.createTruncate("/dev/full");
  ASSERT_NE(s.object.objectFile, kNoFile);
  resetObjectForModule(s);
  resetSectionsForPass(s);
  writeModuleHeader(s);
  EXPECT_FALSE(s.driver.diskFull) << "still buffered";
  // Writing the section table pushes the buffered header out to the file, so the failure shows
  // here and not at writeModuleHeader.
  writeSectionTable(s);
  EXPECT_TRUE(s.driver.diskFull);
  host.platform().files.close(s.object.objectFile);
}

}  // namespace
}  // namespace ma85::test
