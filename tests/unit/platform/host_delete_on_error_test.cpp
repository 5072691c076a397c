// --delete-on-error on the host where the failed output cannot simply go: a folder that takes
// no new files (and so no removal), and a library that is a FIFO.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>

#include "support/host_folder.h"

namespace ma85::test {
namespace {

/// A folder made immutable (chattr +i) for the test's time: its files can be written, none
/// can be made or removed. The attribute is taken off again whatever the test's outcome.
struct Immutable {
  Immutable(const Folder& f, const std::string& name) : folder(f), name(name) {
    set = run(f, "chattr +i " + name + " 2>/dev/null").status == 0;
  }
  ~Immutable() {
    if (set) run(folder, "chattr -i " + name);
  }
  const Folder& folder;
  std::string name;
  bool set = false;
};

TEST(HostDeleteOnError, AnObjectThatCannotBeRemovedIsEmptiedAndNamed) {
  Folder f;
  f.put("bad.asm", "\tDB\tQQQ\n\tEND\n");
  ASSERT_EQ(run(f, "mkdir ro").status, 0);
  f.put("ro/bad.obj", "earlier object");
  Immutable ro(f, "ro");
  if (!ro.set)
    GTEST_SKIP() << "chattr +i is not available here (needs root and ext2/3/4-like files)";
  Outcome o = run(f, "\"$MA85\" --delete-on-error -Q bad ro/bad.obj >out");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.errors,
            "ma85: ro/bad.obj: cannot remove: Operation not permitted\n"
            "ma85: ro/bad.obj: emptied instead\n");
  EXPECT_EQ(f.get("ro/bad.obj"), "");
  EXPECT_EQ(f.names(), "bad.asm out ro ");
}

TEST(HostDeleteOnError, AFailedLibraryReachesAFifoEmpty) {
  Folder f;
  f.put("badlib.asm", "\tMODULE\tA\n\tDB\tQQQ\n\tENDMOD\n\tEND\n");
  f.put("goodlib.asm", "\tMODULE\tA\n\tDB\t5\n\tENDMOD\n\tEND\n");
  for (const char* fifo : {"badlib.pak", "goodlib.pak"})
    ASSERT_EQ(::mkfifo((f.path / fifo).c_str(), 0600), 0);
  struct Case {
    const char* source;
    int status;
    bool empty;  // what the reader gets
  };
  for (const Case& c : {Case{"badlib", 1, true}, Case{"goodlib", 0, false}}) {
    const std::string source = c.source;
    Outcome o = run(f, "cat " + source + ".pak >got & timeout 20 \"$MA85\" --delete-on-error -Q " +
                           source + " >out; s=$?; wait; exit $s");
    EXPECT_EQ(o.status, c.status) << source;
    EXPECT_EQ(f.get("got").empty(), c.empty) << source;
  }
}

}  // namespace
}  // namespace ma85::test
