#include "object/object_dump.h"

#include <cstdarg>
#include <cstdio>

#include "object/object_format.h"
#include "statement/symbol_record.h"

namespace ma85 {

namespace {

class Decoder {
 public:
  explicit Decoder(std::span<const uint8_t> file) : file_(file) {}

  bool run() {
    std::size_t start = 0;
    for (;;) {
      bool chained = false;
      std::size_t next = 0;
      if (!module(start, chained, next)) return false;
      if (!chained) break;
      start = next;
    }
    if (pos_ != file_.size())
      return fail("unexpected data after the last module at offset 0x%zX", pos_);
    return true;
  }

  std::string text;
  std::string error;

 private:
  // ---- reading ----
  std::size_t left() const { return file_.size() - pos_; }
  bool have(std::size_t n) const { return n <= left(); }
  uint8_t byteAt(std::size_t at) const { return file_[at]; }
  uint32_t little(std::size_t at, int count) const {
    uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = (v << 8) | file_[at + static_cast<std::size_t>(i)];
    return v;
  }

  bool fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char buf[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    error = buf;
    return false;
  }
  bool truncated(const char* what, std::size_t at) {
    return fail("truncated %s at offset 0x%zX", what, at);
  }

  // ---- writing ----
  void add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char buf[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    text += buf;
  }
  void startLine(std::size_t at, const char* item) { add("%06zX %s", at, item); }
  void endLine() { text += '\n'; }
  void addHexBytes(std::size_t at, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) add(" %02X", byteAt(at + i));
  }
  void addQuoted(std::size_t at, std::size_t count) {
    text += '"';
    for (std::size_t i = 0; i < count; ++i) {
      uint8_t c = byteAt(at + i);
      if (c == '"' || c == '\\') {
        text += '\\';
        text += static_cast<char>(c);
      } else if (c < 0x20 || c >= 0x7F) {
        add("\\x%02X", c);
      } else {
        text += static_cast<char>(c);
      }
    }
    text += '"';
  }
  // A zero-padded name field: the characters before the first zero.
  void addName(std::size_t at, std::size_t width) {
    std::size_t n = 0;
    while (n < width && byteAt(at + n) != 0) ++n;
    addQuoted(at, n);
  }
  // An 80-bit value, most significant byte first.
  void addValue80(std::size_t at) {
    for (int i = 9; i >= 0; --i) add("%02X", byteAt(at + static_cast<std::size_t>(i)));
  }

