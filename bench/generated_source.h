// Benchmark sources written by the generator scripts beside this file.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

namespace ma85bench {

/// The text a generator script in this folder writes for `arguments` (for example
/// "gen8085.py --seed 1 --lines 55000"). A generator that does not run is a set-up failure.
inline std::string runGenerator(const std::string& arguments) {
  const std::string command = "python3 " MA85_BENCH_DIR "/" + arguments;
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
  }
  if (text.empty()) throw std::runtime_error("the source generator did not run");
  return text;
}

/// A generated source made relocatable: its ORG line becomes a comment, so that modules
/// assembled from it follow one another in CODE.
inline void makeRelocatable(std::string& text) {
  const std::size_t org = text.find("\tORG\t");
  if (org != std::string::npos) text[org] = ';';
}

}  // namespace ma85bench
