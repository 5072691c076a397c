/*
 * Carries an output from creation to its final name, or drops it, and decides when two names mean
 * one file. The caller keeps a handle and a temporary name for each output; createOutput fills
 * both, and commitOutput or discardOutput ends the pair by resetting them. An empty temporary name
 * beside an open handle marks an output written in place.
 */
#include "driver/output_files.h"

#include "driver/assembler_state.h"
#include "driver/file_names.h"
#include "platform/device_names.h"

namespace ma85 {

namespace {

std::string reasonLine(AssemblerState& s, const std::string& name) {
  return "ma85: " + name + ": " + s.platform.files.lastError() + "\n";
}

}  // namespace

FileHandle createOutput(AssemblerState& s, const std::string& target, std::string& temporaryName) {
  temporaryName.clear();
  return s.platform.files.createOutput(target, temporaryName);
}

void discardOutput(AssemblerState& s, FileHandle& file, std::string& temporaryName) {
  FileSystem& files = s.platform.files;
  if (file != kNoFile) files.close(file);
  // With both values reset, a second call does nothing, so closeRemainingFiles can run after any
  // ending.
  file = kNoFile;
  if (!temporaryName.empty()) files.remove(temporaryName);
  temporaryName.clear();
}

bool commitOutput(AssemblerState& s, FileHandle& file, std::string& temporaryName,
                  const std::string& target) {
  FileSystem& files = s.platform.files;
  if (file != kNoFile) files.close(file);
  file = kNoFile;
  // Written in place, the output already stands under its target name and there is nothing to
  // rename.
  if (temporaryName.empty()) return true;
  bool renamed = files.rename(temporaryName, target);
  if (!renamed) files.remove(temporaryName);  // a successful removal keeps the reason
  temporaryName.clear();
  return renamed;
}

bool isOutputOfRun(AssemblerState& s, const std::string& name) {
  const DriverState& d = s.driver;
  if (s.object.objectFile != kNoFile && sameFileName(s, name, d.objectFileName)) return true;
  if (d.diskListingOpen && sameFileName(s, name, d.listingFileName)) return true;
  // The name is derived afresh because libraryFileName is only filled in after pass 1.
  return d.multiModuleMode && sameFileName(s, name, libraryNameOf(s));
}

bool sameOutput(AssemblerState& s, const std::string& a, const std::string& b) {
  // Both names are one file by now, so the kind of either answers for both.
  return sameFileName(s, a, b) && s.platform.files.kindOf(a) != FileKind::CharacterDevice;
}

std::string listingNameOf(AssemblerState& s) {
  const DriverState& d = s.driver;
  return deviceOrDerived(
      s.platform.files, d.objectFileName,
      listingNameFor(d.objectFileName, d.listingDirectoryGiven, d.listingDirectory));
}

std::string libraryNameOf(AssemblerState& s) {
  const std::string& object = s.driver.objectFileName;
  return deviceOrDerived(s.platform.files, object, libraryNameFor(object));
}

bool sameFileName(AssemblerState& s, const std::string& a, const std::string& b) {
  return a == b || s.platform.files.sameFile(a, b);
}

void writeFailureReason(AssemblerState& s, const std::string& name) {
  s.platform.console.writeError(reasonLine(s, name));
}

void noteFailureReason(AssemblerState& s, const std::string& name) {
  // The text is built now, since a later file operation could replace the platform's last error.
  s.diag.notedReason = reasonLine(s, name);
}

}  // namespace ma85
