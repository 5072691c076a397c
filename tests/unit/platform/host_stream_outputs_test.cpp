// Outputs on the host that are written front to back only (a FIFO, a terminal). The object
// file is completed out of order (its header is filled in last), so such an object name is
// refused before anything is opened or written; the listing, the library and the dependency
// rule are written in order and go through. /dev/null stays an object for a check of the
// source alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/host_folder.h"

namespace ma85::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDiskFull = "\nSystem Error.  Disk May Be Full\n\n";
constexpr const char* kReason = ": cannot write an object to a pipe or a terminal\n";
// A fixed time, so that two listings of one source are alike.
constexpr const char* kFixedTime = "SOURCE_DATE_EPOCH=1797930300 ";

TEST(HostStreamOutputs, AnObjectOnAFifoOrATerminalIsRefusedBeforeAnythingIsWritten) {
  Folder f;
  f.put("prog.asm", "        NOP\n");
  f.put("prog.obj", "earlier object");
  for (const char* fifo : {"out.obj", "pipe", "derived", "derived.obj"})
    ASSERT_EQ(::mkfifo((f.path / fifo).c_str(), 0600), 0);
  f.put("derived.asm", "        NOP\n");
  // A terminal reached through a name in the folder.
  int master = -1, slave = -1;
  char terminal[256] = {};
  ASSERT_EQ(::openpty(&master, &slave, terminal, nullptr, nullptr), 0);
  fs::create_symlink(terminal, f.path / "tty.obj");
  struct Case {
    const char* arguments;
    const char* shown;    // the object name as the run names it
    const char* console;  // the text for an object file that cannot be made
  };
  const Case cases[] = {
      {"prog out.obj", "out.obj", "Can't Create Object File\n"},
      {"prog tty.obj", "tty.obj", "Can't Create Object File\n"},
      // The source is derived.asm beside the FIFO derived, the object the FIFO derived.obj.
      {"derived", "derived.obj", "Can't Create Object File \n"},
  };
  for (const Case& c : cases) {
    // Nothing waits for a reader of the FIFO: the run ends at once.
    Outcome o = run(f, std::string("timeout 20 \"$MA85\" -Q ") + c.arguments + " >out");
    EXPECT_EQ(o.status, 1) << c.arguments;
    EXPECT_EQ(f.get("out"), std::string(c.console) + kDiskFull) << c.arguments;
    EXPECT_EQ(o.errors, std::string("ma85: ") + c.shown + kReason) << c.arguments;
  }
  pollfd waiting{master, POLLIN, 0};
  EXPECT_EQ(::poll(&waiting, 1, 0), 0) << "nothing reached the terminal";
  ::close(master);
  ::close(slave);
  // A FIFO without an extension is no device name: the object is the file pipe.obj.
  Outcome beside = run(f, "timeout 20 \"$MA85\" -Q prog pipe >out");
  EXPECT_EQ(beside.status, 0) << beside.errors;
  EXPECT_EQ(f.get("pipe.obj").substr(0, 1), "Z");
  for (const char* fifo : {"out.obj", "pipe", "derived", "derived.obj"})
    EXPECT_TRUE(fs::is_fifo(f.path / fifo));
  EXPECT_EQ(f.get("prog.obj"), "earlier object");
  EXPECT_EQ(f.names(),
            "derived derived.asm derived.obj out out.obj pipe pipe.obj prog.asm prog.obj tty.obj ");
}

// A check of the source alone, run as a user who may not write in /dev: the object and the
// library of a multi-module source go to the device, and no file is made anywhere.
TEST(HostStreamOutputs, DevNullTakesTheObjectAndTheLibrary) {
  Folder f;
  std::string as;
  if (!unprivileged(f, as)) GTEST_SKIP() << "run as root without setpriv";
  f.put("prog.asm", "        NOP\n");
  f.put("lib.asm", "        MODULE  ONE\n        NOP\n        ENDMOD\n        NOP\n");
  f.put("bad.asm", "        FOO\n");
  struct Case {
    const char* source;
    int status;
  };
  for (const Case& c : {Case{"prog", 0}, Case{"lib", 0}, Case{"bad", 1}}) {
    Outcome o = run(f, as + "\"$MA85\" -Q " + c.source + " /dev/null >out");
    EXPECT_EQ(o.status, c.status) << c.source << ": " << f.get("out");
    EXPECT_EQ(o.errors, "") << c.source;
  }
  EXPECT_EQ(f.names(), "bad.asm lib.asm out prog.asm ");
}

// Written in order, the listing, the library and the rule reach the reader of a FIFO with
// the bytes they have as files, and the FIFOs stay.
TEST(HostStreamOutputs, ListingLibraryAndRuleGoThroughAFifo) {
  Folder f, files;
  const std::string source = "        NOP\n        INCLUDE defs.asm\n        DB      ONE\n";
  const std::string modules = "        MODULE  ONE\n        NOP\n        ENDMOD\n        DB 2\n";
  for (const Folder* folder : {&f, &files}) {
    folder->put("prog.asm", source);
    folder->put("defs.asm", "ONE     EQU     1\n");
    folder->put("lib.asm", modules);
  }
  for (const char* fifo : {"prog.lst", "lib.pak", "prog.d"})
    ASSERT_EQ(::mkfifo((f.path / fifo).c_str(), 0600), 0);
  struct Case {
    const char* fifo;
    const char* arguments;
  };
  const Case cases[] = {
      {"prog.lst", "-Q prog -D"}, {"lib.pak", "-Q lib"}, {"prog.d", "--depfile=prog.d -Q prog -N"}};
  for (const Case& c : cases) {
    const std::string assemble = std::string(kFixedTime) + "\"$MA85\" " + c.arguments + " >out";
    ASSERT_EQ(run(files, assemble).status, 0) << c.arguments;
    Outcome o = run(f, std::string("timeout 20 cat ") + c.fifo + " >got & " + assemble +
                           "; status=$?; wait; exit $status");
    EXPECT_EQ(o.status, 0) << c.arguments << ": " << o.errors;
    EXPECT_EQ(o.errors, "") << c.arguments;
    EXPECT_EQ(f.get("got"), files.get(c.fifo)) << c.arguments;
    EXPECT_FALSE(f.get("got").empty()) << c.arguments;
    EXPECT_TRUE(fs::is_fifo(f.path / c.fifo)) << c.arguments;
  }
  // The object files of the runs are there; no temporary file is left.
  EXPECT_EQ(f.names(), "defs.asm got lib.asm lib.pak out prog.asm prog.d prog.lst prog.obj ");
}

}  // namespace
}  // namespace ma85::test
