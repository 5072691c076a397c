// The long options that stand before the assembler's own command line (`--define X=1 -I inc`),
// one row of a table each: the parser, the usage text and the checks all read the table.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diag/diagnostics_format.h"

namespace ma85 {

/// A name given with --define, and its value as written ("1" when none was given).
struct CommandDefine {
  std::string name;
  std::string value;
};

/// What the long options ask for. A new option is one row of the table and one field here.
struct RunOptions {
  bool editorDiagnostics = false;        // --diagnostics
  std::vector<std::string> includeDirs;  // -I, --include-dir, in the order given
  bool nestedIncludes = false;           // --nested-includes
  std::vector<CommandDefine> defines;    // --define, in the order given
  std::string depfile;                   // --depfile (empty: none)
  bool deleteOnError = false;            // --delete-on-error
  DiagnosticsFormat diagnosticsFormat = DiagnosticsFormat::Gnu;  // --diagnostics-format
  bool undocumented = false;  // --undocumented: the undocumented 8085 instructions
  bool showHelp = false;      // --help
  bool showVersion = false;   // --version
};

/// The outcome of reading the options.
struct OptionsParse {
  bool ok = true;
  std::size_t next = 0;  // index of the first argument of the assembler's own command line
  std::string error;     // the usage error when !ok ("unrecognized option '--x'")
};

/// Reads the options from the start of `args`, in any order: `--name`, `--name=VALUE` or
/// `--name VALUE`, and the one-letter form of a row that has one (`-XVALUE` or `-X VALUE`), up
/// to the first other argument or up to `--`, which is passed over. Stops early at --help and
/// --version.
OptionsParse parseRunOptions(std::span<const std::string> args, RunOptions& options);

/// The option part of the usage text, one line or more per row of the table.
std::string optionsUsage();

}  // namespace ma85
