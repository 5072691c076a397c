/*
 * Checks the object file decoder in two ways: its text for files made by the real object writer,
 * and its refusal of damaged ones. The builders noCodeModule, library and richModule drive
 * ObjectRun through both passes and return the file bytes, which dumpObject turns into text or
 * into an error that names an offset. The damage tests overwrite, cut or flip bytes in those same
 * files, so their offsets depend on the exact layouts spelled out in the expected texts. The last
 * test runs the dump program itself through the shell and checks its messages and exit status.
 */
#include "object/object_dump.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "object_test_util.h"
#include "support/host_folder.h"

namespace ma85::test {
namespace {

// The smallest module used here, 0x1B2 (434) bytes. The corruption tests index into it by fixed
// offsets, so a change in its layout shifts them all.
Bytes noCodeModule() {
  ObjectRun run;
  run.startPass1();
  run.betweenPasses();
  run.line({});
  run.finish();
  return run.file();
}

Bytes library() {
  ObjectRun run;
  return threeModules(run);
}

// Writes raw record bytes through the line's code buffer, which must be large enough for them. The
// length goes back to zero afterwards, so that the bytes are not left behind as code of the line.
void stage(AssemblerState& s, const Bytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), s.line.lineCode.begin());
  s.line.lineCodeLength = static_cast<uint16_t>(bytes.size());
  writeStaged(s);
  s.line.lineCodeLength = 0;
}

