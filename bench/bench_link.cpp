// Linking generated modules into one Intel HEX image, in memory: how the cost grows with the
// number of modules (it must grow linearly). link_cost.sh counts instructions per input byte.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "generated_source.h"
#include "link/image_output.h"
#include "link/linker.h"
#include "support/fake_platform.h"

namespace {

// Module `seed` of 400 generated lines, made relocatable (its ORG becomes a comment), assembled.
std::string objectOf(int seed) {
  std::string text = ma85bench::runGenerator("gen8085.py --profile mixed --seed " +
                                             std::to_string(seed) + " --lines 400");
  ma85bench::makeRelocatable(text);
  ma85::test::FakePlatform fake;
  fake.files.files["m.asm"] = text;
  const std::vector<std::string> args = {"-Q", "m.asm", "m.obj", "-N"};
  ma85::runAssembler(args, fake.platform);
  return fake.files.files["m.obj"];
}

const std::vector<ma85::LinkInput>& objects() {
  static std::vector<ma85::LinkInput> all;  // benchmark set-up only, not part of the measure
  if (all.empty()) {
    for (int i = 1; i <= 50; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "m%02d.obj", i);
      all.push_back({name, objectOf(i)});
    }
  }
  return all;
}

void BM_Link(benchmark::State& state) {
  const auto& all = objects();
  const std::vector<ma85::LinkInput> inputs(all.begin(), all.begin() + state.range(0));
  std::size_t bytes = 0;
  for (const auto& in : inputs) bytes += in.bytes.size();
  for (auto _ : state) {
    ma85::LinkResult r;
    ma85::linkModules(inputs, {}, r);
    if (!r.ok) state.SkipWithError("link failed");
    std::string hex = ma85::intelHexImage(r);
    benchmark::DoNotOptimize(hex);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetComplexityN(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Link)
    ->Arg(12)
    ->Arg(25)
    ->Arg(50)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
