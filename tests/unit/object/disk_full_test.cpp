// The disk-full ending of a whole run: a short write to the object file ends the run with the
// system error text and exit status 1.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "support/fake_platform.h"

namespace ma85::test {
namespace {

namespace fs = std::filesystem;

const std::string kDiskFull = "\nSystem Error.  Disk May Be Full\n\n";

// 9000 fill bytes and one instruction: the record stream passes the 8192-byte block.
const std::string kBigSource = "\tBLKB\t9000,0E5H\n\tMVI\tA,10H\n";

TEST(DiskFull, ProgramWritingToAFullDevice) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  char pattern[] = "/tmp/ma85-full-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir(pattern);
  std::ofstream(dir / "prog.asm", std::ios::binary) << kBigSource;
  // The object name keeps its extension and leads to the device.
  fs::create_symlink("/dev/full", dir / "full.obj");

  const std::string command =
      "cd '" + dir.string() + "' && '" MA85_PROGRAM_PATH "' -Q prog.asm full.obj -N </dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string console;
  char buffer[256];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    console.append(buffer, n);
  const int status = pclose(pipe);
  fs::remove_all(dir);

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  ASSERT_GE(console.size(), kDiskFull.size());
  EXPECT_EQ(console.substr(console.size() - kDiskFull.size()), kDiskFull) << console;
}

TEST(DiskFull, LaterShortWriteEndsTheRun) {
  // Room for the header and the first 8192-byte block, and 100 bytes of the rest.
  const std::size_t room = 317 + 8192 + 100;
  FakePlatform fake;
  fake.files.files["prog.asm"] = kBigSource;
  fake.files.writeLimit = room;
  const std::vector<std::string> args{"-Q", "prog.asm", "-N"};
  const int status = runAssembler(args, fake.platform);

  EXPECT_EQ(status, 1);
  EXPECT_EQ(fake.console.output, kDiskFull);
  EXPECT_EQ(fake.console.errors, "ma85: prog.obj: No space left on device\n");
  // The partial object file is dropped: an earlier object file of the name stays as it was.
  EXPECT_EQ(fake.files.files, (std::map<std::string, std::string>{{"prog.asm", kBigSource}}));

  FakePlatform earlier;
  earlier.files.files = {{"prog.asm", kBigSource}, {"prog.obj", "earlier object"}};
  earlier.files.writeLimit = room;
  EXPECT_EQ(runAssembler(args, earlier.platform), 1);
  EXPECT_EQ(earlier.files.text("prog.obj"), "earlier object");
  EXPECT_EQ(earlier.files.files.size(), 2u);
}

}  // namespace
}  // namespace ma85::test
