// Whole runs of the program on the host's files: inputs that may only be read, outputs that
// replace earlier files only once complete, and output that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/host_folder.h"

namespace ma85::test {
namespace {

namespace fs = std::filesystem;

TEST(HostFiles, ReadOnlySourceAndIncludeAssemble) {
  Folder f;
  f.put("prog.asm", "        INCLUDE defs.asm\n        HLT\n");
  f.put("defs.asm", "        NOP\n");
  fs::permissions(f.path / "prog.asm",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(f.path / "defs.asm",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Permission bits do not stop the superuser: run as nobody, who may only read the inputs.
  std::string as;
  if (!unprivileged(f, as)) GTEST_SKIP() << "no setpriv";
  Outcome o = run(f, as + "\"$MA85\" -Q prog -N >/dev/null");
  EXPECT_EQ(o.status, 0) << o.errors;
  EXPECT_EQ(o.errors, "");
  std::string object = f.get("prog.obj");
  EXPECT_NE(object.find(std::string("\x01\x01\x00", 3)), std::string::npos) << "NOP from defs.asm";
  EXPECT_EQ(f.get("prog.asm"), "        INCLUDE defs.asm\n        HLT\n");
}

TEST(HostFiles, AnIncludeFromAPipeOrFifoIsReadOnce) {
  // A pipe: pass 2 has the lines pass 1 read.
  Folder f;
  f.put("m.asm", "        INCLUDE /dev/stdin\n        DB V\n        END\n");
  Outcome o = run(f, "printf 'V EQU 7\\n' | \"$MA85\" -Q m -N >out.txt");
  EXPECT_EQ(o.status, 0) << o.errors << f.get("out.txt");
  EXPECT_EQ(o.errors, "");
  EXPECT_EQ(f.get("out.txt"), "");
  EXPECT_NE(f.get("m.obj").find(std::string("\x01\x01\x07", 3)), std::string::npos);
  // A FIFO, included in two modules: each pass of each module takes the one reading. The
  // writer gives up when the FIFO is not opened; the assembler when it waits for a second one.
  Folder g;
  ASSERT_EQ(::mkfifo((g.path / "i.asm").c_str(), 0600), 0);
  g.put("lib.asm",
        "        MODULE A\n        INCLUDE i.asm\n        DB V\n        ENDMOD\n"
        "        MODULE B\n        INCLUDE i.asm\n        DB V+1\n        ENDMOD\n");
  o = run(g,
          "timeout 20 sh -c \"printf 'V EQU 5\\n' >i.asm\" & timeout 20 \"$MA85\" -Q lib -N "
          ">out.txt; s=$?; wait; exit $s");
  EXPECT_EQ(o.status, 0) << o.errors << g.get("out.txt");
  EXPECT_EQ(o.errors, "");
  EXPECT_EQ(g.get("out.txt"), "");
  const std::string library = g.get("lib.pak");
  EXPECT_NE(library.find(std::string("\x01\x01\x05", 3)), std::string::npos);
  EXPECT_NE(library.find(std::string("\x01\x01\x06", 3)), std::string::npos);
}

TEST(HostFiles, OneFifoIncludedUnderSeveralNamesIsReadOnce) {
  // The same FIFO as written, through another spelling, a symbolic link, and a link found in
  // an -I folder: one reading serves them all. Another FIFO is read for itself.
  Folder f;
  ASSERT_EQ(::mkfifo((f.path / "vf").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((f.path / "vg").c_str(), 0600), 0);
  fs::create_symlink("vf", f.path / "ln");
  fs::create_directory(f.path / "sub");
  fs::create_symlink("../vf", f.path / "sub" / "w");
  f.put("tw.asm",
        "        INCLUDE vf\n        INCLUDE ./vf\n        INCLUDE ln\n        INCLUDE w\n"
        "        INCLUDE vg\n        END\n");
  Outcome o =
      run(f,
          "timeout 20 sh -c \"printf '        DB 5\\n' >vf; printf '        DB 6\\n' >vg\" & "
          "timeout 20 \"$MA85\" -I sub -Q tw -N >out.txt; s=$?; wait; exit $s");
  EXPECT_EQ(o.status, 0) << o.errors << f.get("out.txt");
  EXPECT_EQ(o.errors, "");
  EXPECT_EQ(f.get("out.txt"), "");
  const std::string object = f.get("tw.obj");
  const std::string five("\x01\x01\x05", 3), six("\x01\x01\x06", 3);
  std::size_t fives = 0;
  for (std::size_t at = object.find(five); at != std::string::npos; at = object.find(five, at + 1))
    ++fives;
  EXPECT_EQ(fives, 4u);
  EXPECT_NE(object.find(five + five + five + five + six), std::string::npos);
}

TEST(HostFiles, BadSourceDateEpochStopsBeforeAnythingIsWritten) {
  const char* values[] = {"99999999999999999999", "67768036191676799", "253402300800", "-1", "12h"};
  for (const char* value : values) {
    Folder f;
    f.put("prog.asm", "        NOP\n");
    f.put("prog.obj", "earlier object");
    Outcome o =
        run(f, std::string("SOURCE_DATE_EPOCH='") + value + "' \"$MA85\" -Q prog -D >out.txt");
    EXPECT_EQ(o.status, 1) << value;
    EXPECT_EQ(o.errors, std::string("ma85: SOURCE_DATE_EPOCH: '") + value +
                            "' is not a whole number of seconds from 0 to 253402300799\n");
    EXPECT_EQ(f.get("out.txt"), "") << value;
    EXPECT_EQ(f.get("prog.obj"), "earlier object") << value;
    EXPECT_EQ(f.names(), "out.txt prog.asm prog.obj ") << value;
  }
  // The last second of year 9999 is the latest time a heading can show.
  Folder f;
  f.put("prog.asm", "        NOP\n");
  Outcome o = run(f, "SOURCE_DATE_EPOCH=253402300799 \"$MA85\" -Q prog -D >/dev/null");
  EXPECT_EQ(o.status, 0) << o.errors;
  EXPECT_EQ(f.get("prog.lst").rfind("  Fri Dec 31 9999 23:59 ", 0), 0u) << f.get("prog.lst");
}

TEST(HostFiles, MissingListingFolderKeepsTheEarlierObject) {
  Folder f;
  f.put("prog.asm", "        NOP\n");
  f.put("prog.obj", "earlier object");
  Outcome o = run(f, "\"$MA85\" -Q prog -D,nodir >/dev/null");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.errors, "ma85: nodir/prog.lst: No such file or directory\n");
  EXPECT_EQ(f.get("prog.obj"), "earlier object");
  EXPECT_EQ(f.names().size(), std::string("prog.asm prog.obj ").size()) << f.names();
}

TEST(HostFiles, FinishedOutputsReplaceEarlierFiles) {
  Folder f;
  f.put("prog.asm", "        NOP\n");
  f.put("prog.obj", "earlier object");
  f.put("prog.lst", "earlier listing");
  Outcome o = run(f, "\"$MA85\" -Q prog -D >/dev/null");
  EXPECT_EQ(o.status, 0) << o.errors;
  EXPECT_NE(f.get("prog.obj"), "earlier object");
  EXPECT_EQ(f.get("prog.obj").substr(0, 1), "Z");
  EXPECT_NE(f.get("prog.lst").find("NOP"), std::string::npos);
  EXPECT_EQ(f.names().size(), std::string("prog.asm prog.obj prog.lst ").size()) << f.names();
}

TEST(HostFiles, ListingSpeltOtherwiseThanTheSourceIsRefused) {
  Folder f;
  f.put("notes.lst", "        NOP\n");
  // The listing in folder "." is ./notes.lst: the source under another name.
  Outcome o = run(f, "\"$MA85\" -Q notes.lst -D,. >out");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(f.get("out"), "Input and Output Filenames are Indentical\n");
  EXPECT_EQ(f.get("notes.lst"), "        NOP\n");
  EXPECT_EQ(f.names().size(), std::string("notes.lst out ").size()) << f.names();
}

TEST(HostFiles, SourceThatCannotBeOpenedSaysWhy) {
  Folder f;
  Outcome o = run(f, "\"$MA85\" -Q prog >/dev/null");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.errors, "ma85: prog.asm: No such file or directory\n");
}

TEST(HostFiles, ObjectThatCannotBeCreatedSaysWhy) {
  Folder f;
  f.put("prog.asm", "        NOP\n");
  Outcome o = run(f, "\"$MA85\" -Q prog nodir/prog.obj >/dev/null");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.errors, "ma85: nodir/prog.obj: No such file or directory\n");
}

TEST(HostFiles, ListingOnAFullDeviceFailsTheRun) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Folder f;
  f.put("prog.asm", "        NOP\n");
  // The terminal listing.
  Outcome terminal = run(f, "\"$MA85\" -Q prog -T >/dev/full");
  EXPECT_EQ(terminal.status, 1);
  EXPECT_EQ(terminal.errors,
            "ma85: standard output: No space left on device (listing and messages incomplete)\n");
  EXPECT_NE(f.get("prog.obj"), "") << "the assembly itself goes on";

