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

/// The first name that the value of define `index` refers to (the references from
/// `firstReference` on) and that neither the assembler nor an earlier define defines; empty
/// when there is none.
std::string_view unknownName(const AssemblerState& s, const RunOptions& options, std::size_t index,
                             std::size_t firstReference) {
  const SymbolTable& t = s.symbols;
  for (std::size_t r = firstReference; r < t.crossReferences.size(); ++r) {
    const uint16_t number = t.crossReferences[r].symbolNumber;
    for (const SymbolRecord& record : t.storage) {
      if (record.symbolNumber != number) continue;
      // The assembler's own names ($, CODE, DATA) are known before line 1; whether the value
      // that uses them is a number is asked apart.
      if (record.definitionLine == 0) break;
      bool earlier = false;
      for (std::size_t j = 0; j < index && !earlier; ++j)
        earlier = sameName(makeSymbolName(options.defines[j].name), record.name);
      if (!earlier) return nameView(record.name);
      break;
    }
  }
  return {};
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
    // $ is the location counter: the assembler gives it its value on every line.
    if (define.name == "$") return "--define $: a name the assembler defines";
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
  // state of its own, through both passes (pass 2 reports what pass 1 lets pass). In the trial
  // the n-th define stands on line n, so that the names its value refers to (noted as the
  // cross-reference notes them) can be told apart: only the names of earlier defines are
  // known before line 1 of the run.
  auto state = std::make_unique<AssemblerState>(platform);
  AssemblerState& s = *state;
  s.driver.options.defines = options.defines;
  s.driver.crossReference = true;
  resetForModule(s);
  resetForPass(s);
  resetSymbolsForModule(s);
  // CODE, DATA and the other names the assembler enters before line 1 keep their meaning.
  for (const CommandDefine& define : options.defines)
    if (s.symbols.firstByName.find(makeSymbolName(define.name)) != nullptr)
      return "--define " + define.name + ": a name the assembler defines";
  // A value that fails in pass 1 is refused in pass 2, where the names it uses are known first.
  std::size_t pass1Failure = options.defines.size();
  std::string pass1Error;
  for (int pass = 1; pass <= 2; ++pass) {
    if (pass == 2) {
      s.driver.passNumber = 2;
      resetForPass(s);
      startSymbolsPass2(s);
    }
    for (std::size_t i = 0; i < options.defines.size(); ++i) {
      const CommandDefine& define = options.defines[i];
      s.driver.linesAssembled = static_cast<uint16_t>(i + 1);
      const std::size_t firstReference = s.symbols.crossReferences.size();
      const bool entered = enterDefine(s, define);
      if (pass == 1) {
        if (!entered && pass1Failure == options.defines.size()) {
          pass1Failure = i;
          pass1Error = s.diag.lineErrorMessage;
        }
        continue;
      }
      const std::string shown = "--define " + define.name + "=" + define.value + ": ";
      std::string_view unknown = unknownName(s, options, i, firstReference);
      if (unknown.empty() &&
          s.diag.lineErrorMessage == errorInfo(ErrorCode::UndefinedSymbol).message)
        unknown = s.diag.lineErrorItem;
      if (!unknown.empty())
        return shown + std::string(unknown) + " is not defined by an earlier --define";
      if (i == pass1Failure) return shown + pass1Error;
      if (!entered) return shown + std::string(s.diag.lineErrorMessage);
      // The names stand for numbers: a value that moves with its section ($, CODE) is not one.
      const SymbolRecord* record = s.symbols.labelRecord;
      if (record != nullptr && (record->kind & (kind::kRelocatable | kind::kExternal)) != 0)
        return shown + "the value is not absolute";
    }
  }
  return "";
}

}  // namespace ma85
