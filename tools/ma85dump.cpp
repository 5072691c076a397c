// ma85dump: prints every part of an object or library file, one record per line.
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "object/object_dump.h"
#include "sim/code_listing.h"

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

constexpr const char* kUsage =
    "usage: ma85dump FILE\n"
    "       ma85dump --disassemble FILE\n"
    "Prints every part of an ma85 object or library file, one item per line;\n"
    "with --disassemble, its code records as 8085 instructions.\n"
    "Exit status: 0 for a sound file, 1 for an unreadable or faulty one, 2 for a wrong call.\n";

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const bool disassemble = argc == 3 && std::strcmp(argv[1], "--disassemble") == 0;
  const char* name = argv[argc - 1];
  if ((argc != 2 && !disassemble) || name[0] == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!readWholeFile(name, bytes)) {
    std::fprintf(stderr, "ma85dump: cannot read %s: %s\n", name, std::strerror(errno));
    return 1;
  }
  if (disassemble) {
    const ma85::CodeListing c = ma85::listCode(bytes, ma85::CpuModel::I8085);
    std::fwrite(c.text.data(), 1, c.text.size(), stdout);
    std::fflush(stdout);
    if (!c.ok) {
      std::fprintf(stderr, "ma85dump: %s\n", c.error.c_str());
      return 1;
    }
    return 0;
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
