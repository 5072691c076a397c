/*
 * Both readers turn the text of a load file into a LoadedImage. They share readLines, which checks
 * the CR LF ends and the place of the end record, and hand it a lambda that decodes one line. The
 * lambda gets its bytes from lineBytes, checks length and checksum, then stores data or the start
 * address. The first problem stops the reading, and bytes stored before it stay in the image
 * beside the error.
 */
#include "support/image_readers.h"

#include <sstream>
#include <vector>

namespace ma85::test {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes a record line spells after its first `skip` characters; false on a bad digit.
bool lineBytes(const std::string& line, std::size_t skip, std::vector<unsigned>& out) {
  // Callers must have checked that the line has at least `skip` characters, or this unsigned
  // subtraction wraps. An even rest also keeps line[i + 1] in range.
  if ((line.size() - skip) % 2 != 0) return false;
  for (std::size_t i = skip; i < line.size(); i += 2) {
    const int hi = hexValue(line[i]), lo = hexValue(line[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<unsigned>(hi * 16 + lo));
  }
  return true;
}

// `record` returns an empty string to accept a line, and sets `ended` on the end record.
template <typename Record>
LoadedImage readLines(const std::string& text, Record record) {
  LoadedImage image;
  std::istringstream in(text);
  bool ended = false;
  for (std::string line; std::getline(in, line);) {
    if (ended) return image.error = "a line after the end record", image;
    if (line.empty() || line.back() != '\r') return image.error = "a line without CR LF", image;
    line.pop_back();
    std::string problem = record(line, image, ended);
    if (!problem.empty()) return image.error = problem + ": " + line, image;
  }
  if (!ended) image.error = "no end record";
  return image;
}

}  // namespace

LoadedImage readIntelHex(const std::string& text) {
  return readLines(text, [](const std::string& line, LoadedImage& image, bool& ended) {
    std::vector<unsigned> b;
    if (line.empty() || line[0] != ':' || !lineBytes(line, 1, b) || b.size() < 5)
      return std::string("not a record");
    // The count covers the data alone; count, address, type and checksum add 5. ":0100000001FE"
    // gives 6 bytes, sums to 100H and puts 01 at address 0.
    if (b[0] + 5 != b.size()) return std::string("wrong length");
    unsigned sum = 0;
    for (unsigned x : b) sum += x;
    if (sum % 256 != 0) return std::string("wrong checksum");
    const uint32_t address = b[1] << 8 | b[2];
    if (b[3] == 1) {
      image.start = address;
      ended = true;
    } else if (b[3] == 0) {
      for (unsigned i = 0; i < b[0]; ++i)
        if (!image.bytes.emplace(address + i, static_cast<uint8_t>(b[4 + i])).second)
          return std::string("an address given twice");
    } else {
      return std::string("unknown record type");
    }
    return std::string();
  });
}

LoadedImage readSRecords(const std::string& text) {
  return readLines(text, [](const std::string& line, LoadedImage& image, bool& ended) {
    std::vector<unsigned> b;
    if (line.size() < 2 || line[0] != 'S' || !lineBytes(line, 2, b) || b.size() < 4)
      return std::string("not a record");
    // Here the count covers address, data and checksum. "S10400000AF1" gives 5 bytes for count 4,
    // sums to FFH and puts 0A at address 0.
    if (b[0] + 1 != b.size()) return std::string("wrong length");
    unsigned sum = 0;
    for (unsigned x : b) sum += x;
    if (sum % 256 != 0xFF) return std::string("wrong checksum");
    const uint32_t address = b[1] << 8 | b[2];
    if (line[1] == '9') {
      image.start = address;
      ended = true;
    } else if (line[1] == '1') {
      for (unsigned i = 0; i + 4 < b.size(); ++i)
        if (!image.bytes.emplace(address + i, static_cast<uint8_t>(b[3 + i])).second)
          return std::string("an address given twice");
    } else {
      return std::string("unknown record type");
    }
    return std::string();
  });
}

}  // namespace ma85::test
