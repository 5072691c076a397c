// Cost of evaluating typical operands and of symbol lookup in a table of a few thousand names.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/assembler_state.h"
#include "expr/evaluator.h"
#include "platform/host_platform.h"
#include "statement/symbol_table.h"

namespace {

using namespace ma85;

// Sets the size of the table that both benchmarks search, and the range from which BM_LookupSymbol
// draws its names.
constexpr int kSymbols = 5000;

/// Names of 4 to 11 letters and digits, spread as a real program's names are.
std::string symbolName(int i) {
  // Holds 63 characters with the capitals first, so % 26 below starts each name with a capital
  // letter and % 63 may pick any of them.
  static constexpr char kChars[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789abcdefghijklmnopqrstuvwxyz";
  // Unsigned arithmetic wraps modulo 2^32, so a given i yields the same name on each run. For i =
  // 0, x is 12345: the first letter is 'V' (12345 % 26 = 21) and the length is 4, as the top four
  // bits are 0.
  uint32_t x = static_cast<uint32_t>(i) * 2654435761u + 12345u;
  std::string name(1, kChars[x % 26]);
  const uint32_t length = 4 + (x >> 28) % 8;
  while (name.size() < length) {
    x = x * 1103515245u + 12345u;
    name.push_back(kChars[(x >> 16) % 63]);
  }
  return name;
}

/// A module in pass 2 whose table holds kSymbols labels.
struct Module {
  Module() : state(std::make_unique<AssemblerState>(host.platform())) {
    AssemblerState& s = *state;
    // Labels are entered as in pass 1; the switch to pass 2 must wait until the last defineLabel,
    // so that the timed code meets a filled table.
    s.driver.passNumber = 1;
    resetSymbolsForModule(s);
    for (int i = 0; i < kSymbols; ++i) {
      ++s.driver.linesAssembled;
      setLine(" NOP");
      defineLabel(s, symbolName(i));
      // Gives each label a distinct value that fits 16 bits: the last, for i = 4999, is 14997.
      s.symbols.labelRecord->value = Int80::fromUnsigned(static_cast<uint64_t>(i) * 3);
    }
    for (int i = 1; i <= 3; ++i) {
      setLine(" NOP");
      defineLabel(s, "SYM" + std::to_string(i));
    }
    s.driver.passNumber = 2;
    s.symbols.symbolLookupEnabled = true;
  }

  void setLine(std::string_view text) {
    LineState& line = state->line;
    std::copy(text.begin(), text.end(), line.sourceLine.begin());
    // The line feed ends the line and lineLength is its index, so text must be at least one
    // character shorter than sourceLine.
    line.sourceLine[text.size()] = '\n';
    line.lineLength = text.size();
    line.operandCursor = 0;
    line.operandStart = 0;
  }

  // Must stay declared before state: members are built in this order and destroyed in reverse, and
  // the assembler state is built from this host's platform.
  HostPlatform host;
  std::unique_ptr<AssemblerState> state;
};

void BM_EvaluateOperand(benchmark::State& st, std::string_view operand) {
  Module m;
  AssemblerState& s = *m.state;
  m.setLine(operand);
  for (auto _ : st) {
    // Each round needs a fresh start: the cursor back at the operand, no recorded error that would
    // make reportError return early, and cleared operand slots.
    s.line.operandCursor = 0;
    s.diag.lineErrorRecorded = false;
    resetOperandsForLine(s);
    evaluateImmediate16(s);
    benchmark::DoNotOptimize(s.expr.result.value);
  }
}
BENCHMARK_CAPTURE(BM_EvaluateOperand, number, std::string_view("0FF00H"));
BENCHMARK_CAPTURE(BM_EvaluateOperand, label_plus, std::string_view("SYM1+5"));
BENCHMARK_CAPTURE(BM_EvaluateOperand, arithmetic, std::string_view("(SYM2+2)*3 .SHL. 1"));
BENCHMARK_CAPTURE(BM_EvaluateOperand, high_byte, std::string_view(">SYM3+1"));
BENCHMARK_CAPTURE(BM_EvaluateOperand, constant, std::string_view("'AB'"));

void BM_LookupSymbol(benchmark::State& st) {
  Module m;
  AssemblerState& s = *m.state;
  std::vector<std::string> names;
  // Every seventh name gives 715 (i = 0 to 4998); MISSING adds a lookup for a name the set-up does
  // not define on purpose.
  for (int i = 0; i < kSymbols; i += 7) names.push_back(symbolName(i));
  names.push_back("MISSING");
  std::size_t next = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(lookupSymbol(s, names[next], true));
    // Wrapping by comparison keeps a division out of the timed loop.
    if (++next == names.size()) next = 0;
  }
}
BENCHMARK(BM_LookupSymbol);

}  // namespace
