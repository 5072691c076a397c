/*
 * Checks how the operator interrupts a run from the keyboard. pollKeyboard looks for a waiting Esc
 * on certain lines and records it as operatorState 1; operatorConsole then prompts, reads a typed
 * command and changes the listing settings in the driver state. It leaves operatorState at 0 to go
 * on, or at kOperatorStopped to end the run. The tests set that state directly, so each function
 * can be tried without the other.
 */
#include "driver/operator_console.h"

#include <gtest/gtest.h>

#include <memory>

#include "driver/assembler_state.h"
#include "driver/output_files.h"
#include "support/fake_platform.h"

namespace ma85 {
namespace {

using test::FakePlatform;

constexpr int kEsc = 0x1B;

// A run in progress, with its object file already open. Single keys for polling go into
// fake.console.keys, while the constructor argument is the line typed at the prompt. The state is
// built on fake.platform, so fake is declared first: it is built before the state and destroyed
// after it.
struct Console {
  explicit Console(std::string typed = "") : fake(std::move(typed)) {
    s = std::make_unique<AssemblerState>(fake.platform);
    s->driver.objectFileName = "prog.obj";
    s->driver.listingFileName = "prog.lst";
    s->object.objectFile = fake.files.createTruncate("prog.obj");
  }
  FakePlatform fake;
  std::unique_ptr<AssemblerState> s;
};

TEST(PollKeyboard, EscOnlyOnPolledLines) {
  struct Case {
    uint16_t line;
    uint16_t mask;
    int key;  // -1: none typed
    // Applies to polled lines only; on a skipped line the state set beforehand has to survive.
    uint8_t state;
    // A polled key is taken from the queue even when it is not Esc, as the row with 'C' shows.
    bool keyLeft;
  };
  const Case cases[] = {
      {0, 0x20, kEsc, 1, false}, {31, 0x20, kEsc, 1, false}, {32, 0x20, kEsc, 0, true},
      {63, 0x20, kEsc, 0, true}, {64, 0x20, kEsc, 1, false}, {3, 1, kEsc, 0, true},
      {4, 1, kEsc, 1, false},    {7, 0, kEsc, 1, false},     {0, 0x20, 'C', 0, false},
      {0, 0x20, -1, 0, false},
  };
  for (const Case& c : cases) {
    Console t;
    t.s->driver.operatorState = 1;  // a key not waiting clears a pending Esc as well
    if (c.key >= 0) t.fake.console.keys.push_back(c.key);
    t.s->driver.linesAssembled = c.line;
    t.s->driver.keyboardPollMask = c.mask;
    pollKeyboard(*t.s);
    bool skipped = (c.line & c.mask) != 0;
    EXPECT_EQ(t.s->driver.operatorState, skipped ? 1 : c.state) << c.line << " " << c.mask;
    EXPECT_EQ(!t.fake.console.keys.empty(), c.keyLeft) << c.line << " " << c.mask;
  }
}

TEST(PollKeyboard, AStoppedRunStaysStopped) {
  Console t;
  t.s->driver.operatorState = kOperatorStopped;
  t.fake.console.keys.push_back(kEsc);
  // Neither call may act once the run is stopped: the Esc stays in the queue and no prompt
  // appears.
  pollKeyboard(*t.s);
  operatorConsole(*t.s);
  EXPECT_EQ(t.s->driver.operatorState, kOperatorStopped);
  EXPECT_EQ(t.fake.console.output, "");
  EXPECT_EQ(t.fake.console.keys.size(), 1u);
}

constexpr const char* kHelp =
    "\n                         ***** Active Commands *****\n\n"
    "                           Ctrl S = Stop Output\n"
    "                           Ctrl Q = Start Output\n"
    "                           Esc  C = Stop Assembly\n"
    "                           Esc  T = Terminal Output\n"
    "                           Esc  P = Printer Output\n"
    "                           Esc  D = Disk Output\n"
    "                           Esc  M = Multiple Output\n"
    "                           Esc  N = No Output\n\n";

TEST(OperatorConsole, Commands) {
  struct Case {
    // Letter case and blanks around the letter make no difference. An unknown letter, an empty
    // line and the end of input leave the settings alone and still clear the pending Esc.
    const char* typed;
    uint8_t destination;
    uint8_t mode;
    // Terminal, printer and multiple output drop the mask to 0, so each line is polled; disk and
    // no output keep the 32-line rhythm.
    uint16_t mask;
    bool pass1Listing;
    bool help;
    bool diskOpen;
  };
  // Before each command: errors only on the terminal, polled every 32 lines.
  const Case cases[] = {
      {"t\n", dest::kTerminal, mode::kFull, 0, true, false, false},
      {" P \n", dest::kPrinter, mode::kFull, 0, true, false, false},
      {"d\n", dest::kDisk, mode::kFull, 0x20, true, true, true},
      {"M\n", dest::kTerminal | dest::kDisk, mode::kFull, 0, true, false, true},
      {"n\n", dest::kNone, mode::kNone, 0x20, false, true, false},
      {"x\n", dest::kTerminal, mode::kErrorsOnly, 0x20, false, false, false},
      {"\n", dest::kTerminal, mode::kErrorsOnly, 0x20, false, false, false},
      {"", dest::kTerminal, mode::kErrorsOnly, 0x20, false, false, false},  // input ended
  };
  for (const Case& c : cases) {
    Console t(c.typed);
    DriverState& d = t.s->driver;
    // Both fields start out equal and have to change together, so that a later restore from the
    // saved one does not undo the command.
    d.listingDestination = d.savedDestination = dest::kTerminal;
    d.listingMode = mode::kErrorsOnly;
    d.keyboardPollMask = 0x20;
    d.operatorState = 1;
    operatorConsole(*t.s);
    EXPECT_EQ(d.operatorState, 0) << c.typed;
    EXPECT_EQ(d.listingDestination, c.destination) << c.typed;
    EXPECT_EQ(d.savedDestination, c.destination) << c.typed;
    EXPECT_EQ(d.listingMode, c.mode) << c.typed;
    EXPECT_EQ(d.keyboardPollMask, c.mask) << c.typed;
    EXPECT_EQ(d.pass1Listing, c.pass1Listing) << c.typed;
    EXPECT_EQ(d.diskListingOpen, c.diskOpen) << c.typed;
    // While the disk listing is open its text is in a file under a temporary name, so that file
    // has to exist exactly when the listing is open.
    EXPECT_EQ(!d.listingTemporary.empty() && t.fake.files.exists(d.listingTemporary), c.diskOpen)
        << c.typed;
    EXPECT_EQ(t.fake.console.output,
              std::string("\n\nEnter Run Time Selection : \n") + (c.help ? kHelp : ""))
        << c.typed;
  }
}

TEST(OperatorConsole, StopDeletesTheObjectAndTheDiskListing) {
  Console t("c\n");
  // The object as the run creates it, under a temporary name, with an earlier file of its name.
  t.fake.files.close(t.s->object.objectFile);
  // Put there after the constructor's own object file is closed, so that this text stands for an
  // earlier run's result. Stopping removes it too, not just the temporary file.
  t.fake.files.files["prog.obj"] = "earlier";
  t.s->object.objectFile = createOutput(*t.s, "prog.obj", t.s->object.objectTemporary);
  openDiskListing(*t.s);
  ASSERT_TRUE(t.s->driver.diskListingOpen);
  t.s->driver.operatorState = 1;
  operatorConsole(*t.s);
  EXPECT_EQ(t.s->driver.operatorState, kOperatorStopped);
  EXPECT_FALSE(t.fake.files.exists("prog.obj"));
  EXPECT_FALSE(t.fake.files.exists("prog.lst"));
  // The handle is reset along with the deletion, so the state no longer refers to the closed file.
  EXPECT_EQ(t.s->object.objectFile, kNoFile);
  EXPECT_EQ(t.fake.console.output,
            "\n\nEnter Run Time Selection : \nAssembly Terminated By Operator\n\n");
}

TEST(OperatorConsole, DiskListingThatCannotBeCreatedStopsWithoutDeleting) {
  Console t("D\n");
  t.fake.files.failCreate.push_back("prog.lst");
  t.s->driver.operatorState = 1;
  operatorConsole(*t.s);
  EXPECT_EQ(t.s->driver.operatorState, kOperatorStopped);
  // Unlike the C command, this stop leaves the object file in place.
  EXPECT_TRUE(t.fake.files.exists("prog.obj"));
  // The failure message comes before the command list, which D prints even when the listing could
  // not be opened.
  EXPECT_EQ(t.fake.console.output, std::string("\n\nEnter Run Time Selection : \n") +
                                       "Can't Create Disk Listing File\n" + kHelp);
  EXPECT_EQ(t.fake.console.errors, "ma85: prog.lst: Permission denied\n");
  EXPECT_TRUE(t.s->driver.outputFailed) << "the run's exit status becomes 1";
}

TEST(OperatorConsole, OpenDiskListingOnlyOnceAndHelpNotWhenQuiet) {
  Console t;
  openDiskListing(*t.s);
  t.fake.files.files["prog.lst"] = "listed";
  openDiskListing(*t.s);  // already open: not emptied again
  EXPECT_EQ(t.fake.files.text("prog.lst"), "listed");

  // Quiet mode is looked up at each call, so the same state prints the list again once it is
  // switched off.
  t.s->driver.quietMode = true;
  showActiveCommands(*t.s);
  EXPECT_EQ(t.fake.console.output, "");
  t.s->driver.quietMode = false;
  showActiveCommands(*t.s);
  EXPECT_EQ(t.fake.console.output, kHelp);
}

}  // namespace
}  // namespace ma85
