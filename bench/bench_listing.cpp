// A whole assembly with a disk listing and the cross-reference (-DX), in memory: the cost of
// the listing lines, the symbol order and the reference lines on a large generated source.
// The instruction count per source line is measured with callgrind on this program (see
// NOTES.md beside it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "generated_source.h"
#include "support/fake_platform.h"

namespace {

constexpr long kLines = 55000;

std::string generateSource() {
  return ma85bench::runGenerator("gen8085.py --seed 1 --lines " + std::to_string(kLines));
}

void BM_AssembleWithCrossReference(benchmark::State& state) {
  const std::string source = generateSource();  // set-up, not part of the measure
  const std::vector<std::string> args = {"-Q", "gen.asm", "gen.obj", "-DX"};
  for (auto _ : state) {
    ma85::test::FakePlatform fake;
    fake.files.files["gen.asm"] = source;
    int status = ma85::runAssembler(args, fake.platform);
    benchmark::DoNotOptimize(status);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(kLines),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AssembleWithCrossReference)->Unit(benchmark::kMillisecond);

}  // namespace
