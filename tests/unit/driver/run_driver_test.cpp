/*
 * Exercises the driver on an in-memory platform: the exit status, the early answers to --help and
 * --version, the step that turns a finished object file into the library, and the editor lines of
 * --diagnostics. Tests of a whole run hand arguments and a map of files to runInMemory, or call
 * runAssembler on a FakePlatform, and compare status, console, error stream and files. Tests of a
 * single step build an AssemblerState on the fake and set just the fields that matter. For
 * copyToLibrary the order counts: the object file is first opened through createOutput, which also
 * gives its temporary name, then written, then copied.
 */
#include "driver/run_driver.h"

#include <gtest/gtest.h>

#include <memory>

#include "driver/assembler_state.h"
#include "driver/library_file.h"
#include "support/fake_platform.h"
#include "support/harness.h"

namespace ma85 {
namespace {

using test::FakePlatform;
using test::runInMemory;

// The count that decides depends on the mode. With multiModule false, an errorCount of 2 gives
// status 1 although the total is still 0; with it true, a total of 3 gives status 1 although the
// trailing module's errorCount is 0.
TEST(ExitStatus, ErrorsOfAnyModuleCount) {
  struct Case {
    bool multiModule;
    int16_t errorCount;
    uint16_t totalErrorCount;
    int status;
  };
  const Case cases[] = {
      {false, 0, 0, 0}, {false, 2, 0, 1},
      {true, 0, 0, 0},  {true, 0, 3, 1},  // an earlier module had errors, the trailing one none
      {true, 1, 1, 1},
  };
  for (const Case& c : cases) {
    // Each row gets its own platform and state, so a status set for one row cannot reach the next.
    FakePlatform fake;
    auto s = std::make_unique<AssemblerState>(fake.platform);
    s->driver.multiModuleMode = c.multiModule;
    s->diag.errorCount = c.errorCount;
    s->diag.totalErrorCount = c.totalErrorCount;
    setExitStatus(*s);
    EXPECT_EQ(s->driver.exitStatus, c.status)
        << c.multiModule << " " << c.errorCount << " " << c.totalErrorCount;
  }
}

TEST(RunAssembler, HelpAndVersion) {
  test::RunResult version = runInMemory({"--version"}, {});
  EXPECT_EQ(version.status, 0);
  // A search with rfind from position 0 can match only at index 0, so a result of 0 means "starts
  // with"; text found further on would give npos. MA85_VERSION has to be a string literal, since
  // it is joined to its neighbours at compile time.
  EXPECT_EQ(version.console.rfind("ma85 " MA85_VERSION "\n", 0), 0u);
  EXPECT_NE(version.console.find("Program version " MA85_VERSION), std::string::npos);
  EXPECT_NE(version.console.find("Language and object file format: Version 4.02a"),
            std::string::npos)
      << "the sign-on's version";
  test::RunResult help = runInMemory({"--help"}, {});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.console.rfind("Usage: ma85 ", 0), 0u);
  EXPECT_TRUE(help.files.empty());
  // Among the options it ends them: what follows is not read.
  test::RunResult among = runInMemory({"--diagnostics", "--help", "--no-such", "x"}, {});
  EXPECT_EQ(among.status, 0);
  EXPECT_EQ(among.console, help.console);
  EXPECT_TRUE(among.files.empty());
  // After the source name, or after "--", it is a name like any other.
  test::RunResult named = runInMemory({"--", "--help", "x"}, {});
  // The name gets the default extension, and the run fails because the file map is empty.
  EXPECT_EQ(named.status, 1);
  EXPECT_NE(named.console.find("Can't Find File : --help.asm \n"), std::string::npos);
}

/// A finished multi-module object file about to become the library: written under its
/// temporary name, with an earlier object file and library of the run's names.
struct Library {
  // The earlier files must be there before createOutput runs, so that the new object has to go
  // under a temporary name beside them. The tests can then tell the earlier contents from the new
  // ones.
  explicit Library(std::string content) {
    fake.files.files["prog.obj"] = "earlier object";
    fake.files.files["prog.pak"] = "earlier library";
    s = std::make_unique<AssemblerState>(fake.platform);
    s->driver.objectFileName = "prog.obj";
    s->driver.libraryFileName = "prog.pak";
    // The call gives back two things that belong together: the handle, and through its second
    // argument the name the bytes are really written under. That name stays empty when the output
    // is written in place.
    s->object.objectFile = fake.files.createOutput("prog.obj", s->object.objectTemporary);
    fake.files.write(s->object.objectFile, content.data(), content.size());
  }
  // Declared before the state, which is built on fake.platform: members are destroyed in reverse
  // order, so the state goes first.
  FakePlatform fake;
  std::unique_ptr<AssemblerState> s;
};

TEST(CopyToLibrary, BytesKeptExactlyAndObjectDeleted) {
  // An empty file, a single byte, exactly 8192 bytes, and 20000 bytes, which is two stretches of
  // 8192 and a remainder of 3616.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{8192}, std::size_t{20000}}) {
    std::string content;
    // The i / 8192 term makes the stretches differ. i * 7 alone repeats every 256 bytes, so each
    // stretch of 8192 would look the same; with the term, byte 0 is 0 and byte 8192 is 1, and a
    // stretch repeated or put in the wrong place shows up.
    for (std::size_t i = 0; i < size; ++i) content.push_back(static_cast<char>(i * 7 + i / 8192));
    Library t(content);
    copyToLibrary(*t.s);
    EXPECT_FALSE(t.fake.files.exists("prog.obj")) << size;
    // Compared inside EXPECT_TRUE so that a failure prints the size and not thousands of binary
    // bytes.
    EXPECT_TRUE(t.fake.files.text("prog.pak") == content) << size;
    EXPECT_EQ(t.fake.files.files.size(), 1u) << "no temporary file is left";
    EXPECT_EQ(t.s->driver.exitStatus, 0);
    EXPECT_EQ(t.fake.console.output, "");
  }
}

