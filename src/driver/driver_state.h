// Run-wide state of the driver: passes, counts, listing choices, run flags, file names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_options.h"
#include "platform/platform.h"

namespace ma85 {

/// Bit set of listing destinations.
namespace dest {
inline constexpr uint8_t kNone = 0;
inline constexpr uint8_t kTerminal = 1;
inline constexpr uint8_t kPrinter = 2;
inline constexpr uint8_t kDisk = 4;
}  // namespace dest

/// Listing modes.
namespace mode {
inline constexpr uint8_t kUnset = 0;  // a rejected option letter leaves the mode unset
inline constexpr uint8_t kNone = 1;
inline constexpr uint8_t kFull = 2;
inline constexpr uint8_t kErrorsOnly = 3;
inline constexpr uint8_t kListControlled = 4;  // LIST ON/OFF
}  // namespace mode

inline constexpr uint8_t kOperatorStopped = 0xFF;

struct DriverState {
  std::vector<std::string> args;  // command-line arguments after the program name
  std::size_t askCursor = 0;      // index in args of the next ASK answer (args.size(): none left)

  uint8_t passNumber = 1;
  uint16_t linesAssembled = 0;
  int exitStatus = 0;

  uint8_t listingDestination = dest::kNone;
  uint8_t savedDestination = dest::kNone;
  uint8_t listingMode = mode::kUnset;
  uint8_t savedMode = mode::kUnset;
  bool quietMode = false;
  bool commandLineMode = false;
  bool noListingOption = false;
  bool diskListingOpen = false;
  bool crossReference = false;
  bool pass1Listing = false;

  bool multiModuleMode = false;
  bool moduleOpen = false;
  bool endmodSeen = false;
  bool fatalStop = false;
  uint8_t operatorState = 0;
  bool diskFull = false;
  std::string diskFullReason;  // the system's reason when a write to the object file failed
  // A table overflow ends the run through diskFull as a failed write does; this console text
  // then gives the true reason in place of the disk message.
  std::string_view diskFullCause;
  bool outOfMemory = false;
  bool passRunning = false;  // a pass is taking lines: a stop names the last line taken

  std::string moduleName;  // at most 32 characters
  std::string inputFileName;
  std::string objectFileName;
  std::string libraryFileName;
  std::string listingFileName;
  std::string listingDirectory;
  bool listingDirectoryGiven = false;
  std::string consoleLine;  // last console line, blanks and tabs dropped

  uint32_t moduleStart = 0;
  uint16_t keyboardPollMask = 0x20;
  std::string dateText;  // "Tue Dec 22 2026 11:41", 21 characters

  FileHandle listingFile = kNoFile;
  std::string listingTemporary;  // the name the disk listing is written under until the end
  std::string listingFailure;    // why the disk listing lost text (empty while it has not)
  bool outputsCreated = false;   // set-up has created the object file: its names are the run's
  bool runEnded = false;         // a failure ended the run (endRunWith)
  bool outputFailed = false;     // an output could not be made: the exit status is 1
  RunOptions options;            // the long options before the command line
};

}  // namespace ma85
