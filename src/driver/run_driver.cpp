#include "driver/run_driver.h"

#include <memory>
#include <new>

#include "assembler/line_processor.h"
#include "assembler/pass_check.h"
#include "diag/diagnostics.h"
#include "directives/conditional_directives.h"
#include "directives/linkage_directives.h"
#include "directives/sections.h"
#include "driver/assembler_state.h"
#include "driver/command_defines.h"
#include "driver/command_options.h"
#include "driver/file_names.h"
#include "driver/library_file.h"
#include "driver/make_support.h"
#include "driver/operator_console.h"
#include "driver/output_files.h"
#include "driver/setup.h"
#include "expr/evaluator.h"
#include "listing/listing.h"
#include "listing/symbol_listing.h"
#include "listing/title_summary.h"
#include "macro/macro.h"
#include "object/object_writer.h"
#include "source/source_reader.h"
#include "statement/scanner.h"
#include "statement/symbol_table.h"

namespace ma85 {

namespace {

constexpr std::string_view kNoMemory = "\n\nNot Enough Memory\n\n";
constexpr std::string_view kIdenticalNames = "Input and Output Filenames are Indentical\n";
constexpr std::string_view kMissingEndmod =
    "\nMissing 'ENDMOD' directive detected at end of file.  Assembly Terminated.\n\n";

constexpr std::string_view kUsageHead =
    "Usage: ma85 [option ...] [-Q] source[.asm] [object[.obj]] [-option] [answer ...]\n"
    "       ma85 [option ...]    (asks for the listing and the file names)\n"
    "\n"
    "Options (before -Q and the source name, in any order; -- ends them):\n";

constexpr std::string_view kUsageTail =
    "\n"
    "Listing options (one, after the file names):\n"
    "  -N        no listing\n"
    "  -T        full listing on the terminal\n"
    "  -P[X]     full listing on the printer (X: with a cross-reference)\n"
    "  -D[X][,dir]  full listing in a .lst file (in directory dir)\n"
    "  -ET  -EP  -ED[,dir]        only the lines with errors\n"
    "  -LT  -LP[X]  -LD[X][,dir]  the lines that LIST ON/OFF select\n"
    "Without an option only the lines with errors are shown on the terminal.\n"
    "-Q (first after the options) suppresses the sign-on and the terminal listing.\n"
    "Exit status: 0 without errors, 1 otherwise, 2 for a bad option.\n";

constexpr std::string_view kVersion =
    "ma85 " MA85_VERSION
    "\n"
    "Program version " MA85_VERSION
    " (this build).\n"
    "Language and object file format: Version 4.02a, as the sign-on and the listing title show.\n";

/// Where a module's assembly goes on after a stage.
enum class Step { Continue, End, CloseUp };

/// Ends the run at once with exit status 1; nothing more is listed or closed.
Step endRun(AssemblerState& s, std::string_view message) {
  endRunWith(s, message);
  return Step::End;
}

/// The disk-full end, with the system's reason when a write to the object file failed.
Step endDiskFull(AssemblerState& s) {
  // A table overflow has its own text: the disk is not full.
  const std::string_view cause = s.driver.diskFullCause;
  endRun(s, cause.empty() ? kDiskFullMessage : cause);
  if (!s.driver.diskFullReason.empty())
    s.platform.console.writeError("ma85: " + s.driver.objectFileName + ": " +
                                  s.driver.diskFullReason + "\n");
  return Step::End;
}

Step checkDiskFull(AssemblerState& s) {
  return s.driver.diskFull ? endDiskFull(s) : Step::Continue;
}

/// The checks after either pass.
Step checkPassEnd(AssemblerState& s) {
  const DriverState& d = s.driver;
  if (d.diskFull) return endDiskFull(s);
  if (d.outOfMemory) return endRun(s, kNoMemory);
  if (d.fatalStop) return endRun(s, "");  // the error line has said why
  if (d.operatorState == kOperatorStopped) return Step::CloseUp;
  return Step::Continue;
}

/// Set-up of the run, with the listing file name and the disk listing file.
Step setUpFirstModule(AssemblerState& s) {
  DriverState& d = s.driver;
  switch (setUpRun(s)) {
    case setup::kGoOn: d.outputsCreated = true; break;
    case setup::kObjectFileTrouble: return endRun(s, kDiskFullMessage);
    case setup::kNoMemory: return endRun(s, kNoMemory);
    default: return endRun(s, "");
  }
  d.listingFileName = listingNameOf(s);
  if (d.listingDestination & dest::kDisk) {
    // The listing must not replace the source or the object file.
    if (sameFileName(s, d.listingFileName, d.inputFileName) ||
        sameOutput(s, d.listingFileName, d.objectFileName))
      return endRun(s, kIdenticalNames);
    d.listingFile = createOutput(s, d.listingFileName, d.listingTemporary);
    if (d.listingFile == kNoFile) {
      s.platform.console.write("Can't Create Disk Listing File\n");
      writeFailureReason(s, d.listingFileName);
      return endRun(s, kDiskFullMessage);
    }
    d.diskListingOpen = true;
  }
  d.savedDestination = d.listingDestination;
  d.savedMode = d.listingMode;
  return Step::Continue;
}

Step afterPass1(AssemblerState& s) {
  DriverState& d = s.driver;
  resetListingForLine(s);
  if (Step step = checkPassEnd(s); step != Step::Continue) return step;
  if (d.moduleOpen && !d.endmodSeen) {
    reportRunStop(s, kMissingEndmod.substr(1, kMissingEndmod.size() - 3), false);
    return endRun(s, kMissingEndmod);
  }
  d.libraryFileName = libraryNameOf(s);
  // The library must not replace the source or the disk listing.
  if (d.multiModuleMode &&
      (sameFileName(s, d.libraryFileName, d.inputFileName) ||
       (d.diskListingOpen && sameOutput(s, d.libraryFileName, d.listingFileName))))
    return endRun(s, kIdenticalNames);
  if (d.multiModuleMode && !d.endmodSeen) {
    // The text after the last ENDMOD is assembled without listing or terminal output.
    d.quietMode = true;
    d.listingMode = mode::kNone;
  }
  if (d.commandLineMode && d.multiModuleMode && d.noListingOption) {
    d.savedMode = mode::kNone;
    d.listingMode = mode::kNone;
  }
  saveCurrentSection(s);
  keepPass1SectionSizes(s);
  writeSectionTable(s);
  return checkDiskFull(s);
}

/// The first page heading and the title block, then everything pass 2 starts from.
void startPass2(AssemblerState& s) {
  DriverState& d = s.driver;
  d.listingDestination = d.listingMode == mode::kNone
                             ? dest::kNone
                             : static_cast<uint8_t>(d.savedDestination & ~dest::kTerminal);
  d.keyboardPollMask = 1;
  d.passNumber = 2;
  const uint32_t listingStart = listFirstPage(s);

  d.listingDestination = d.listingMode == mode::kFull ? d.savedDestination : dest::kNone;
  d.keyboardPollMask = 1;
  repositionSource(s);
  resetForPass(s);
  // CODE and DATA are defined again on line 0 of the section table just reset.
  startSymbolsPass2(s);
  enterCommandDefines(s);
  if (s.object.linkListing) {
    // Staged after the per-pass reset so that it goes out with the first line of pass 2.
    stageListingStart(s, listingStart);
  }
  countTitlePageLines(s);
}

Step afterPass2(AssemblerState& s) {
  resetListingForLine(s);
  if (Step step = checkPassEnd(s); step != Step::Continue) return step;
  saveCurrentSection(s);
  checkSectionSizes(s);
  clearLineRecords(s);
  writeEndOfCode(s);
  if (Step step = checkDiskFull(s); step != Step::Continue) return step;
  listSymbolTable(s);
  if (Step step = checkDiskFull(s); step != Step::Continue) return step;
  if (s.driver.operatorState == kOperatorStopped) return Step::CloseUp;
  writeEndOfModule(s);
  return checkDiskFull(s);
}

/// One module: set-up for the first, both passes, the object file's frame and the summary.
Step assembleModule(AssemblerState& s) {
  DriverState& d = s.driver;
  d.moduleOpen = false;
  d.endmodSeen = false;
  d.outOfMemory = false;
  d.diskFull = false;
  d.diskFullCause = {};
  d.moduleName.clear();
  if (!d.multiModuleMode) {
    if (Step step = setUpFirstModule(s); step != Step::Continue) return step;
  }
  d.listingDestination = dest::kNone;
  d.listingMode = d.savedMode;
  d.keyboardPollMask = 0x20;
  resetForModule(s);
  resetForPass(s);
  // "$", CODE and DATA are entered on line 0, in the predefined sections.
  resetSymbolsForModule(s);
  enterCommandDefines(s);

  writeModuleHeader(s);
  if (Step step = checkDiskFull(s); step != Step::Continue) return step;
  if (!d.multiModuleMode) showActiveCommands(s);
  processPass(s);
  if (Step step = afterPass1(s); step != Step::Continue) return step;

  startPass2(s);
  processPass(s);
  if (Step step = afterPass2(s); step != Step::Continue) return step;
  listSummary(s);
  return Step::Continue;
}

/// An object or library written by a run that counted errors looks like a good one to make.
void warnKeptWithErrors(AssemblerState& s, const std::string& name) {
  // With --delete-on-error it is not kept.
  if (s.driver.exitStatus != 0 && !s.driver.outputFailed && !s.driver.options.deleteOnError)
    writeFileWarning(s, name, "written although the assembly counted errors");
}

/// Close-up of a module; true when the next module of a multi-module source follows.
bool closeUp(AssemblerState& s) {
  DriverState& d = s.driver;
  FileSystem& files = s.platform.files;
  setExitStatus(s);
  bool stopped = d.operatorState == kOperatorStopped;
  if (d.multiModuleMode && d.endmodSeen && !stopped) {
    seekMainFile(s, s.source.nextModulePosition);
    writeModuleTrailer(s);
    if (d.diskFull) {
      endDiskFull(s);
      return false;
    }
    d.moduleStart = s.object.endPosition;
    files.seek(s.object.objectFile, d.moduleStart, SeekFrom::Start);
    return true;
  }
  if (stopped) return false;  // what the stop did not delete is dropped with the run's end
  if (d.listingFile != kNoFile) {
    flushDiskListing(s);
    if (d.listingFailure.empty()) {
      if (!commitOutput(s, d.listingFile, d.listingTemporary, d.listingFileName)) {
        writeFailureReason(s, d.listingFileName);
        d.outputFailed = true;
      }
    } else {
      // An incomplete listing does not replace an earlier one.
      s.platform.console.writeError("ma85: " + d.listingFileName + ": " + d.listingFailure +
                                    " (listing incomplete, not written)\n");
      discardOutput(s, d.listingFile, d.listingTemporary);
      d.outputFailed = true;
    }
  }
  if (d.multiModuleMode) {
    if (copyToLibrary(s)) warnKeptWithErrors(s, d.libraryFileName);
  } else if (!commitOutput(s, s.object.objectFile, s.object.objectTemporary, d.objectFileName)) {
    endRun(s, kDiskFullMessage);
    writeFailureReason(s, d.objectFileName);
  } else {
    warnKeptWithErrors(s, d.objectFileName);
  }
  return false;
}

/// Files still open when the run ends, whichever way it ended. An output not completed by the
/// close-up is dropped: a failed run leaves the files of the names it would write untouched.
void closeRemainingFiles(AssemblerState& s) {
  closeSourceFiles(s);
  discardOutput(s, s.object.objectFile, s.object.objectTemporary);
  discardOutput(s, s.driver.listingFile, s.driver.listingTemporary);
}

/// Output lost on the terminal, or an output that could not be made, fails the run.
void checkOutputs(AssemblerState& s) {
  std::string failure = s.platform.console.outputFailure();
  if (!failure.empty()) {
    s.platform.console.writeError("ma85: standard output: " + failure +
                                  " (listing and messages incomplete)\n");
    s.driver.outputFailed = true;
  }
  if (s.driver.outputFailed) s.driver.exitStatus = 1;
}

/// The driver's own per-module reset: pass 1 next, no operator command, the date of the title.
void resetDriverForModule(AssemblerState& s) {
  DriverState& d = s.driver;
  d.passNumber = 1;
  d.operatorState = 0;
  d.dateText = makeDateText(s.platform.clock.now());
}

/// The driver's own per-pass reset: no line counted, no ENDMOD met, no pass-1 listing.
void resetDriverForPass(AssemblerState& s) {
  DriverState& d = s.driver;
  d.linesAssembled = 0;
  d.endmodSeen = false;
  d.pass1Listing = false;
}

void runModules(AssemblerState& s) {
  for (;;) {
    if (assembleModule(s) == Step::End) return;
    if (!closeUp(s)) return;
  }
}

}  // namespace

void resetForModule(AssemblerState& s) {
  resetDriverForModule(s);
  resetListingForModule(s);
  resetObjectForModule(s);
  resetLinkageForModule(s);
  resetSectionsForModule(s);
  resetMacrosForModule(s);
  resetPassCheckForModule(s);
}

void resetForPass(AssemblerState& s) {
  resetDriverForPass(s);
  resetLinkageForPass(s);
  resetSourceForPass(s);
  resetSectionsForPass(s);
  resetConditionalsForPass(s);
  resetMacrosForPass(s);
  clearLineRecords(s);
  resetListingForPass(s);
  resetScannerForPass(s);
  resetExprForPass(s);
  resetPassCheckForPass(s);
  resetDiagnosticsForPass(s);
}

void endRunWith(AssemblerState& s, std::string_view message) {
  s.driver.runEnded = true;
  s.platform.console.write(message);
  countRunEnd(s);
  s.driver.exitStatus = 1;
}

void setExitStatus(AssemblerState& s) {
  // In a multi-module source any module's errors count, not only the last module's.
  bool errors = s.diag.errorCount != 0 || (s.driver.multiModuleMode && s.diag.totalErrorCount != 0);
  s.driver.exitStatus = errors ? 1 : 0;
}

int runAssembler(std::span<const std::string> args, Platform& platform, LineObserver* observer) {
  RunOptions options;
  const OptionsParse parsed = parseRunOptions(args, options);
  if (!parsed.ok) {
    platform.console.writeError("ma85: " + parsed.error +
                                "\nTry 'ma85 --help' for more information.\n");
    return 2;
  }
  if (options.showHelp || options.showVersion) {
    if (options.showHelp)
      platform.console.write(std::string(kUsageHead) + optionsUsage() + std::string(kUsageTail));
    else
      platform.console.write(kVersion);
    // Text lost on a full device or a closed pipe is a failure, not a success.
    if (std::string failure = platform.console.outputFailure(); !failure.empty()) {
      platform.console.writeError("ma85: standard output: " + failure + "\n");
      return 1;
    }
    return 0;
  }
  args = args.subspan(parsed.next);
  // A time for the headings that cannot be given stops the run before anything is written.
  if (std::string problem = platform.clock.problem(); !problem.empty()) {
    platform.console.writeError("ma85: " + problem + "\n");
    return 1;
  }
  std::unique_ptr<AssemblerState> state;
  try {
    if (std::string refused = checkCommandDefines(options, platform); !refused.empty()) {
      platform.console.writeError("ma85: " + refused +
                                  "\nTry 'ma85 --help' for more information.\n");
      return 2;
    }
    state = std::make_unique<AssemblerState>(platform);
    state->driver.args.assign(args.begin(), args.end());
  } catch (const std::bad_alloc&) {
    platform.console.write(kNoMemory);
    platform.console.writeError("ma85: Not Enough Memory\n");
    return 1;
  }
  AssemblerState& s = *state;
  s.driver.options = std::move(options);
  if (std::string refused = checkDependencyTarget(s); !refused.empty()) {
    platform.console.writeError("ma85: " + refused + "\nTry 'ma85 --help' for more information.\n");
    return 2;
  }
  s.isa.undocumentedEnabled = s.driver.options.undocumented;
  s.observer = observer;
  try {
    runModules(s);
  } catch (const std::bad_alloc&) {
    // The line being assembled when memory ran out is the one named.
    endRunWith(s, kNoMemory);
    reportRunStop(s, kNoMemory.substr(2, kNoMemory.size() - 4), s.driver.passRunning);
  }
  closeRemainingFiles(s);
  checkOutputs(s);
  writeDependencyFile(s);
  removeOutputsOfFailedRun(s);
  return s.driver.exitStatus;
}

}  // namespace ma85