  // The disk listing, through a link to the device: the device is written, never replaced.
  fs::create_directory(f.path / "lst");
  fs::create_symlink("/dev/full", f.path / "lst" / "prog.lst");
  Outcome disk = run(f, "\"$MA85\" -Q prog -D,lst >/dev/null");
  EXPECT_EQ(disk.status, 1);
  EXPECT_EQ(disk.errors,
            "ma85: lst/prog.lst: No space left on device (listing incomplete, not written)\n");
  EXPECT_TRUE(fs::is_symlink(f.path / "lst" / "prog.lst"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(HostFiles, HelpOrVersionOnAFullDeviceFailsTheRun) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Folder f;
  for (const char* option : {"--help", "--version"}) {
    Outcome o = run(f, std::string("\"$MA85\" ") + option + " >/dev/full");
    EXPECT_EQ(o.status, 1) << option;
    EXPECT_EQ(o.errors, "ma85: standard output: No space left on device\n") << option;
  }
}

TEST(HostFiles, TheSimulatorsOutputOnAFullDeviceFailsTheRun) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Folder f;
  for (const char* option : {"--help", "--version"}) {
    Outcome o = run(f, std::string("\"$MA85SIM\" ") + option + " >/dev/full");
    EXPECT_EQ(o.status, 1) << option;
    EXPECT_EQ(o.errors, "ma85sim: standard output: No space left on device\n") << option;
  }
  // MVI A,41H; OUT 1; HLT: the program's output is lost, so the halt is no success.
  f.put("p.bin", std::string("\x3E\x41\xD3\x01\x76", 5));
  Outcome o = run(f, "\"$MA85SIM\" --out 1=stdout p.bin >/dev/full");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.errors, "ma85sim: standard output: No space left on device\n");
  Outcome quiet = run(f, "\"$MA85SIM\" p.bin >/dev/full");
  EXPECT_EQ(quiet.status, 0) << "nothing was written, nothing was lost";
  EXPECT_EQ(quiet.errors, "");
}

TEST(HostFiles, AFolderThatTakesNoNewFileHasItsFilesWrittenInPlace) {
  Folder f;
  f.put("p.asm", "        NOP\n        END\n");
  ASSERT_EQ(run(f, "\"$MA85\" -Q p -N >/dev/null").status, 0);
  const std::string object = f.get("p.obj");
  fs::create_directory(f.path / "out");
  const fs::perms writable = fs::perms::owner_read | fs::perms::owner_write |
                             fs::perms::group_read | fs::perms::group_write |
                             fs::perms::others_read | fs::perms::others_write;
  for (const char* name : {"out/p.obj", "out/p.hex", "out/p.lst"}) {
    f.put(name, "earlier");
    fs::permissions(f.path / name, writable);
  }
  f.put("out/kept.hex", "earlier image");
  fs::permissions(f.path / "out", fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  std::string as;
  if (!unprivileged(f, as)) GTEST_SKIP() << "no setpriv";
  // The files there may be written: they are written in place.
  Outcome assembled = run(f, as + "\"$MA85\" -Q p out/p.obj -D >/dev/null");
  EXPECT_EQ(assembled.status, 0) << assembled.errors;
  EXPECT_EQ(assembled.errors, "");
  EXPECT_EQ(f.get("out/p.obj"), object);
  EXPECT_NE(f.get("out/p.lst").find("NOP"), std::string::npos) << f.get("out/p.lst");
  Outcome linked = run(f, as + "\"$MA85LINK\" -o out/p.hex p.obj");
  EXPECT_EQ(linked.status, 0) << linked.errors;
  EXPECT_EQ(f.get("out/p.hex"), ":0100000000FF\r\n:00000001FF\r\n");
  // A new file there cannot be made: the folder is named as the one that refused.
  struct Refused {
    const char* command;
    const char* error;
  };
  const Refused cases[] = {
      {"\"$MA85\" -Q p out/q.obj -N",
       "ma85: out/q.obj: cannot create a file in out/: Permission denied\n"},
      {"\"$MA85LINK\" -o out/q.hex p.obj",
       "ma85link: out/q.hex: cannot create a file in out/: Permission denied\n"},
      {"\"$MA85LINK\" -o out/kept.hex p.obj", "ma85link: out/kept.hex: Permission denied\n"},
  };
  for (const Refused& c : cases) {
    Outcome o = run(f, as + c.command + " >/dev/null");
    EXPECT_EQ(o.status, 1) << c.command;
    EXPECT_EQ(o.errors, c.error) << c.command;
  }
  EXPECT_EQ(f.get("out/kept.hex"), "earlier image");
  fs::permissions(f.path / "out", fs::perms::owner_all);
  EXPECT_EQ(f.names(), "out p.asm p.obj ");
  EXPECT_EQ(std::distance(fs::directory_iterator(f.path / "out"), fs::directory_iterator()), 4)
      << "no file is left beside kept.hex, p.hex, p.lst and p.obj";
}

TEST(HostFiles, LongestNamesAreOutputs) {
  Folder f;
  f.put("p.asm", "        NOP\n        END\n");
  const std::string object = std::string(246, 'o') + ".obj";
  const std::string image = std::string(251, 'i') + ".hex";
  Outcome o = run(
      f, "\"$MA85\" -Q p " + object + " -N >/dev/null && \"$MA85LINK\" -o " + image + " " + object);
  EXPECT_EQ(o.status, 0) << o.errors;
  EXPECT_EQ(o.errors, "");
  EXPECT_EQ(f.get(object).substr(0, 1), "Z");
  EXPECT_EQ(f.get(image), ":0100000000FF\r\n:00000001FF\r\n");
  EXPECT_EQ(f.names(), image + " " + object + " p.asm ");
}

TEST(HostFiles, ACharacterDeviceOutputTakesNoExtension) {
  Folder f;
  f.put("p.asm", "        NOP\n        END\n");
  std::string as;
  // As nobody, so that no file could be made in /dev whatever the run did.
  if (!unprivileged(f, as)) GTEST_SKIP() << "no setpriv";
  struct Case {
    const char* command;
    int status;
    const char* errors;
  };
  const Case cases[] = {
      {"\"$MA85\" -Q p /dev/null -N", 0, ""},
      {"\"$MA85\" -Q p /dev/null -D", 0, ""},
      // A source name keeps its extension: a device is not read as the source.
      {"\"$MA85\" -Q /dev/null -N", 1, "ma85: /dev/null.asm: No such file or directory\n"},
      {"\"$MA85\" -Q p p.obj -N && \"$MA85LINK\" -o /dev/null p.obj", 0, ""},
  };
  for (const Case& c : cases) {
    Outcome o = run(f, as + c.command + " >/dev/null");
    EXPECT_EQ(o.status, c.status) << c.command << ": " << o.errors;
    EXPECT_EQ(o.errors, c.errors) << c.command;
  }
  EXPECT_EQ(f.names(), "p.asm p.obj ");

  // A FIFO named as the source is not opened: the source is the file with ".asm" (nothing
  // writes to the FIFO, a run that opened it would wait).
  ASSERT_EQ(::mkfifo((f.path / "src").c_str(), 0666), 0);
  f.put("src.asm", "        HLT\n        END\n");
  Outcome fifo = run(f, as + "timeout 20 \"$MA85\" -Q src s.obj -N >/dev/null");
  EXPECT_EQ(fifo.status, 0) << fifo.errors;
  EXPECT_NE(f.get("s.obj").find('\x76'), std::string::npos) << "HLT from src.asm";
  // A FIFO as the first input of the linker is read as named, and the image is a file beside
  // it with the extension of the format.
  ASSERT_EQ(::mkfifo((f.path / "lin").c_str(), 0666), 0);
  Outcome link =
      run(f, "cat p.obj >lin & " + as + "timeout 20 \"$MA85LINK\" lin; s=$?; wait; exit $s");
  EXPECT_EQ(link.status, 0) << link.errors;
  EXPECT_EQ(f.get("lin.hex"), ":0100000000FF\r\n:00000001FF\r\n");
  EXPECT_TRUE(fs::is_fifo(f.path / "lin"));
  EXPECT_TRUE(fs::is_fifo(f.path / "src"));
  EXPECT_EQ(f.names(), "lin lin.hex p.asm p.obj s.obj src src.asm ");
}

TEST(HostFiles, DeleteOnErrorThroughALinkRemovesWhatItPointsTo) {
  Folder f;
  f.put("s.asm", "        MOVE    A,B\n");
  f.put("real.obj", "old\n");
  fs::create_symlink("real.obj", f.path / "s.obj");
  Outcome o = run(f, "\"$MA85\" --delete-on-error -Q s >/dev/null");
  EXPECT_EQ(o.status, 1);
  EXPECT_TRUE(fs::is_symlink(f.path / "s.obj")) << "the link stays";
  EXPECT_FALSE(fs::exists(f.path / "real.obj")) << "no object, old or faulty";
  EXPECT_EQ(f.names().size(), std::string("s.asm s.obj ").size()) << f.names();
}

TEST(HostFiles, ListingIntoAClosedPipeFailsTheRun) {
  Folder f;
  std::string source;
  for (int i = 0; i < 4000; ++i) source += "        NOP\n";
  f.put("prog.asm", source);
  Outcome o = run(f, "{ \"$MA85\" -Q prog -T; echo $? >status; } | head -c 10 >/dev/null");
  EXPECT_EQ(f.get("status"), "1\n");
  EXPECT_NE(o.errors.find("ma85: standard output: Broken pipe"), std::string::npos) << o.errors;
}

}  // namespace
}  // namespace ma85::test
