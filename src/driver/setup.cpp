/*
 * Turns the command line, or the operator's answers when there are no arguments, into an open
 * source file, a created object file and the listing choice. setUpRun takes the optional quiet
 * switch and then picks one of the two routes, which share the state in s.driver and the helpers
 * that open, compare and create files. On both routes the source is opened first, the two names
 * are compared next, and the object file is created last. Trouble is shown on the console and
 * returned as a setup:: code; the console route asks for the names again where the command line
 * stops.
 */
#include "driver/setup.h"

#include <string>

#include "driver/assembler_state.h"
#include "driver/console_input.h"
#include "driver/file_names.h"
#include "driver/output_files.h"
#include "platform/device_names.h"
#include "source/source_reader.h"
#include "statement/char_class.h"

namespace ma85 {

namespace {

constexpr std::string_view kSignOn =
    "\n                   8085 Macro Assembler  -  Version 4.02a \n"
    "                ma85, a macro cross-assembler for the 8085\n\n";
constexpr std::string_view kEndOfInput = "\nEnd of console input\n";

// Reading past the end gives '\0', so the option parsers can look at fixed positions without
// length checks and treat '\0' as "no letter here".
char charAt(std::string_view text, std::size_t i) {
  return i < text.size() ? text[i] : '\0';
}

// Shows the letter in upper case and returns; a rejected letter does not stop the set-up.
void rejectOption(AssemblerState& s, char c) {
  std::string text = "Unknown Command Line Option : ";
  text.push_back(upperCase(c));
  text.push_back('\n');
  s.platform.console.write(text);
}

/// The directory of a disk listing: what follows the first "," from position i on.
void takeListingDirectory(AssemblerState& s, std::string_view text, std::size_t i) {
  // With "-DX,out" and i = 2 the comma is found at 3, end stops at 7 and the directory is "out".
  // Without a comma both directory fields keep their values.
  std::size_t comma = text.find(',', i);
  if (comma == std::string_view::npos) return;
  std::size_t end = comma + 1;
  while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
  s.driver.listingDirectory.assign(text.substr(comma + 1, end - comma - 1));
  // Kept apart from the text because "-D," gives an empty directory that still counts as given.
  s.driver.listingDirectoryGiven = true;
}

/// The letter after P or D: X asks for the cross-reference; after D a "," opens the directory.
void takeCrossReference(AssemblerState& s, std::string_view text, std::size_t i, bool disk) {
  char c = charAt(text, i);
  // A missing letter is accepted silently, and so is the comma after D, which takeListingDirectory
  // reads for itself.
  if (c == '\0' || (disk && c == ',')) return;
  if (upperCase(c) == 'X') {
    s.driver.crossReference = true;
  } else {
    rejectOption(s, c);
  }
}

/// The destination letter of -E and -L at position 2.
void takeModeDestination(AssemblerState& s, std::string_view text, bool listControlled) {
  // The mode letter is at position 1, so anything after the destination starts at 3: "-LDX,out"
  // gives disk, cross-reference and directory "out". With -E, listControlled is false and an X is
  // not looked at.
  DriverState& d = s.driver;
  char c = charAt(text, 2);
  switch (upperCase(c)) {
    case 'T': d.listingDestination = dest::kTerminal; break;
    case 'P':
      d.listingDestination = dest::kPrinter;
      if (listControlled) takeCrossReference(s, text, 3, false);
      break;
    case 'D':
      d.listingDestination = dest::kDisk;
      if (listControlled) takeCrossReference(s, text, 3, true);
      takeListingDirectory(s, text, 3);
      break;
    default:
      // A missing or unknown letter falls back to the terminal; just the unknown one is reported.
      d.listingDestination = dest::kTerminal;
      if (c != '\0') rejectOption(s, c);
      break;
  }
}

bool sameNames(AssemblerState& s, const std::string& a, const std::string& b, std::size_t length) {
  bool differ = false;
  // The scan stops at the first difference. sameFile is asked only when the compared characters
  // differ.
  for (std::size_t i = 0; i < length && !differ; ++i) differ = charAt(a, i) != charAt(b, i);
  // Another spelling of the source file must not be truncated as the object file either.
  return !differ || s.platform.files.sameFile(a, b);
}

void openSource(AssemblerState& s) {
  takeMainFile(s, s.platform.files.openRead(s.driver.inputFileName));
}

void reportMissingSource(AssemblerState& s) {
  s.platform.console.write("Can't Find File : " + s.driver.inputFileName + " \n");
  writeFailureReason(s, s.driver.inputFileName);
}

/// Creates the object file; kNoFile when that fails, after its reason is written. The object
/// file is completed out of order (the header last), so an output written front to back only
/// is refused before anything is opened.
FileHandle createObjectFile(AssemblerState& s, std::string_view consoleText) {
  const std::string& name = s.driver.objectFileName;
  std::string reason;
  if (s.platform.files.outputKind(name) == OutputKind::Sequential) {
    reason = "cannot write an object to a pipe or a terminal";
  } else {
    s.object.objectFile = createOutput(s, name, s.object.objectTemporary);
    if (s.object.objectFile != kNoFile) return s.object.objectFile;
    // Read straight after the failed creation, before the console is written to.
    reason = s.platform.files.lastError();
  }
  // The caller's fixed text goes to the console, while the name and the reason go to the error
  // output.
  s.platform.console.write(consoleText);
  s.platform.console.writeError("ma85: " + name + ": " + reason + "\n");
  return kNoFile;
}

// Takes the words by position: source, optional object, optional listing option, then the rest.
// With "prog -D answer", the object name is derived from the source, "-D" is the listing option
// and askCursor ends at 2, on "answer". The caller passes next = 1 when a quiet switch came first.
int setUpFromCommandLine(AssemblerState& s, std::size_t next) {
  DriverState& d = s.driver;
  const std::vector<std::string>& args = d.args;
  d.commandLineMode = true;
  if (next >= args.size()) {
    s.platform.console.write("No Input Filename\n");
    return setup::kStop;
  }
  d.inputFileName = args[next++];
  applyDefaultExtension(d.inputFileName, "asm");
  openSource(s);
  if (s.source.main.file == kNoFile) {
    reportMissingSource(s);
    return setup::kStop;
  }

  // A word starting with "-" cannot be the object name; it is left in place, and the listing test
  // further down takes it.
  bool derived = next >= args.size() || charAt(args[next], 0) == '-';
  if (derived) {
    d.objectFileName = derivedObjectName(d.inputFileName);
  } else {
    d.objectFileName = args[next++];
    applyDefaultExtension(s.platform.files, d.objectFileName, "obj");
  }
  // Has to come before createObjectFile, since creating an object under the source's name would
  // destroy the source.
  if (sameNames(s, d.inputFileName, d.objectFileName,
                std::min(d.inputFileName.size(), d.objectFileName.size()))) {
    s.platform.console.write("Input and Output Filenames are Indentical\n");
    return setup::kStop;
  }
  if (createObjectFile(s, derived ? "Can't Create Object File \n" : "Can't Create Object File\n") ==
      kNoFile)
    return setup::kObjectFileTrouble;

  // A word without "-" is not consumed here, so it becomes the first one askCursor points at.
  if (next >= args.size() || charAt(args[next], 0) != '-') {
    d.listingMode = mode::kErrorsOnly;
    d.listingDestination = dest::kTerminal;
    d.noListingOption = true;
  } else {
    applyListingOption(s, args[next++]);
  }
  d.askCursor = next;
  return setup::kGoOn;
}

/// Asks a question until its answer is accepted; false when the console input has ended.
template <typename Accept>
bool ask(AssemblerState& s, std::string_view question, Accept accept) {
  for (;;) {
    s.platform.console.write(question);
    if (!readConsoleLine(s)) return false;
    // accept gets the first character in upper case, or '\0' for an empty answer, and can read the
    // whole line from consoleLine. When it returns false, it has shown its own complaint and the
    // question is repeated.
    if (accept(upperCase(charAt(s.driver.consoleLine, 0)))) return true;
  }
}

bool askModeDestination(AssemblerState& s, std::string_view question) {
  return ask(s, question, [&](char c) {
    DriverState& d = s.driver;
    switch (c) {
      case '\0':
      case 'T': d.listingDestination = dest::kTerminal; return true;
      case 'P': d.listingDestination = dest::kPrinter; return true;
      case 'D':
        d.listingDestination = dest::kDisk;
        // The answer has no "-" or mode letter, so the directory is searched from position 1, as
        // in "D,out".
        takeListingDirectory(s, d.consoleLine, 1);
        return true;
      default: s.platform.console.write("Illegal Listing Destination\n"); return false;
    }
  });
}

bool askListing(AssemblerState& s) {
  DriverState& d = s.driver;
  // Carries the end of input out of the nested destination question. The lambda cannot return
  // false for it, because ask would then repeat the outer question.
  bool answered = true;
  bool haveInput = ask(s, "Listing Destination  (N, T, D, E, L, P, <CR> = N) : ", [&](char c) {
    switch (c) {
      case '\0':
      case 'N':
        d.listingMode = mode::kNone;
        d.listingDestination = dest::kNone;
        return true;
      case 'T':
        d.listingMode = mode::kFull;
        d.listingDestination = dest::kTerminal;
        return true;
      case 'P':
        d.listingMode = mode::kFull;
        d.listingDestination = dest::kPrinter;
        return true;
      case 'D':
        d.listingMode = mode::kFull;
        d.listingDestination = dest::kDisk;
        takeListingDirectory(s, d.consoleLine, 1);
        return true;
      case 'E':
        d.listingMode = mode::kErrorsOnly;
        answered = askModeDestination(s, "Error Only Listing Destination  (T, D, P, <CR> = T) : ");
        return true;
      case 'L':
        d.listingMode = mode::kListControlled;
        answered = askModeDestination(s, "LIST ON/OFF Listing Destination  (T, D, P, <CR> = T) : ");
        return true;
      default: s.platform.console.write("Illegal Listing Destination\n"); return false;
    }
  });
  if (!haveInput || !answered) return false;

  // The cross-reference is offered for a full or LIST-controlled listing on printer or disk, the
  // same combinations in which the command line looks for an X.
  bool cross = (d.listingMode == mode::kFull || d.listingMode == mode::kListControlled) &&
               (d.listingDestination & (dest::kPrinter | dest::kDisk));
  if (!cross) return true;
  return ask(s, "Generate Cross Reference ? (Y/N  <CR> = No) : ", [&](char c) {
    if (c == 'Y' || c == 'N' || c == '\0') {
      d.crossReference = c == 'Y';
      return true;
    }
    s.platform.console.write("Illegal Response\n\n");
    return false;
  });
}

// The listing is asked about once, before the loop. A missing source or matching names lead back
// to the input name, a failed object file ends the set-up, and the end of input at either name
// leaves the loop for the closing message.
int setUpFromConsole(AssemblerState& s) {
  DriverState& d = s.driver;
  d.askCursor = d.args.size();
  if (!askListing(s)) {
    s.platform.console.write(kEndOfInput);
    return setup::kStop;
  }
  for (;;) {
    s.platform.console.write("\nInput  Filename : ");
    if (!readConsoleLine(s)) break;
    d.inputFileName = d.consoleLine;
    applyDefaultExtension(d.inputFileName, "asm");
    s.platform.console.write("Output Filename : ");
    if (!readConsoleLine(s)) break;
    if (d.consoleLine.empty()) {
      d.objectFileName = derivedObjectName(d.inputFileName);
    } else {
      d.objectFileName = d.consoleLine;
      applyDefaultExtension(s.platform.files, d.objectFileName, "obj");
    }
    openSource(s);
    if (s.source.main.file == kNoFile) {
      reportMissingSource(s);
      continue;
    }
    if (sameNames(s, d.inputFileName, d.objectFileName, d.inputFileName.size())) {
      s.platform.console.write("Input and Output Filename are the Same\n");
      // The next round opens another source, so this one is closed and its handle cleared first.
      s.platform.files.close(s.source.main.file);
      s.source.main.file = kNoFile;
      continue;
    }
    if (createObjectFile(s, "Can't Create Object File\n") == kNoFile)
      return setup::kObjectFileTrouble;
    return setup::kGoOn;
  }
  s.platform.console.write(kEndOfInput);
  return setup::kStop;
}

}  // namespace

// The letter at position 1 sets mode and destination, and for E and L the destination comes from
// position 2. "-DX,out" gives a full disk listing with cross-reference in "out"; "-ET" shows
// errors on the terminal.
void applyListingOption(AssemblerState& s, std::string_view option) {
  DriverState& d = s.driver;
  char c = charAt(option, 1);
  switch (upperCase(c)) {
    case 'N':
      d.listingMode = mode::kNone;
      d.listingDestination = dest::kNone;
      break;
    case 'T':
      d.listingMode = mode::kFull;
      d.listingDestination = dest::kTerminal;
      break;
    case 'P':
      d.listingMode = mode::kFull;
      d.listingDestination = dest::kPrinter;
      takeCrossReference(s, option, 2, false);
      break;
    case 'D':
      d.listingMode = mode::kFull;
      d.listingDestination = dest::kDisk;
      takeCrossReference(s, option, 2, true);
      takeListingDirectory(s, option, 2);
      break;
    case 'E':
      d.listingMode = mode::kErrorsOnly;
      takeModeDestination(s, option, false);
      break;
    case 'L':
      d.listingMode = mode::kListControlled;
      takeModeDestination(s, option, true);
      break;
    default:
      // The mode stays unset: only error lines, the title block and the summary are shown.
      d.listingDestination = dest::kTerminal;
      // A bare "-" gets the terminal without a message.
      if (c != '\0') rejectOption(s, c);
      break;
  }
}

// Walks the words by the same rules as setUpFromCommandLine, but on local copies, leaving the
// driver fields alone. A change to the word order, the default extensions or the directory syntax
// must be made in both places, or the planned names will no longer match the files written.
std::vector<std::string> plannedOutputNames(AssemblerState& s) {
  const std::vector<std::string>& args = s.driver.args;
  std::size_t next = 0;
  if (!args.empty() && charAt(args[0], 0) == '-' && upperCase(charAt(args[0], 1)) == 'Q') next = 1;
  // Covers both an empty command line and a quiet switch with nothing after it.
  if (next >= args.size()) return {};
  std::string source = args[next++];
  applyDefaultExtension(source, "asm");
  std::string object;
  if (next >= args.size() || charAt(args[next], 0) == '-') {
    object = derivedObjectName(source);
  } else {
    object = args[next++];
    applyDefaultExtension(s.platform.files, object, "obj");
  }
  std::vector<std::string> names{object};
  names.push_back(deviceOrDerived(s.platform.files, object, libraryNameFor(object)));
  if (next < args.size() && charAt(args[next], 0) == '-') {
    const std::string_view option = args[next];
    const char mode = upperCase(charAt(option, 1));
    std::size_t at = 0;  // where the directory of a disk listing may follow
    if (mode == 'D') at = 2;
    // "-ED" and "-LD" have their destination at position 2, so the directory is searched from 3;
    // at stays 0 when no disk listing is asked for.
    if ((mode == 'E' || mode == 'L') && upperCase(charAt(option, 2)) == 'D') at = 3;
    if (at != 0) {
      std::string directory;
      bool directoryGiven = false;
      if (std::size_t comma = option.find(',', at); comma != std::string_view::npos) {
        std::size_t end = comma + 1;
        while (end < option.size() && option[end] != ' ' && option[end] != '\n') ++end;
        directory.assign(option.substr(comma + 1, end - comma - 1));
        directoryGiven = true;
      }
      names.push_back(deviceOrDerived(s.platform.files, object,
                                      listingNameFor(object, directoryGiven, directory)));
    }
  }
  return names;
}

int setUpRun(AssemblerState& s) {
  DriverState& d = s.driver;
  std::size_t next = 0;
  // The switch is recognised as the first argument only, and by its first two characters.
  if (!d.args.empty() && charAt(d.args[0], 0) == '-' && upperCase(charAt(d.args[0], 1)) == 'Q') {
    d.quietMode = true;
    next = 1;
  }
  if (!d.quietMode) s.platform.console.write(kSignOn);
  // Tests the arguments themselves, not next: a quiet switch alone still takes the command-line
  // route and ends there with "No Input Filename".
  if (!d.args.empty()) return setUpFromCommandLine(s, next);
  return setUpFromConsole(s);
}

}  // namespace ma85
