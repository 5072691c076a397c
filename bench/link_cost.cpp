// Instruction counts of linking against assembling the same sources, for callgrind (see
// link_cost.sh): `prepare DIR N LINES` writes N generated modules and their objects into DIR;
// `link DIR N` links the objects into one Intel HEX image; `assemble DIR N` assembles the
// sources. Only measuredLink and measuredAssemble are meant to be counted.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "generated_source.h"
#include "link/image_output.h"
#include "link/linker.h"
#include "support/fake_platform.h"

namespace {

std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

std::string moduleName(const std::string& dir, int i, const char* ext) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "/m%02d.%s", i, ext);
  return dir + buf;
}

// A generated source made relocatable: its ORG line becomes a comment, so that the modules
// follow one another in CODE.
std::string generate(int seed, int lines) {
  std::string text =
      ma85bench::runGenerator("gen8085.py --profile mixed --seed " + std::to_string(seed) +
                              " --lines " + std::to_string(lines));
  ma85bench::makeRelocatable(text);
  return text;
}

int assembleOne(const std::string& source, std::string* object) {
  ma85::test::FakePlatform fake;
  fake.files.files["m.asm"] = source;
  const std::vector<std::string> args = {"-Q", "m.asm", "m.obj", "-N"};
  const int status = ma85::runAssembler(args, fake.platform);
  if (object) *object = fake.files.files["m.obj"];
  return status;
}

}  // namespace

extern "C" __attribute__((noinline)) std::size_t measuredLink(
    const std::vector<ma85::LinkInput>& inputs) {
  ma85::LinkResult r;
  ma85::linkModules(inputs, {}, r);
  if (!r.ok) {
    for (const std::string& e : r.errors) std::fprintf(stderr, "link: %s\n", e.c_str());
    return 0;
  }
  return ma85::intelHexImage(r).size();
}

extern "C" __attribute__((noinline)) int measuredAssemble(const std::vector<std::string>& sources) {
  int failures = 0;
  for (const std::string& s : sources) failures += assembleOne(s, nullptr) != 0;
  return failures;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: link_cost prepare DIR N LINES | link DIR N | assemble DIR N\n");
    return 2;
  }
  const std::string mode = argv[1], dir = argv[2];
  const int n = std::atoi(argv[3]);
  std::size_t bytes = 0;
  if (mode == "prepare" && argc == 5) {
    for (int i = 1; i <= n; ++i) {
      const std::string source = generate(i, std::atoi(argv[4]));
      std::string object;
      if (assembleOne(source, &object) != 0) std::fprintf(stderr, "module %d has errors\n", i);
      writeFile(moduleName(dir, i, "asm"), source);
      writeFile(moduleName(dir, i, "obj"), object);
    }
    return 0;
  }
  if (mode == "link") {
    std::vector<ma85::LinkInput> inputs;
    for (int i = 1; i <= n; ++i) {
      inputs.push_back({moduleName(dir, i, "obj"), readFile(moduleName(dir, i, "obj"))});
      bytes += inputs.back().bytes.size();
    }
    const std::size_t hex = measuredLink(inputs);
    std::printf("input bytes %zu, HEX bytes %zu\n", bytes, hex);
    return hex == 0;
  }
  if (mode == "assemble") {
    std::vector<std::string> sources;
    for (int i = 1; i <= n; ++i) {
      sources.push_back(readFile(moduleName(dir, i, "asm")));
      bytes += sources.back().size();
    }
    const int failures = measuredAssemble(sources);
    std::printf("input bytes %zu\n", bytes);
    return failures != 0;
  }
  std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
  return 2;
}
