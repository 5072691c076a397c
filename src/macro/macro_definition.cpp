// Macro definition: the MACRO line, the stored bodies and the directory of names.
#include <string_view>

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"
#include "macro/macro.h"
#include "macro/macro_tokens.h"
#include "statement/char_class.h"
#include "statement/scanner.h"

namespace ma85 {

namespace {

using Bytes = std::vector<uint8_t>;

/// A source byte that could be taken for a marker is kept behind the literal mark.
void appendStore(Bytes& out, char c) {
  const auto b = static_cast<uint8_t>(c);
  if (b >= kEndOfMacro) out.push_back(kLiteralByte);
  out.push_back(b);
}

void appendText(Bytes& out, std::string_view text) {
  for (char c : text) appendStore(out, c);
}

std::string_view currentLine(const AssemblerState& s) {
  return std::string_view(s.line.sourceLine.data(), s.line.lineLength);
}

/// The parameter names of the header: separated by commas, each ending at a comma, blank, tab,
/// ";" or the end of the line; the list ends at ";", the end of the line, or a name followed
/// by anything but a comma.
void readParameters(AssemblerState& s, std::string_view header) {
  MacroState& m = s.macro;
  m.parameters.clear();
  std::size_t i = 0;
  while (i < header.size() && isBlankOrTab(header[i])) ++i;
  if (i == header.size() || header[i] == ';') return;
  for (;;) {
    const std::size_t start = i;
    while (i < header.size() && header[i] != ',' && !isBlankOrTab(header[i]) && header[i] != ';')
      ++i;
    if (m.parameters.size() < kMaxParameters) {
      m.parameters.emplace_back(header.substr(start, i - start));
    } else {
      // A further name would need a marker byte the body reader takes for something else.
      reportError(s, ErrorCode::IllegalArgument);
      m.parameters.resize(kMaxParameters);
      return;
    }
    while (i < header.size() && isBlankOrTab(header[i])) ++i;
    if (i == header.size() || header[i] != ',') return;
    ++i;
    while (i < header.size() && isBlankOrTab(header[i])) ++i;
  }
}

/// Whether the operation field of a body line is ENDM or MACEND, after any label form.
bool endsDefinition(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && isBlankOrTab(text[i])) {
    while (i < text.size() && isBlankOrTab(text[i])) ++i;
  } else if (i < text.size() && text[i] != '.') {
    while (i < text.size() && !isBlankOrTab(text[i]) && text[i] != ':') ++i;
    if (i < text.size() && text[i] == ':') ++i;
    while (i < text.size() && isBlankOrTab(text[i])) ++i;
  }
  if (i < text.size() && text[i] == '.') ++i;
  auto keyword = [&](std::string_view word) {
    if (text.size() - i < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
      if (upperCase(text[i + k]) != word[k]) return false;
    const std::size_t after = i + word.size();
    return after == text.size() || isBlankOrTab(text[after]) || text[after] == ';';
  };
  return keyword("ENDM") || keyword("MACEND");
}

/// A line of a macro with parameters: whole tokens that name a parameter become its marker.
void storeSubstituted(AssemblerState& s, std::string_view text, Bytes& out) {
  const MacroState& m = s.macro;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    // A ";;" comment is kept as written, also where it follows the indentation of the line.
    while (i < n && isBlankOrTab(text[i])) appendStore(out, text[i++]);
    if (text.substr(i, 2) == ";;") {
      appendText(out, text.substr(i));
      return;
    }
    const std::size_t start = i;
    while (!isTokenEnd(m, text, i, true)) ++i;
    const std::string_view token = text.substr(start, i - start);
    bool replaced = false;
    if (!token.empty()) {
      for (std::size_t k = 0; k < m.parameters.size(); ++k) {
        if (m.parameters[k] == token) {
          out.push_back(static_cast<uint8_t>(kParameterMarker + k));
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) appendText(out, token);
    if (i >= n) return;
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == ',' || c == ';') {
      appendStore(out, c);
      ++i;
      while (i < n && isBlankOrTab(text[i])) appendStore(out, text[i++]);
    } else if (c == '|' && i + 1 < n && text[i + 1] == '<') {
      const std::size_t close = text.find('>', i + 2);
      if (close == std::string_view::npos) {
        reportError(s, ErrorCode::MissingRightAngleBracket);
        appendText(out, text.substr(i));
        return;
      }
      appendText(out, text.substr(i, close + 1 - i));
      i = close + 1;
    } else if (const OperatorMatch op = matchOperator(text, i, 0); op.row >= 0 && op.length > 1) {
      // "**" and a dotted operator such as .AND. go over whole, so that the token after
      // .AND. is a token of its own.
      appendText(out, text.substr(i, op.length));
      i += op.length;
    } else {
      appendStore(out, c);
      ++i;
    }
  }
}

}  // namespace

void beginMacroDefinition(AssemblerState& s, const char* name) {
  s.macro.macroName = name;
}

void defineMacro(AssemblerState& s) {
  MacroState& m = s.macro;
  LineState& line = s.line;
  line.noAddressLine = true;
  m.definitionOpen = true;
  noteMacroOpened(s);
  const std::string& name = m.macroName;
  if (name.empty()) reportError(s, ErrorCode::MacroNameMissing);
  const std::string_view header = currentLine(s).substr(line.operandCursor);
  line.operandCursor = line.lineLength;
  // Pass 2 reads the header again only for its errors.
  readParameters(s, header);
  if (s.driver.passNumber != 1) return;
  // The first definition of a name stays the one that calls find.
  m.directory.emplace(name, m.store.size());
}

void storeMacroLine(AssemblerState& s) {
  MacroState& m = s.macro;
  const std::string_view text = currentLine(s);
  if (endsDefinition(text)) m.definitionOpen = false;
  if (s.driver.passNumber != 1) {
    // Nothing is stored; the scan is made again only for its errors.
    m.discarded.clear();
    if (!m.parameters.empty()) storeSubstituted(s, text, m.discarded);
    return;
  }
  if (m.parameters.empty()) {
    appendText(m.store, text);
  } else {
    storeSubstituted(s, text, m.store);
  }
  m.store.push_back('\n');
  if (!m.definitionOpen) {
    m.store.push_back(kEndOfMacro);
    m.store.push_back('\n');
  }
}

void handleMacFirst(AssemblerState& s) {
  s.line.noAddressLine = true;
  s.macro.macFirst = readSwitchOperand(s);
}

void handleMacDelim(AssemblerState& s) {
  s.line.noAddressLine = true;
  MacroState& m = s.macro;
  constexpr std::string_view opening = "{[(", closing = "}])";
  const std::size_t pair = opening.find(s.line.current());
  if (pair == std::string_view::npos) {
    reportError(s, ErrorCode::IllegalArgument);
    return;
  }
  m.argumentOpen = opening[pair];
  m.argumentClose = closing[pair];
}

void handleArgChk(AssemblerState& s) {
  s.line.noAddressLine = true;
  if (!readSwitchOperand(s)) s.macro.argumentCheckOff = true;
}

void resetMacrosForLine(AssemblerState& s) {
  s.macro.macroName.clear();
}

void resetMacrosForModule(AssemblerState& s) {
  MacroState& m = s.macro;
  m.store.clear();
  m.directory.clear();
}

}  // namespace ma85
