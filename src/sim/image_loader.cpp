/*
 * Reads Intel HEX, S-record and raw binary images into a 64K memory image, and guesses the format
 * from a file's name or contents. Both text loaders take the same path: lines are split and
 * numbered, each record is decoded and checked for count and checksum, and data records are
 * placed. The first error stops the reading and stays in the image's error text. A final step
 * rejects a text image with no end record or no data, so callers must look at the error before
 * using the bytes.
 */
#include "sim/image_loader.h"

#include <cctype>
#include <cstdio>

namespace ma85 {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which a plain char above 7FH can be, hence the
  // unsigned cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The format may use at most three conversions, each for an unsigned argument; printf ignores the
// surplus ones. Text beyond the buffer is cut off.
std::string formatted(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, format, a, b, c);
  return buf;
}

// The lines of a text image with their numbers; a record line is its text without the line
// end. Blank lines are passed over.
template <typename Each>
void forEachLine(std::string_view text, Each each) {
  unsigned number = 0;
  while (!text.empty()) {
    // Blank lines are counted too, so the numbers in messages match those of a text editor.
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line feed is still delivered, and the emptied text then ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    // The callback returns false to stop. It never gets an empty line, so it may look at line[0]
    // unchecked.
    if (!each(number, line)) return;
  }
}

// The bytes a record line spells after its first `skip` characters.
bool recordBytes(std::string_view line, std::size_t skip, std::vector<uint8_t>& out) {
  out.clear();
  // The caller must make sure that the line has at least `skip` characters, since the subtraction
  // is unsigned.
  if ((line.size() - skip) % 2 != 0) return false;
  for (std::size_t i = skip; i < line.size(); i += 2) {
    const int hi = hexDigit(line[i]), lo = hexDigit(line[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return true;
}

// Places data bytes; false (with the error set) when they run past FFFFH or meet bytes
// placed before.
bool place(LoadedImage& image, unsigned number, uint32_t address, const uint8_t* data,
           std::size_t count) {
  // The end may equal 10000H: 16 bytes at FFF0H fit, 17 do not.
  if (address + count > 0x10000) {
    image.error = formatted("line %u: the record's %u bytes at %04XH run past FFFFH", number,
                            static_cast<unsigned>(count), address);
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const uint32_t a = address + static_cast<uint32_t>(i);
    // Bytes of this record placed before the clash stay in the image, but the count is not raised
    // and the error is set.
    if (image.used[a]) {
      image.error = formatted("line %u: address %04XH is given a second time", number, a);
      return false;
    }
    image.used[a] = true;
    image.bytes[a] = data[i];
  }
  image.count += count;
  return true;
}

void finish(LoadedImage& image, bool ended) {
  // An earlier error is more exact than the ones below, so it is kept.
  if (!image.error.empty()) return;
  if (!ended) {
    image.error = "no end record";
  } else if (image.count == 0) {
    image.error = "the image holds no bytes";
  }
}

}  // namespace

std::optional<ImageKind> imageKindOfName(std::string_view name) {
  const std::size_t slash = name.find_last_of('/');
  const std::size_t dot = name.find_last_of('.');
  // A dot before the last slash belongs to a folder: "dir.d/prog" has its dot at 3 and its slash
  // at 5, so it has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return std::nullopt;
  const std::string ext = lower(name.substr(dot));
  if (ext == ".hex" || ext == ".ihx" || ext == ".ihex") return ImageKind::IntelHex;
  if (ext == ".s19" || ext == ".srec" || ext == ".s" || ext == ".mot") return ImageKind::SRecords;
  if (ext == ".bin" || ext == ".com" || ext == ".rom" || ext == ".img") return ImageKind::Binary;
  return std::nullopt;
}

ImageKind imageKindOfContents(std::string_view contents) {
  const std::size_t first = contents.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return ImageKind::Binary;
  // All bytes are checked before the first character is trusted as a mark, because a binary image
  // may also begin with the byte of ':' or 'S'.
  for (char c : contents) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x7F || (u < 0x20 && c != '\r' && c != '\n' && c != '\t')) return ImageKind::Binary;
  }
  if (contents[first] == ':') return ImageKind::IntelHex;
  if (contents[first] == 'S' && first + 1 < contents.size() &&
      std::isdigit(static_cast<unsigned char>(contents[first + 1])))
    return ImageKind::SRecords;
  return ImageKind::Binary;
}