TEST(CopyToLibrary, ADeviceOrAFifoIsWrittenInPlace) {
  // A library named by a FIFO (or another device) gets the bytes front to back: what is
  // written to the fake's device follows what it held. The FIFO stays, no temporary file is
  // left, and the earlier object file of the run's name goes as it always does.
  for (bool fifo : {false, true}) {
    Library t("abc");
    t.fake.files.devices.insert("prog.pak");
    // A FIFO is in both sets, a plain device only in devices, so both kinds run through the same
    // expectations.
    if (fifo) t.fake.files.sequential.insert("prog.pak");
    EXPECT_TRUE(copyToLibrary(*t.s));
    EXPECT_EQ(t.fake.files.text("prog.pak"), "earlier libraryabc") << fifo;
    EXPECT_FALSE(t.fake.files.exists("prog.obj")) << fifo;
    EXPECT_EQ(t.fake.files.files.size(), 1u) << fifo;
    EXPECT_EQ(t.fake.console.output, "") << fifo;
    EXPECT_EQ(t.s->driver.exitStatus, 0) << fifo;
  }
  // An object file written in place on a device holds the library already: nothing is
  // renamed or removed.
  FakePlatform fake;
  fake.files.devices.insert("/dev/null");
  fake.files.files["/dev/null"] = "";
  AssemblerState s(fake.platform);
  s.driver.objectFileName = s.driver.libraryFileName = "/dev/null";
  s.object.objectFile = fake.files.createOutput("/dev/null", s.object.objectTemporary);
  // This is the precondition of the case: an empty temporary name says the output is written in
  // place. With a temporary name the checks below would be about an ordinary rename.
  ASSERT_EQ(s.object.objectTemporary, "");
  EXPECT_TRUE(copyToLibrary(s));
  // The handle is given up even though no file is moved.
  EXPECT_EQ(s.object.objectFile, kNoFile);
  EXPECT_TRUE(fake.files.exists("/dev/null"));
  EXPECT_EQ(fake.console.output, "");
}

