// A run state on the fake platform with one source line at a time, for the directive tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/line_processor.h"
#include "directives/sections.h"
#include "driver/assembler_state.h"
#include "expr/evaluator.h"
#include "support/fake_platform.h"
#include "support/harness.h"
#include "support/line_recorder.h"

namespace ma85::test {

class DirectiveFixture : public ::testing::Test {
 protected:
  DirectiveFixture() {
    s.driver.passNumber = 1;
    resetSectionsForPass(s);
  }

  /// Puts a new line in place with the cursor at `operand` (an index into the text).
  void setLine(std::string_view text, std::size_t operand = 0) {
    LineState fresh;
    s.line = fresh;
    for (std::size_t i = 0; i < text.size(); ++i) s.line.sourceLine[i] = text[i];
    s.line.sourceLine[text.size()] = '\n';
    s.line.lineLength = text.size();
    s.line.operandCursor = operand;
    s.line.operandStart = operand;
    // The label a test set stands for the one defineLabel finds after the per-line reset.
    SymbolRecord* label = s.symbols.labelRecord;
    resetForLine(s);
    s.symbols.labelRecord = label;
  }

  /// The error recorded for the line, or an empty text.
  std::string error() const {
    return s.diag.lineErrorRecorded ? std::string(s.diag.lineErrorMessage) : std::string();
  }

  static SymbolRecord named(std::string_view name) {
    SymbolRecord r;
    r.name = makeSymbolName(name);
    return r;
  }

  FakePlatform fake;
  AssemblerState s{fake.platform};
};

using SeenLine = ObservedLine;

/// Assembles prog.asm (and further files) into prog.obj without a listing.
inline RunResult assemble(const std::string& source, LineRecorder* recorder = nullptr,
                          std::map<std::string, std::string> files = {}) {
  files["prog.asm"] = source;
  return runInMemory({"prog.asm", "prog.obj", "-N"}, files, "", recorder);
}

/// The object file of a run; a missing file fails the test and gives an empty text.
inline std::string objectFile(const RunResult& r, const std::string& name = "prog.obj") {
  auto it = r.files.find(name);
  if (it != r.files.end()) return it->second;
  ADD_FAILURE() << "no file " << name;
  return std::string();
}

/// A 32-bit number of the file; 0 when the file is too short.
inline uint32_t read32(const std::string& b, std::size_t at) {
  if (at + 4 > b.size()) return 0;
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
  return v;
}

/// Bytes from text such as "04 00 7E".
inline std::string bytes(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 2 <= hex.size(); i += 3)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

/// 55-byte section table entry.
inline std::string sectionEntry(std::string_view name, uint16_t origin, uint16_t size, bool used) {
  std::string e(55, '\0');
  e.replace(0, name.size(), name);
  e[32] = static_cast<char>(origin & 0xFF);
  e[33] = static_cast<char>(origin >> 8);
  e[44] = static_cast<char>(size & 0xFF);
  e[45] = static_cast<char>(size >> 8);
  e[54] = used ? 1 : 0;
  return e;
}

}  // namespace ma85::test