  // ---- parts ----
  bool module(std::size_t start, bool& chained, std::size_t& next) {
    pos_ = start;
    if (!have(kModuleHeaderSize)) return truncated("module header", pos_);
    const std::size_t h = pos_;
    const uint8_t signature = byteAt(h + hdr::kSignature);
    if (signature != hdr::kSignatureLast && signature != hdr::kSignatureChained) {
      return fail("bad module signature 0x%02X at offset 0x%zX", signature, h);
    }
    chained = signature == hdr::kSignatureChained;
    const uint32_t publics = little(h + hdr::kPublicPosition, 4);
    const uint32_t sections = little(h + hdr::kSectionTablePosition, 4);
    const uint32_t debug = little(h + hdr::kDebugPosition, 4);
    const uint32_t nextModule = little(h + hdr::kNextModule, 4);
    const uint32_t length = little(h + hdr::kModuleLength, 4);
    const uint32_t externals = little(h + hdr::kExternalCount, 2);

    startLine(h, "module");
    add(" signature=%c processor=%u segment-digits=%u address-digits=%u", signature,
        byteAt(h + hdr::kProcessor), byteAt(h + hdr::kSegmentDigits),
        byteAt(h + hdr::kAddressDigits));
    endLine();
    startLine(h + hdr::kPublicPosition, "positions");
    add(" publics=%06X sections=%06X debug=%06X", publics, sections, debug);
    endLine();
    startLine(h + hdr::kFormat, "settings");
    add(" format=%u recsize=%u fill=%02X options=", byteAt(h + hdr::kFormat),
        byteAt(h + hdr::kRecordSize), byteAt(h + hdr::kFillCharacter));
    addName(h + hdr::kOptions, kOptionAreaSize);
    endLine();
    startLine(h + hdr::kNextModule, "library");
    add(" next=%06X length=%u name=", nextModule, length);
    addName(h + hdr::kModuleName, kNameSize);
    endLine();
    startLine(h + hdr::kExternalCount, "externals");
    add(" count=%u", externals);
    endLine();
    pos_ += kModuleHeaderSize;

    for (uint32_t i = 0; i < externals; ++i) {
      if (!have(kSymbolImageSize)) return truncated("external symbol record", pos_);
      startLine(pos_, "external");
      add(" ext=%u", little(pos_ + 32, 2));
      symbolFields();
    }

    if (sections != pos_) {
      return fail("section table position 0x%X does not match offset 0x%zX", sections, pos_);
    }
    if (!sectionTable()) return false;
    if (!recordStream(rec::kEndOfCode, "end-of-code")) return false;

    if (publics != pos_) {
      return fail("public symbol position 0x%X does not match offset 0x%zX", publics, pos_);
    }
    if (!have(2)) return truncated("public symbol count", pos_);
    const uint32_t publicCount = little(pos_, 2);
    startLine(pos_, "publics");
    add(" count=%u", publicCount);
    endLine();
    pos_ += 2;
    for (uint32_t i = 0; i < publicCount; ++i) {
      if (!have(kSymbolImageSize)) return truncated("public symbol record", pos_);
      startLine(pos_, "public");
      symbolFields();
    }

    if (debug != 0 && debug != pos_) {
      return fail("debug position 0x%X does not match offset 0x%zX", debug, pos_);
    }
    if (debug == 0) {
      if (!have(1)) return truncated("module", pos_);
      if (byteAt(pos_) != rec::kEndOfModule) {
        return fail("missing end-of-module record at offset 0x%zX", pos_);
      }
      startLine(pos_++, "end-of-module");
      endLine();
    } else if (!recordStream(rec::kEndOfModule, "end-of-module")) {
      return false;
    }

    if (chained) {
      // A chained module names where the next begins: right behind its own end.
      if (nextModule != pos_) {
        return fail("next module position 0x%X does not match offset 0x%zX", nextModule, pos_);
      }
      if (length != pos_ - start) {
        return fail("module length %u does not match %zu at offset 0x%zX", length, pos_ - start,
                    h + hdr::kModuleLength);
      }
      next = nextModule;
    }
    return true;
  }

  // The rest of a line that shows a 59-byte symbol image at pos_.
  void symbolFields() {
    const std::size_t at = pos_;
    add(" name=");
    addName(at, kNameSize);
    add(" value=");
    addValue80(at + 32);
    add(" seg=%04X sect=%u kind=%02X attr=%02X size=%02X marks=%02X float=%02X addr=%02X"
        " line=%u number=%u",
        little(at + 42, 2), byteAt(at + 44), byteAt(at + 45), byteAt(at + 46), byteAt(at + 47),
        byteAt(at + 48), byteAt(at + 49), byteAt(at + 50), little(at + 54, 2), little(at + 56, 2));
    endLine();
    pos_ += kSymbolImageSize;
  }

  bool sectionTable() {
    if (!have(1)) return truncated("section table", pos_);
    const unsigned count = byteAt(pos_);
    startLine(pos_, "sections");
    add(" count=%u", count);
    endLine();
    ++pos_;
    for (unsigned i = 0; i < count; ++i) {
      if (!have(kSectionEntrySize)) return truncated("section table entry", pos_);
      const std::size_t at = pos_;
      startLine(at, "section");
      add(" %u name=", i);
      addName(at, kNameSize);
      add(" origin=");
      addValue80(at + 32);
      add(" seg=%04X size=", little(at + 42, 2));
      addValue80(at + 44);
      add(" used=%u", byteAt(at + 54));
      endLine();
      pos_ += kSectionEntrySize;
    }
    return true;
  }