// One module with a record of every kind.
Bytes richModule() {
  // The order of the steps is the order of the file: the external goes out before betweenPasses(),
  // the code records follow, and the end is written by separate calls so that a debug symbol fits
  // in before the end of the module.
  ObjectRun run;
  AssemblerState& s = run.s;
  s.sections.optionLetters = {'A', 'M'};
  run.startPass1();
  SymbolRecord p;
  p.name = makeSymbolName("P");
  p.kind = kind::kRelocatable | kind::kExternal;
  p.definitionLine = 1;
  p.symbolNumber = 3;
  const auto image = p.encode();
  stage(s, Bytes(image.begin(), image.end()));
  // The record was staged directly, so the count has to be set by hand to agree with it.
  s.linkage.externalCount = 1;
  // Five is the sum of the two code lines below, 2 + 3 bytes.
  s.sections.sectionTable[0].savedSize = Int80::fromUnsigned(5);
  s.sections.sectionTable[1].origin = Int80::fromUnsigned(0x20);
  run.betweenPasses();

  s.object.sectionSelectBuffer = {0x04, 0x01};
  s.sections.commentRecordText = "hi";
  s.sections.commentRecordPending = true;
  // Record code, two segment bytes, then a ten-byte value with the low byte first: 0x20.
  s.object.locationBuffer = {0x05, 0, 0, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Kind 04, offset 1, section 1, low byte 34. In the dump this comes after the code it refers to,
  // while the section, comment and location records come before it.
  s.object.relocationRecords = {0x02, 0x04, 0x01, 0x01, 0x34};
  run.line({0x3E, 0x12});
  s.object.externalRecords = {0x03, 0x00, 0x00, 0x01, 0x01};
  // Positions are four bytes, low byte first: 23 01 00 00 is 0x123. The numbers differ from record
  // to record, so a mix-up would show in the dump.
  s.object.listingLinkRecords = {0x0B, 0x23, 0x01, 0x00, 0x00, 0x01,  // byte position
                                 0x0C, 0x40, 0x01, 0x00, 0x00,        // line position
                                 0x0D, 0x00, 0x00, 0x00, 0x00,        // listing start
                                 0x0E, 0x50, 0x01, 0x00, 0x00, 0x01, 0x34, 0x12,
                                 0x10, 0x60, 0x01, 0x00, 0x00, 0x00, 'P'};
  // Fills the name field to 32 bytes after the P. The whole record is then 1 + 4 + 1 + 32 = 38
  // bytes, from 0x227 to 0x24D.
  s.object.listingLinkRecords.insert(s.object.listingLinkRecords.end(), 31, 0);
  const Bytes tail{0x11, 0x70, 0x01, 0x00, 0x00, 0x01, 0x20, 0x00,
                   0x0A, 'x',  '.',  'l',  's',  't',  0x00};
  s.object.listingLinkRecords.insert(s.object.listingLinkRecords.end(), tail.begin(), tail.end());
  run.line({0x21, 0x00, 0x00});

  s.sections.startAddressGiven = true;
  s.sections.startAddress = Int80::fromUnsigned(0x20);
  s.sections.startAddressKind = 2;
  s.sections.startAddressSection = 1;
  s.object.linkListing = true;
  s.driver.crossReference = true;
  writeEndOfCode(s);
  // Must be taken after the end of the code and before the debug symbol is staged, because the
  // header has to point at that symbol, here 0x26F.
  s.object.debugPosition = objectPosition(s);
  // Code 07, name length 1, the name, flags 01, five zero bytes, section 1 and the value 0x0010,
  // low byte first.
  stage(s, {0x07, 0x01, 'X', 0x01, 0, 0, 0, 0, 0, 0x01, 0x10, 0x00});
  writeEndOfModule(s);
  return run.file();
}

// The number at the start of a line is the file offset of the record. The offsets fit together:
// two section entries of 55 bytes lead from 0x13E through 0x175 to 0x1AC.
constexpr const char* kNoCodeText =
    "000000 module signature=Z processor=4 segment-digits=0 address-digits=4\n"
    "000004 positions publics=0001AF sections=00013D debug=000000\n"
    "000010 settings format=2 recsize=16 fill=FF options=\"\"\n"
    "00003F library next=000000 length=0 name=\"\"\n"
    "00013B externals count=0\n"
    "00013D sections count=2\n"
    "00013E section 0 name=\"CODE\" origin=00000000000000000000 seg=0000 "
    "size=00000000000000000000 used=0\n"
    "000175 section 1 name=\"DATA\" origin=00000000000000000000 seg=0000 "
    "size=00000000000000000000 used=0\n"
    "0001AC select sect=0\n"
    "0001AE end-of-code\n"
    "0001AF publics count=0\n"
    "0001B1 end-of-module\n";

// Twenty hex digits, the full width of an 80-bit value.
#define ZERO80 "00000000000000000000"
// Works by joining adjacent string literals, so the arguments must be literals themselves.
#define EMPTY_SECTION(at, n, name) \
  at " section " n " name=\"" name "\" origin=" ZERO80 " seg=0000 size=" ZERO80 " used=0\n"

constexpr const char* kLibraryText =
    "000000 module signature=\\ processor=4 segment-digits=0 address-digits=4\n"
    "000004 positions publics=0001AF sections=00013D debug=000000\n"
    "000010 settings format=2 recsize=16 fill=FF options=\"\"\n"
    "00003F library next=0001B2 length=434 name=\"M1\"\n"
    "00013B externals count=0\n"
    "00013D sections count=2\n" EMPTY_SECTION("00013E", "0", "CODE")
        EMPTY_SECTION("000175", "1", "DATA")
    "0001AC select sect=0\n"
    "0001AE end-of-code\n"
    "0001AF publics count=0\n"
    "0001B1 end-of-module\n"
    "0001B2 module signature=\\ processor=4 segment-digits=0 address-digits=4\n"
    "0001B6 positions publics=000372 sections=0002EF debug=000000\n"
    "0001C2 settings format=2 recsize=16 fill=FF options=\"\"\n"
    "0001F1 library next=000375 length=451 name=\"M2\"\n"
    "0002ED externals count=0\n"
    "0002EF sections count=2\n" EMPTY_SECTION("0002F0", "0", "CODE")
        EMPTY_SECTION("000327", "1", "DATA")
    "00035E select sect=0\n"
    "000360 location seg=0000 value=" ZERO80 "\n"
    "00036D code 3E 10\n"
    "000371 end-of-code\n"
    "000372 publics count=0\n"
    "000374 end-of-module\n"
    "000375 module signature=Z processor=4 segment-digits=0 address-digits=4\n"
    "000379 positions publics=000524 sections=0004B2 debug=000000\n"
    "000385 settings format=2 recsize=16 fill=FF options=\"\"\n"
    "0003B4 library next=000000 length=0 name=\"\"\n"
    "0004B0 externals count=0\n"
    "0004B2 sections count=2\n" EMPTY_SECTION("0004B3", "0", "CODE")
        EMPTY_SECTION("0004EA", "1", "DATA")
    "000521 select sect=0\n"
    "000523 end-of-code\n"
    "000524 publics count=0\n"
    "000526 end-of-module\n";

// The one external record is 59 bytes, which moves the section table from 0x13D to 0x178.
constexpr const char* kRichText =
    "000000 module signature=Z processor=4 segment-digits=0 address-digits=4\n"
    "000004 positions publics=00026D sections=000178 debug=00026F\n"
    "000010 settings format=2 recsize=16 fill=FF options=\"AM\"\n"
    "00003F library next=000000 length=0 name=\"\"\n"
    "00013B externals count=1\n"
    "00013D external ext=0 name=\"P\" value=" ZERO80
    " seg=0000 sect=0 kind=03 attr=00 size=00 marks=00 float=00 addr=00 line=1 number=3\n"
    "000178 sections count=2\n"
    "000179 section 0 name=\"CODE\" origin=" ZERO80
    " seg=0000 size=00000000000000000005 used=1\n"
    "0001B0 section 1 name=\"DATA\" origin=00000000000000000020 seg=0000 size=" ZERO80
    " used=0\n"
    "0001E7 select sect=0\n"
    "0001E9 select sect=1\n"
    "0001EB comment \"hi\"\n"
    "0001EF location seg=0000 value=00000000000000000020\n"
    "0001FC code 3E 12\n"
    "000200 reloc kind=04 off=1 sect=1 low=34\n"
    "000205 code 21 00 00\n"
    "00020A extref ext=0 off=1 kind=01\n"
    "00020F listing-byte pos=000123 index=1\n"
    "000215 listing-line pos=000140\n"
    "00021A listing-start pos=000000\n"
    "00021F listing-value pos=000150 sect=1 value=1234\n"
    "000227 listing-external pos=000160 sect=0 name=\"P\"\n"
    "00024D listing-address pos=000170 sect=1 address=0020\n"
    "000255 listing-name \"x.lst\"\n"
    "00025C start seg=0000 value=00000000000000000020 type=2 sect=1\n"
    "00026B xref-mark\n"
    "00026C end-of-code\n"
    "00026D publics count=0\n"
    "00026F debug-symbol name=\"X\" flags=01 sect=1 value=0010\n"
    "00027B end-of-module\n";

struct RoundTrip {
  const char* name;
  Bytes (*make)();
  const char* text;
};

TEST(ObjectDump, RoundTripsOfWrittenFiles) {
  const RoundTrip cases[] = {{"no code", noCodeModule, kNoCodeText},
                             {"library", library, kLibraryText},
                             {"every record", richModule, kRichText}};
  for (const RoundTrip& c : cases) {
    const DumpResult r = dumpObject(c.make());
    EXPECT_TRUE(r.ok) << c.name << ": " << r.error;
    EXPECT_EQ(r.text, c.text) << c.name;
  }
}

// Patches a symbol into a finished file. The header positions stay right, because the insertion
// lies behind the start of the public part and the module has no debug part.
TEST(ObjectDump, PublicSymbolAndQuotedNames) {
  Bytes f = noCodeModule();
  // Give the public part one record: "a\"b" with a control character, global and relocatable.
  Bytes image{'a', '"', 'b', 0x01};
  image.resize(32, 0);
  // The value is ten bytes, four here and six zeros; with the 32-byte name and the 17 bytes below
  // that makes 59.
  appendLittle(image, 0x1234, 4);
  appendZeros(image, 6);
  append(image, {0, 0, 1, 0x11, 0, 0x02, 0, 0, 0x04, 0, 0, 0, 7, 0, 9, 0, 0});
  ASSERT_EQ(image.size(), 59u);
  // Low byte of the two-byte count at 0x1AF; the record therefore goes in at 0x1B1 and pushes the
  // end of the module to 0x1EC.
  f[0x1AF] = 1;
  f.insert(f.begin() + 0x1B1, image.begin(), image.end());
  const DumpResult r = dumpObject(f);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NE(r.text.find("0001AF publics count=1\n"
                        "0001B1 public name=\"a\\\"b\\x01\" value=00000000000000001234 seg=0000 "
                        "sect=1 kind=11 attr=00 size=02 marks=00 float=00 addr=04 line=7 "
                        "number=9\n"
                        "0001EC end-of-module\n"),
            std::string::npos)
      << r.text;
}

struct Corruption {
  const char* name;
  std::size_t at;
  uint8_t value;
  const char* error;
};

TEST(ObjectDump, CorruptFilesNameTheOffset) {
  // Each case changes one byte. With an external count of 2, the first 59-byte record still fits
  // from 0x13D to 0x178, but the second would end at 0x1B3, past the 0x1B2 bytes of the file. With
  // nine sections, the third entry starts at 0x1AC, where six bytes are left.
  const Corruption cases[] = {
      {"signature", 0x000, 'Y', "bad module signature 0x59 at offset 0x0"},
      {"section position", 0x008, 0x3E, "section table position 0x13E does not match offset 0x13D"},
      {"public position", 0x004, 0xB0, "public symbol position 0x1B0 does not match offset 0x1AF"},
      {"debug position", 0x00C, 0x01, "debug position 0x1 does not match offset 0x1B1"},
      {"record code", 0x1AC, 0x08, "unknown record code 0x08 at offset 0x1AC"},
      {"end of module early", 0x1AE, 0x7F, "misplaced end-of-module record at offset 0x1AE"},
      {"end of module missing", 0x1B1, 0x00, "missing end-of-module record at offset 0x1B1"},
      {"external count", 0x13B, 0x02, "truncated external symbol record at offset 0x178"},
      {"section count", 0x13D, 0x09, "truncated section table entry at offset 0x1AC"},
      {"chained without next", 0x000, 0x5C, "next module position 0x0 does not match offset 0x1B2"},
  };
  for (const Corruption& c : cases) {
    // A fresh module each time, so that the damage does not add up.
    Bytes f = noCodeModule();
    f[c.at] = c.value;
    const DumpResult r = dumpObject(f);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.error, c.error) << c.name;
  }
  Bytes longer = noCodeModule();
  longer.push_back(0);
  EXPECT_EQ(dumpObject(longer).error, "unexpected data after the last module at offset 0x1B2");
  EXPECT_EQ(dumpObject({}).error, "truncated module header at offset 0x0");

  Bytes rich = richModule();
  struct Case {
    std::size_t at;
    uint8_t value;
    const char* error;
  };
  // Written as record start plus field offset; the error names the start of the record, not the
  // changed byte. 0x21 makes a name of 33 characters, one more than the 32 of the name fields.
  const Case richCases[] = {
      {0x200 + 1, 0x05, "unknown relocation kind 0x05 at offset 0x200"},
      {0x20A + 4, 0x02, "unknown external reference kind 0x02 at offset 0x20A"},
      {0x1FC + 1, 0x00, "empty code record at offset 0x1FC"},
      {0x25C + 13, 0x03, "unknown start address type 3 at offset 0x25C"},
      {0x26F + 1, 0x21, "debug symbol name of 33 characters at offset 0x26F"},
  };
  for (const Case& c : richCases) {
    Bytes f = rich;
    f[c.at] = c.value;
    EXPECT_EQ(dumpObject(f).error, c.error);
  }
}

