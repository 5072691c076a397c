// Statement fixtures: a source whose comments carry the expected code bytes and errors,
// assembled through the whole assembler on the fake platform.
//
//         MVI A,10H        ; = 3E 10
//         NOP              ; =              (no bytes)
// FOO     BAR              ; error: ILLEGAL MNEMONIC
//
// Every pass-2 statement is observed. Source lines are matched to the observed statements in
// order by their text, so included and expanded lines are passed over. A line without an
// expectation is not checked, but any statement with an error that no "; error:" expects
// fails the fixture, and so does a "; word:" comment whose word is not known. A first line
// "; args: -D" gives the run further command-line arguments. Pass 1 and pass 2 must give every
// line the same number of bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/line_recorder.h"

namespace ma85::test {

struct FixtureResult {
  bool ok() const { return failures.empty(); }
  std::string report() const;

  std::vector<std::string> failures;
  std::vector<ObservedLine> observed;
  RunResult run;
};

/// The command-line arguments after prog.asm that a first line "; args: ..." names.
std::vector<std::string> fixtureArguments(const std::string& source);

/// Checks observed statements against the expectations written in the source.
std::vector<std::string> checkFixture(const std::string& source,
                                      const std::vector<ObservedLine>& observed);

/// Assembles the source as prog.asm (arguments: prog.asm, then extraArgs) and checks it.
FixtureResult runFixture(const std::string& source, const std::vector<std::string>& extraArgs = {});

/// The fixture must pass, as a GoogleTest assertion.
void expectFixture(const std::string& source, const std::vector<std::string>& extraArgs = {});

}  // namespace ma85::test
