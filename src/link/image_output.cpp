/*
 * Turns a finished link into output text: an image in one of three formats, or a readable map,
 * each returned as one string. The two record formats share forEachRecord, which walks the used
 * flags and hands out runs of placed bytes no longer than the record size. They run it twice,
 * first through imageLength to reserve the room and then to write. The binary image and the map
 * read the link result directly. The result is never changed here, so the functions need no order
 * among themselves.
 */
#include "link/image_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ma85 {

namespace {

// Appends the low `digits` hex digits of value, highest first and with leading zeros: 1AH in 4
// digits gives 001A. Higher digits are dropped, and `digits` may be at most 8, the size of buf.
void addHex(std::string& out, unsigned value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char buf[8];
  for (int i = 0; i < digits; ++i) buf[i] = kDigits[(value >> (4 * (digits - 1 - i))) & 0xF];
  out.append(buf, static_cast<std::size_t>(digits));
}

// Calls emit(address, count) for each data record: the runs of placed bytes cut into pieces of
// at most `size` bytes.
template <typename Emit>
void forEachRecord(const LinkResult& r, unsigned size, Emit emit) {
  // size must not be 0: a piece would then hold no bytes and the address would stop moving.
  uint32_t a = 0;
  while (a < 0x10000) {
    if (!r.used[a]) {
      // memchr looks for the value 1 itself, so a placed byte must be marked with exactly 1, as
      // the linker does.
      const void* next = std::memchr(&r.used[a], 1, 0x10000 - a);
      if (!next) break;
      a = static_cast<uint32_t>(static_cast<const uint8_t*>(next) - r.used.data());
    }
    // With a size of 16, a run of 40 bytes from 0100H gives pieces at 0100H, 0110H and 0120H of
    // 16, 16 and 8 bytes.
    uint32_t n = 0;
    while (a + n < 0x10000 && r.used[a + n] && n < size) ++n;
    emit(a, n);
    a += n;
  }
}

/// Characters of an image of data records of `perRecord` characters plus two a byte, and of
/// `closing` characters after them: the text is given its room once.
std::size_t imageLength(const LinkResult& r, std::size_t perRecord, std::size_t closing) {
  std::size_t length = closing;
  forEachRecord(r, r.recordSize, [&](uint32_t, uint32_t n) { length += perRecord + 2 * n; });
  return length;
}

}  // namespace

std::string intelHexImage(const LinkResult& r) {
  std::string out;
  // ":", count, address, type and sum (10 digits), CR LF; the end record is 13 characters
  out.reserve(imageLength(r, 13, 13));
  forEachRecord(r, r.recordSize, [&](uint32_t a, uint32_t n) {
    // One record is built in a buffer of its own and appended whole.
    char line[2 * 255 + 16];
    std::size_t k = 0;
    auto put = [&](unsigned v) {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      line[k++] = kDigits[(v >> 4) & 0xF];
      line[k++] = kDigits[v & 0xF];
    };
    // The sum covers count, address and data; the type byte is 0 and adds nothing.
    unsigned sum = n + (a >> 8) + (a & 0xFF);
    line[k++] = ':';
    put(n);
    put(a >> 8);
    put(a & 0xFF);
    put(0);
    for (uint32_t i = 0; i < n; ++i) {
      put(r.image[a + i]);
      sum += r.image[a + i];
    }
    // The checksum brings the record's total to 0 modulo 256. The outer mask turns 100H into 00
    // when the sum is already there.
    put((0x100 - (sum & 0xFF)) & 0xFF);
    line[k++] = '\r';
    line[k++] = '\n';
    out.append(line, k);
  });
  const unsigned start = r.start.value_or(0);
  out += ":00";
  addHex(out, start, 4);
  out += "01";
  // The 1 is the record type. A start of 0100H sums to 2, so the record reads :00010001FE.
  addHex(out, (0x100 - ((1 + (start >> 8) + (start & 0xFF)) & 0xFF)) & 0xFF, 2);
  out += "\r\n";
  return out;
}

