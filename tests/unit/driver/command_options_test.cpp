/*
 * Checks how leading options are split from the rest of an argument list, and that the option
 * descriptions agree with each other. Each row of the tables is parsed into a fresh RunOptions,
 * and both the returned result and the fields it set are compared, so what a refused argument list
 * leaves behind is pinned down as well. The last two tests work on optionsUsage(): one checks its
 * names and line widths, the other takes its names as the list that the manual page and the README
 * have to cover.
 */
#include "driver/command_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace ma85 {
namespace {

TEST(RunOptionsParse, OptionsEndAtTheCommandLine) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool ok;
    // After a refusal of an unknown option or an unwanted value this is the index of the refused
    // argument: 1 for --bogus behind one accepted option, 0 when it comes first.
    std::size_t next;  // first argument of the command line
    const char* error;
    // Options accepted before a refused one stay set, so the row "unknown" expects true although
    // its parse fails.
    bool diagnostics;
  };
  const Case cases[] = {
      {"none", {"prog", "-T"}, true, 0, "", false},
      {"no arguments at all", {}, true, 0, "", false},
      {"one", {"--diagnostics", "-Q", "prog"}, true, 1, "", true},
      {"repeated", {"--diagnostics", "--diagnostics", "prog"}, true, 2, "", true},
      {"-- is passed over", {"--diagnostics", "--", "--diagnostics"}, true, 2, "", true},
      {"a lone - is a name", {"-", "x"}, true, 0, "", false},
      {"a listing option is no long option", {"-T", "--diagnostics"}, true, 0, "", false},
      {"after the source name", {"prog", "--diagnostics"}, true, 0, "", false},
      {"unknown",
       {"--diagnostics", "--bogus", "prog"},
       false,
       1,
       "unrecognized option '--bogus'",
       true},
      {"unknown with a value",
       {"--bogus=1", "prog"},
       false,
       0,
       "unrecognized option '--bogus'",
       false},
      {"a value where none is taken",
       {"--diagnostics=yes", "prog"},
       false,
       0,
       "option '--diagnostics' doesn't allow an argument",
       false},
      {"no abbreviations", {"--diag", "prog"}, false, 0, "unrecognized option '--diag'", false},
  };
  for (const Case& c : cases) {
    RunOptions options;
    OptionsParse p = parseRunOptions(c.args, options);
    EXPECT_EQ(p.ok, c.ok) << c.name;
    EXPECT_EQ(p.next, c.next) << c.name;
    EXPECT_EQ(p.error, c.error) << c.name;
    EXPECT_EQ(options.editorDiagnostics, c.diagnostics) << c.name;
  }
}

TEST(RunOptionsParse, ValuesAttachedOrNext) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool ok;
    // Counts a separate value as well: "-I inc" ends at 2, "-Iinc" at 1. A missing or empty value
    // is reported after the option has been passed, so next is 1 there and not 0.
    std::size_t next;
    // The folders in the order given, whichever spelling named them; a refused value adds nothing.
    std::vector<std::string> dirs;
    const char* error;
  };
  const Case cases[] = {
      {"short, next", {"-I", "inc", "prog"}, true, 2, {"inc"}, ""},
      {"short, attached", {"-Iinc", "prog"}, true, 1, {"inc"}, ""},
      {"long, =", {"--include-dir=inc", "prog"}, true, 1, {"inc"}, ""},
      {"long, next", {"--include-dir", "inc", "prog"}, true, 2, {"inc"}, ""},
      {"in order", {"-I", "a", "--include-dir=b", "-Ic", "prog"}, true, 4, {"a", "b", "c"}, ""},
      {"a value that looks like an option", {"-I", "-Q", "prog"}, true, 2, {"-Q"}, ""},
      {"no value", {"-I"}, false, 1, {}, "option '-I' requires an argument"},
      {"no value, long",
       {"--include-dir"},
       false,
       1,
       {},
       "option '--include-dir' requires an argument"},
      {"empty", {"--include-dir=", "prog"}, false, 1, {}, "--include-dir: an empty folder name"},
  };
  for (const Case& c : cases) {
    RunOptions options;
    OptionsParse p = parseRunOptions(c.args, options);
    EXPECT_EQ(p.ok, c.ok) << c.name;
    EXPECT_EQ(p.next, c.next) << c.name;
    EXPECT_EQ(p.error, c.error) << c.name;
    EXPECT_EQ(options.includeDirs, c.dirs) << c.name;
  }
}