LoadedImage loadIntelHex(std::string_view text) {
  LoadedImage image;
  bool ended = false;
  std::vector<uint8_t> b;
  forEachLine(text, [&](unsigned number, std::string_view line) {
    if (ended) {
      image.error = formatted("line %u: a record after the end record", number);
      return false;
    }
    // Five bytes are the least a record has: count, two address bytes, type and checksum. Leading
    // blanks are not skipped, so the colon must come first.
    if (line[0] != ':' || !recordBytes(line, 1, b) || b.size() < 5) {
      image.error = formatted("line %u: not an Intel HEX record", number);
      return false;
    }
    if (b.size() != b[0] + 5u) {
      image.error = formatted("line %u: the record holds %u data bytes, its count says %u", number,
                              static_cast<unsigned>(b.size() - 5), b[0]);
      return false;
    }
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < b.size(); ++i) sum += b[i];
    // The checksum brings the sum of all bytes to zero modulo 256. For :02010000C976BE the others
    // add up to 142H, so 100H - 42H = BEH. The outer mask turns 100H into 0 when the sum is
    // already a multiple of 256.
    const unsigned want = (0x100 - (sum & 0xFF)) & 0xFF;
    if (b.back() != want) {
      image.error = formatted("line %u: bad checksum %02XH (the record's bytes need %02XH)", number,
                              b.back(), want);
      return false;
    }
    const uint32_t address = static_cast<uint32_t>(b[1] << 8 | b[2]);
    switch (b[3]) {
      // With a count of 0, b[4] is the checksum byte; the index is valid and nothing is copied.
      case 0x00: return place(image, number, address, &b[4], b[0]);
      case 0x01:
        if (b[0] != 0) {
          image.error = formatted("line %u: an end record with data", number);
          return false;
        }
        image.start = static_cast<uint16_t>(address);
        ended = true;
        // Reading goes on after the end record so that any further record is reported; blank lines
        // may still follow.
        return true;
      default:
        image.error =
            formatted("line %u: record type %02XH is not one of a 16-bit image", number, b[3]);
        return false;
    }
  });
  finish(image, ended);
  return image;
}

LoadedImage loadSRecords(std::string_view text) {
  LoadedImage image;
  bool ended = false;
  std::vector<uint8_t> b;
  forEachLine(text, [&](unsigned number, std::string_view line) {
    if (ended) {
      image.error = formatted("line %u: a record after the end record", number);
      return false;
    }
    if (line.size() < 2 || line[0] != 'S' || !recordBytes(line, 2, b) || b.size() < 3) {
      image.error = formatted("line %u: not an S-record", number);
      return false;
    }
    // This count covers all that follows it, address and checksum included, unlike the Intel one,
    // which counts data alone.
    if (b.size() != b[0] + 1u) {
      image.error = formatted("line %u: the record holds %u bytes, its count says %u", number,
                              static_cast<unsigned>(b.size() - 1), b[0]);
      return false;
    }
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < b.size(); ++i) sum += b[i];
    // Here the checksum is the ones' complement of the sum: S1050100C976BA adds up to 145H before
    // its last byte, and ~45H gives BAH.
    const unsigned want = ~sum & 0xFF;
    if (b.back() != want) {
      image.error = formatted("line %u: bad checksum %02XH (the record's bytes need %02XH)", number,
                              b.back(), want);
      return false;
    }
    const char type = line[1];
    // These types place nothing, but they must still pass the count and checksum tests above.
    if (type == '0' || type == '5') return true;
    // Count, two address bytes and checksum make four. Without this test the checksum could be
    // taken for part of the address, and the size - 4 below would wrap around.
    if ((type == '1' || type == '9') && b.size() < 4) {
      image.error = formatted("line %u: the record is too short for an address", number);
      return false;
    }
    const uint32_t address = static_cast<uint32_t>(b[1] << 8 | b[2]);
    if (type == '1') return place(image, number, address, &b[3], b.size() - 4);
    if (type == '9') {
      image.start = static_cast<uint16_t>(address);
      ended = true;
      return true;
    }
    image.error = formatted("line %u: S%c records are not ones of a 16-bit image", number,
                            static_cast<unsigned char>(type));
    return false;
  });
  finish(image, ended);
  return image;
}

LoadedImage loadBinary(std::string_view bytes, uint16_t address) {
  LoadedImage image;
  if (bytes.empty()) {
    image.error = "the image holds no bytes";
  } else if (address + bytes.size() > 0x10000) {
    image.error = formatted("%u bytes loaded at %04XH run past FFFFH",
                            static_cast<unsigned>(bytes.size()), address);
  } else {
    // This cannot fail, as the range is checked above and the image is still empty, so the line
    // number 0 never reaches a message.
    place(image, 0, address, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  return image;
}

}  // namespace ma85
