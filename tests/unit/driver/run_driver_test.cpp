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

TEST(RunAssembler, HelpAndVersionAlone) {
  test::RunResult version = runInMemory({"--version"}, {});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.console, "ma85 " MA85_VERSION "\n");
  test::RunResult help = runInMemory({"--help"}, {});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.console.rfind("Usage: ma85 ", 0), 0u);
  EXPECT_TRUE(help.files.empty());
  // Not alone, it is a source name like any other.
  test::RunResult named = runInMemory({"--help", "x"}, {});
  EXPECT_EQ(named.status, 1);
  EXPECT_NE(named.console.find("Can't Find File : --help.asm \n"), std::string::npos);
}

/// A finished multi-module object file about to become the library.
struct Library {
  explicit Library(std::string content) {
    fake.files.files["prog.obj"] = std::move(content);
    s = std::make_unique<AssemblerState>(fake.platform);
    s->driver.objectFileName = "prog.obj";
    s->driver.libraryFileName = "prog.pak";
  }
  FakePlatform fake;
  std::unique_ptr<AssemblerState> s;
};

TEST(CopyToLibrary, BlocksCopiedExactlyAndObjectDeleted) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{8192}, std::size_t{20000}}) {
    std::string content;
    for (std::size_t i = 0; i < size; ++i) content.push_back(static_cast<char>(i * 7 + i / 8192));
    Library t(content);
    copyToLibrary(*t.s);
    EXPECT_FALSE(t.fake.files.exists("prog.obj")) << size;
    EXPECT_TRUE(t.fake.files.text("prog.pak") == content) << size;
    EXPECT_EQ(t.s->driver.exitStatus, 0);
    EXPECT_EQ(t.fake.console.output, "");
  }
}

TEST(CopyToLibrary, Failures) {
  Library cannotCreate("abc");
  cannotCreate.fake.files.failCreate.push_back("prog.pak");
  copyToLibrary(*cannotCreate.s);
  EXPECT_EQ(cannotCreate.fake.console.output,
            "Rename File Error\n\nSystem Error.  Disk May Be Full\n\n");
  EXPECT_EQ(cannotCreate.s->driver.exitStatus, 1);
  EXPECT_EQ(cannotCreate.fake.files.text("prog.obj"), "abc");

  Library missing("abc");
  missing.fake.files.files.erase("prog.obj");
  copyToLibrary(*missing.s);
  EXPECT_EQ(missing.fake.console.output,
            "Rename File Error\n\nSystem Error.  Disk May Be Full\n\n");
  EXPECT_FALSE(missing.fake.files.exists("prog.pak"));

  // A short write keeps the object file: it is the only complete copy.
  Library full(std::string(10000, 'x'));
  full.fake.files.writeLimit = 9000;
  copyToLibrary(*full.s);
  EXPECT_EQ(full.fake.console.output, "\nSystem Error.  Disk May Be Full\n\n");
  EXPECT_EQ(full.s->driver.exitStatus, 1);
  EXPECT_EQ(full.fake.files.text("prog.obj").size(), 10000u);

  // An object file already named like the library stays as it is.
  Library same("abc");
  same.s->driver.libraryFileName = "prog.obj";
  copyToLibrary(*same.s);
  EXPECT_EQ(same.fake.files.text("prog.obj"), "abc");
  EXPECT_EQ(same.fake.console.output, "");
}

TEST(RunAssembler, DiskListingCreatedAtSetUpAndClosedAtTheEnd) {
  test::RunResult r = runInMemory({"prog", "-D,lst"}, {{"prog.asm", ""}});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.files.count("lst/prog.lst"));
  EXPECT_TRUE(r.files.count("prog.obj"));
}

TEST(RunAssembler, SecondRunInOneProcessStartsAfresh) {
  const std::map<std::string, std::string> files{{"prog.asm", ""}};
  test::RunResult first = runInMemory({"prog", "-DX"}, files);
  test::RunResult second = runInMemory({"prog", "-DX"}, files);
  EXPECT_EQ(first.status, second.status);
  EXPECT_EQ(first.console, second.console);
  EXPECT_TRUE(first.files == second.files);
}

}  // namespace
}  // namespace ma85