// Every prefix of a written file is refused, and no corruption crashes or loops the decoder.
TEST(ObjectDump, TruncationsAndBitFlipsAreBounded) {
  const Bytes files[] = {noCodeModule(), library(), richModule()};
  // A fixed seed gives the same damage on every run, so a failure can be repeated. Unsigned
  // arithmetic wraps, and the shift drops the low bits, which are the least random in such a
  // generator.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  int refused = 0;
  for (const Bytes& f : files) {
    // Includes the prefixes of the library that end exactly between two modules: the chained
    // module before the cut promises another one.
    for (std::size_t n = 0; n < f.size(); ++n) {
      const DumpResult r = dumpObject(std::span<const uint8_t>(f.data(), n));
      ASSERT_FALSE(r.ok) << "prefix " << n;
      ASSERT_NE(r.error.find("at offset 0x"), std::string::npos) << r.error;
    }
    for (int i = 0; i < 1500; ++i) {
      Bytes g = f;
      const int flips = 1 + static_cast<int>(next() % 3);
      for (int k = 0; k < flips; ++k)
        g[next() % g.size()] ^= static_cast<uint8_t>(1u << (next() % 8));
      const DumpResult r = dumpObject(g);
      // Success is allowed here: a flip may hit a plain data byte, or two flips may cancel each
      // other.
      if (!r.ok) {
        ++refused;
        // Shorter than the text sought above, because a position error reads "does not match
        // offset 0x".
        ASSERT_NE(r.error.find("offset 0x"), std::string::npos) << r.error;
      }
      // Bounds the output by the input, so that a damaged count cannot make the text grow without
      // limit.
      ASSERT_LE(r.text.size(), 200 * g.size() + 1000);
    }
  }
  EXPECT_GT(refused, 0);
}

