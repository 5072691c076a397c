/*
 * Lets the operator interrupt an assembly from the keyboard to stop it or send the listing
 * elsewhere. pollKeyboard turns a waiting Esc into operatorState 1; operatorConsole clears that
 * state, reads a line and acts on its first letter alone. kOperatorStopped is final for the run:
 * both functions return at once when they find it, and the driver's check after a pass leads from
 * it to the close-up.
 */
#include "driver/operator_console.h"

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"
#include "driver/console_input.h"
#include "driver/output_files.h"
#include "statement/char_class.h"

namespace ma85 {

namespace {

constexpr int kEscape = 0x1B;

constexpr std::string_view kActiveCommands =
    "\n                         ***** Active Commands *****\n\n"
    "                           Ctrl S = Stop Output\n"
    "                           Ctrl Q = Start Output\n"
    "                           Esc  C = Stop Assembly\n"
    "                           Esc  T = Terminal Output\n"
    "                           Esc  P = Printer Output\n"
    "                           Esc  D = Disk Output\n"
    "                           Esc  M = Multiple Output\n"
    "                           Esc  N = No Output\n\n";

/// The listing goes where the operator says, from now on and for pass 2 as well.
void redirect(AssemblerState& s, uint8_t destination, uint8_t listingMode, uint16_t pollMask) {
  DriverState& d = s.driver;
  d.listingDestination = destination;
  // startPass2 takes its destination from savedDestination, so a choice made in pass 1 would
  // otherwise be lost there. savedMode is left alone: the next module of a multi-module source
  // starts from it again.
  d.savedDestination = destination;
  d.listingMode = listingMode;
  d.keyboardPollMask = pollMask;
  d.pass1Listing = listingMode != mode::kNone;
}

}  // namespace

void pollKeyboard(AssemblerState& s) {
  DriverState& d = s.driver;
  // The mask picks bits of the line count. With 0 every call looks at the keyboard, with 1 only
  // even counts do; with 0x20 counts 0 to 31 look, 32 to 63 do not, and 64 looks again.
  if ((d.linesAssembled & d.keyboardPollMask) != 0) return;
  // Without this test the code below would set the state back to 0 and undo the stop.
  if (d.operatorState == kOperatorStopped) return;
  Console& console = s.platform.console;
  if (console.keyWaiting()) {
    // The key is consumed whatever it is, so one other than Esc is lost.
    d.operatorState = console.readKeyNoEcho() == kEscape ? 1 : 0;
  } else {
    d.operatorState = 0;
  }
}

void operatorConsole(AssemblerState& s) {
  DriverState& d = s.driver;
  if (d.operatorState == kOperatorStopped) return;
  d.operatorState = 0;
  s.platform.console.write("\n\nEnter Run Time Selection : ");
  readConsoleLine(s);  // an ended input reads as an empty line: nothing changes
  s.platform.console.write("\n");
  switch (upperCase(d.consoleLine.empty() ? '\0' : d.consoleLine[0])) {
    case 'C':
      stopRun(s);
      s.platform.console.write("Assembly Terminated By Operator\n\n");
      reportRunStop(s, "Assembly Terminated By Operator", false);
      break;
    case 'T': redirect(s, dest::kTerminal, mode::kFull, 0); break;
    case 'P': redirect(s, dest::kPrinter, mode::kFull, 0); break;
    case 'D':
      // When the listing cannot be opened, operatorState becomes kOperatorStopped. redirect does
      // not touch that field, so the stop outlasts the rest of the case.
      openDiskListing(s);
      redirect(s, dest::kDisk, mode::kFull, 0x20);
      showActiveCommands(s);
      break;
    case 'M':
      openDiskListing(s);
      redirect(s, dest::kTerminal | dest::kDisk, mode::kFull, 0);
      break;
    case 'N':
      redirect(s, dest::kNone, mode::kNone, 0x20);
      showActiveCommands(s);
      break;
    default: break;
  }
}

void showActiveCommands(AssemblerState& s) {
  if (!s.driver.quietMode) s.platform.console.write(kActiveCommands);
}

void openDiskListing(AssemblerState& s) {
  DriverState& d = s.driver;
  if (d.diskListingOpen) return;
  // A listing named like the source or the object file would replace it.
  if (sameFileName(s, d.listingFileName, d.inputFileName) ||
      sameFileName(s, d.listingFileName, d.objectFileName)) {
    s.platform.console.write("Input and Output Filenames are Indentical\n");
    d.operatorState = kOperatorStopped;
    // closeUp works out the exit status from the error counts alone; this flag is what makes
    // checkOutputs turn it into 1 for a source without errors.
    d.outputFailed = true;
    return;
  }
  d.listingFile = createOutput(s, d.listingFileName, d.listingTemporary);
  if (d.listingFile == kNoFile) {
    s.platform.console.write("Can't Create Disk Listing File\n");
    writeFailureReason(s, d.listingFileName);
    d.operatorState = kOperatorStopped;
    d.outputFailed = true;
    return;
  }
  d.diskListingOpen = true;
}

void stopRun(AssemblerState& s) {
  DriverState& d = s.driver;
  FileSystem& files = s.platform.files;
  d.operatorState = kOperatorStopped;
  // The files are deleted: neither the new text nor an earlier file of the name remains. An
  // output written in place (a device or a FIFO: no temporary name) is left where it is.
  if (s.object.objectFile != kNoFile) {
    // Must be read before discardOutput, which clears the temporary name.
    const bool inPlace = s.object.objectTemporary.empty();
    discardOutput(s, s.object.objectFile, s.object.objectTemporary);
    if (!inPlace) files.remove(d.objectFileName);
  }
  if (d.diskListingOpen) {
    const bool inPlace = d.listingTemporary.empty();
    discardOutput(s, d.listingFile, d.listingTemporary);
    d.diskListingOpen = false;
    if (!inPlace) files.remove(d.listingFileName);
    s.listing.diskListingBuffer.clear();
  }
}

}  // namespace ma85
