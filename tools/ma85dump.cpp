// ma85dump: prints every part of an object or library file, one record per line.
#include <cstdio>

int main(int argc, char**) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ma85dump FILE\n");
    return 2;
  }
  return 0;
}
