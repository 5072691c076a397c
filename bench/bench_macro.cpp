// Macro expansion against the same statements written out: 200 000 generated statements from
// 20 000 calls of a 10-line macro (parameters in most lines, a SET counter inserted by value),
// the same body reached through 8 nested calls, and the plain source (bench/genmacro.py).
// Statements per second are counted over the 200 000 statements in each case.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include "driver/run_driver.h"
#include "generated_source.h"
#include "support/fake_platform.h"

namespace {

constexpr long kCalls = 20000;
constexpr long kStatements = 10 * kCalls;

std::string generateSource(const std::string& kind) {
  return ma85bench::runGenerator("genmacro.py " + kind + " --calls " + std::to_string(kCalls));
}

const std::string& sourceOf(const std::string& kind) {
  static std::map<std::string, std::string> cache;  // benchmark set-up only, not measured
  auto it = cache.find(kind);
  if (it == cache.end()) it = cache.emplace(kind, generateSource(kind)).first;
  return it->second;
}

void assemble(benchmark::State& state, const std::string& kind) {
  const std::string& source = sourceOf(kind);
  const std::vector<std::string> args = {"-Q", "gen.asm", "gen.obj"};
  for (auto _ : state) {
    ma85::test::FakePlatform fake;
    fake.files.files["gen.asm"] = source;
    int status = ma85::runAssembler(args, fake.platform);
    if (status != 0) state.SkipWithError("the generated source did not assemble cleanly");
    benchmark::DoNotOptimize(status);
  }
  state.SetItemsProcessed(state.iterations() * kStatements);
  state.counters["statements/s"] = benchmark::Counter(
      static_cast<double>(kStatements), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PlainSource(benchmark::State& state) {
  assemble(state, "plain");
}
void BM_MacroCalls(benchmark::State& state) {
  assemble(state, "macro");
}
void BM_NestedMacroCalls(benchmark::State& state) {
  assemble(state, "nested");
}

BENCHMARK(BM_PlainSource)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MacroCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedMacroCalls)->Unit(benchmark::kMillisecond);

}  // namespace
