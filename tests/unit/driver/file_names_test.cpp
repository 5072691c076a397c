#include "driver/file_names.h"

#include <gtest/gtest.h>

namespace ma85 {
namespace {

struct ExtensionCase {
  const char* name;
  const char* expected;
};

TEST(DefaultExtension, KeepsOrAddsTheExtension) {
  const ExtensionCase cases[] = {
      {"prog", "prog.asm"},
      {"prog.s", "prog.s"},
      {"dir/prog", "dir/prog.asm"},      // "/" ends the search
      {"dir.x/prog", "dir.x/prog.asm"},  // a "." in a directory is no extension
      {"..\\prog", "..\\prog"},          // a backslash is an ordinary character
      {"old.dir\\prog", "old.dir\\prog"},
      {".hidden", ".hidden"},  // a "." in first place is an extension
      {"prog.", "prog."},
      {"", ".asm"},
  };
  for (const ExtensionCase& c : cases) {
    std::string name = c.name;
    applyDefaultExtension(name, "asm");
    EXPECT_EQ(name, c.expected) << c.name;
  }
}

TEST(DerivedNames, ObjectLibraryAndListing) {
  EXPECT_EQ(derivedObjectName("prog.asm"), "prog.obj");
  EXPECT_EQ(derivedObjectName("dir/prog.asm"), "dir/prog.obj");
  EXPECT_EQ(derivedObjectName("old.dir\\prog"), "old.obj");  // cut at the first "."
  EXPECT_EQ(derivedObjectName("..\\prog"), ".obj");
  // The cut is made in the file name, never in a folder name.
  EXPECT_EQ(derivedObjectName("../src/x.asm"), "../src/x.obj");
  EXPECT_EQ(derivedObjectName("./prog.asm"), "./prog.obj");
  EXPECT_EQ(derivedObjectName("dir.v2/prog.asm"), "dir.v2/prog.obj");
  EXPECT_EQ(derivedObjectName("dir.v2/prog.x.asm"), "dir.v2/prog.obj");
  EXPECT_EQ(derivedObjectName("dir/.hidden"), "dir/.obj");

  EXPECT_EQ(libraryNameFor("prog.obj"), "prog.pak");
  EXPECT_EQ(libraryNameFor("a.b.obj"), "a.b.pak");  // after the last "."

  struct ListingCase {
    const char* object;
    bool directoryGiven;
    const char* directory;
    const char* expected;
  };
  const ListingCase cases[] = {
      {"prog.obj", false, "", "prog.lst"},
      {"prog.obj", true, "lst", "lst/prog.lst"},
      {"prog.obj", true, "lst/", "lst/prog.lst"},
      {"dir/prog.obj", false, "", "dir/prog.lst"},
      {"dir/prog.obj", true, "lst", "lst/prog.lst"},     // only the base name moves
      {"c:old\\prog.obj", true, "lst", "lst/prog.lst"},  // ":" and "\" end the directory too
      {"..\\prog", false, "", ".lst"},                   // nothing before the first "."
      {"..\\prog", true, "lst", "lst/.lst"},
      {"prog.obj", true, "", "prog.lst"},  // an empty directory is the current one
      {"../src/x.obj", false, "", "../src/x.lst"},
      {"./prog.obj", false, "", "./prog.lst"},
      {"dir.v2/prog.obj", false, "", "dir.v2/prog.lst"},
      {"dir.v2/prog.obj", true, "lst", "lst/prog.lst"},
  };
  for (const ListingCase& c : cases)
    EXPECT_EQ(listingNameFor(c.object, c.directoryGiven, c.directory), c.expected) << c.object;
}

TEST(DateText, TwentyOneCharactersDayPaddedWithABlank) {
  struct DateCase {
    LocalTime time;
    const char* expected;
  };
  const DateCase cases[] = {
      {{2, 22, 12, 2026, 9, 5}, "Tue Dec 22 2026 09:05"},
      {{6, 5, 1, 2030, 0, 0}, "Sat Jan  5 2030 00:00"},
      {{0, 31, 7, 1999, 23, 59}, "Sun Jul 31 1999 23:59"},
  };
  for (const DateCase& c : cases) {
    std::string text = makeDateText(c.time);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(text.size(), 21u);
  }
}

}  // namespace
}  // namespace ma85
