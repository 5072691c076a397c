// Set-up of a run: the source and object files, the listing choice and the ASK answers, from
// the command line or from the operator's answers at the console.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ma85 {

struct AssemblerState;

/// Results of setUpRun.
namespace setup {
inline constexpr int kGoOn = 0;
inline constexpr int kStop = 1;  // the reason has been shown
inline constexpr int kObjectFileTrouble = 2;
inline constexpr int kNoMemory = 3;
}  // namespace setup

/// Runs the set-up once per run. On kGoOn the source file is open at its start and the object
/// file is open and empty.
int setUpRun(AssemblerState& s);

/// The files a run from the command line would write, from its words alone, before anything is
/// opened: the object, the disk listing when the listing option asks for one, and the library a
/// multi-module source would give. Empty for a run from the console.
std::vector<std::string> plannedOutputNames(AssemblerState& s);

/// Applies a command-line listing option ("-" and its letters) to the listing fields;
/// a letter it does not accept is shown with "Unknown Command Line Option : ".
void applyListingOption(AssemblerState& s, std::string_view option);

}  // namespace ma85
