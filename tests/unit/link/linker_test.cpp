/*
 * Runs the linker the way a command line would, on files held in memory, and compares exit status,
 * messages and written files with exact expectations. The helpers at the top build object modules
 * byte by byte, and the listing builder notes the offsets that the module's listing records then
 * carry, so a module and its listing must come from the same Listing value. The option tests
 * assemble two small sources instead of building modules by hand. Each link starts on a new
 * FakePlatform, so no file or message carries over from one case to the next. The number parser is
 * tested directly, without a link.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "link/run_linker.h"
#include "statement/symbol_record.h"
#include "support/fake_platform.h"
#include "support/harness.h"
#include "unit/object/object_test_util.h"

namespace ma85::test {
namespace {

std::string text(const Bytes& b) {
  // Built from a range rather than a C string, so the many zero bytes of an object file survive.
  return std::string(b.begin(), b.end());
}

// A location record for location 0.
Bytes locationZero() {
  // The 05H tag is followed by twelve zero bytes, which is what makes it location 0.
  Bytes b(13, 0);
  b[0] = 0x05;
  return b;
}

int link(FakePlatform& host, std::vector<std::string> args) {
  return runLinker(args, host.platform);
}

// The image must come out 59 bytes long, because module() computes its offsets from the number of
// symbols and not from their sizes.
Bytes symbolImage(std::string_view name, uint8_t kinds, uint32_t value) {
  SymbolRecord r;
  r.name = makeSymbolName(name);
  r.kind = kinds;
  r.value = Int80::fromUnsigned(value);
  const auto image = r.encode();
  return Bytes(image.begin(), image.end());
}

// A whole module from its parts: externals, section table, record stream (without 7EH),
// public images and debug part (without 7FH; none when empty).
Bytes module(const std::vector<Bytes>& externals, const Bytes& sections, const Bytes& stream,
             const std::vector<Bytes>& publics, const Bytes& debug) {
  // The header holds offsets from the start of the file, so they are worked out before anything is
  // appended. The order below must match this arithmetic: header, externals, sections, stream,
  // 7EH, public count, publics, debug part.
  const uint32_t sectionsAt = static_cast<uint32_t>(kModuleHeaderSize + 59 * externals.size());
  // The extra 1 is the 7EH that closes the record stream.
  const uint32_t publicsAt =
      static_cast<uint32_t>(sectionsAt + sections.size() + stream.size() + 1);
  // The 2 is the public count word. With one public the debug part starts 61 bytes after
  // publicsAt; an empty debug part is recorded as offset 0.
  const uint32_t debugAt =
      debug.empty() ? 0 : static_cast<uint32_t>(publicsAt + 2 + 59 * publics.size());
  Bytes b = moduleHeader(HeaderFields()
                             .withPublics(publicsAt)
                             .withSections(sectionsAt)
                             .withDebug(debugAt)
                             .withExternals(static_cast<uint16_t>(externals.size())));
  for (const Bytes& e : externals) append(b, e);
  append(b, sections);
  append(b, stream);
  b.push_back(0x7E);
  // The count takes two bytes, low byte first, and must be there even when there are no publics.
  appendLittle(b, static_cast<uint32_t>(publics.size()), 2);
  for (const Bytes& p : publics) append(b, p);
  append(b, debug);
  b.push_back(0x7F);
  return b;
}

Bytes codeAndData(uint32_t codeSize) {
  // The leading 2 counts the entries. CODE comes first, and the listing records built below refer
  // to it as 00H.
  Bytes t{2};
  append(t, sectionEntry("CODE", 0, codeSize, codeSize != 0));
  append(t, sectionEntry("DATA", 0, 0, 0));
  return t;
}

// A module whose public EXT is the absolute value 2000H.
Bytes extModule() {
  // Both sections are empty, so this module adds no bytes to an image; it only supplies a value
  // for EXT. Being absolute, that value stays 2000H wherever CODE is placed.
  Bytes stream{0x04, 0x00};
  return module({}, codeAndData(0), stream,
                {symbolImage("EXT", kind::kGlobal | kind::kEqu, 0x2000)}, {});
}

// A listing as the assembler writes it in link-listing mode, and where its records point.
struct Listing {
  std::string text;
  // Byte offsets from the start of text. They go into the object as four-byte positions, so any
  // change to the text has to be made through makeListing to keep the two in step.
  uint32_t start, line, byte1, byte2, orgLine, equValue, symbolValue, symbolExternal;
};

Listing makeListing() {
  Listing l;
  // Returns the offset at which the piece begins, taken before it is appended.
  auto mark = [&](const std::string& piece) {
    const auto at = static_cast<uint32_t>(l.text.size());
    l.text += piece;
    return at;
  };
  l.text = "  8085 Macro Assembler listing\n";
  // These 80 blanks are the room for the line that tells where the module was linked.
  l.start = mark(std::string(80, ' '));
  l.text += "\n\n    1  ";
  l.line = mark("0000");
  l.text += "   C3 ";
  l.byte1 = mark("00");
  l.text += " ";
  l.byte2 = mark("00");
  l.text += "        \tL:      JMP     L\n    2  ";
  l.orgLine = mark("0003");
  l.text += "                   \t        ORG     $\n    3         ";
  l.equValue = mark("0001");
  l.text += "            \tK       EQU     L+1\n\n";
  l.text += "    3    K                               =";
  l.symbolValue = mark(" ");
  l.text += " 0001      \n  Pre    EXT                              ";
  // The 2 skips the blanks before "External", so the position is that of its E.
  l.symbolExternal = static_cast<uint32_t>(l.text.size()) + 2;
  l.text += "  External  \n";
  return l;
}

Bytes listedModule(const std::string& listingName, const Listing& l) {
  Bytes s{0x04, 0x00, 0x0A};
  for (char c : listingName) s.push_back(static_cast<uint8_t>(c));
  s.push_back(0);
  s.push_back(0x0D);
  appendLittle(s, l.start, 4);
  append(s, locationZero());
  // Tag 01H, a count of three, then the bytes. The operand is 0000H, the offset of L within CODE,
  // until the link adds the address of CODE.
  append(s, {0x01, 0x03, 0xC3, 0x00, 0x00});  // JMP L
  append(s, {0x02, 0x01, 0x01, 0x00});        // its word, relative to CODE
  s.push_back(0x0C);
  appendLittle(s, l.line, 4);
  // The number after each position tells which byte of the instruction is printed there: 1 is the
  // low operand byte behind C3, 2 the high one.
  s.push_back(0x0B);
  appendLittle(s, l.byte1, 4);
  s.push_back(1);
  s.push_back(0x0B);
  appendLittle(s, l.byte2, 4);
  s.push_back(2);
  s.push_back(0x11);  // ORG line: its address in CODE
  appendLittle(s, l.orgLine, 4);
  // 00H stands for CODE and 03 00 is the offset 0003H, low byte first. With CODE at 1000H the
  // listing gets 1003.
  append(s, {0x00, 0x03, 0x00});
  s.push_back(0x0E);  // EQU line: a relocatable value
  appendLittle(s, l.equValue, 4);
  append(s, {0x00, 0x01, 0x00});
  s.push_back(0x0F);
  // The symbol table's positions go into the debug part, apart from those of the source lines in
  // the stream.
  Bytes debug{0x0E};
  appendLittle(debug, l.symbolValue, 4);
  append(debug, {0x00, 0x01, 0x00});
  debug.push_back(0x10);
  appendLittle(debug, l.symbolExternal, 4);
  debug.push_back(0x00);
  appendName(debug, "EXT");
  // No instruction uses EXT; only the debug record above names it. The code size of 3 is the
  // length of the JMP.
  return module({symbolImage("EXT", kind::kRelocatable | kind::kExternal, 0)}, codeAndData(3), s,
                {}, debug);
}

TEST(LinkListing, FinalValuesAreWrittenWhereTheRecordsPoint) {
  const Listing l = makeListing();
  FakePlatform host;
  host.files.files["t.obj"] = text(listedModule("t.lst", l));
  host.files.files["ext.obj"] = text(extModule());
  host.files.files["t.lst"] = l.text;
  // With three bytes of CODE at 1000H, DATA follows at 1003H although it is empty.
  ASSERT_EQ(link(host, {"--place", "CODE=1000H", "t.obj", "ext.obj"}), 0) << host.console.errors;
  EXPECT_EQ(host.console.errors, "");

  std::string want = l.text;
  // Overwrites exactly as many characters as it writes, so the offsets that follow stay valid.
  auto put = [&](uint32_t at, const std::string& s) { want.replace(at, s.size(), s); };
  std::string line = "Linked into t.hex: CODE=1000 DATA=1003";
  // Padded to the full 80 columns, because the line has to replace the blanks without changing the
  // length of the listing.
  line.resize(80, ' ');
  put(l.start, line);
  put(l.line, "1000");
  put(l.byte1, "00");  // the low byte of 1000H
  put(l.byte2, "10");
  put(l.orgLine, "1003");
  put(l.equValue, "1001");
  put(l.symbolValue + 1, "1001");
  // "External" has eight characters and so has "2000 Ext", which keeps the columns behind it in
  // place.
  put(l.symbolExternal, "2000 Ext");
  EXPECT_EQ(host.files.files["t.lst"], want);
  // The bytes 03 10 00 00 C3 00 10 add up to E6H, and the checksum 1AH brings the sum to 100H. The
  // operand 00 10 is L at 1000H.
  EXPECT_EQ(host.files.files["t.hex"], ":03100000C300101A\r\n:00000001FF\r\n");
}

TEST(LinkListing, AListingThatDoesNotFitIsLeftAlone) {
  const Listing l = makeListing();
  // Linked once already: its addresses are final and would move a second time.
  std::string completed;
  {
    // A first link produces the completed listing that the last case below feeds in again.
    FakePlatform host;
    host.files.files["t.obj"] = text(listedModule("t.lst", l));
    host.files.files["ext.obj"] = text(extModule());
    host.files.files["t.lst"] = l.text;
    ASSERT_EQ(link(host, {"--place", "CODE=1000H", "t.obj", "ext.obj"}), 0) << host.console.errors;
    completed = host.files.files["t.lst"];
    ASSERT_NE(completed, l.text);
  }
  struct Case {
    const char* name;
    bool present;
    std::string listing;
    std::vector<std::string> extra;
    std::string warning;
  };
  // The short listing ends after "Exte", so only the last position fails to fit, and still nothing
  // earlier may be changed. The listing of x characters has the right length but no digits where
  // the first line address should stand.
  const Case cases[] = {
      {"missing",
       false,
       "",
       {},
       "ma85link: warning: listing t.lst of t.obj cannot be read (No such file or directory); "
       "left unchanged\n"},
      {"short",
       true,
       l.text.substr(0, l.symbolExternal + 4),
       {},
       ("ma85link: warning: listing t.lst of t.obj is shorter than position " +
        std::to_string(l.symbolExternal) + " of its object; left unchanged\n")},
      {"not its listing",
       true,
       std::string(l.text.size(), 'x'),
       {},
       ("ma85link: warning: listing t.lst of t.obj has no address at position " +
        std::to_string(l.line) + "; left unchanged\n")},
      {"--no-listing", true, l.text, {"--no-listing"}, ""},
      {"completed by an earlier link",
       true,
       completed,
       {},
       "ma85link: warning: listing t.lst of t.obj was completed by an earlier link; left "
       "unchanged\n"},
  };
  for (const Case& c : cases) {
    FakePlatform host;
    host.files.files["t.obj"] = text(listedModule("t.lst", l));
    host.files.files["ext.obj"] = text(extModule());
    if (c.present) host.files.files["t.lst"] = c.listing;
    std::vector<std::string> args = c.extra;
    args.insert(args.end(), {"t.obj", "ext.obj"});
    // A listing that cannot be completed is only worth a warning, so the status stays 0.
    EXPECT_EQ(link(host, args), 0) << c.name;
    EXPECT_EQ(host.console.errors, c.warning) << c.name;
    // A missing listing must not be created by the link either.
    EXPECT_EQ(host.files.files.count("t.lst"), c.present ? 1u : 0u) << c.name;
    if (c.present) {
      EXPECT_EQ(host.files.files["t.lst"], c.listing) << c.name;
    }
    EXPECT_TRUE(host.files.files.count("t.hex")) << c.name << ": the image is written all the same";
  }
}

TEST(LinkCommandLine, HelpVersionAndUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // a prefix of standard output
    const char* err;
  };
  const std::string tryHelp = "\nTry 'ma85link --help' for more information.\n";
  // Usage errors end with status 2 and the hint to try --help; a file that cannot be read ends
  // with status 1 and its message alone. 10000H is one more than 16 bits hold, and 100H one more
  // than a byte holds.
  const Case cases[] = {
      {{"--help"}, 0, "Usage: ma85link [options] FILE...\n", ""},
      {{"-h"}, 0, "Usage: ma85link [options] FILE...\n", ""},
      {{"--version"}, 0, "ma85link ", ""},
      {{}, 2, "", "ma85link: no input files"},
      {{"--bogus", "t.obj"}, 2, "", "ma85link: unrecognized option '--bogus'"},
      {{"-z", "t.obj"}, 2, "", "ma85link: invalid option -- 'z'"},
      {{"t.obj", "-o"}, 2, "", "ma85link: option '-o' requires an argument"},
      {{"--help=yes"}, 2, "", "ma85link: option '--help' doesn't allow an argument"},
      {{"-f", "elf", "t.obj"}, 2, "", "ma85link: unknown format 'elf' (ihex, bin or srec)"},
      {{"--place", "CODE", "t.obj"}, 2, "", "ma85link: --place wants NAME=ADDR, not 'CODE'"},
      {{"--place=CODE=10000H", "t.obj"}, 2, "", "ma85link: bad address in --place CODE=10000H"},
      {{"--fill", "100H", "t.obj"}, 2, "", "ma85link: bad fill byte '100H'"},
      {{"missing.obj"}, 1, "", "ma85link: missing.obj: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    FakePlatform host;
    host.files.files["t.obj"] = text(extModule());
    EXPECT_EQ(link(host, c.args), c.status) << c.err;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The help text and version number may thus change freely after it.
    EXPECT_EQ(host.console.output.rfind(c.out, 0), 0u) << host.console.output;
    std::string err = c.err;
    if (c.status == 2) err += tryHelp;
    EXPECT_EQ(host.console.errors, err);
  }
}

TEST(LinkCommandLine, OutputNameAndFormat) {
  struct Case {
    std::vector<std::string> args;
    const char* file;
    const char* content;
  };
  // Without -o the image takes the input's name and folder, with the extension of the format. With
  // -o and no -f, the extension picks the format, in either case of letters, as x.BIN shows. For
  // x.img the format is given outright.
  const Case cases[] = {
      {{"dir/t.obj"}, "dir/t.hex", ":0100000001FE\r\n:00000001FF\r\n"},
      {{"-f", "bin", "dir/t.obj"}, "dir/t.bin", "\x01"},
      {{"-fsrec", "dir/t.obj"}, "dir/t.s19", "S104000001FA\r\nS9030000FC\r\n"},
      {{"-o", "x.srec", "dir/t.obj"}, "x.srec", "S104000001FA\r\nS9030000FC\r\n"},
      {{"--output=x.BIN", "dir/t.obj"}, "x.BIN", "\x01"},
      {{"-ox.img", "--format=ihex", "dir/t.obj"}, "x.img", ":0100000001FE\r\n:00000001FF\r\n"},
  };
  // One byte, 01H, at location 0. Its HEX checksum is FEH, since 01 and 01 add up to 02; the
  // S-record adds 04 and 01 to 05 and stores the complement, FAH.
  Bytes stream{0x04, 0x00};
  append(stream, locationZero());
  append(stream, {0x01, 0x01, 0x01});
  const Bytes one = module({}, codeAndData(1), stream, {}, {});
  for (const Case& c : cases) {
    FakePlatform host;
    host.files.files["dir/t.obj"] = text(one);
    EXPECT_EQ(link(host, c.args), 0) << c.file << ": " << host.console.errors;
    EXPECT_EQ(host.files.files[c.file], c.content) << c.file;
    // The input and the image, and nothing else.
    EXPECT_EQ(host.files.files.size(), 2u) << c.file;
  }
}

TEST(LinkCommandLine, AFailedWriteLeavesNoMapBehind) {
  FakePlatform host;
  host.files.files["t.obj"] = text(extModule());
  // Only the image fails to open; the map could be written, so the link has to see to it that none
  // remains.
  host.files.failCreate.push_back("t.hex");
  EXPECT_EQ(link(host, {"-m", "t.map", "t.obj"}), 1);
  EXPECT_EQ(host.console.errors, "ma85link: t.hex: Permission denied\n");
  // Just t.obj is left.
  EXPECT_EQ(host.files.files.size(), 1u);
}

// The file store of the fakes as the linker sees it: other spellings and links of one file,
// folders, devices, standard output. The earlier image and map stay as they were unless the
// link succeeds.
TEST(LinkCommandLine, FilesByTheOnePolicy) {
  // Must outlive the cases, since one of them keeps a pointer to its characters.
  const std::string hex = ":0100000001FE\r\n:00000001FF\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* err;
    const char* out;
    std::map<std::string, std::string> after;  // files that differ from before
  };
  // The messages repeat each name as it was typed, though the comparison is between the files
  // behind the names. Writing through soft.hex changes x.hex and leaves the link in place, and a
  // device receives the image after what it already holds.
  const Case cases[] = {
      {"map is the image",
       {"-o", "x.hex", "-m", "./x.hex", "t.obj"},
       1,
       "ma85link: x.hex: the image would be written over the map ./x.hex\n",
       "",
       {}},
      {"map is a link to the image",
       {"-o", "x.hex", "-m", "soft.map", "t.obj"},
       1,
       "ma85link: x.hex: the image would be written over the map soft.map\n",
       "",
       {}},
      {"image is a link to the input",
       {"-o", "soft.obj", "t.obj"},
       1,
       "ma85link: soft.obj: the image would be written over the input t.obj\n",
       "",
       {}},
      {"folder as input", {"-o", "x.hex", "d.obj"}, 1, "ma85link: d.obj: Is a directory\n", "", {}},
      {"folder as map",
       {"-o", "x.hex", "-m", "d.obj", "t.obj"},
       1,
       "ma85link: d.obj: Is a directory\n",
       "",
       {}},
      {"through a link", {"-o", "soft.hex", "t.obj"}, 0, "", "", {{"x.hex", hex}}},
      {"device in place", {"-o", "dev", "t.obj"}, 0, "", "", {{"dev", "before\n" + hex}}},
      {"standard output", {"-o", "-", "t.obj"}, 0, "", hex.c_str(), {}},
  };
  for (const Case& c : cases) {
    FakePlatform host;
    Bytes stream{0x04, 0x00};
    append(stream, locationZero());
    append(stream, {0x01, 0x01, 0x01});
    host.files.files = {{"t.obj", text(module({}, codeAndData(1), stream, {}, {}))},
                        {"x.hex", "earlier image"},
                        {"x.map", "earlier map"},
                        {"dev", "before\n"}};
    // Each alias maps a link's name to the file it leads to.
    host.files.aliases = {{"soft.map", "x.hex"}, {"soft.obj", "t.obj"}, {"soft.hex", "x.hex"}};
    host.files.directories = {"d.obj"};
    host.files.devices = {"dev"};
    // The expected store is the earlier one with the case's changes laid over it. Comparing whole
    // stores also shows up a stray new file or a touched x.map.
    std::map<std::string, std::string> want = host.files.files;
    for (const auto& [name, bytes] : c.after) want[name] = bytes;
    EXPECT_EQ(link(host, c.args), c.status) << c.name;
    EXPECT_EQ(host.console.errors, c.err) << c.name;
    EXPECT_EQ(host.console.output, c.out) << c.name;
    EXPECT_EQ(host.files.files, want) << c.name;
  }
}

// Two small programs, assembled: a.asm starts at A2 (0001H), b.asm at its own start (0000H of
// its CODE, which follows a's two bytes).
void twoPrograms(FakePlatform& host) {
  std::map<std::string, std::string> files = {
      {"a.asm", "\tPUBLIC\tA2\n\tNOP\nA2:\tNOP\n\tEND\tA2\n"},
      {"b.asm", "\tPUBLIC\tB0\nB0:\tRET\n\tEND\tB0\n"},
  };
  // Each run gets the files the run before it left, so the second result holds both sources and
  // both objects.
  for (const char* name : {"a.asm", "b.asm"}) {
    RunResult r = runInMemory({"-Q", name, "-N"}, files);
    EXPECT_EQ(r.status, 0) << r.console;
    files = r.files;
  }
  host.files.files = files;
}

TEST(LinkOptions, StartAddressEntryPlacementWarnings) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* hex;  // the end record, or empty when no image is written
    const char* err;
  };
  // The first module with a start address wins, and --entry overrides it without silencing the
  // warning. In the B0 case CODE starts at 10H and a.obj fills 10H and 11H, so B0 is 12H and the
  // end record reads 00001201ED. Where b.obj comes first, -o a.hex is given because the checks
  // below look for that name.
  const Case cases[] = {
      {{"a.obj"}, 0, ":00000101FE", ""},
      {{"a.obj", "b.obj"},
       0,
       ":00000101FE",
       "ma85link: warning: b.obj: start address ignored; a.obj gives one already\n"},
      {{"-o", "a.hex", "b.obj", "a.obj"},
       0,
       ":00000001FF",
       "ma85link: warning: a.obj: start address ignored; b.obj gives one already\n"},
      {{"--entry=B0", "--place", "CODE=0x10", "a.obj", "b.obj"},
       0,
       ":00001201ED",
       "ma85link: warning: b.obj: start address ignored; a.obj gives one already\n"},
      {{"--entry", "NOPE", "a.obj"},
       1,
       "",
       "ma85link: entry symbol NOPE is not a public symbol of the linked modules\n"},
      {{"--place", "BSS=100H", "a.obj"},
       0,
       ":00000101FE",
       "ma85link: warning: no section BSS to place\n"},
      {{"-o", "a.obj", "a.obj"},
       1,
       "",
       "ma85link: a.obj: the image would be written over the input a.obj\n"},
      {{"-m", "b.obj", "a.obj", "b.obj"},
       1,
       "",
       "ma85link: b.obj: the map would be written over the input b.obj\n"},
      {{"a.obj", "a.asm"},
       1,
       "",
       "ma85link: a.asm: not a valid object file: truncated module header at offset 0x0\n"},
  };
  for (const Case& c : cases) {
    FakePlatform host;
    twoPrograms(host);
    // Compared after each link, so that even a refused output over an input is seen to leave the
    // input whole.
    const std::string before = host.files.files["a.obj"];
    EXPECT_EQ(link(host, c.args), c.status) << c.err;
    EXPECT_EQ(host.console.errors, c.err);
    EXPECT_EQ(host.files.files["a.obj"], before) << c.err;
    if (*c.hex) {
      const std::string& hex = host.files.files["a.hex"];
      EXPECT_NE(hex.find(std::string(c.hex) + "\r\n"), std::string::npos) << c.err << hex;
    } else {
      // count() is used here because indexing the map would create the entry being looked for.
      EXPECT_EQ(host.files.files.count("a.hex"), 0u) << c.err;
    }
  }
}

TEST(LinkNumbers, AsTheAssemblerWritesThemOrAsCDoes) {
  struct Case {
    const char* text;
    // Empty when the text is not a number or goes beyond the limit passed to the parser.
    std::optional<uint32_t> value;
  };
  // The suffixes H, D, Q, O and B choose the base, and 0x is taken as in C; letter case does not
  // matter in the hexadecimal forms shown. A digit outside the base spoils the number, as the 2 in
  // 12B does. 0FFFFH equals the limit and is accepted, while 65536 is one above it and is refused.
  const Case cases[] = {
      {"4000H", 0x4000}, {"0FFFFH", 0xFFFF}, {"0ffh", 0xFF}, {"0x4000", 0x4000}, {"0X1f", 0x1F},
      {"16384", 16384},  {"100D", 100},      {"777Q", 0777}, {"17O", 017},       {"1010B", 10},
      {"", {}},          {"H", {}},          {"12B", {}},    {"0x", {}},         {"4G", {}},
      {"10000H", {}},    {"65536", {}},      {"-1", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseLinkNumber(c.text, 0xFFFF), c.value) << c.text;
}

}  // namespace
}  // namespace ma85::test