TEST(CopyToLibrary, Failures) {
  // The library name cannot be given: the earlier library stays, and nothing else is left.
  Library cannotCreate("abc");
  cannotCreate.fake.files.readOnly.push_back("prog.pak");
  copyToLibrary(*cannotCreate.s);
  EXPECT_EQ(cannotCreate.fake.console.output,
            "Rename File Error\n\nSystem Error.  Disk May Be Full\n\n");
  // The system's reason goes to the error stream with the file's name, while the console keeps its
  // fixed text.
  EXPECT_EQ(cannotCreate.fake.console.errors, "ma85: prog.pak: Permission denied\n");
  EXPECT_EQ(cannotCreate.s->driver.exitStatus, 1);
  EXPECT_EQ(cannotCreate.fake.files.text("prog.pak"), "earlier library");
  // The new object "abc" never reached its final name, so the earlier one is untouched. The count
  // of two below shows that its temporary file is gone too.
  EXPECT_EQ(cannotCreate.fake.files.text("prog.obj"), "earlier object");
  EXPECT_EQ(cannotCreate.fake.files.files.size(), 2u);

  // Here there is no object file to turn into the library: no open handle, no temporary file and
  // no temporary name.
  Library missing("abc");
  missing.fake.files.close(missing.s->object.objectFile);
  missing.s->object.objectFile = kNoFile;
  // Erased before the name is cleared, because the name is the key.
  missing.fake.files.files.erase(missing.s->object.objectTemporary);
  missing.s->object.objectTemporary.clear();
  copyToLibrary(*missing.s);
  EXPECT_EQ(missing.fake.console.output,
            "Rename File Error\n\nSystem Error.  Disk May Be Full\n\n");
  EXPECT_EQ(missing.fake.files.text("prog.pak"), "earlier library");

  // An object file already named like the library is the library.
  Library same("abc");
  // With both names equal, the usual removal of the object file would delete the library itself.
  // The result must be "abc" in place of "earlier object".
  same.s->driver.libraryFileName = "prog.obj";
  copyToLibrary(*same.s);
  EXPECT_EQ(same.fake.files.text("prog.obj"), "abc");
  EXPECT_EQ(same.fake.console.output, "");
}

TEST(RunAssembler, DiskListingCreatedAtSetUpAndClosedAtTheEnd) {
  // The listing takes the source's base name and goes into the directory given after the comma.
  // Even an empty source gives both a listing and an object file.
  test::RunResult r = runInMemory({"prog", "-D,lst"}, {{"prog.asm", ""}});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.files.count("lst/prog.lst"));
  EXPECT_TRUE(r.files.count("prog.obj"));
}

TEST(RunAssembler, SecondRunInOneProcessStartsAfresh) {
  const std::map<std::string, std::string> files{{"prog.asm", ""}};
  test::RunResult first = runInMemory({"prog", "-DX"}, files);
  // Same arguments and same files as the first run, so a difference in status, console or file
  // contents would come from state that outlived that run.
  test::RunResult second = runInMemory({"prog", "-DX"}, files);
  EXPECT_EQ(first.status, second.status);
  EXPECT_EQ(first.console, second.console);
  EXPECT_TRUE(first.files == second.files);
}

TEST(RunAssembler, TerminalThatLostTextFailsTheRun) {
  FakePlatform fake;
  fake.files.files["prog.asm"] = " NOP\n";
  fake.console.failure = "Broken pipe";
  const std::vector<std::string> args{"-Q", "prog", "-T"};
  // The source is one valid line, so the status of 1 comes from the failed console and not from
  // counted errors.
  EXPECT_EQ(runAssembler(args, fake.platform), 1);
  EXPECT_EQ(fake.console.errors,
            "ma85: standard output: Broken pipe (listing and messages incomplete)\n");
  EXPECT_TRUE(fake.files.exists("prog.obj")) << "the assembly itself goes on";
}

