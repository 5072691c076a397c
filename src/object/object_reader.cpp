/*
 * Reads a file module by module from front to back, checking every step, and builds the typed
 * model while telling an optional visitor about each item. One cursor runs through the whole file;
 * the positions stored in a module header are compared with it and never used to jump. Records are
 * decoded once for checking and not kept: a module holds just the byte range, and iterating over
 * that range decodes them again through decodeRecord. That second pass relies on the first having
 * accepted the bytes. The first fault ends the reading with a message.
 */
#include "object/object_reader.h"

#include <cstdarg>
#include <cstdio>

#include "format/records.h"
#include "format/section_entry.h"
#include "platform/format_check.h"

namespace ma85 {

// An options field without a zero is taken at its full length.
std::string ObjectModule::optionText() const {
  std::string text;
  for (uint8_t c : options) {
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

namespace {

// The methods that return bool share one convention: false means that error has been set, and the
// caller passes the false straight up without reading on.
class Reader {
 public:
  Reader(std::span<const uint8_t> file, ObjectVisitor* visitor) : file_(file), visitor_(visitor) {}

  // A module joins the list only after it has been read whole. The loop must end, because module()
  // accepts a chained module only if its next position equals the cursor, which by then lies
  // beyond its header.
  bool run(std::vector<ObjectModule>& modules) {
    std::size_t start = 0;
    for (;;) {
      ObjectModule m;
      if (!module(start, m)) return false;
      // Both values are copied out first, since m is moved into the list before they are used.
      const bool chained = m.chained();
      const std::size_t next = m.nextModule;
      modules.push_back(std::move(m));
      if (!chained) break;
      start = next;
    }
    // Reached when the last module has already been stored, so a file with trailing data gives ok
    // = false together with a full list of modules.
    if (pos_ != file_.size())
      return fail("unexpected data after the last module at offset 0x%zX", pos_);
    return true;
  }

  /// The record at `at` of a checked file; the position after it.
  std::size_t decodeAt(std::size_t at, ObjectRecord& r) {
    // Nothing is checked against the file's end here, and a failure of record() is not reported:
    // the cursor would stay at `at` and an iterator would not advance. Hence the need for a range
    // that recordStream() has accepted.
    pos_ = at;
    // The iterator passes the same record object each time; clearing it keeps fields of the
    // previous record from showing through.
    r = ObjectRecord{};
    r.at = at;
    r.code = byteAt(at);
    // The two end codes are a single byte each and are stepped over here, because record() refuses
    // them as misplaced.
    if (r.code == rec::kEndOfCode || r.code == rec::kEndOfModule) {
      ++pos_;
    } else {
      record(r);
    }
    return pos_;
  }

  std::string error;

 private:
  // The subtraction is unsigned and would wrap to a huge number if the cursor passed the end, so
  // the cursor may move only over bytes known to be there.
  std::size_t left() const { return file_.size() - pos_; }
  // Comparing with the remainder avoids forming pos_ + n, which could overflow.
  bool have(std::size_t n) const { return n <= left(); }
  uint8_t byteAt(std::size_t at) const { return file_[at]; }

  // Returns false in every case, so that a check can report and leave in one statement. Messages
  // are cut at 159 characters.
  bool fail(const char* format, ...) MA85_PRINTF_FORMAT(2, 3) {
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

  // Reads the parts in their fixed order: header, externals, section table, record stream,
  // publics, then the debug part or a lone end-of-module byte. Each part starts where the one
  // before it stopped.
  bool module(std::size_t start, ObjectModule& m) {
    pos_ = start;
    if (!have(kModuleHeaderSize)) return truncated("module header", pos_);
    const std::size_t h = pos_;
    m.start = h;
    m.signature = byteAt(h + hdr::kSignature);
    if (m.signature != hdr::kSignatureLast && m.signature != hdr::kSignatureChained) {
      return fail("bad module signature 0x%02X at offset 0x%zX", m.signature, h);
    }
    // Assigns only the ModuleHeader part of m, so the start offset set above stays.
    static_cast<ModuleHeader&>(m) = decodeModuleHeader(&file_[h]);
    if (visitor_) visitor_->header(m);
    pos_ += kModuleHeaderSize;

    // The count comes from the file, so no space is reserved for it. Each symbol must be present
    // in full before it is decoded, and an excessive count ends as a truncated record.
    for (uint32_t i = 0; i < m.externalCount; ++i) {
      if (!have(kSymbolImageSize)) return truncated("external symbol record", pos_);
      m.externals.push_back(SymbolRecord::decode(&file_[pos_]));
      if (visitor_) visitor_->external(pos_, m.externals.back());
      pos_ += kSymbolImageSize;
    }

    // Positions count from the start of the file, also for later modules of a library, so they
    // compare directly with the cursor.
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
    uint16_t publicCount = 0;
    if (!decodePublicCount(file_.subspan(pos_), publicCount))
      return truncated("public symbol count", pos_);
    if (visitor_) visitor_->publicCount(pos_, publicCount);
    pos_ += kPublicCountSize;
    for (uint32_t i = 0; i < publicCount; ++i) {
      if (!have(kSymbolImageSize)) return truncated("public symbol record", pos_);
      m.publics.push_back(SymbolRecord::decode(&file_[pos_]));
      if (visitor_) visitor_->publicSymbol(pos_, m.publics.back());
      pos_ += kSymbolImageSize;
    }

    // Zero stands for a module without a debug part; any other value must name the byte right
    // after the publics.
    if (m.debugPosition != 0 && m.debugPosition != pos_) {
      return fail("debug position 0x%X does not match offset 0x%zX", m.debugPosition, pos_);
    }
    if (m.debugPosition == 0) {
      if (!have(1)) return truncated("module", pos_);
      if (byteAt(pos_) != rec::kEndOfModule) {
        return fail("missing end-of-module record at offset 0x%zX", pos_);
      }
      // Built by hand because no stream is read on this path; the visitor still sees the end of
      // the module, while m.debug stays empty.
      ObjectRecord end;
      // The record gets the offset of the code byte itself, and the cursor then moves behind it.
      end.at = pos_++;
      end.code = rec::kEndOfModule;
      if (visitor_) visitor_->record(end);
    } else if (!recordStream(rec::kEndOfModule, m.debug)) {
      return false;
    }

    // For the last module of a file the next position and the length are not compared with
    // anything.
    if (m.chained()) {
      // A chained module names where the next begins: right behind its own end.
      if (m.nextModule != pos_) {
        return fail("next module position 0x%X does not match offset 0x%zX", m.nextModule, pos_);
      }
      // The length runs from the header's first byte to just behind the end-of-module byte: a
      // module from 0x200 whose end leaves the cursor at 0x350 must state 336.
      if (m.length != pos_ - start) {
        return fail("module length %u does not match %zu at offset 0x%zX", m.length, pos_ - start,
                    h + hdr::kModuleLength);
      }
    }
    return true;
  }

  bool sectionTable(ObjectModule& m) {
    if (!have(kSectionCountSize)) return truncated("section table", pos_);
    // The count is a single byte, so a module has at most 255 sections.
    const unsigned count = byteAt(pos_);
    if (visitor_) visitor_->sectionCount(pos_, count);
    pos_ += kSectionCountSize;
    for (unsigned i = 0; i < count; ++i) {
      if (!have(kSectionEntrySize)) return truncated("section table entry", pos_);
      const std::size_t at = pos_;
      const SectionImage image = decodeSectionImage(&file_[at]);
      ObjectSection s;
      s.name = image.name;
      s.origin = Int80::fromBytes(image.origin.data());
      s.originSegment = image.originSegment;
      s.size = Int80::fromBytes(image.size.data());
      s.used = image.used;
      m.sections.push_back(s);
      // The index counts from 0 and equals the entry's place in m.sections.
      if (visitor_) visitor_->section(at, i, m.sections.back());
      pos_ += kSectionEntrySize;
    }
    return true;
  }

  // Records up to and including the terminator; each record consumes at least its code byte.
  // They are checked here and read again from the file where they are used.
  bool recordStream(uint8_t terminator, RecordRange& out) {
    // Kept so that the finished range can start at the first record: a stream from 0x100 whose
    // terminator stands at 0x120 gives the range 0x100 up to, but not including, 0x121.
    const std::size_t first = pos_;
    ObjectRecord r;
    for (;;) {
      if (!have(1)) return truncated("record stream", pos_);
      r = ObjectRecord{};
      r.at = pos_;
      r.code = byteAt(pos_);
      // The expected terminator must be recognised before record() is called, which treats either
      // end code as an error.
      if (r.code == terminator) {
        ++pos_;
      } else if (!record(r)) {
        return false;  // a faulty module is dropped whole
      }
      if (visitor_) visitor_->record(r);
      if (r.code == terminator) {
        // The range is set only once the terminator is found, so its end always lies just behind a
        // checked record.
        out = RecordRange(file_, first, pos_);
        return true;
      }
    }
  }

  // What a decoder found wrong with the record at `at`, in words.
  bool refuse(const ObjectRecord& r, const Decoded& d) {
    const std::size_t at = r.at;
    // What d.detail holds depends on the fault: the offending kind or type for UnknownKind, the
    // length for TooLong. The record code then picks the wording.
    switch (d.fault) {
      case RecordFault::Empty: return fail("empty code record at offset 0x%zX", at);
      case RecordFault::UnknownKind:
        if (r.code == rec::kRelocation)
          return fail("unknown relocation kind 0x%02zX at offset 0x%zX", d.detail, at);
        if (r.code == rec::kExternalReference)
          return fail("unknown external reference kind 0x%02zX at offset 0x%zX", d.detail, at);
        return fail("unknown start address type %zu at offset 0x%zX", d.detail, at);
      case RecordFault::TooLong:
        if (r.code == rec::kDebugSymbol)
          return fail("debug symbol name of %zu characters at offset 0x%zX", d.detail, at);
        return fail("comment record of %zu characters at offset 0x%zX", d.detail, at);
      case RecordFault::Truncated:
      case RecordFault::None: break;
    }
    // Truncated faults arrive here after the switch, and the message gives the start of the record
    // rather than the point where the bytes ran out.
    return truncated("record", at);
  }

  // Decodes the record at r.at into its own type, then `take` copies the fields into `r`.
  template <typename Record, typename Decode, typename Take>
  bool decoded(ObjectRecord& r, Decode decode, Take take) {
    Record record;
    // The decoder sees everything from the code byte to the end of the file and reports in d.size
    // how much the record took.
    const Decoded d = decode(file_.subspan(r.at), record);
    if (!d) return refuse(r, d);
    take(record);
    // The cursor moves only on success: a record at 0x40 with size 5 leaves it at 0x45.
    pos_ = r.at + d.size;
    return true;
  }

  // Picks the decoder by code and copies its fields into the common record. The lambdas may
  // capture r by reference because decoded() runs them before it returns. A new record code needs
  // a case here, and one in the dump to be shown.
  bool record(ObjectRecord& r) {
    switch (r.code) {
      case rec::kCode:
        return decoded<CodeRecord>(r, decodeCodeRecord, [&](const CodeRecord& c) {
          r.count = static_cast<uint8_t>(c.bytes.size());
          // The code bytes stay in the file; only their offset, just behind the record's head, is
          // noted.
          r.dataAt = r.at + kCodeHeadSize;
        });
      case rec::kRelocation:
        return decoded<RelocationRecord>(r, decodeRelocation, [&](const RelocationRecord& c) {
          r.kind = c.kind;
          r.offset = c.offset;
          r.section = c.section;
          r.lowByte = c.lowByte;
        });
      case rec::kExternalReference:
        return decoded<ExternalReferenceRecord>(r, decodeExternalReference,
                                                [&](const ExternalReferenceRecord& c) {
                                                  r.external = c.external;
                                                  r.offset = c.offset;
                                                  r.kind = c.kind;
                                                  r.lowByte = c.lowByte;
                                                });
      case rec::kSectionSelect:
        return decoded<SectionSelectRecord>(
            r, decodeSectionSelect, [&](const SectionSelectRecord& c) { r.section = c.section; });
      case rec::kLocation:
        return decoded<LocationRecord>(r, decodeLocation, [&](const LocationRecord& c) {
          r.segment = c.segment;
          r.value = Int80::fromBytes(c.value.data());
        });
      case rec::kStartAddress:
        return decoded<StartAddressRecord>(r, decodeStartAddress, [&](const StartAddressRecord& c) {
          r.segment = c.segment;
          r.value = Int80::fromBytes(c.value.data());
          r.type = c.type;
          r.section = c.section;
        });
      case rec::kDebugSymbol:
        return decoded<DebugSymbolRecord>(r, decodeDebugSymbol, [&](const DebugSymbolRecord& c) {
          // The name is copied into a string of the record's own.
          r.text = std::string(c.name);
          r.flags = c.flags;
          r.section = c.section;
          r.value16 = c.value;
        });
      case rec::kComment:
        return decoded<CommentRecord>(
            r, decodeComment, [&](const CommentRecord& c) { r.text = std::string(c.text); });
      case rec::kListingName:
        return decoded<ListingNameRecord>(r, decodeListingName, [&](const ListingNameRecord& c) {
          r.text = std::string(c.name);
        });
      case rec::kListingBytePosition:
        return decoded<ListingBytePositionRecord>(r, decodeListingBytePosition,
                                                  [&](const ListingBytePositionRecord& c) {
                                                    r.position = c.position;
                                                    r.index = c.index;
                                                  });
      case rec::kListingLinePosition:
        return decoded<ListingLinePositionRecord>(
            r, decodeListingLinePosition,
            [&](const ListingLinePositionRecord& c) { r.position = c.position; });
      case rec::kListingStart:
        return decoded<ListingStartRecord>(
            r, decodeListingStart, [&](const ListingStartRecord& c) { r.position = c.position; });
      case rec::kListingValuePosition:
        return decoded<ListingValuePositionRecord>(r, decodeListingValuePosition,
                                                   [&](const ListingValuePositionRecord& c) {
                                                     r.position = c.position;
                                                     r.section = c.section;
                                                     r.value16 = c.value;
                                                   });
      case rec::kListingAddress:
        return decoded<ListingAddressRecord>(r, decodeListingAddress,
                                             [&](const ListingAddressRecord& c) {
                                               r.position = c.position;
                                               r.section = c.section;
                                               r.value16 = c.address;
                                             });
      case rec::kCrossReferenceMark:
        // A mark has no fields to copy, but decoding it still moves the cursor past it.
        return decoded<MarkRecord>(r, decodeMark, [](const MarkRecord&) {});
      case rec::kListingExternalPosition:
        return decoded<ListingExternalPositionRecord>(r, decodeListingExternalPosition,
                                                      [&](const ListingExternalPositionRecord& c) {
                                                        r.position = c.position;
                                                        r.section = c.section;
                                                        r.text = std::string(nameView(c.name));
                                                      });
      // Only the end code that the current stream does not expect gets here: end-of-module inside
      // the record stream, or end-of-code inside the debug part.
      case rec::kEndOfCode:
      case rec::kEndOfModule:
        return fail("misplaced %s record at offset 0x%zX",
                    r.code == rec::kEndOfCode ? "end-of-code" : "end-of-module", r.at);
      // Without a known code the record's length is unknown too, so there is no way to find the
      // next record.
      default: return fail("unknown record code 0x%02X at offset 0x%zX", r.code, r.at);
    }
  }

  std::span<const uint8_t> file_;
  // May be null, so each call is guarded by a test.
  ObjectVisitor* visitor_;
  std::size_t pos_ = 0;
};

}  // namespace

// Uses a short-lived Reader without a visitor; an error message it might set is dropped with it.
std::size_t decodeRecord(std::span<const uint8_t> file, std::size_t at, ObjectRecord& record) {
  Reader reader(file, nullptr);
  return reader.decodeAt(at, record);
}

ObjectReadResult readObject(std::span<const uint8_t> file, ObjectVisitor* visitor) {
  Reader reader(file, visitor);
  ObjectReadResult r;
  // Modules read before a fault remain in the result, so a caller must look at ok before taking
  // the list as complete.
  r.ok = reader.run(r.modules);
  r.error = std::move(reader.error);
  return r;
}

}  // namespace ma85