  // Records up to and including the terminator; each record consumes at least its code byte.
  bool recordStream(uint8_t terminator, const char* terminatorName) {
    for (;;) {
      if (!have(1)) return truncated("record stream", pos_);
      const std::size_t at = pos_;
      const uint8_t code = byteAt(at);
      if (code == terminator) {
        startLine(at, terminatorName);
        endLine();
        ++pos_;
        return true;
      }
      if (!record(code, at)) return false;
    }
  }

  // Fixed part of a record: the code and `size` bytes after it.
  bool fixed(std::size_t at, std::size_t size) {
    if (!have(1 + size)) return truncated("record", at);
    return true;
  }

  // A zero-ended text starting at `from`; its length, without the zero, in `length`.
  bool zeroEnded(std::size_t at, std::size_t from, std::size_t& length) {
    length = 0;
    while (from + length < file_.size() && byteAt(from + length) != 0) ++length;
    if (from + length >= file_.size()) return truncated("record", at);
    return true;
  }

  bool record(uint8_t code, std::size_t at) {
    const std::size_t p = at + 1;  // first byte after the code
    switch (code) {
      case rec::kCode: {
        if (!fixed(at, 1)) return false;
        const std::size_t n = byteAt(p);
        if (n == 0) return fail("empty code record at offset 0x%zX", at);
        if (!fixed(at, 1 + n)) return false;
        startLine(at, "code");
        addHexBytes(p + 1, n);
        endLine();
        pos_ = p + 1 + n;
        return true;
      }
      case rec::kRelocation: {
        if (!fixed(at, 3)) return false;
        const uint8_t k = byteAt(p);
        if (k != relkind::kWord && k != relkind::kLow8 && k != relkind::kHigh8 &&
            k != relkind::kLong && k != relkind::kHigh16) {
          return fail("unknown relocation kind 0x%02X at offset 0x%zX", k, at);
        }
        const bool low = relocationKindHasLowByte(k);
        if (!fixed(at, 3 + (low ? 1 : 0))) return false;
        startLine(at, "reloc");
        add(" kind=%02X off=%u sect=%u", k, byteAt(p + 1), byteAt(p + 2));
        if (low) add(" low=%02X", byteAt(p + 3));
        endLine();
        pos_ = p + 3 + (low ? 1 : 0);
        return true;
      }
      case rec::kExternalReference: {
        if (!fixed(at, 4)) return false;
        const uint8_t k = byteAt(p + 3);
        if (k != extkind::kWord && k != extkind::kByte && k != extkind::kLong &&
            k != extkind::kLow8 && k != extkind::kHigh8 && k != extkind::kHigh16) {
          return fail("unknown external reference kind 0x%02X at offset 0x%zX", k, at);
        }
        const bool low = externalKindHasLowByte(k);
        if (!fixed(at, 4 + (low ? 1 : 0))) return false;
        startLine(at, "extref");
        add(" ext=%u off=%u kind=%02X", little(p, 2), byteAt(p + 2), k);
        if (low) add(" low=%02X", byteAt(p + 4));
        endLine();
        pos_ = p + 4 + (low ? 1 : 0);
        return true;
      }
      case rec::kSectionSelect:
        if (!fixed(at, 1)) return false;
        startLine(at, "select");
        add(" sect=%u", byteAt(p));
        endLine();
        pos_ = p + 1;
        return true;
      case rec::kLocation:
        if (!fixed(at, 12)) return false;
        startLine(at, "location");
        add(" seg=%04X value=", little(p, 2));
        addValue80(p + 2);
        endLine();
        pos_ = p + 12;
        return true;
      case rec::kStartAddress: {
        if (!fixed(at, 13)) return false;
        const uint8_t type = byteAt(p + 12);
        if (type != 1 && type != 2) {
          return fail("unknown start address type %u at offset 0x%zX", type, at);
        }
        if (!fixed(at, 13 + (type == 2 ? 1 : 0))) return false;
        startLine(at, "start");
        add(" seg=%04X value=", little(p, 2));
        addValue80(p + 2);
        add(" type=%u", type);
        if (type == 2) add(" sect=%u", byteAt(p + 13));
        endLine();
        pos_ = p + 13 + (type == 2 ? 1 : 0);
        return true;
      }
      case rec::kDebugSymbol: {
        if (!fixed(at, 1)) return false;
        const std::size_t n = byteAt(p);
        if (n > kNameSize)
          return fail("debug symbol name of %zu characters at offset 0x%zX", n, at);
        if (!fixed(at, 1 + n + 9)) return false;
        const std::size_t q = p + 1 + n;  // the flags
        startLine(at, "debug-symbol");
        add(" name=");
        addQuoted(p + 1, n);
        add(" flags=%02X sect=%u value=%04X", byteAt(q), byteAt(q + 6), little(q + 7, 2));
        endLine();
        pos_ = q + 9;
        return true;
      }
      case rec::kComment: {
        std::size_t n = 0;
        if (!zeroEnded(at, p, n)) return false;
        if (n > kCommentTextLimit) {
          return fail("comment record of %zu characters at offset 0x%zX", n, at);
        }
        startLine(at, "comment ");
        addQuoted(p, n);
        endLine();
        pos_ = p + n + 1;
        return true;
      }
      case rec::kListingName: {
        std::size_t n = 0;
        if (!zeroEnded(at, p, n)) return false;
        startLine(at, "listing-name ");
        addQuoted(p, n);
        endLine();
        pos_ = p + n + 1;
        return true;
      }
      case rec::kListingBytePosition:
        if (!fixed(at, 5)) return false;
        startLine(at, "listing-byte");
        add(" pos=%06X index=%u", little(p, 4), byteAt(p + 4));
        endLine();
        pos_ = p + 5;
        return true;
      case rec::kListingLinePosition:
      case rec::kListingStart:
        if (!fixed(at, 4)) return false;
        startLine(at, code == rec::kListingStart ? "listing-start" : "listing-line");
        add(" pos=%06X", little(p, 4));
        endLine();
        pos_ = p + 4;
        return true;
      case rec::kListingValuePosition:
      case rec::kListingAddress:
        if (!fixed(at, 7)) return false;
        startLine(at, code == rec::kListingAddress ? "listing-address" : "listing-value");
        add(" pos=%06X sect=%u %s=%04X", little(p, 4), byteAt(p + 4),
            code == rec::kListingAddress ? "address" : "value", little(p + 5, 2));
        endLine();
        pos_ = p + 7;
        return true;
      case rec::kCrossReferenceMark:
        startLine(at, "xref-mark");
        endLine();
        pos_ = p;
        return true;
      case rec::kListingExternalPosition:
        if (!fixed(at, 4 + 1 + kNameSize)) return false;
        startLine(at, "listing-external");
        add(" pos=%06X sect=%u name=", little(p, 4), byteAt(p + 4));
        addName(p + 5, kNameSize);
        endLine();
        pos_ = p + 5 + kNameSize;
        return true;
      case rec::kEndOfCode:
      case rec::kEndOfModule:
        return fail("misplaced %s record at offset 0x%zX",
                    code == rec::kEndOfCode ? "end-of-code" : "end-of-module", at);
      default:
        return fail("unknown record code 0x%02X at offset 0x%zX", code, at);
    }
  }

  std::span<const uint8_t> file_;
  std::size_t pos_ = 0;
};

}  // namespace

DumpResult dumpObject(std::span<const uint8_t> file) {
  Decoder d(file);
  DumpResult r;
  r.ok = d.run();
  r.text = std::move(d.text);
  r.error = std::move(d.error);
  return r;
}

}  // namespace ma85