TEST(EditorDiagnostics, OneLinePerCountedErrorWithItsFileAndLine) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> files;
    // The whole error stream, compared exactly, so the order of the lines counts as well as their
    // text.
    const char* errors;
  };
  const Case cases[] = {
      {"pass 2 only, CR LF lines counted alike",
       {"--diagnostics", "prog"},
       {{"prog.asm", " NOP\r\n FOO\r\n"}},
       "prog.asm:2:2: error: ILLEGAL MNEMONIC: FOO\n"
       "prog.obj: warning: written although the assembly counted errors\n"},
      {"a fatal error of pass 1 is its last",
       {"--diagnostics", "-Q", "prog"},
       {{"prog.asm", " NOP\n INCLUDE inc.asm\n"}, {"inc.asm", " DB 1\n MODULE M\n"}},
       "ma85: inc.asm:2: 'MODULE' CAN'T BE IN 'INCLUDE' FILE.  ASSEMBLY TERMINATED\n"
       "inc.asm:2:2: error: 'MODULE' CAN'T BE IN 'INCLUDE' FILE.  ASSEMBLY TERMINATED\n"},
      {"EXIT ends the run in pass 1",
       {"--diagnostics", "prog"},
       {{"prog.asm", " NOP\n EXIT \"stopped here\"\n"}},
       "ma85: prog.asm:2: stopped here\nprog.asm:2: error: stopped here\n"},
      {"the cut-short last line of an include file is that file's",
       {"--diagnostics", "-Q", "prog"},
       {{"prog.asm", " INCLUDE inc.asm\n NOP\n BAD\n"}, {"inc.asm", " NOP\n WRONG\x1Alost"}},
       "inc.asm:2:2: error: ILLEGAL MNEMONIC: WRONG\nprog.asm:3:2: error: ILLEGAL MNEMONIC: BAD\n"
       "prog.obj: warning: written although the assembly counted errors\n"},
      {"each module of a library counts the lines of the file",
       {"--diagnostics", "-Q", "prog"},
       {{"prog.asm", " MODULE A\n FOO\n ENDMOD\n\n MODULE B\n BAR\n ENDMOD\n BAZ\n"}},
       "prog.asm:2:2: error: ILLEGAL MNEMONIC: FOO\nprog.asm:6:2: error: ILLEGAL MNEMONIC: BAR\n"
       "prog.asm:8:2: error: ILLEGAL MNEMONIC: BAZ\n"
       "prog.pak: warning: written although the assembly counted errors\n"},
      {"the end-of-pass line stands at the end of the main file",
       {"--diagnostics", "-Q", "prog"},
       {{"prog.asm", " IF 1\n NOP\n"}},
       "prog.asm:3: error: NESTED CONDITIONAL ASSEMBLY UNBALANCE DETECTED\n"
       "prog.asm:1: note: IF opened here\n"
       "prog.obj: warning: written although the assembly counted errors\n"},
      {"an expansion line counts as the line of the outermost call",
       {"--diagnostics", "-Q", "prog"},
       {{"prog.asm",
         "M MACRO\n FOO\n ENDM\nN MACRO\n NOP\n M\n ENDM\n NOP\n M\n N\n INCLUDE inc.asm\n"},
        {"inc.asm", " NOP\n N\n"}},
       "prog.asm:9: error: ILLEGAL MNEMONIC: FOO\nprog.asm:10: error: ILLEGAL MNEMONIC: FOO\n"
       "inc.asm:2: error: ILLEGAL MNEMONIC: FOO\n"
       "prog.obj: warning: written although the assembly counted errors\n"},
      {"MACEXIT closes the blocks opened in the body: only the outer one is noted",
       {"--diagnostics", "-Q", "prog"},
       {{"prog.asm", "M MACRO\n IF 1\n IF 1\n MACEXIT\n ENDIF\n ENDIF\n ENDM\n IFDEF X\n M\n"}},
       "prog.asm:10: error: NESTED CONDITIONAL ASSEMBLY UNBALANCE DETECTED\n"
       "prog.asm:8: note: IFDEF opened here\n"
       "prog.obj: warning: written although the assembly counted errors\n"},
      {"an ENDIF too many leaves nothing to note for the IF after it",
       {"--diagnostics", "-Q", "prog"},
       {{"prog.asm", " ENDIF\n IF 1\n"}},
       "prog.asm:1:2: error: NESTED CONDITIONAL ASSEMBLY UNBALANCE DETECTED\n"
       "prog.obj: warning: written although the assembly counted errors\n"},
      {"not asked for", {"-Q", "prog"}, {{"prog.asm", " FOO\n"}}, ""},
      {"recognised in first place only", {"prog", "--diagnostics"}, {{"prog.asm", " FOO\n"}}, ""},
  };
  for (const Case& c : cases) {
    test::RunResult with = runInMemory(c.args, c.files);
    EXPECT_EQ(with.errors, c.errors) << c.name;
    // Everything else is as without the option.
    std::vector<std::string> plain = c.args;
    // Only a leading option is removed. The last two rows have none there, so for them both runs
    // get the same arguments. Each row needs at least one argument for plain[0] to exist.
    if (plain[0] == "--diagnostics") plain.erase(plain.begin());
    test::RunResult without = runInMemory(plain, c.files);
    // The error stream is left out of this comparison, as it is the one output the option may
    // change.
    EXPECT_EQ(with.console, without.console) << c.name;
    EXPECT_EQ(with.status, without.status) << c.name;
    EXPECT_TRUE(with.files == without.files) << c.name;
  }
}

}  // namespace
}  // namespace ma85
