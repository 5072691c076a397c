/*
 * Checks the host clock and file system against the real environment and real files in a scratch
 * folder. The clock test changes a process-wide variable and puts it back; the file test carries
 * one file from creation through links to removal.
 */
#include "platform/host_platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "driver/file_names.h"
#include "support/host_folder.h"

namespace ma85 {
namespace {

namespace fs = std::filesystem;

TEST(HostClock, SourceDateEpochFixesTheTimeInUtc) {
  const char* old = std::getenv("SOURCE_DATE_EPOCH");
  // Copied because the setenv calls below may invalidate the pointer getenv returned.
  std::string saved = old ? old : "";
  // Built before the variable is set, so the checks also show that it is read at each call.
  HostClock clock;
  ::setenv("SOURCE_DATE_EPOCH", "1797930300", 1);
  EXPECT_EQ(makeDateText(clock.now()), "Tue Dec 22 2026 09:05");
  EXPECT_EQ(clock.problem(), "");
  ::setenv("SOURCE_DATE_EPOCH", "soon", 1);  // not a number: refused
  EXPECT_EQ(clock.problem(),
            "SOURCE_DATE_EPOCH: 'soon' is not a whole number of seconds from 0 to 253402300799");
  ::setenv("SOURCE_DATE_EPOCH", "", 1);  // empty: the real time is taken
  EXPECT_EQ(clock.problem(), "");
  EXPECT_NE(makeDateText(clock.now()), "Thu Jan  1 1970 00:00");
  if (old) {
    ::setenv("SOURCE_DATE_EPOCH", saved.c_str(), 1);
  } else {
    ::unsetenv("SOURCE_DATE_EPOCH");
  }
}

TEST(HostFileSystem, CreateWriteSeekReadAndSameFile) {
  test::Folder folder;
  const fs::path& dir = folder.path;
  HostFileSystem files;
  const std::string a = (dir / "a.obj").string();
  FileHandle f = files.createTruncate(a);
  ASSERT_NE(f, kNoFile);
  EXPECT_EQ(files.write(f, "\r\n\x1A", 3), 3);  // bytes go out untranslated
  EXPECT_EQ(files.seek(f, 1, SeekFrom::Start), 1);
  char buffer[4] = {};
  // Three bytes less the one skipped leaves two, so a request for four comes back short.
  EXPECT_EQ(files.read(f, buffer, sizeof buffer), 2);
  EXPECT_EQ(std::string(buffer, 2), "\n\x1A");
  EXPECT_EQ(files.tell(f), 3);
  files.close(f);

  fs::create_symlink(a, dir / "b.obj");
  // Different spellings of a path must compare by the file they reach, not by text.
  EXPECT_TRUE(files.sameFile(a, (dir / "b.obj").string()));
  EXPECT_TRUE(files.sameFile(a, (dir / "." / "a.obj").string()));
  EXPECT_FALSE(files.sameFile(a, (dir / "missing.obj").string()));
  EXPECT_EQ(files.openReadWrite((dir / "missing.obj").string()), kNoFile);
  EXPECT_TRUE(files.remove(a));
  EXPECT_FALSE(fs::exists(a));
}

}  // namespace
}  // namespace ma85