std::string binaryImage(const LinkResult& r, uint8_t fill) {
  // The bounds start crossed, so that a link without placed bytes gives an empty string. high is
  // one past the last placed address.
  uint32_t low = 0x10000, high = 0;
  for (uint32_t a = 0; a < 0x10000; ++a) {
    if (!r.used[a]) continue;
    low = std::min(low, a);
    high = a + 1;
  }
  std::string out(high > low ? high - low : 0, static_cast<char>(fill));
  for (uint32_t a = low; a < high; ++a)
    if (r.used[a]) out[a - low] = static_cast<char>(r.image[a]);
  return out;
}

std::string sRecordImage(const LinkResult& r) {
  std::string out;
  // "S1", count, address and sum (8 digits), CR LF; the end record is 12 characters
  out.reserve(imageLength(r, 12, 12));
  forEachRecord(r, r.recordSize, [&](uint32_t a, uint32_t n) {
    // The count takes in the two address bytes and the checksum: 16 data bytes give 13H.
    unsigned sum = (n + 3) + (a >> 8) + (a & 0xFF);
    out += "S1";
    addHex(out, n + 3, 2);
    addHex(out, a, 4);
    for (uint32_t i = 0; i < n; ++i) {
      addHex(out, r.image[a + i], 2);
      sum += r.image[a + i];
    }
    addHex(out, ~sum & 0xFF, 2);
    out += "\r\n";
  });
  const unsigned start = r.start.value_or(0);
  out += "S903";
  addHex(out, start, 4);
  // The checksum is the complement of the sum; for start 0000H that is FCH, and the record reads
  // S9030000FC.
  addHex(out, ~(3 + (start >> 8) + (start & 0xFF)) & 0xFF, 2);
  out += "\r\n";
  return out;
}

std::string linkMap(const LinkResult& r, const std::string& outputName) {
  std::string out;
  char buf[200];
  auto line = [&](const char* format, auto... args) {
    std::snprintf(buf, sizeof buf, format, args...);
    out += buf;
  };
  out += "Link map of " + outputName + "\n\nModules\n";
  for (const LinkedModule& m : r.modules) {
    const std::string from = m.fromLibrary ? "taken from the library " + m.file : "object file";
    line("  %-32s %s\n", m.label.c_str(), from.c_str());
  }
  out += "\nSections\n  Name                             Base   Size   End    Module\n";
  for (const PlacedSection& s : r.sections) {
    const LinkedModule& m = r.modules[s.module];
    // An empty section has no last address, and base + size - 1 would name the byte before it.
    if (s.size == 0) {
      line("  %-32s %04X   %04X   -      %s\n", s.name.c_str(), s.base, s.size, m.label.c_str());
    } else {
      line("  %-32s %04X   %04X   %04X   %s\n", s.name.c_str(), s.base, s.size, s.base + s.size - 1,
           m.label.c_str());
    }
  }
  // Pointers are sorted, so the order in the link result stays as it was.
  std::vector<const LinkedPublic*> publics;
  for (const LinkedPublic& p : r.publics) publics.push_back(&p);
  auto listPublics = [&]() {
    for (const LinkedPublic* p : publics) {
      line("  %-32s %04X   %s\n", p->name.c_str(), p->value & 0xFFFF,
           r.modules[p->module].label.c_str());
    }
  };
  std::stable_sort(publics.begin(), publics.end(),
                   [](const LinkedPublic* a, const LinkedPublic* b) { return a->name < b->name; });
  out += "\nPublic symbols by name\n";
  listPublics();
  // The list is already in name order, and the stable sort keeps it so among symbols of equal
  // address. The mask compares the same 16 bits that are printed.
  std::stable_sort(publics.begin(), publics.end(),
                   [](const LinkedPublic* a, const LinkedPublic* b) {
                     return (a->value & 0xFFFF) < (b->value & 0xFFFF);
                   });
  out += "\nPublic symbols by address\n";
  listPublics();
  out += "\nModule settings\n";
  for (const LinkedModule& m : r.modules) {
    line("  %-32s options \"%s\"\n", m.label.c_str(), m.object->optionText().c_str());
    for (const std::string& c : m.comments) line("  %-32s comment \"%s\"\n", "", c.c_str());
  }
  if (r.start) {
    line("\nStart address %04X\n", *r.start);
  } else {
    out += "\nNo start address\n";
  }
  return out;
}

}  // namespace ma85
