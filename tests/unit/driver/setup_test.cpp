/*
 * Checks how a run is prepared from command-line arguments or from answers typed at the console.
 * Listing options are first applied alone to a fresh state; then setUpRun is run as a whole, and a
 * case compares the mode, destination, names and open files it leaves in the driver state. Without
 * arguments setUpRun asks its questions and reads typed lines until it has what it needs or the
 * input ends. Its result is kGoOn or kStop, and a refused run must leave the source untouched.
 */
#include "driver/setup.h"

#include <gtest/gtest.h>

#include <memory>

#include "driver/assembler_state.h"
#include "support/fake_platform.h"

namespace ma85 {
namespace {

using test::FakePlatform;

// Start of the message for a rejected letter; the letter and a newline complete it.
constexpr const char* kReject = "Unknown Command Line Option : ";

struct OptionCase {
  const char* option;
  uint8_t mode;
  uint8_t destination;
  bool crossReference;
  const char* directory;  // null: none given
  const char* rejected;   // the rejected letters, in order
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OptionCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const OptionCase& c, std::ostream* os) {
  *os << c.option;
}

class ListingOptionTest : public testing::TestWithParam<OptionCase> {};

// Applies one option to a fresh state. For -DQ,lst the D selects the disk, Q is rejected with one
// message, and lst is still taken as the directory. A rejected letter thus does not cancel the
// rest of the option.
TEST_P(ListingOptionTest, SetsModeDestinationAndRejections) {
  const OptionCase& c = GetParam();
  FakePlatform fake;
  auto s = std::make_unique<AssemblerState>(fake.platform);
  applyListingOption(*s, c.option);
  const DriverState& d = s->driver;
  EXPECT_EQ(d.listingMode, c.mode);
  EXPECT_EQ(d.listingDestination, c.destination);
  EXPECT_EQ(d.crossReference, c.crossReference);
  // The flag tells a missing directory from a given one, so the text is compared only when one was
  // given.
  EXPECT_EQ(d.listingDirectoryGiven, c.directory != nullptr);
  if (c.directory) {
    EXPECT_EQ(d.listingDirectory, c.directory);
  }
  std::string expected;
  // One message is expected for each rejected letter, in upper case even when typed small: -q is
  // reported as Q.
  for (const char* r = c.rejected; *r; ++r) expected += std::string(kReject) + *r + "\n";
  EXPECT_EQ(fake.console.output, expected);
}

constexpr uint8_t T = dest::kTerminal, P = dest::kPrinter, D = dest::kDisk;

// The rows fix the fallbacks. E and L without a usable destination letter keep the terminal,
// silently when the letter is missing and with a message when it is unknown. An unknown first
// letter leaves the mode at kUnset.
INSTANTIATE_TEST_SUITE_P(
    Options, ListingOptionTest,
    testing::Values(OptionCase{"-N", mode::kNone, dest::kNone, false, nullptr, ""},
                    OptionCase{"-nxyz", mode::kNone, dest::kNone, false, nullptr,
                               ""},  // rest ignored
                    OptionCase{"-T", mode::kFull, T, false, nullptr, ""},
                    OptionCase{"-P", mode::kFull, P, false, nullptr, ""},
                    OptionCase{"-px", mode::kFull, P, true, nullptr, ""},
                    OptionCase{"-PQ", mode::kFull, P, false, nullptr, "Q"},
                    OptionCase{"-D", mode::kFull, D, false, nullptr, ""},
                    OptionCase{"-DX", mode::kFull, D, true, nullptr, ""},
                    OptionCase{"-D,lst", mode::kFull, D, false, "lst", ""},
                    OptionCase{"-dx,out/lst", mode::kFull, D, true, "out/lst", ""},
                    OptionCase{"-DQ,lst", mode::kFull, D, false, "lst", "Q"},
                    OptionCase{"-ET", mode::kErrorsOnly, T, false, nullptr, ""},
                    OptionCase{"-EP", mode::kErrorsOnly, P, false, nullptr, ""},
                    OptionCase{"-ED,lst", mode::kErrorsOnly, D, false, "lst", ""},
                    OptionCase{"-EZ", mode::kErrorsOnly, T, false, nullptr, "Z"},
                    OptionCase{"-E", mode::kErrorsOnly, T, false, nullptr, ""},
                    OptionCase{"-LT", mode::kListControlled, T, false, nullptr, ""},
                    OptionCase{"-LPX", mode::kListControlled, P, true, nullptr, ""},
                    OptionCase{"-LD,lst", mode::kListControlled, D, false, "lst", ""},
                    OptionCase{"-LDX,lst", mode::kListControlled, D, true, "lst", ""},
                    OptionCase{"-LDQ", mode::kListControlled, D, false, nullptr, "Q"},
                    OptionCase{"-lq", mode::kListControlled, T, false, nullptr, "Q"},
                    OptionCase{"-Z", mode::kUnset, T, false, nullptr, "Z"},
                    OptionCase{"-q", mode::kUnset, T, false, nullptr, "Q"}));

/// A state on a fake platform whose files hold prog.asm.
struct SetUpCase {
  // Arguments go straight into driver.args, while consoleInput supplies the typed answers.
  // prog.asm exists but is empty, so opening the source works and any other source name is missing
  // unless a test adds it.
  explicit SetUpCase(std::vector<std::string> args, std::string consoleInput = "")
      : fake(std::move(consoleInput)) {
    fake.files.files["prog.asm"] = "";
    state = std::make_unique<AssemblerState>(fake.platform);
    state->driver.args = std::move(args);
  }
  int run() { return setUpRun(*state); }
  const DriverState& d() const { return state->driver; }
  FakePlatform fake;
  std::unique_ptr<AssemblerState> state;
};

TEST(SetUpRun, CommandLineFormsAndTheFirstAskAnswer) {
  struct Case {
    std::vector<std::string> args;
    const char* object;
    uint8_t mode;
    uint8_t destination;
    bool noListingOption;
    // Index of the first argument left over for ASK. In prog out -T YES NO the first three are
    // used, giving 3; with nothing left over it equals the number of arguments. A leading -Q
    // counts too.
    std::size_t askCursor;
  };
  const Case cases[] = {
      {{"prog"}, "prog.obj", mode::kErrorsOnly, T, true, 1},
      {{"prog", "out", "YES"}, "out.obj", mode::kErrorsOnly, T, true, 2},
      {{"prog", "-T", "YES"}, "prog.obj", mode::kFull, T, false, 2},
      {{"prog", "out", "-T", "YES", "NO"}, "out.obj", mode::kFull, T, false, 3},
      {{"-Q", "prog", "-N"}, "prog.obj", mode::kNone, dest::kNone, false, 3},
  };
  for (const Case& c : cases) {
    // prog gets the extension .asm for the source. The object takes its base name from the second
    // argument if that is no option, otherwise from the source.
    SetUpCase t(c.args);
    EXPECT_EQ(t.run(), setup::kGoOn) << c.args[0];
    EXPECT_EQ(t.d().inputFileName, "prog.asm");
    EXPECT_EQ(t.d().objectFileName, c.object);
    EXPECT_EQ(t.d().listingMode, c.mode);
    EXPECT_EQ(t.d().listingDestination, c.destination);
    EXPECT_EQ(t.d().noListingOption, c.noListingOption);
    EXPECT_EQ(t.d().askCursor, c.askCursor);
    EXPECT_TRUE(t.d().commandLineMode);
    EXPECT_NE(t.state->source.main.file, kNoFile);
    EXPECT_NE(t.state->object.objectFile, kNoFile);
    // The object is written under a name of its own until the run has completed it.
    EXPECT_TRUE(t.fake.files.exists(t.state->object.objectTemporary));
    EXPECT_FALSE(t.fake.files.exists(c.object));
  }
}

// In second place -Q is read as a listing option, so it is rejected as an unknown letter and the
// sign-on still appears.
TEST(SetUpRun, QuietOnlyInFirstPlaceAndTheSignOn) {
  SetUpCase quiet({"-q", "prog"});
  EXPECT_EQ(quiet.run(), setup::kGoOn);
  EXPECT_TRUE(quiet.d().quietMode);
  EXPECT_EQ(quiet.fake.console.output, "");

  SetUpCase loud({"prog", "-Q"});
  EXPECT_EQ(loud.run(), setup::kGoOn);
  EXPECT_FALSE(loud.d().quietMode);
  EXPECT_EQ(loud.fake.console.output,
            "\n                   8085 Macro Assembler  -  Version 4.02a \n"
            "                ma85, a macro cross-assembler for the 8085\n\n"
            "Unknown Command Line Option : Q\n");
}

TEST(SetUpRun, AnotherSpellingOfTheSourceIsNeverTruncated) {
  // The names differ as text but name one file.
  SetUpCase t({"prog", "PROG.ASM"});
  // The alias lets two spellings reach one file, as on a file system that ignores case. Comparing
  // the names as text would miss that and the output could overwrite the source.
  t.fake.files.aliases["PROG.ASM"] = "prog.asm";
  t.fake.files.files["prog.asm"] = "keep";
  EXPECT_EQ(t.run(), setup::kStop);
  EXPECT_EQ(t.fake.files.text("prog.asm"), "keep");
  std::string out = t.fake.console.output;
  // Taking the text from the first "Input" to the end also checks that nothing follows the
  // message.
  EXPECT_EQ(out.substr(out.find("Input")), "Input and Output Filenames are Indentical\n");

  // The same clash in the dialogue: n for no listing, then source and object. Here the name is
  // refused and asked for again instead of stopping at once.
  SetUpCase asked({}, "n\nprog\nPROG.ASM\n");
  asked.fake.files.aliases["PROG.ASM"] = "prog.asm";
  asked.fake.files.files["prog.asm"] = "keep";
  EXPECT_EQ(asked.run(), setup::kStop);  // asked again, then the input ends
  EXPECT_EQ(asked.fake.files.text("prog.asm"), "keep");
  EXPECT_NE(asked.fake.console.output.find("Input and Output Filename are the Same\n"),
            std::string::npos);
}

// The answers follow the order of the questions. In the fifth row, l picks the mode, d,x the disk
// and directory x, y the cross-reference, prog the source, and the empty line the default object
// name. An unusable answer repeats its question: after e and q, the p is still read as the
// destination.
TEST(SetUpRun, InteractiveAnswers) {
  struct Case {
    const char* input;
    uint8_t mode;
    uint8_t destination;
    bool crossReference;
    const char* directory;
    const char* object;
  };
  const Case cases[] = {
      {"\nprog\n\n", mode::kNone, dest::kNone, false, nullptr, "prog.obj"},
      {"t\nprog\nout\n", mode::kFull, T, false, nullptr, "out.obj"},
      {"d , lst\n\nprog\n\n", mode::kFull, D, false, "lst", "prog.obj"},
      {"P\nY\nprog\n\n", mode::kFull, P, true, nullptr, "prog.obj"},
      {"l\nd,x\ny\nprog\n\n", mode::kListControlled, D, true, "x", "prog.obj"},
      {"e\n\nprog\n\n", mode::kErrorsOnly, T, false, nullptr, "prog.obj"},  // no cross question
      {"e\nq\np\nprog\n\n", mode::kErrorsOnly, P, false, nullptr, "prog.obj"},
      {"z\nx\nT\nprog\n\n", mode::kFull, T, false, nullptr, "prog.obj"},
  };
  for (const Case& c : cases) {
    SetUpCase t({}, c.input);
    EXPECT_EQ(t.run(), setup::kGoOn) << c.input;
    EXPECT_EQ(t.d().listingMode, c.mode) << c.input;
    EXPECT_EQ(t.d().listingDestination, c.destination) << c.input;
    EXPECT_EQ(t.d().crossReference, c.crossReference) << c.input;
    EXPECT_EQ(t.d().listingDirectoryGiven, c.directory != nullptr) << c.input;
    if (c.directory) {
      EXPECT_EQ(t.d().listingDirectory, c.directory);
    }
    EXPECT_EQ(t.d().objectFileName, c.object);
    EXPECT_EQ(t.d().askCursor, 0u);  // no ASK answers in interactive mode
    EXPECT_FALSE(t.d().commandLineMode);
  }
}

// The first four inputs run out at different questions: listing mode, destination after e,
// cross-reference after d, and object name. Set-up has to stop there instead of repeating the
// question forever.
TEST(SetUpRun, EndedConsoleInputStopsTheRun) {
  const char* inputs[] = {"", "e\n", "d\n", "t\nprog\n", "t\nmissing\n\n"};
  for (const char* input : inputs) {
    SetUpCase t({}, input);
    EXPECT_EQ(t.run(), setup::kStop) << input;
    const std::string& out = t.fake.console.output;
    const std::string end = "\nEnd of console input\n";
    // Checked first because the sizes are unsigned: with shorter output the subtraction below
    // would wrap.
    ASSERT_GE(out.size(), end.size());
    EXPECT_EQ(out.substr(out.size() - end.size()), end) << input;
  }
}

}  // namespace
}  // namespace ma85
