#include "object/object_reader.h"

#include <cstdarg>
#include <cstdio>

namespace ma85 {

std::string ObjectModule::optionText() const {
  std::string text;
  for (uint8_t c : options) {
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

namespace {

class Reader {
 public:
  Reader(std::span<const uint8_t> file, ObjectVisitor* visitor) : file_(file), visitor_(visitor) {}

  bool run(std::vector<ObjectModule>& modules) {
    std::size_t start = 0;
    for (;;) {
      ObjectModule m;
      if (!module(start, m)) return false;
      const bool chained = m.chained();
      const std::size_t next = m.nextModule;
      modules.push_back(std::move(m));
      if (!chained) break;
      start = next;
    }
    if (pos_ != file_.size())
      return fail("unexpected data after the last module at offset 0x%zX", pos_);
    return true;
  }

  /// The record at `at` of a checked file; the position after it.
  std::size_t decodeAt(std::size_t at, ObjectRecord& r) {
    pos_ = at;
    r = ObjectRecord{};
    r.at = at;
    r.code = byteAt(at);
    if (r.code == rec::kEndOfCode || r.code == rec::kEndOfModule) {
      ++pos_;
    } else {
      record(r);
    }
    return pos_;
  }

  std::string error;

 private:
  std::size_t left() const { return file_.size() - pos_; }
  bool have(std::size_t n) const { return n <= left(); }
  uint8_t byteAt(std::size_t at) const { return file_[at]; }
  uint32_t little(std::size_t at, int count) const {
    uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = (v << 8) | file_[at + static_cast<std::size_t>(i)];
    return v;
  }
  std::string textAt(std::size_t at, std::size_t count) const {
    return std::string(reinterpret_cast<const char*>(file_.data() + at), count);
  }
  // A zero-padded name field: the characters before the first zero.
  std::string nameAt(std::size_t at, std::size_t width) const {
    std::size_t n = 0;
    while (n < width && byteAt(at + n) != 0) ++n;
    return textAt(at, n);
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

  bool module(std::size_t start, ObjectModule& m) {
    pos_ = start;
    if (!have(kModuleHeaderSize)) return truncated("module header", pos_);
    const std::size_t h = pos_;
    m.start = h;
    m.signature = byteAt(h + hdr::kSignature);
    if (m.signature != hdr::kSignatureLast && m.signature != hdr::kSignatureChained) {
      return fail("bad module signature 0x%02X at offset 0x%zX", m.signature, h);
    }
    m.processor = byteAt(h + hdr::kProcessor);
    m.segmentDigits = byteAt(h + hdr::kSegmentDigits);
    m.addressDigits = byteAt(h + hdr::kAddressDigits);
    m.publicPosition = little(h + hdr::kPublicPosition, 4);
    m.sectionTablePosition = little(h + hdr::kSectionTablePosition, 4);
    m.debugPosition = little(h + hdr::kDebugPosition, 4);
    m.format = byteAt(h + hdr::kFormat);
    m.recordSize = byteAt(h + hdr::kRecordSize);
    m.fillCharacter = byteAt(h + hdr::kFillCharacter);
    for (std::size_t i = 0; i < kOptionAreaSize; ++i) m.options[i] = byteAt(h + hdr::kOptions + i);
    m.nextModule = little(h + hdr::kNextModule, 4);
    m.length = little(h + hdr::kModuleLength, 4);
    for (std::size_t i = 0; i < kNameSize; ++i)
      m.moduleName[i] = static_cast<char>(byteAt(h + hdr::kModuleName + i));
    m.externalCount = static_cast<uint16_t>(little(h + hdr::kExternalCount, 2));
    if (visitor_) visitor_->header(m);
    pos_ += kModuleHeaderSize;

    for (uint32_t i = 0; i < m.externalCount; ++i) {
      if (!have(kSymbolImageSize)) return truncated("external symbol record", pos_);
      m.externals.push_back(SymbolRecord::decode(&file_[pos_]));
      if (visitor_) visitor_->external(pos_, m.externals.back());
      pos_ += kSymbolImageSize;
    }

    if (m.sectionTablePosition != pos_) {
      return fail("section table position 0x%X does not match offset 0x%zX", m.sectionTablePosition,
                  pos_);
    }
    if (!sectionTable(m)) return false;
    if (!recordStream(rec::kEndOfCode, m.records)) return false;

    if (m.publicPosition != pos_) {
      return fail("public symbol position 0x%X does not match offset 0x%zX", m.publicPosition,
                  pos_);
    }
    if (!have(2)) return truncated("public symbol count", pos_);
    const uint32_t publicCount = little(pos_, 2);
    if (visitor_) visitor_->publicCount(pos_, publicCount);
    pos_ += 2;
    for (uint32_t i = 0; i < publicCount; ++i) {
      if (!have(kSymbolImageSize)) return truncated("public symbol record", pos_);
      m.publics.push_back(SymbolRecord::decode(&file_[pos_]));
      if (visitor_) visitor_->publicSymbol(pos_, m.publics.back());
      pos_ += kSymbolImageSize;
    }

    if (m.debugPosition != 0 && m.debugPosition != pos_) {
      return fail("debug position 0x%X does not match offset 0x%zX", m.debugPosition, pos_);
    }
    if (m.debugPosition == 0) {
      if (!have(1)) return truncated("module", pos_);
      if (byteAt(pos_) != rec::kEndOfModule) {
        return fail("missing end-of-module record at offset 0x%zX", pos_);
      }
      ObjectRecord end;
      end.at = pos_++;
      end.code = rec::kEndOfModule;
      if (visitor_) visitor_->record(end);
    } else if (!recordStream(rec::kEndOfModule, m.debug)) {
      return false;
    }

    if (m.chained()) {
      // A chained module names where the next begins: right behind its own end.
      if (m.nextModule != pos_) {
        return fail("next module position 0x%X does not match offset 0x%zX", m.nextModule, pos_);
      }
      if (m.length != pos_ - start) {
        return fail("module length %u does not match %zu at offset 0x%zX", m.length, pos_ - start,
                    h + hdr::kModuleLength);
      }
    }
    return true;
  }

  bool sectionTable(ObjectModule& m) {
    if (!have(1)) return truncated("section table", pos_);
    const unsigned count = byteAt(pos_);
    if (visitor_) visitor_->sectionCount(pos_, count);
    ++pos_;
    for (unsigned i = 0; i < count; ++i) {
      if (!have(kSectionEntrySize)) return truncated("section table entry", pos_);
      const std::size_t at = pos_;
      ObjectSection s;
      for (std::size_t k = 0; k < kNameSize; ++k) s.name[k] = static_cast<char>(byteAt(at + k));
      s.origin = Int80::fromBytes(&file_[at + 32]);
      s.originSegment = static_cast<uint16_t>(little(at + 42, 2));
      s.size = Int80::fromBytes(&file_[at + 44]);
      s.used = byteAt(at + 54);
      m.sections.push_back(s);
      if (visitor_) visitor_->section(at, i, m.sections.back());
      pos_ += kSectionEntrySize;
    }
    return true;
  }

  // Records up to and including the terminator; each record consumes at least its code byte.
  // They are checked here and read again from the file where they are used.
  bool recordStream(uint8_t terminator, RecordRange& out) {
    const std::size_t first = pos_;
    ObjectRecord r;
    for (;;) {
      if (!have(1)) return truncated("record stream", pos_);
      r = ObjectRecord{};
      r.at = pos_;
      r.code = byteAt(pos_);
      if (r.code == terminator) {
        ++pos_;
      } else if (!record(r)) {
        return false;  // a faulty module is dropped whole
      }
      if (visitor_) visitor_->record(r);
      if (r.code == terminator) {
        out = RecordRange(file_, first, pos_);
        return true;
      }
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

  bool record(ObjectRecord& r) {
    const std::size_t at = r.at;
    const std::size_t p = at + 1;  // first byte after the code
    switch (r.code) {
      case rec::kCode: {
        if (!fixed(at, 1)) return false;
        const std::size_t n = byteAt(p);
        if (n == 0) return fail("empty code record at offset 0x%zX", at);
        if (!fixed(at, 1 + n)) return false;
        r.count = static_cast<uint8_t>(n);
        r.dataAt = p + 1;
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
        r.kind = k;
        r.offset = byteAt(p + 1);
        r.section = byteAt(p + 2);
        if (low) r.lowByte = byteAt(p + 3);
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
        r.external = static_cast<uint16_t>(little(p, 2));
        r.offset = byteAt(p + 2);
        r.kind = k;
        if (low) r.lowByte = byteAt(p + 4);
        pos_ = p + 4 + (low ? 1 : 0);
        return true;
      }
      case rec::kSectionSelect:
        if (!fixed(at, 1)) return false;
        r.section = byteAt(p);
        pos_ = p + 1;
        return true;
      case rec::kLocation:
        if (!fixed(at, 12)) return false;
        r.segment = static_cast<uint16_t>(little(p, 2));
        r.value = Int80::fromBytes(&file_[p + 2]);
        pos_ = p + 12;
        return true;
      case rec::kStartAddress: {
        if (!fixed(at, 13)) return false;
        const uint8_t type = byteAt(p + 12);
        if (type != 1 && type != 2) {
          return fail("unknown start address type %u at offset 0x%zX", type, at);
        }
        if (!fixed(at, 13 + (type == 2 ? 1 : 0))) return false;
        r.segment = static_cast<uint16_t>(little(p, 2));
        r.value = Int80::fromBytes(&file_[p + 2]);
        r.type = type;
        if (type == 2) r.section = byteAt(p + 13);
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
        r.text = textAt(p + 1, n);
        r.flags = byteAt(q);
        r.section = byteAt(q + 6);
        r.value16 = static_cast<uint16_t>(little(q + 7, 2));
        pos_ = q + 9;
        return true;
      }
      case rec::kComment:
      case rec::kListingName: {
        std::size_t n = 0;
        if (!zeroEnded(at, p, n)) return false;
        if (r.code == rec::kComment && n > kCommentTextLimit) {
          return fail("comment record of %zu characters at offset 0x%zX", n, at);
        }
        r.text = textAt(p, n);
        pos_ = p + n + 1;
        return true;
      }
      case rec::kListingBytePosition:
        if (!fixed(at, 5)) return false;
        r.position = little(p, 4);
        r.index = byteAt(p + 4);
        pos_ = p + 5;
        return true;
      case rec::kListingLinePosition:
      case rec::kListingStart:
        if (!fixed(at, 4)) return false;
        r.position = little(p, 4);
        pos_ = p + 4;
        return true;
      case rec::kListingValuePosition:
      case rec::kListingAddress:
        if (!fixed(at, 7)) return false;
        r.position = little(p, 4);
        r.section = byteAt(p + 4);
        r.value16 = static_cast<uint16_t>(little(p + 5, 2));
        pos_ = p + 7;
        return true;
      case rec::kCrossReferenceMark:
        pos_ = p;
        return true;
      case rec::kListingExternalPosition:
        if (!fixed(at, 4 + 1 + kNameSize)) return false;
        r.position = little(p, 4);
        r.section = byteAt(p + 4);
        r.text = nameAt(p + 5, kNameSize);
        pos_ = p + 5 + kNameSize;
        return true;
      case rec::kEndOfCode:
      case rec::kEndOfModule:
        return fail("misplaced %s record at offset 0x%zX",
                    r.code == rec::kEndOfCode ? "end-of-code" : "end-of-module", at);
      default:
        return fail("unknown record code 0x%02X at offset 0x%zX", r.code, at);
    }
  }

  std::span<const uint8_t> file_;
  ObjectVisitor* visitor_;
  std::size_t pos_ = 0;
};

}  // namespace

std::size_t decodeRecord(std::span<const uint8_t> file, std::size_t at, ObjectRecord& record) {
  Reader reader(file, nullptr);
  return reader.decodeAt(at, record);
}

ObjectReadResult readObject(std::span<const uint8_t> file, ObjectVisitor* visitor) {
  Reader reader(file, visitor);
  ObjectReadResult r;
  r.ok = reader.run(r.modules);
  r.error = std::move(reader.error);
  return r;
}

}  // namespace ma85