TEST(RunOptionsParse, UndocumentedAndDiagnosticsFormat) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    const char* error;
    bool undocumented;
    // Choosing a valid format turns diagnostics on by itself, without --diagnostics; a refused
    // format leaves them off.
    bool diagnostics;
    // Gnu is also the value of an untouched RunOptions, so the rows that ask for gnu differ from
    // the default only in the diagnostics flag.
    DiagnosticsFormat format;
  };
  const Case cases[] = {
      {{"prog"}, true, "", false, false, DiagnosticsFormat::Gnu},
      {{"--undocumented", "prog"}, true, "", true, false, DiagnosticsFormat::Gnu},
      {{"--diagnostics-format=msvc", "prog"}, true, "", false, true, DiagnosticsFormat::Msvc},
      {{"--diagnostics-format", "gnu", "prog"}, true, "", false, true, DiagnosticsFormat::Gnu},
      {{"--diagnostics-format=msvc", "--undocumented", "--diagnostics-format=gnu", "prog"},
       true,
       "",
       true,
       true,
       DiagnosticsFormat::Gnu},  // the last one given stands
      {{"--diagnostics-format=MSVC", "prog"},
       false,
       "--diagnostics-format: unknown format 'MSVC' (gnu or msvc)",
       false,
       false,
       DiagnosticsFormat::Gnu},
      {{"--diagnostics-format="},
       false,
       "--diagnostics-format: unknown format '' (gnu or msvc)",
       false,
       false,
       DiagnosticsFormat::Gnu},
      {{"--diagnostics-format"},
       false,
       "option '--diagnostics-format' requires an argument",
       false,
       false,
       DiagnosticsFormat::Gnu},
      {{"--undocumented=yes", "prog"},
       false,
       "option '--undocumented' doesn't allow an argument",
       false,
       false,
       DiagnosticsFormat::Gnu},
  };
  for (const Case& c : cases) {
    // These rows have no name of their own; the first argument labels a failure of the
    // expectations below.
    SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
    RunOptions options;
    OptionsParse p = parseRunOptions(c.args, options);
    EXPECT_EQ(p.ok, c.ok);
    EXPECT_EQ(p.error, c.error);
    EXPECT_EQ(options.undocumented, c.undocumented);
    EXPECT_EQ(options.editorDiagnostics, c.diagnostics);
    EXPECT_EQ(options.diagnosticsFormat, c.format);
  }
}

TEST(RunOptionsParse, HelpAndVersionStopTheReading) {
  RunOptions options;
  // --bogus would be refused if it were read, so a successful parse shows that reading ended at
  // --version.
  OptionsParse p = parseRunOptions(std::vector<std::string>{"--version", "--bogus"}, options);
  EXPECT_TRUE(p.ok);
  EXPECT_TRUE(options.showVersion);
  EXPECT_FALSE(options.showHelp);
}

TEST(RunOptionsParse, UsageNamesEveryOption) {
  const std::string usage = optionsUsage();
  for (const char* name :
       {"--diagnostics", "--diagnostics-format=gnu|msvc", "-I, --include-dir=DIR",
        "--nested-includes", "--help", "--undocumented", "--version"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  std::size_t start = 0;
  while (start < usage.size()) {
    std::size_t end = usage.find('\n', start);
    // The width leaves out the newline. The walk goes from one newline to the next, so the usage
    // text has to end with one.
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    start = end + 1;
  }
}

// The manual page and the README name every option the usage text lists.
TEST(RunOptionsParse, ManualPageAndReadmeNameEveryOption) {
  // The golden folder has to lie two levels below the folder that holds README.md and docs.
  const std::filesystem::path top = std::filesystem::path(MA85_GOLDEN_DIR) / ".." / "..";
  auto read = [](const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty string here, which the assertions below turn
    // into one clear failure instead of one for each option.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string manual = read(top / "docs" / "ma85.1");
  const std::string readme = read(top / "README.md");
  ASSERT_FALSE(manual.empty());
  ASSERT_FALSE(readme.empty());
  const std::string usage = optionsUsage();
  // The captured name ends at the first character that is neither a small letter nor a hyphen:
  // "--diagnostics-format=gnu|msvc" gives "diagnostics-format".
  const std::regex longOption("--([a-z-]+)");
  int seen = 0;
  for (auto it = std::sregex_iterator(usage.begin(), usage.end(), longOption);
       it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[1];
    // The manual page is searched as roff source, where each hyphen is written "\-":
    // nested-includes is looked up as "\-\-nested\-includes".
    std::string roff = "\\-\\-";
    for (char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(manual.find(roff), std::string::npos) << "ma85.1 lacks --" << name;
    // Only the opening backquote is part of the search, so a name followed by a value in the same
    // code span is found too.
    EXPECT_NE(readme.find("`--" + name), std::string::npos) << "README.md lacks --" << name;
    ++seen;
  }
  // Without this, a usage text in which the pattern finds nothing would pass with no name
  // compared.
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace ma85