// Runs the dump program through the shell, drops its standard output and puts its error text into
// err. The arguments are not quoted, so blanks separate them. Returns -1 if the program did not
// exit normally, since there is no exit status then.
int runTool(const Folder& folder, const std::string& args, std::string& err) {
  const std::string errFile = (folder.path / "err.txt").string();
  const std::string cmd = std::string(MA85_DUMP_PATH) + " " + args + " >/dev/null 2>" + errFile;
  const int status = std::system(cmd.c_str());
  std::ifstream in(errFile);
  err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ObjectDump, ToolExitStatus) {
  // Every file of the test lies in a folder of its own, so that runs at the same time do not
  // meet.
  Folder folder;
  const std::string good = (folder.path / "good.obj").string();
  const std::string bad = (folder.path / "bad.obj").string();
  const Bytes f = noCodeModule();
  std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), f.size());
  // Cuts the file at 0x1A3, inside the second section entry, which runs from 0x175 to 0x1AC. The
  // temporary stream closes at the end of the statement, before the tool reads the file.
  std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), 0x1A3);
  std::string err;
  EXPECT_EQ(runTool(folder, good, err), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(runTool(folder, bad, err), 1);
  EXPECT_EQ(err, "ma85dump: truncated section table entry at offset 0x175\n");
  // A wrong call says what is wrong, as GNU programs do; "--" ends the options.
  constexpr const char* kTry = "\nTry 'ma85dump --help' for more information.\n";
  struct Call {
    std::string args;
    std::string error;
  };
  const Call calls[] = {
      {"", "ma85dump: missing file operand"},
      {good + " " + good, "ma85dump: extra operand '" + good + "'"},
      {"--bogus=1 " + good, "ma85dump: unrecognized option '--bogus'"},
      {"-x " + good, "ma85dump: invalid option -- 'x'"},
      {"--help=yes", "ma85dump: option '--help' doesn't allow an argument"},
      {"--disassemble", "ma85dump: missing file operand"},
      {"-- --help", "ma85dump: --help: No such file or directory"},
  };
  for (const Call& c : calls) {
    const int status = runTool(folder, c.args, err);
    // A wrong call ends with status 2 and the hint; a file that cannot be opened ends with status
    // 1 and no hint.
    const bool usage = c.error.find(": No such") == std::string::npos;
    EXPECT_EQ(status, usage ? 2 : 1) << c.args;
    EXPECT_EQ(err, c.error + (usage ? kTry : "\n")) << c.args;
  }
  EXPECT_EQ(runTool(folder, "-- " + good, err), 0);
  // An option is also accepted after the file name.
  EXPECT_EQ(runTool(folder, good + " --disassemble", err), 0) << err;
  EXPECT_EQ(runTool(folder, (folder.path / "no_such_file.obj").string(), err), 1);
  EXPECT_NE(err.find("No such file or directory"), std::string::npos) << err;
  // --help: the usage on standard output, exit status 0.
  const std::string helpFile = (folder.path / "help.txt").string();
  const int help = std::system((std::string(MA85_DUMP_PATH) + " --help >" + helpFile).c_str());
  EXPECT_EQ(WIFEXITED(help) ? WEXITSTATUS(help) : -1, 0);
  std::ifstream helpText(helpFile);
  std::string usage((std::istreambuf_iterator<char>(helpText)), std::istreambuf_iterator<char>());
  // rfind with position 0 can match at the very start only, so this is a prefix test.
  EXPECT_EQ(usage.rfind("usage: ma85dump FILE\n", 0), 0u) << usage;
}

}  // namespace
}  // namespace ma85::test
