#include "driver/command_defines.h"

#include <cstring>
#include <memory>

#include "assembler/line_processor.h"
#include "diag/diagnostics.h"
#include "directives/linkage_directives.h"
#include "driver/assembler_state.h"
#include "driver/run_driver.h"
#include "statement/char_class.h"
#include "statement/symbol_table.h"

namespace ma85 {

namespace {

constexpr std::string_view kEquField = "\tEQU\t";

/// A name the expressions of a source can refer to: a letter, "_", "@" or "$" first, then
/// letters, digits and those; at most the 32 characters that count.
bool isDefinableName(std::string_view name) {
  if (name.empty() || name.size() > kNameSize || name == "$") return false;
  auto first = [](char c) { return isLetter(c) || c == '_' || c == '@' || c == '$'; };
  if (!first(name[0])) return false;
  for (char c : name)
    if (!first(c) && !isDigit(c) && c != '?') return false;
  return true;
}

/// One NAME EQU VALUE line put in place and handled; false when it recorded an error.
bool enterDefine(AssemblerState& s, const CommandDefine& define) {
  LineState& line = s.line;
  resetForLine(s);
  std::string text = define.name;
  text += kEquField;
  text += define.value;
  if (text.size() > kLineCharacters) text.resize(kLineCharacters);
  std::memcpy(line.sourceLine.data(), text.data(), text.size());
  line.sourceLine[text.size()] = '\n';
  line.lineLength = text.size();
  line.lineStart = 0;
  line.mayHoldZero = true;
  // The label stands before the operation field, which is peeked at as for a source line.
  line.operandCursor = define.name.size();
  defineLabel(s, define.name);
  line.operandStart = std::min(text.size(), define.name.size() + kEquField.size());
  line.operandCursor = line.operandStart;
  defineEquValue(s);
  if (!isFieldEnd(line, line.operandCursor)) reportError(s, ErrorCode::ExtraCharacters);
  return !s.diag.lineErrorRecorded;
}

}  // namespace

void enterCommandDefines(AssemblerState& s) {
  const std::vector<CommandDefine>& defines = s.driver.options.defines;
  if (defines.empty()) return;
  const bool pass2 = s.driver.passNumber == 2;
  s.symbols.changedDefines.clear();
  // A name used in a value is not used on a line of the source: no reference is listed.
  const std::size_t references = s.symbols.crossReferences.size();
  for (const CommandDefine& define : defines) {
    // The values were tried before the run: what fails now is a value changed by SET or
    // SECTION.
    if (!enterDefine(s, define) && pass2 && s.symbols.labelRecord != nullptr)
      s.symbols.changedDefines.push_back(s.symbols.labelRecord);
  }
  s.symbols.crossReferences.resize(references);
  // Nothing of these lines reaches line 1: no error, no bytes, no staged record.
  resetForLine(s);
}

std::string checkCommandDefines(const RunOptions& options, Platform& platform) {
  for (std::size_t i = 0; i < options.defines.size(); ++i) {
    const CommandDefine& define = options.defines[i];
    if (!isDefinableName(define.name)) return "--define " + define.name + ": not a name";
    // All of them stand on line 0, where a second definition would pass unnoticed.
    for (std::size_t j = 0; j < i; ++j)
      if (makeSymbolName(options.defines[j].name) == makeSymbolName(define.name))
        return "--define " + define.name + ": defined twice";
    if (define.name.size() + kEquField.size() + define.value.size() > kLineCharacters)
      return "--define " + define.name + ": the value is too long";
  }
  if (options.defines.empty()) return "";
  // The values are expressions of the language: each is tried as the run will enter it, in a
  // state of its own, through both passes (pass 2 reports what pass 1 lets pass).
  auto state = std::make_unique<AssemblerState>(platform);
  AssemblerState& s = *state;
  s.driver.options.defines = options.defines;
  resetForModule(s);
  resetForPass(s);
  resetSymbolsForModule(s);
  // CODE, DATA and the other names the assembler enters before line 1 keep their meaning.
  for (const CommandDefine& define : options.defines)
    if (s.symbols.firstByName.find(makeSymbolName(define.name)) != nullptr)
      return "--define " + define.name + ": a name the assembler defines";
  for (int pass = 1; pass <= 2; ++pass) {
    if (pass == 2) {
      s.driver.passNumber = 2;
      resetForPass(s);
      startSymbolsPass2(s);
    }
    for (const CommandDefine& define : options.defines) {
      if (!enterDefine(s, define)) {
        return "--define " + define.name + "=" + define.value + ": " +
               std::string(s.diag.lineErrorMessage);
      }
      // The names stand for numbers: a value that moves with its section ($, CODE) is not one.
      const SymbolRecord* record = s.symbols.labelRecord;
      if (record != nullptr && (record->kind & (kind::kRelocatable | kind::kExternal)) != 0)
        return "--define " + define.name + "=" + define.value + ": the value is not absolute";
    }
  }
  return "";
}

}  // namespace ma85
