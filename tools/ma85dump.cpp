// ma85dump: prints every part of an object or library file, one record per line.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "object/object_dump.h"

namespace {

bool readWholeFile(const char* name, std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(name, "rb");
  if (!f) return false;
  uint8_t block[8192];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0)
    bytes.insert(bytes.end(), block, block + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: ma85dump FILE\n");
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!readWholeFile(argv[1], bytes)) {
    std::fprintf(stderr, "ma85dump: cannot read %s\n", argv[1]);
    return 1;
  }
  const ma85::DumpResult r = ma85::dumpObject(bytes);
  std::fwrite(r.text.data(), 1, r.text.size(), stdout);
  std::fflush(stdout);
  if (!r.ok) {
    std::fprintf(stderr, "ma85dump: %s\n", r.error.c_str());
    return 1;
  }
  return 0;
}
