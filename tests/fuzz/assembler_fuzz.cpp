// Any source text, assembled on the fake platform with no console input, with a disk listing
// and the cross-reference, must end normally, and whatever object file it leaves must be one
// the inspector reads or refuses cleanly.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "object/object_dump.h"
#include "support/fake_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ma85::test::FakePlatform fake;
  fake.files.files["fuzz.asm"] = std::string(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> args{"-Q", "fuzz.asm", "fuzz.obj", "-DX"};
  const int status = ma85::runAssembler(args, fake.platform, nullptr);
  if (status != 0 && status != 1) __builtin_trap();
  for (const char* name : {"fuzz.obj", "fuzz.pak"}) {
    auto it = fake.files.files.find(name);
    if (it == fake.files.files.end()) continue;
    const std::string& f = it->second;
    ma85::dumpObject(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(f.data()), f.size()));
  }
  return 0;
}
