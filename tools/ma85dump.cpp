// ma85dump: prints every part of an object or library file, one record per line.
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "object/object_dump.h"
#ifdef _WIN32
#include <string>

#include "platform/windows/windows_text.h"
#endif

namespace {

bool readWholeFile(const char* name, std::vector<uint8_t>& bytes) {
#ifdef _WIN32
  // The name reaches the system as it was typed, also outside the console's code page.
  std::vector<std::string> args = ma85::programArguments();
  std::FILE* f = _wfopen(ma85::wideText(args.empty() ? name : args[0]).c_str(), L"rb");
#else
  std::FILE* f = std::fopen(name, "rb");
#endif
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
    "Prints every part of an ma85 object or library file, one item per line.\n"
    "Exit status: 0 for a sound file, 1 for an unreadable or faulty one, 2 for a wrong call.\n";

int main(int argc, char** argv) {
#ifdef _WIN32
  ma85::useBinaryStreams();
#endif
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!readWholeFile(argv[1], bytes)) {
    std::fprintf(stderr, "ma85dump: cannot read %s: %s\n", argv[1], std::strerror(errno));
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
