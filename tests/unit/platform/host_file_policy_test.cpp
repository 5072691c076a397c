// The one file policy on the host's files: which inputs are taken, how outputs replace earlier
// files (through links, in place on devices and FIFOs), which names stand for one file, and
// what the three programs do with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/host_platform.h"
#include "support/host_folder.h"

namespace ma85::test {
namespace {

namespace fs = std::filesystem;

// Only a count of zero or less ends the loop, so text longer than the 256-byte block is gathered
// over several reads, while a read that fails ends the text just as the end of the file does.
// Appending by count keeps zero bytes.
std::string readAll(HostFileSystem& files, FileHandle f) {
  std::string text;
  char block[256];
  long n;
  while ((n = files.read(f, block, sizeof block)) > 0) text.append(block, std::size_t(n));
  return text;
}

// True only when one call takes the whole text: a shorter count or a negative one gives false, and
// nothing is tried again.
bool writeAll(HostFileSystem& files, FileHandle f, const std::string& text) {
  return files.write(f, text.data(), text.size()) == long(text.size());
}

TEST(HostFilePolicy, InputsAreFilesFifosAndDevicesNeverFolders) {
  Folder f;
  HostFileSystem files;
  const std::string folder = (f.path / "d.asm").string();
  fs::create_directory(folder);
  // POSIX systems let a folder be opened for reading, so this refusal has to come from the file
  // system class itself and not from the open call.
  EXPECT_EQ(files.openRead(folder), kNoFile);
  EXPECT_EQ(files.lastError(), "Is a directory");
  EXPECT_EQ(files.openReadWrite(folder), kNoFile);
  EXPECT_EQ(files.lastError(), "Is a directory");
  EXPECT_EQ(files.openRead((f.path / "missing").string()), kNoFile);
  EXPECT_EQ(files.lastError(), "No such file or directory");

  FileHandle device = files.openRead("/dev/null");
  ASSERT_NE(device, kNoFile) << files.lastError();
  EXPECT_EQ(readAll(files, device), "");
  files.close(device);

  f.put("a.asm", " NOP\n");
  // The target is relative, so it is looked up from the folder that holds the link, whatever the
  // test's working directory is.
  fs::create_symlink("a.asm", f.path / "l.asm");
  FileHandle linked = files.openRead((f.path / "l.asm").string());
  ASSERT_NE(linked, kNoFile);
  EXPECT_EQ(readAll(files, linked), " NOP\n");
  files.close(linked);
}

TEST(HostFilePolicy, OutputsReplaceTheFileALinkStandsFor) {
  Folder f;
  HostFileSystem files;
  f.put("real.hex", "earlier");
  // Owner-only access is narrower than what a new file usually gets, so the check after the loop
  // can tell whether the replacement took over the mode of the earlier file.
  fs::permissions(f.path / "real.hex", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("real.hex", f.path / "link.hex");
  // Nothing named new.hex exists yet: the link dangles, and the output has to create the file it
  // names.
  fs::create_symlink("new.hex", f.path / "dangling.hex");
  struct Case {
    const char* target;
    const char* file;  // where the bytes land
  };
  const Case cases[] = {{"link.hex", "real.hex"}, {"dangling.hex", "new.hex"}};
  for (const Case& c : cases) {
    const std::string target = (f.path / c.target).string();
    std::string temporary;
    FileHandle out = files.createOutput(target, temporary);
    ASSERT_NE(out, kNoFile) << c.target << ": " << files.lastError();
    // The temporary file lies beside the file itself, and nothing is replaced before the end.
    EXPECT_EQ(fs::path(temporary).parent_path(), f.path) << temporary;
    // The earlier bytes are still there although the output is already open. For new.hex the empty
    // text stands for a file that does not exist yet.
    EXPECT_EQ(f.get(c.file), std::string(c.file) == "real.hex" ? "earlier" : "");
    EXPECT_TRUE(writeAll(files, out, c.target));
    files.close(out);
    // The rename gets the name of the link, not of the file behind it. A bare system rename would
    // put the file in place of the link, so the link has to be followed first, which the next
    // check proves.
    EXPECT_TRUE(files.rename(temporary, target)) << files.lastError();
    EXPECT_TRUE(fs::is_symlink(f.path / c.target)) << c.target << ": the link stays";
    EXPECT_EQ(f.get(c.file), c.target);
  }
  EXPECT_EQ(fs::status(f.path / "real.hex").permissions(),
            fs::perms::owner_read | fs::perms::owner_write)
      << "a replaced file keeps its permissions";
  // The names come in sorted order with a space after each one, so a temporary file left behind
  // would change the string.
  EXPECT_EQ(f.names(), "dangling.hex link.hex new.hex real.hex ");

  std::string temporary;
  fs::create_directory(f.path / "d.hex");
  EXPECT_EQ(files.createOutput((f.path / "d.hex").string(), temporary), kNoFile);
  EXPECT_EQ(files.lastError(), "Is a directory");
}

// Links that lead round in a loop stand for no file: such an output is refused with the
// system's reason, and both links stay; a name below a file is refused as the system says.
TEST(HostFilePolicy, ALoopOfLinksIsNoOutput) {
  Folder f;
  HostFileSystem files;
  // A symbolic link may be made before its target exists, which is what lets these two point at
  // each other.
  fs::create_symlink("two.hex", f.path / "one.hex");
  fs::create_symlink("one.hex", f.path / "two.hex");
  f.put("plain", "earlier");
  struct Case {
    const char* target;
    const char* reason;
  };
  // The first name leads from one.hex to two.hex and back without end. The second uses a regular
  // file as if it were a folder.
  const Case cases[] = {{"one.hex", "Too many levels of symbolic links"},
                        {"plain/x.hex", "Not a directory"}};
  for (const Case& c : cases) {
    // The old text must be gone even after a refusal, so that a caller cannot take a name left
    // from an earlier call for a temporary file of this one.
    std::string temporary = "stale";
    EXPECT_EQ(files.createOutput((f.path / c.target).string(), temporary), kNoFile) << c.target;
    EXPECT_EQ(files.lastError(), c.reason);
    EXPECT_EQ(temporary, "");
  }
  EXPECT_TRUE(fs::is_symlink(f.path / "one.hex"));
  EXPECT_TRUE(fs::is_symlink(f.path / "two.hex"));
  EXPECT_EQ(f.get("plain"), "earlier");
  EXPECT_EQ(f.names(), "one.hex plain two.hex ");

  // The assembler and the linker say so and leave the links as they were.
  f.put("prog.asm", "        NOP\n");
  Outcome assembly = run(f, "\"$MA85\" -Q prog one.hex >out");
  EXPECT_EQ(assembly.status, 1);
  EXPECT_EQ(assembly.errors, "ma85: one.hex: Too many levels of symbolic links\n");
  // The link below needs a real object: without prog.obj the linker could stop at its input, and
  // the reason for the output would not be tested.
  ASSERT_EQ(run(f, "\"$MA85\" -Q prog >out").status, 0);
  Outcome link = run(f, "\"$MA85LINK\" -o two.hex prog.obj");
  EXPECT_EQ(link.status, 1);
  EXPECT_EQ(link.errors, "ma85link: two.hex: Too many levels of symbolic links\n");
  EXPECT_TRUE(fs::is_symlink(f.path / "one.hex"));
  EXPECT_TRUE(fs::is_symlink(f.path / "two.hex"));
  EXPECT_EQ(f.names(), "one.hex out plain prog.asm prog.obj two.hex ");
}

TEST(HostFilePolicy, DevicesAndFifosAreWrittenInPlace) {
  Folder f;
  HostFileSystem files;
  // An empty name after a successful call means that the handle writes to the target itself, so no
  // rename follows the close in this test.
  std::string temporary = "stale";
  FileHandle null = files.createOutput("/dev/null", temporary);
  ASSERT_NE(null, kNoFile) << files.lastError();
  EXPECT_EQ(temporary, "");
  files.close(null);

  const std::string fifo = (f.path / "out.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reader is there first, so that opening the FIFO for writing does not wait.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  FileHandle out = files.createOutput(fifo, temporary);
  ASSERT_NE(out, kNoFile) << files.lastError();
  EXPECT_EQ(temporary, "");
  EXPECT_TRUE(writeAll(files, out, "through"));
  files.close(out);
  // The zeros that fill the array end the text: "through" takes 7 of the 16 bytes, so building a
  // string from it stops at the right place.
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 7);
  EXPECT_EQ(std::string(got), "through");
  ::close(reader);
  // A file renamed onto this name would have taken the place of the FIFO.
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(f.names(), "out.fifo ");
}

TEST(HostFilePolicy, TemporaryNamesFitWhereTheirFilesFit) {
  Folder f;
  HostFileSystem files;
  // The longest names a folder takes (255 bytes), one of them in two-byte characters.
  std::string accented;
  for (int i = 0; i < 125; ++i) accented += "\xC3\xA9";  // U+00E9
  // With the extension these names have 250, 255, 254 and 5 bytes. The accented one is 125 times 2
  // plus 4, since two-byte characters cannot fill an odd remainder. Each of the three long ones
  // has to be cut to make room for what the temporary name adds.
  const std::string names[] = {std::string(246, 'a') + ".obj", std::string(251, 'b') + ".obj",
                               accented + ".obj", "p.obj"};
  for (const std::string& name : names) {
    const std::string target = (f.path / name).string();
    std::string temporary;
    FileHandle out = files.createOutput(target, temporary);
    ASSERT_NE(out, kNoFile) << name.size() << ": " << files.lastError();
    const std::string base = fs::path(temporary).filename().string();
    EXPECT_LE(base.size(), 255u) << base;
    EXPECT_EQ(base.front(), '.');
    EXPECT_EQ(base.back(), '~');
    // A cut name is cut between characters.
    for (std::size_t i = 0; i + 1 < base.size(); ++i) {
      // A first byte of the character that is not followed by its second byte would mean a cut
      // through the middle. The loop may stop before the last byte, because that one is the tilde
      // checked above.
      if (base[i] == '\xC3') {
        EXPECT_EQ(base[i + 1], '\xA9') << i;
      }
    }
    // The leading dot takes 1 byte and 12 are kept for what follows the name. For p.obj that is 5
    // + 13 = 18, so the name must appear whole; for the 250-byte name it is 263, so a cut is
    // allowed.
    if (name.size() + 1 + 12 <= 255) {
      EXPECT_EQ(base.rfind("." + name + ".", 0), 0u) << base;
    }
    EXPECT_TRUE(writeAll(files, out, "new"));
    files.close(out);
    EXPECT_TRUE(files.rename(temporary, target)) << files.lastError();
    EXPECT_EQ(f.get(name), "new");
  }
  // Each name counts with the space after it: 251 + 256 + 255 + 6 = 768. A temporary file left
  // over would make the sum larger.
  EXPECT_EQ(f.names().size(), 246 + 4 + 1 + 251 + 4 + 1 + accented.size() + 4 + 1 + 6) << f.names();
}

TEST(HostFilePolicy, AFolderThatTakesNoNewFileHasItsFilesWrittenInPlace) {
  Folder f;
  HostFileSystem files;
  fs::create_directory(f.path / "out");
  f.put("out/p.obj", "earlier object");
  // Everyone may read and write the file itself, so the folder alone can be what refuses.
  fs::permissions(f.path / "out/p.obj", fs::perms::all & ~fs::perms::owner_exec &
                                            ~fs::perms::group_exec & ~fs::perms::others_exec);
  // This comes after p.obj is made, since no entry can be added to the folder from here on. Files
  // already in it can still be opened for writing, but none can be renamed over them.
  fs::permissions(f.path / "out", fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  // The superuser creates files in any folder: this needs a user whom the folder refuses.
  if (::geteuid() == 0) GTEST_SKIP() << "run as root: the whole runs as nobody test this";
  std::string temporary = "stale";
  FileHandle out = files.createOutput((f.path / "out/p.obj").string(), temporary);
  ASSERT_NE(out, kNoFile) << files.lastError();
  EXPECT_EQ(temporary, "");
  EXPECT_TRUE(writeAll(files, out, "new"));
  files.close(out);
  EXPECT_EQ(f.get("out/p.obj"), "new");
  const std::string folder = (f.path / "out").string() + "/";
  // There is no q.obj that could be written in place, so the output fails, and the reason names
  // the folder and not the file.
  EXPECT_EQ(files.createOutput(folder + "q.obj", temporary), kNoFile);
  EXPECT_EQ(files.lastError(), "cannot create a file in " + folder + ": Permission denied");
  // Without the write permission this user could not remove the entries of the folder later.
  fs::permissions(f.path / "out", fs::perms::owner_all);
}

TEST(HostFilePolicy, SameFileUnderEverySpelling) {
  Folder f;
  HostFileSystem files;
  f.put("a.obj", "a");
  f.put("b.obj", "b");
  fs::create_hard_link(f.path / "a.obj", f.path / "hard.obj");
  fs::create_symlink("a.obj", f.path / "soft.obj");
  fs::create_symlink("new.obj", f.path / "dangling.obj");
  const std::string a = (f.path / "a.obj").string();
  auto in = [&](const char* name) { return (f.path / name).string(); };
  // Joining paths does not drop the dot, so the two strings differ although they name one file.
  EXPECT_TRUE(files.sameFile(a, (f.path / "." / "a.obj").string()));
  // A hard link has a path of its own that leads nowhere else, so comparing resolved paths would
  // not be enough here: the identity of the file itself has to be compared.
  EXPECT_TRUE(files.sameFile(a, in("hard.obj")));
  EXPECT_TRUE(files.sameFile(a, in("soft.obj")));
  // Neither name has a file behind it, so there is no identity to compare. The link has to be
  // followed to the name it would create.
  EXPECT_TRUE(files.sameFile(in("dangling.obj"), in("new.obj")));
  EXPECT_TRUE(files.sameFile(in("new.obj"), (f.path / "." / "new.obj").string()));
  EXPECT_FALSE(files.sameFile(a, in("b.obj")));
  EXPECT_FALSE(files.sameFile(a, in("new.obj")));
  EXPECT_FALSE(files.sameFile(in("new.obj"), in("other.obj")));
}

TEST(HostFilePolicy, AFolderAsSourceOrIncludeIsRefusedWithItsReason) {
  Folder f;
  fs::create_directory(f.path / "d.asm");
  f.put("d.obj", "earlier object");
  Outcome source = run(f, "\"$MA85\" -Q d.asm >out");
  EXPECT_EQ(source.status, 1);
  // The program's own message goes to standard output, the system's reason to the error stream, so
  // the two are checked apart.
  EXPECT_EQ(f.get("out"), "Can't Find File : d.asm \n");
  EXPECT_EQ(source.errors, "ma85: d.asm: Is a directory\n");
  EXPECT_EQ(f.get("d.obj"), "earlier object");
  EXPECT_EQ(f.names(), "d.asm d.obj out ");

  fs::create_directory(f.path / "macros");
  f.put("prog.asm", "        INCLUDE macros\n        NOP\n");
  Outcome include = run(f, "\"$MA85\" -Q prog -ET >out");
  EXPECT_EQ(include.status, 1);
  EXPECT_NE(f.get("out").find("NON-EXISTENT INCLUDE FILE"), std::string::npos) << f.get("out");
  EXPECT_EQ(include.errors, "ma85: macros: Is a directory\n");
}

// A run ended by a signal while it waits for its include file (a FIFO that nothing writes):
// its temporary outputs are gone, the earlier object and listing are as they were.
TEST(HostFilePolicy, ASignalLeavesNoTemporaryFileAndTheEarlierOutputs) {
  // Each signal gets a fresh folder, so nothing left by the first run can hide a fault in the
  // second.
  for (int signal : {SIGTERM, SIGINT}) {
    Folder f;
    f.put("prog.asm", "        INCLUDE pipe\n        NOP\n");
    f.put("prog.obj", "earlier object");
    f.put("prog.lst", "earlier listing");
    const std::string fifo = (f.path / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Held open for writing, so that the run's open does not wait and its read does.
    int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // The program is started directly and not through a shell, so the process number is its own:
    // the signal reaches it, and the status shows how it ended itself.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child leaves by _exit, so it does not run the clean-up of the test process it was
      // copied from. The codes 126 and 127 are ordinary exits and fail the check for a signal
      // below.
      if (::chdir(f.path.c_str()) != 0) ::_exit(126);
      int null = ::open("/dev/null", O_RDWR);
      // Opened after the change of folder, so this file lies in the test folder and belongs to the
      // names expected at the end.
      int out = ::open("out", O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(null, 0);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::signal(SIGINT, SIG_DFL);
      ::signal(SIGTERM, SIG_DFL);
      ::execl(MA85_PROGRAM_PATH, "ma85", "-Q", "prog", "-D", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Both temporary outputs exist once the run waits in pass 1.
    bool waiting = false;
    // At most 1000 rounds of 10 milliseconds, about ten seconds, so a run that never gets there
    // fails the test instead of hanging it.
    for (int i = 0; i < 1000 && !waiting; ++i) {
      int temporaries = 0;
      for (const auto& e : fs::directory_iterator(f.path))
        if (e.path().filename().string().back() == '~') ++temporaries;
      waiting = temporaries == 2;
      if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(waiting) << f.names();
    ::kill(pid, signal);
    int status = 0;
    // The writing end stays open until the child is gone. Closed earlier, it would give the
    // waiting read an end of file, and the run could go on to finish its outputs.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(writer);
    // The run must die of the signal itself: cleaning up and then leaving with an exit code would
    // not pass.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(f.names(), "out pipe prog.asm prog.lst prog.obj ") << signal;
    EXPECT_EQ(f.get("prog.obj"), "earlier object");
    EXPECT_EQ(f.get("prog.lst"), "earlier listing");
  }
}

}  // namespace
}  // namespace ma85::test
