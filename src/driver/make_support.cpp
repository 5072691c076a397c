#include "driver/make_support.h"

#include "driver/assembler_state.h"
#include "driver/output_files.h"
#include "driver/setup.h"

namespace ma85 {

std::string makeEscaped(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '#') {
      out.push_back('\\');
    } else if (c == '$') {
      out.push_back('$');
    }
    out.push_back(c);
  }
  return out;
}

std::string checkDependencyTarget(AssemblerState& s) {
  const std::string& name = s.driver.options.depfile;
  if (name.empty() || name == "-") return "";
  for (const std::string& output : plannedOutputNames(s))
    if (sameFileName(s, name, output))
      return "--depfile " + name + ": the dependency file would replace an output of the run";
  return "";
}

void writeDependencyFile(AssemblerState& s) {
  DriverState& d = s.driver;
  const std::string& name = d.options.depfile;
  if (name.empty() || !d.outputsCreated || d.runEnded || d.operatorState == kOperatorStopped)
    return;
  std::string prerequisites = makeEscaped(d.inputFileName);
  for (const std::string& include : s.source.filesRead) prerequisites += " " + makeEscaped(include);
  std::string text;
  text += makeEscaped(d.multiModuleMode ? d.libraryFileName : d.objectFileName);
  text += ": " + prerequisites + "\n";
  if (d.diskListingOpen) text += makeEscaped(d.listingFileName) + ": " + prerequisites + "\n";
  // A deleted include file is then a target with nothing to do, not a missing prerequisite.
  for (const std::string& include : s.source.filesRead) text += makeEscaped(include) + ":\n";

  // "-" stands for standard output, as for compilers: the rule goes where make or a script
  // reads it (a file of that name is "./-").
  if (name == "-") {
    // A failure of standard output before the rule has been reported already.
    const bool lostBefore = !s.platform.console.outputFailure().empty();
    s.platform.console.write(text);
    if (std::string failure = s.platform.console.outputFailure(); !failure.empty() && !lostBefore) {
      s.platform.console.writeError("ma85: standard output: " + failure +
                                    " (dependency rule incomplete)\n");
      d.exitStatus = 1;
    }
    return;
  }
  // The rule must not replace a file the run read or wrote.
  bool clash = sameFileName(s, name, d.inputFileName) || isOutputOfRun(s, name) ||
               sameFileName(s, name, d.objectFileName) ||
               (d.diskListingOpen && sameFileName(s, name, d.listingFileName));
  for (const std::string& include : s.source.filesRead)
    clash = clash || sameFileName(s, name, include);
  if (clash) {
    s.platform.console.writeError("ma85: " + name +
                                  ": the dependency file would replace a file of the run\n");
    d.exitStatus = 1;
    return;
  }
  std::string temporary;
  FileHandle file = createOutput(s, name, temporary);
  bool written = file != kNoFile && s.platform.files.write(file, text.data(), text.size()) ==
                                        static_cast<long>(text.size());
  if (written) {
    written = commitOutput(s, file, temporary, name);
  } else {
    std::string reason = s.platform.files.lastError();
    discardOutput(s, file, temporary);
    s.platform.console.writeError("ma85: " + name + ": " + reason + "\n");
    d.exitStatus = 1;
    return;
  }
  if (!written) {
    writeFailureReason(s, name);
    d.exitStatus = 1;
  }
}

namespace {

/// A file that cannot be removed (its folder takes no changes) is emptied instead: make does
/// not take an empty object for a good one, and the run says what became of it.
void removeFailedOutput(AssemblerState& s, const std::string& name) {
  FileSystem& files = s.platform.files;
  if (files.removeOutput(name) || files.lastFailureMissing()) return;
  s.platform.console.writeError("ma85: " + name + ": cannot remove: " + files.lastError() + "\n");
  FileHandle file = files.createTruncate(name);
  if (file != kNoFile) {
    files.close(file);
    s.platform.console.writeError("ma85: " + name + ": emptied instead\n");
  } else {
    s.platform.console.writeError("ma85: " + name + ": cannot empty: " + files.lastError() + "\n");
  }
  s.driver.exitStatus = 1;
}

}  // namespace

void removeOutputsOfFailedRun(AssemblerState& s) {
  DriverState& d = s.driver;
  if (!d.options.deleteOnError || d.exitStatus == 0 || !d.outputsCreated) return;
  // Set-up and the first pass have made sure that neither name is the source's.
  // Through a symbolic link the file it points to goes; the link stays.
  removeFailedOutput(s, d.objectFileName);
  if (d.multiModuleMode && !d.libraryFileName.empty()) removeFailedOutput(s, d.libraryFileName);
}

}  // namespace ma85
