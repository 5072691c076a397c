// The linker and the object inspector on the host's files: names that stand for one file are
// refused before anything is written, links are written through, devices and FIFOs in place,
// "-o -" is standard output, and every failure gives the system's reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/host_folder.h"

namespace ma85::test {
namespace {

namespace fs = std::filesystem;

// NOP and HLT are the bytes 00 and 76, so the image has one data record with two bytes. Its bytes
// 02, 00, 00, 00, 00 and 76 add up to 78H, and the checksum is 100H - 78H = 88H.
constexpr const char* kProgram = "        NOP\n        HLT\n        END\n";
// The image of kProgram at 0000H.
constexpr const char* kImage = ":02000000007688\r\n:00000001FF\r\n";

/// A folder with a.obj and b.obj assembled, and an earlier image and map.
void prepare(Folder& f) {
  f.put("a.asm", kProgram);
  f.put("b.asm", "        RET\n");
  // Both objects have to exist before a test links them. On failure the assertion leaves this
  // function at once, and the two earlier files are not made.
  ASSERT_EQ(run(f, "\"$MA85\" -Q a -N >/dev/null && \"$MA85\" -Q b -N >/dev/null").status, 0);
  f.put("x.hex", "earlier image");
  f.put("x.map", "earlier map");
}

TEST(HostLinkFiles, OneFileUnderTwoNamesIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* setup;  // shell commands before the link
    const char* link;   // the arguments
    const char* error;
  };
  // The cases pair the image with the map, the image with an input and the map with an input,
  // through equal names, another spelling, hard links and symbolic links. The message repeats each
  // name as it was given, such as ./a.obj.
  const Case cases[] = {
      {"", "-o x.hex -m x.hex a.obj",
       "ma85link: x.hex: the image would be written over the map x.hex\n"},
      {"", "-o x.hex -m ./x.hex a.obj",
       "ma85link: x.hex: the image would be written over the map ./x.hex\n"},
      {"ln x.hex hard.map", "-o x.hex -m hard.map a.obj",
       "ma85link: x.hex: the image would be written over the map hard.map\n"},
      {"ln -s x.hex soft.map", "-o x.hex -m soft.map a.obj",
       "ma85link: x.hex: the image would be written over the map soft.map\n"},
      {"ln -s a.obj soft.hex", "-o soft.hex a.obj",
       "ma85link: soft.hex: the image would be written over the input a.obj\n"},
      {"", "-o x.hex -m ./a.obj a.obj b.obj",
       "ma85link: ./a.obj: the map would be written over the input a.obj\n"},
      {"ln b.obj hard.obj", "-o hard.obj a.obj b.obj",
       "ma85link: hard.obj: the image would be written over the input b.obj\n"},
  };
  for (const Case& c : cases) {
    Folder f;
    prepare(f);
    if (*c.setup) {
      ASSERT_EQ(run(f, c.setup).status, 0);
    }
    // Taken after the setup commands, so a link made there counts among the names that must still
    // be the same after the refusal.
    const std::string a = f.get("a.obj"), b = f.get("b.obj");
    const std::string names = f.names();
    Outcome o = run(f, std::string("\"$MA85LINK\" ") + c.link + " >/dev/null");
    EXPECT_EQ(o.status, 1) << c.link;
    EXPECT_EQ(o.errors, c.error) << c.link;
    EXPECT_EQ(f.get("x.hex"), "earlier image") << c.link;
    EXPECT_EQ(f.get("x.map"), "earlier map") << c.link;
    EXPECT_EQ(f.get("a.obj"), a) << c.link;
    EXPECT_EQ(f.get("b.obj"), b) << c.link;
    EXPECT_EQ(f.names(), names) << c.link;
  }
}

TEST(HostLinkFiles, LinksAreWrittenThroughDevicesAndFifosInPlace) {
  Folder f;
  prepare(f);
  fs::create_symlink("x.hex", f.path / "link.hex");
  fs::create_symlink("x.map", f.path / "link.map");
  Outcome linked = run(f, "\"$MA85LINK\" -o link.hex -m link.map a.obj");
  EXPECT_EQ(linked.status, 0) << linked.errors;
  EXPECT_TRUE(fs::is_symlink(f.path / "link.hex"));
  EXPECT_TRUE(fs::is_symlink(f.path / "link.map"));
  EXPECT_EQ(f.get("x.hex"), kImage);
  // The heading shows the name given on the command line, link.hex, and not the file x.hex that
  // the bytes went to. Searching backwards from position 0 matches only at the start of the text.
  EXPECT_EQ(f.get("x.map").rfind("Link map of link.hex\n", 0), 0u) << f.get("x.map");

  ASSERT_EQ(::mkfifo((f.path / "image.fifo").c_str(), 0600), 0);
  // Opening a FIFO for writing waits for a reader, so cat is started first in the background. The
  // status of the linker is kept in s because the wait would replace it, and the wait lets cat
  // finish the file got before it is compared.
  Outcome fifo =
      run(f, "cat image.fifo >got & \"$MA85LINK\" -o image.fifo a.obj; s=$?; wait; exit $s");
  EXPECT_EQ(fifo.status, 0) << fifo.errors;
  EXPECT_EQ(f.get("got"), kImage);
  EXPECT_TRUE(fs::is_fifo(f.path / "image.fifo"));

  Outcome null = run(f, "\"$MA85LINK\" -o /dev/null -m x.map a.obj");
  EXPECT_EQ(null.status, 0) << null.errors;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // The new heading proves that this run replaced the map written by the first link above.
  EXPECT_EQ(f.get("x.map").rfind("Link map of /dev/null\n", 0), 0u);
  EXPECT_EQ(f.names(), "a.asm a.obj b.asm b.obj got image.fifo link.hex link.map x.hex x.map ");
}

TEST(HostLinkFiles, DashIsStandardOutput) {
  Folder f;
  prepare(f);
  Outcome o = run(f, "\"$MA85LINK\" -o - a.obj >got");
  EXPECT_EQ(o.status, 0) << o.errors;
  EXPECT_EQ(f.get("got"), kImage);
  Outcome bin = run(f, "\"$MA85LINK\" -f bin -o - a.obj >got");
  EXPECT_EQ(bin.status, 0) << bin.errors;
  // The length is given because the first byte is zero and would otherwise end the string at once.
  EXPECT_EQ(f.get("got"), std::string("\x00\x76", 2));
  EXPECT_EQ(f.names(), "a.asm a.obj b.asm b.obj got x.hex x.map ");

  // The map may go there instead; no file is named "-".
  Outcome map = run(f, "\"$MA85LINK\" -o x.hex -m - a.obj >got");
  EXPECT_EQ(map.status, 0) << map.errors;
  EXPECT_EQ(f.get("got").rfind("Link map of x.hex\n", 0), 0u) << f.get("got");
  EXPECT_EQ(f.get("x.hex"), kImage);
  EXPECT_EQ(f.get("x.map"), "earlier map");
  // The link before this one wrote a real image here, so the earlier text is put back for the
  // check that the refused run leaves it alone.
  f.put("x.hex", "earlier image");
  Outcome both = run(f, "\"$MA85LINK\" -o - --map=- a.obj >got");
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(both.errors, "ma85link: -: the map would be written over the image -\n");
  // The shell empties this file before the linker starts, so an empty text shows that the refusal
  // came before the first byte of either output.
  EXPECT_EQ(f.get("got"), "");
  EXPECT_EQ(f.get("x.hex"), "earlier image");
  EXPECT_EQ(f.names(), "a.asm a.obj b.asm b.obj got x.hex x.map ");
  // Every write to this device fails for lack of space. Where it is missing only these checks are
  // left out, since those above do not need it.
  if (fs::exists("/dev/full")) {
    Outcome full = run(f, "\"$MA85LINK\" -o - -m x.map a.obj >/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.errors, "ma85link: standard output: No space left on device\n");
    EXPECT_EQ(f.get("x.map"), "earlier map") << "the map is not written either";
    Outcome fullMap = run(f, "\"$MA85LINK\" -o x.hex -m - a.obj >/dev/full");
    EXPECT_EQ(fullMap.status, 1);
    EXPECT_EQ(fullMap.errors, "ma85link: standard output: No space left on device\n");
    EXPECT_EQ(f.get("x.hex"), "earlier image") << "the image is not written either";
    // Neither is a help or a version that could not be shown taken for one shown.
    for (const char* call : {"\"$MA85LINK\" --help", "\"$MA85LINK\" --version",
                             "\"$MA85DUMP\" --help", "\"$MA85DUMP\" --version"}) {
      Outcome lost = run(f, std::string(call) + " >/dev/full");
      EXPECT_EQ(lost.status, 1) << call;
      // The expected prefix follows from the variable named in the call: "$MA85LINK" contains
      // LINK, "$MA85DUMP" does not.
      const std::string program =
          std::string(call).find("LINK") != std::string::npos ? "ma85link" : "ma85dump";
      EXPECT_EQ(lost.errors, program + ": standard output: No space left on device\n") << call;
    }
  }
}

TEST(HostLinkFiles, FailuresGiveTheSystemsReason) {
  Folder f;
  prepare(f);
  std::string as;
  // On success the text in as goes before each command, so that the program runs as a user whom
  // permission bits can stop. The superuser would pass them.
  if (!unprivileged(f, as)) GTEST_SKIP() << "no setpriv";
  fs::create_directory(f.path / "ro");
  f.put("ro/x.hex", "earlier image");
  // The folder is closed only after x.hex is in it, as no file can be added afterwards.
  fs::permissions(f.path / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  // A copy of a good object, so its permissions are the only thing the linker can refuse.
  f.put("secret.obj", f.get("a.obj"));
  fs::permissions(f.path / "secret.obj", fs::perms::none);
  fs::create_directory(f.path / "d.obj");
  struct Case {
    const char* link;
    const char* error;
  };
  // The existing ro/x.hex is refused with the bare reason, while ro/x.map, which would be new, is
  // refused in the name of its folder. The folder d.obj is tried both as an input and as an
  // output.
  const Case cases[] = {
      {"-o ro/x.hex a.obj", "ma85link: ro/x.hex: Permission denied\n"},
      {"-o x.hex -m ro/x.map a.obj",
       "ma85link: ro/x.map: cannot create a file in ro/: Permission denied\n"},
      {"-o x.hex secret.obj", "ma85link: secret.obj: Permission denied\n"},
      {"-o x.hex d.obj", "ma85link: d.obj: Is a directory\n"},
      {"-o d.obj a.obj", "ma85link: d.obj: Is a directory\n"},
  };
  for (const Case& c : cases) {
    Outcome o = run(f, as + "\"$MA85LINK\" " + c.link);
    EXPECT_EQ(o.status, 1) << c.link;
    EXPECT_EQ(o.errors, c.error) << c.link;
    // This holds in the second case too, where only the map is refused: the image named beside it
    // must not replace the earlier one.
    EXPECT_EQ(f.get("x.hex"), "earlier image") << c.link;
    EXPECT_EQ(f.get("x.map"), "earlier map") << c.link;
    EXPECT_EQ(f.get("ro/x.hex"), "earlier image") << c.link;
  }
  EXPECT_EQ(f.names(), "a.asm a.obj b.asm b.obj d.obj ro secret.obj x.hex x.map ");
}

TEST(HostLinkFiles, AnOutputRefusedLeavesTheOtherEarlierFileUntouched) {
  // In a folder that takes no new file, the earlier map would be written in place: the image,
  // new there and refused, is found out before the map is touched, whichever is named first.
  for (const char* order : {"-o ro/new.hex -m ro/x.map a.obj", "-m ro/x.map -o ro/new.hex a.obj"}) {
    Folder f;
    prepare(f);
    fs::create_directory(f.path / "ro");
    f.put("ro/x.map", "earlier map");
    // The immutable flag stops even root from adding, removing or renaming entries in the folder,
    // yet a file already there can still be written. Permission bits would not hold root back.
    if (run(f, "chattr +i ro 2>/dev/null").status != 0)
      GTEST_SKIP() << "chattr +i is not available here (needs root and ext2/3/4-like files)";
    Outcome o = run(f, std::string("\"$MA85LINK\" ") + order + " >out.txt");
    // The flag is lifted before the results are checked, as neither the folder nor its entries can
    // be removed while it is set.
    run(f, "chattr -i ro");
    EXPECT_EQ(o.status, 1) << order;
    EXPECT_EQ(o.errors,
              "ma85link: ro/new.hex: cannot create a file in ro/: Operation not permitted\n")
        << order;
    EXPECT_EQ(f.get("ro/x.map"), "earlier map") << order;
    EXPECT_EQ(f.get("out.txt"), "") << order;
  }
}

TEST(HostDumpFiles, VersionAndReasons) {
  Folder f;
  prepare(f);
  Outcome version = run(f, "\"$MA85DUMP\" --version >out");
  EXPECT_EQ(version.status, 0);
  // The version macro is a string literal that the compiler joins with its neighbours, so the
  // expected line follows the version of the build.
  EXPECT_EQ(f.get("out"), "ma85dump " MA85_VERSION "\n");
  fs::create_directory(f.path / "d.obj");
  Outcome folder = run(f, "\"$MA85DUMP\" d.obj >out");
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.errors, "ma85dump: d.obj: Is a directory\n");
  Outcome missing = run(f, "\"$MA85DUMP\" none.obj >out");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.errors, "ma85dump: none.obj: No such file or directory\n");
  Outcome fine = run(f, "\"$MA85DUMP\" a.obj >out");
  EXPECT_EQ(fine.status, 0) << fine.errors;
  EXPECT_NE(f.get("out"), "");
}

}  // namespace
}  // namespace ma85::test
