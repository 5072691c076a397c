// Where an INCLUDE file is looked for: as written, beside the file holding the INCLUDE, then
// in the -I folders.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace ma85 {
namespace {

// Runs the assembler in memory once for each case, on a small set of source files, and reads the
// console text to learn whether the INCLUDE was found and which copy was taken. The case's own
// options go first on the command line, then the main file src/prog.asm. The included files place
// bytes with DB, so a file taken from the wrong folder shows up as a wrong or unexpected byte in
// the listing.
TEST(IncludeSearch, WhereTheFileIsFound) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::map<std::string, std::string> files;
    const char* byte;  // the byte the run places, as the listing shows it; nullptr: not found
  };
  // In the nested case both src/lib/b.asm and src/b.asm exist: 02 instead of 03 shows that the
  // folder of the file holding the INCLUDE was searched.
  const Case cases[] = {
      {"beside the including file",
       {},
       {{"src/prog.asm", "\tINCLUDE\tb.asm\n"}, {"src/b.asm", "\tDB\t1\n"}},
       "01"},
      {"an absolute name only as written",
       {"-I", "inc"},
       {{"src/prog.asm", "\tINCLUDE\t/b.asm\n"}, {"inc/b.asm", "\tDB\t1\n"}},
       nullptr},
      {"beside a nested file, not beside the main file",
       {"--nested-includes"},
       {{"src/prog.asm", "\tINCLUDE\tlib/a.asm\n"},
        {"src/lib/a.asm", "\tINCLUDE\tb.asm\n"},
        {"src/lib/b.asm", "\tDB\t2\n"},
        {"src/b.asm", "\tDB\t3\n"}},
       "02"},
      {"beside the file of a macro call, for an INCLUDE in the body",
       {"--nested-includes"},
       {{"src/prog.asm", "M\tMACRO\n\tINCLUDE\tb.asm\n\tENDM\n\tINCLUDE\tlib/a.asm\n"},
        {"src/lib/a.asm", "\tM\n"},
        {"src/lib/b.asm", "\tDB\t4\n"}},
       "04"},
      {"an -I folder holds it",
       {"-I", "inc", "-I", "more"},
       {{"src/prog.asm", "\tINCLUDE\tb.asm\n"}, {"more/b.asm", "\tDB\t5\n"}},
       "05"},
      {"nowhere",
       {"-I", "inc"},
       {{"src/prog.asm", "\tINCLUDE\tb.asm\n"}, {"b/b.asm", "\tDB\t6\n"}},
       nullptr},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-Q", "src/prog.asm", "-T"});
    test::RunResult r = test::runInMemory(args, c.files);
    const bool missing = r.console.find("NON-EXISTENT INCLUDE FILE") != std::string::npos;
    if (c.byte == nullptr) {
      EXPECT_TRUE(missing) << c.name << "\n" << r.console;
    } else {
      EXPECT_FALSE(missing) << c.name << "\n" << r.console;
      // The blanks on both sides keep the two digits from matching inside a longer number.
      EXPECT_NE(r.console.find(std::string("   ") + c.byte + " "), std::string::npos)
          << c.name << "\n"
          << r.console;
    }
  }
}

}  // namespace
}  // namespace ma85
