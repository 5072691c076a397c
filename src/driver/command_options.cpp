/*
 * Reads the leading long options into RunOptions and prints their usage text, both from one table.
 * The parser looks up the row for an argument, settles its value and calls the row's function,
 * which stores the value or refuses it with a reason. The parser puts the option's name before
 * that reason and hands it back with the index where reading stopped. Options applied before a
 * failure stay in RunOptions, so the caller has to look at the result first.
 */
#include "driver/command_options.h"

namespace ma85 {

namespace {

/// Applies an option's value; false with the reason in `error` when the value is refused.
using ApplyOption = bool (*)(RunOptions&, std::string_view value, std::string& error);

// The parser goes by whether the argument text is empty to decide if an option takes a value, so
// that text is more than help.
struct OptionRow {
  std::string_view name;      // the long name, without "--"
  char shortName;             // a one-letter form ("-I DIR", "-IDIR"), or 0
  std::string_view argument;  // the value's name in the usage text; empty: the option takes none
  ApplyOption apply;
  std::string_view help;  // the usage text; a line feed starts another indented line
};

bool setDiagnostics(RunOptions& o, std::string_view, std::string&) {
  o.editorDiagnostics = true;
  return true;
}
bool addIncludeDir(RunOptions& o, std::string_view dir, std::string& error) {
  if (dir.empty()) {
    error = "an empty folder name";
    return false;
  }
  o.includeDirs.emplace_back(dir);
  return true;
}
bool setNestedIncludes(RunOptions& o, std::string_view, std::string&) {
  o.nestedIncludes = true;
  return true;
}
bool addDefine(RunOptions& o, std::string_view text, std::string&) {
  // The name and the value are checked once all options are read (checkCommandDefines).
  const std::size_t equals = text.find('=');
  CommandDefine d;
  d.name.assign(text.substr(0, equals));
  // The split is at the first "=", so "X=A=B" gives the name X and the value "A=B". "X" alone
  // gives "1", but "X=" gives an empty value.
  d.value = equals == std::string_view::npos ? "1" : std::string(text.substr(equals + 1));
  o.defines.push_back(std::move(d));
  return true;
}
bool setDepfile(RunOptions& o, std::string_view name, std::string& error) {
  if (name.empty()) {
    error = "an empty file name";
    return false;
  }
  o.depfile.assign(name);
  return true;
}
bool setDeleteOnError(RunOptions& o, std::string_view, std::string&) {
  o.deleteOnError = true;
  return true;
}
bool setDiagnosticsFormat(RunOptions& o, std::string_view value, std::string& error) {
  if (value == "gnu") {
    o.diagnosticsFormat = DiagnosticsFormat::Gnu;
  } else if (value == "msvc") {
    o.diagnosticsFormat = DiagnosticsFormat::Msvc;
  } else {
    error = "unknown format '" + std::string(value) + "' (gnu or msvc)";
    return false;
  }
  // Set only once the value is accepted, so a refused format changes nothing.
  o.editorDiagnostics = true;  // a format asked for is a format to be written
  return true;
}
bool setUndocumented(RunOptions& o, std::string_view, std::string&) {
  o.undocumented = true;
  return true;
}
bool setHelp(RunOptions& o, std::string_view, std::string&) {
  o.showHelp = true;
  return true;
}
bool setVersion(RunOptions& o, std::string_view, std::string&) {
  o.showVersion = true;
  return true;
}

// The help text stands from column 31; a line of it holds at most 49 characters.
constexpr OptionRow kOptionTable[] = {
    {"define", 0, "NAME[=VALUE]", addDefine,
     "define NAME before line 1 as NAME EQU VALUE\n"
     "(an expression; 1 if not given; repeatable)"},
    {"delete-on-error", 0, "", setDeleteOnError, "keep no object or library when the run fails"},
    {"depfile", 0, "FILE", setDepfile,
     "write a make rule: object and listing depend on\n"
     "the source and every include file read (FILE -:\n"
     "standard output)"},
    {"diagnostics", 0, "", setDiagnostics,
     "also FILE:LINE:COLUMN: error: MESSAGE lines, and\nnotes and warnings, on stderr"},
    {"diagnostics-format", 0, "gnu|msvc", setDiagnosticsFormat,
     "gnu: FILE:LINE:COLUMN: (the default); msvc:\n"
     "FILE(LINE,COLUMN): for Visual Studio style\n"
     "editors; implies --diagnostics"},
    {"include-dir", 'I', "DIR", addIncludeDir,
     "search DIR for an INCLUDE file not found as\n"
     "written or beside the including file (repeatable)"},
    {"nested-includes", 0, "", setNestedIncludes, "let include files INCLUDE, up to 16 levels"},
    {"help", 0, "", setHelp, "show this text and exit"},
    {"undocumented", 0, "", setUndocumented,
     "the undocumented 8085 instructions: DSUB, ARHL,\n"
     "RDEL, LDHI, LDSI, RSTV, SHLX, LHLX, JNK (JNX5),\n"
     "JK (JX5)"},
    {"version", 0, "", setVersion, "show the version and exit"},
};

// Only the full name matches; a shortened one such as "--def" is unrecognized.
const OptionRow* findLong(std::string_view name) {
  for (const OptionRow& row : kOptionTable)
    if (row.name == name) return &row;
  return nullptr;
}

// Rows without a short form hold 0, which must not match a letter that is itself 0.
const OptionRow* findShort(char letter) {
  for (const OptionRow& row : kOptionTable)
    if (row.shortName != 0 && row.shortName == letter) return &row;
  return nullptr;
}

}  // namespace

OptionsParse parseRunOptions(std::span<const std::string> args, RunOptions& options) {
  OptionsParse result;
  std::size_t i = 0;
  // Reads i at the time of the failure: an unrecognized option is reported at its own index, a
  // refused value at the index after what was consumed.
  auto fail = [&](std::string error) {
    result.ok = false;
    result.error = std::move(error);
    result.next = i;
    return result;
  };
  // Help or version ends the reading at once, so in "--help --bogus" the second option is not
  // looked at and is no error.
  while (i < args.size() && !options.showHelp && !options.showVersion) {
    const std::string& arg = args[i];
    if (arg == "--") {
      ++i;
      break;
    }
    const OptionRow* row = nullptr;
    std::string_view shown;
    std::string_view value;
    bool valueAttached = false;
    if (arg.size() > 2 && arg.starts_with("--")) {
      std::string_view body = std::string_view(arg).substr(2);
      std::size_t equals = body.find('=');
      std::string_view name = body.substr(0, equals);
      row = findLong(name);
      if (row == nullptr) return fail("unrecognized option '--" + std::string(name) + "'");
      // The option as typed but without its value, for the messages: "--depfile=x" is shown as
      // "--depfile".
      shown = std::string_view(arg).substr(0, 2 + name.size());
      if (equals != std::string_view::npos) {
        // The "=" alone is enough for a refusal, so "--help=" fails although its value is empty.
        if (row->argument.empty())
          return fail("option '" + std::string(shown) + "' doesn't allow an argument");
        value = body.substr(equals + 1);
        valueAttached = true;
      }
    } else if (arg.size() >= 2 && arg[0] == '-' && (row = findShort(arg[1])) != nullptr) {
      shown = std::string_view(arg).substr(0, 2);
      // All that follows the letter is the value: "-Iinc" gives "inc", and "-I=inc" gives "=inc".
      if (arg.size() > 2) {
        value = std::string_view(arg).substr(2);
        valueAttached = true;
      }
    } else {
      break;  // the assembler's own command line starts here
    }
    ++i;
    // The flag, not an empty value, tells whether to take the next argument. "--depfile=" thus
    // reaches setDepfile with an empty name and is refused there, and the argument after it is
    // left alone.
    if (!row->argument.empty() && !valueAttached) {
      if (i >= args.size()) return fail("option '" + std::string(shown) + "' requires an argument");
      // Taken whatever it looks like: in "--depfile --help" the file name is "--help".
      value = args[i++];
    }
    std::string error;
    if (!row->apply(options, value, error)) return fail(std::string(shown) + ": " + error);
  }
  result.next = i;
  return result;
}

std::string optionsUsage() {
  std::string text;
  for (const OptionRow& row : kOptionTable) {
    std::string head = "  ";
    // Four blanks stand in for "-I, " so that the long names line up.
    head += row.shortName != 0 ? std::string("-") + row.shortName + ", " : std::string("    ");
    head += "--";
    head += row.name;
    if (!row.argument.empty()) {
      head += '=';
      head += row.argument;
    }
    constexpr std::size_t kHelpColumn = 30;
    std::string_view help = row.help;
    bool first = true;
    // The test of first lets a row with an empty help text still print its head.
    while (!help.empty() || first) {
      std::size_t cut = help.find('\n');
      std::string_view part = help.substr(0, cut);
      if (first) {
        // A head too long for its column stands on a line of its own.
        text += head;
        // At least one blank must separate head and help, so a head of exactly 30 characters also
        // gets its own line. "--delete-on-error" with its indent takes 23 and is padded by 7;
        // "--diagnostics-format=gnu|msvc" takes 35 and is followed by a line feed.
        if (head.size() < kHelpColumn) {
          text += std::string(kHelpColumn - head.size(), ' ');
        } else {
          text += '\n';
          text += std::string(kHelpColumn, ' ');
        }
      } else {
        text += std::string(kHelpColumn, ' ');
      }
      text += part;
      text += '\n';
      first = false;
      // Without another line feed the rest becomes empty, which ends the loop.
      help = cut == std::string_view::npos ? std::string_view() : help.substr(cut + 1);
    }
  }
  return text;
}

}  // namespace ma85
