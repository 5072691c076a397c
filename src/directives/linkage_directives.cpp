#include "directives/linkage_directives.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "diag/diagnostics.h"
#include "directives/directive_table.h"
#include "driver/assembler_state.h"
#include "driver/console_input.h"
#include "expr/evaluator.h"
#include "object/object_writer.h"
#include "object/relocation.h"
#include "statement/char_class.h"
#include "statement/scanner.h"

namespace ma85 {

namespace {

// A module declares at most 65531 external symbols.
inline constexpr uint16_t kExternalLimit = 0xFFFC;

bool endsName(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '*' || c == ',' || c == ';';
}

// The name at the cursor in a GLOBAL or EXTRN list; the cursor stops on what ended it.
std::string_view readListName(LineState& line) {
  skipBlanks(line);
  std::size_t start = line.operandCursor;
  while (!endsName(line.current())) ++line.operandCursor;
  // The view points into sourceLine and holds no copy. Two commas in a row give an empty name.
  return std::string_view(&line.sourceLine[start], line.operandCursor - start);
}

void markSectionUsed(AssemblerState& s) {
  SectionEntry& entry = s.sections.sectionTable[s.sections.currentSection];
  entry.used = true;
  entry.savedHasContent = true;
}

// The operand of EQU and SET, evaluated with names known in pass 1 as well.
void evaluateDefinition(AssemblerState& s) {
  s.symbols.symbolLookupEnabled = true;
  evaluateExpression(s);
  rejectExternal(s, 1);
  s.line.listedValue = s.expr.result.value;
  s.line.listedSegment = s.expr.result.segment;
}

// Clears the mark as well as setting it, so a label given a new value by SET does not keep the
// mark of its previous one.
void setKind(SymbolRecord& r, uint8_t mark, bool on) {
  r.kind = on ? static_cast<uint8_t>(r.kind | mark) : static_cast<uint8_t>(r.kind & ~mark);
}

void setAddressFlag(AssemblerState& s, SymbolRecord& r) {
  bool on = s.expr.slot(1).addressMark;
  r.addressFlag = on ? static_cast<uint8_t>(r.addressFlag | kAddressFlag)
                     : static_cast<uint8_t>(r.addressFlag & ~kAddressFlag);
}

bool sameValue(const SymbolRecord& r, const ExprValue& v) {
  for (int i = 0; i < 10; ++i)
    if (r.value.byte(i) != v.value.byte(i)) return false;
  return r.segment == v.segment;
}

// The first character of the next ASK answer: from the command line while answers are left,
// else a console line, which keeps no blanks or tabs and ends with a line feed.
char askAnswer(AssemblerState& s) {
  DriverState& d = s.driver;
  Console& console = s.platform.console;
  if (d.askCursor < d.args.size()) {
    // Each answer serves one ASK, and an empty one gives a zero character.
    const std::string& answer = d.args[d.askCursor++];
    char c = answer.empty() ? '\0' : answer[0];
    if (c != '\0') console.write(std::string_view(&c, 1));
    console.write("\n");
    return c;
  }
  readConsoleLine(s);  // an ended input reads as an empty line
  // With the line feed added, element 0 exists even when nothing was typed.
  d.consoleLine.push_back('\n');
  return d.consoleLine[0];
}

}  // namespace

void handleEqu(AssemblerState& s) {
  s.line.noAddressLine = true;
  s.line.showValue = true;
  markSectionUsed(s);
  defineEquValue(s);
}

void defineEquValue(AssemblerState& s) {
  SymbolRecord* label = s.symbols.labelRecord;
  if (label == nullptr) {
    reportError(s, ErrorCode::MissingLabel);
    return;
  }
  evaluateDefinition(s);
  const ExprValue& v = s.expr.result;
  const OperandAttributes& a = s.expr.slot(1);
  if (s.driver.passNumber == 1) {
    label->value = v.value;
    label->segment = v.segment;
  } else if (!sameValue(*label, v)) {
    reportError(s, ErrorCode::LabelValueChanged);
  }
  label->kind |= kind::kEqu;
  label->section = a.sectionIndex;
  setKind(*label, kind::kRelocatable, isRelocatable(s, 1) || a.external);
  if (a.external) label->kind |= kind::kExternal;
  setAddressFlag(s, *label);
}

void handleSet(AssemblerState& s) {
  s.line.noAddressLine = true;
  s.line.showValue = true;
  SymbolRecord* label = s.symbols.labelRecord;
  if (label == nullptr) {
    reportError(s, ErrorCode::MissingLabel);
    return;
  }
  markSectionUsed(s);
  evaluateDefinition(s);
  reportChangedDefine(s);
  const OperandAttributes& a = s.expr.slot(1);
  label->value = s.expr.result.value;
  label->segment = s.expr.result.segment;
  label->kind |= kind::kSet;
  label->section = a.sectionIndex;
  setKind(*label, kind::kRelocatable, isRelocatable(s, 1));
  if (a.external) label->kind |= kind::kExternal;
  setAddressFlag(s, *label);
}

void reportChangedDefine(AssemblerState& s) {
  // A --define name stands as if by EQU on line 0: a line that changed its value in pass 1
  // gives the error the EQU line would give in pass 2.
  const std::vector<const SymbolRecord*>& changed = s.symbols.changedDefines;
  const SymbolRecord* label = s.symbols.labelRecord;
  if (s.driver.passNumber == 2 && label != nullptr &&
      std::find(changed.begin(), changed.end(), label) != changed.end())
    reportError(s, ErrorCode::LabelValueChanged);
}

void handleGlobal(AssemblerState& s) {
  LineState& line = s.line;
  line.noAddressLine = true;
  if (s.driver.passNumber == 1) return;
  for (;;) {
    std::string_view name = readListName(line);
    SymbolRecord* symbol = lookupSymbol(s, name);
    if (symbol == nullptr) {
      reportErrorAt(s, ErrorCode::UndefinedSymbol, line.operandCursor - name.size(), name);
    } else if (isLocalName(s, name)) {
      // A local label has no public record: its name is the scope's alone.
      reportErrorAt(s, ErrorCode::IllegalLocalLabel, line.operandCursor - name.size(), name);
    } else {
      if (symbol->kind & kind::kExternal) reportError(s, ErrorCode::IllegalExternalReference);
      if (!(symbol->kind & kind::kGlobal)) {
        symbol->kind |= kind::kGlobal;
        ++s.linkage.globalCount;
      }
    }
    // Only a comma right after the name continues the list.
    if (line.current() != ',') break;
    ++line.operandCursor;
  }
  skipBlanks(line);
}

void handleGlobals(AssemblerState& s) {
  s.line.noAddressLine = true;
  s.symbols.globalsSwitch = readSwitchOperand(s);
}

void handleExtrn(AssemblerState& s) {
  LineState& line = s.line;
  line.noAddressLine = true;
  for (;;) {
    std::string_view name = readListName(line);
    defineLabel(s, name, LabelMode::External);
    SymbolRecord* symbol = s.symbols.labelRecord;
    if (s.driver.passNumber == 1 && symbol != nullptr) {
      LinkageState& link = s.linkage;
      // The external number replaces the low 16 bits and the higher bits stay: 0x120000 with
      // number 3 becomes 0x120003.
      symbol->value =
          (symbol->value & ~Int80::fromUnsigned(0xFFFF)) | Int80::fromUnsigned(link.externalCount);
      ++link.externalCount;
      // The symbol that brings the count to the limit gets a number but neither the external mark
      // nor a record, and the rest of the list is dropped.
      if (link.externalCount == kExternalLimit) {
        reportError(s, ErrorCode::MaximumExternalCount);
        return;
      }
      symbol->kind |= kind::kRelocatable | kind::kExternal;
      // Encoded after the kind marks are set, so that the image carries them. The line's code
      // buffer serves as the staging area for writeStaged.
      std::array<uint8_t, kSymbolImageSize> image = symbol->encode();
      for (std::size_t i = 0; i < image.size(); ++i) line.lineCode[i] = image[i];
      line.lineCodeLength = static_cast<uint16_t>(image.size());
      writeStaged(s);
      // Emptied again so that the image does not count as code of this line.
      line.lineCodeLength = 0;
      if (s.driver.diskFull) return;
    }
    skipBlanks(line);
    if (line.current() != ',') break;
    ++line.operandCursor;
  }
}

void handleAsk(AssemblerState& s) {
  LineState& line = s.line;
  line.noAddressLine = true;
  line.showValue = true;
  SymbolRecord* label = s.symbols.labelRecord;
  if (label == nullptr) {
    reportError(s, ErrorCode::MissingLabel);
    return;
  }
  line.listedSegment = 0;
  // The operand text is the prompt. The question is put in pass 1 only; later passes list the
  // stored answer.
  if (s.driver.passNumber == 1) {
    std::size_t end = line.operandCursor;
    while (line.at(end) != '\n') ++end;
    Console& console = s.platform.console;
    console.write(std::string_view(&line.sourceLine[line.operandCursor], end - line.operandCursor));
    console.write(" ");
    // The character code less 0x30, kept in one byte: "1" gives 1, "A" gives 17, and the line feed
    // of an empty console line gives 0xDA.
    uint8_t value = static_cast<uint8_t>(askAnswer(s) - 0x30);
    label->value = Int80::fromUnsigned(value);
    label->segment = 0;
    label->kind |= kind::kEqu;
    label->kind &= static_cast<uint8_t>(~kind::kRelocatable);
  }
  line.listedValue = Int80::fromUnsigned(label->value.byte(0));
}

void resetLinkageForModule(AssemblerState& s) {
  s.linkage = LinkageState{};
  s.symbols.autoGlobalCount = 0;  // the labels GLOBALS made public count per module
}

void resetLinkageForPass(AssemblerState& s) {
  s.linkage.globalCount = 0;
}

}  // namespace ma85
