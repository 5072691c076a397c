// Whole assemblies of generated instruction sources, in memory: lines per second, and how the
// cost grows with the number of lines (it must grow linearly).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include "driver/run_driver.h"
#include "generated_source.h"
#include "support/fake_platform.h"

namespace {

std::string generateSource(long lines) {
  return ma85bench::runGenerator("gen8085.py --profile mixed --seed 7 --lines " +
                                 std::to_string(lines));
}

const std::string& sourceOf(long lines) {
  static std::map<long, std::string> cache;  // benchmark set-up only, not part of the measure
  auto it = cache.find(lines);
  if (it == cache.end()) it = cache.emplace(lines, generateSource(lines)).first;
  return it->second;
}

void BM_Assemble(benchmark::State& state) {
  const std::string& source = sourceOf(state.range(0));
  const std::vector<std::string> args = {"-Q", "gen.asm", "gen.obj"};
  for (auto _ : state) {
    ma85::test::FakePlatform fake;
    fake.files.files["gen.asm"] = source;
    int status = ma85::runAssembler(args, fake.platform);
    benchmark::DoNotOptimize(status);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Assemble)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
