// The search for an include file on the host's files: a file that is there but cannot be read
// ends the search with its reason, and no later place stands in for it; a folder of the name
// is no file, and the search goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/host_folder.h"

namespace ma85::test {
namespace {

namespace fs = std::filesystem;

TEST(HostIncludeSearch, AFileThatCannotBeReadEndsTheSearch) {
  struct Case {
    const char* blocked;  // the candidate that cannot be read, or (ending in "/") a folder
    const char* reason;   // on the error stream; empty: the search goes on to one/macs.asm
  };
  const Case cases[] = {
      {"src/macs.asm", "ma85: src/macs.asm: Permission denied\n"},  // beside the including file
      {"one/macs.asm", "ma85: one/macs.asm: Permission denied\n"},  // the first -I folder
      {"macs.asm", "ma85: macs.asm: Permission denied\n"},          // as written
      {"src/macs.asm/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocked);
    Folder f;
    std::string as;
    if (!unprivileged(f, as)) GTEST_SKIP() << "run as root without setpriv: no unreadable file";
    for (const char* folder : {"src", "one", "two"}) fs::create_directory(f.path / folder);
    f.put("src/prog.asm", "        INCLUDE macs.asm\n        DB      M\n");
    f.put("one/macs.asm", "M       EQU     1\n");
    f.put("two/macs.asm", "M       EQU     2\n");
    const std::string blocked = c.blocked;
    if (blocked.back() == '/') {
      fs::create_directory(f.path / blocked);
    } else {
      f.put(blocked, "M       EQU     3\n");
      fs::permissions(f.path / blocked, fs::perms::none);
    }
    Outcome o = run(f, as + "\"$MA85\" -I one -I two -Q src/prog.asm out.obj -T >out");
    const std::string listing = f.get("out");
    EXPECT_EQ(o.errors, c.reason);
    if (*c.reason) {
      EXPECT_EQ(o.status, 1);
      EXPECT_NE(listing.find("NON-EXISTENT INCLUDE FILE"), std::string::npos) << listing;
      EXPECT_EQ(listing.find("Found as"), std::string::npos) << listing;
    } else {
      EXPECT_EQ(o.status, 0) << listing;
      EXPECT_NE(listing.find("Found as : one/macs.asm"), std::string::npos) << listing;
    }
  }
}

}  // namespace
}  // namespace ma85::test
