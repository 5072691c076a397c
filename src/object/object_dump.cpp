/*
 * Renders an object or library file as text, with one line per item that starts with the item's
 * file offset in hex. dumpObject hands a DumpWriter to readObject, which calls back for each item
 * it has read and checked, and each callback appends to one growing string. The writer does no
 * checking of its own, so the order and soundness of the lines come from the reader. After the
 * reading ends, the text and the reader's verdict move into the result, also when the file was
 * refused.
 */
#include "object/object_dump.h"

#include <cstdarg>
#include <cstdio>

#include "format/object_format.h"
#include "object/object_reader.h"
#include "platform/format_check.h"
#include "statement/symbol_record.h"

namespace ma85 {

namespace {

// One line of text per item, written as the reader comes to it, so that a faulty file shows
// everything up to the fault.
class DumpWriter : public ObjectVisitor {
 public:
  // The file must be the same span that readObject gets, because record() looks up code bytes by
  // the offsets the reader reports.
  explicit DumpWriter(std::span<const uint8_t> file) : file_(file) {}

  std::string text;

  // One header gives five lines. Each starts with the offset of its first field, the header's
  // start plus the field's place in it, so in a library the offsets count from the start of the
  // file and not of the module.
  void header(const ObjectModule& m) override {
    const std::size_t h = m.start;
    startLine(h, "module");
    add(" signature=%c processor=%u segment-digits=%u address-digits=%u", m.signature, m.processor,
        m.segmentDigits, m.addressDigits);
    endLine();
    startLine(h + hdr::kPublicPosition, "positions");
    add(" publics=%06X sections=%06X debug=%06X", m.publicPosition, m.sectionTablePosition,
        m.debugPosition);
    endLine();
    startLine(h + hdr::kFormat, "settings");
    add(" format=%u recsize=%u fill=%02X options=", m.format, m.recordSize, m.fillCharacter);
    addQuoted(m.optionText());
    endLine();
    startLine(h + hdr::kNextModule, "library");
    add(" next=%06X length=%u name=", m.nextModule, m.length);
    addQuoted(std::string(nameView(m.moduleName)));
    endLine();
    startLine(h + hdr::kExternalCount, "externals");
    add(" count=%u", m.externalCount);
    endLine();
  }

  void external(std::size_t at, const SymbolRecord& symbol) override {
    startLine(at, "external");
    // An external's number is taken from the low 16 bits of its symbol value; extref records print
    // their own number under the same ext= label.
    add(" ext=%u", symbol.value.low16());
    symbolFields(symbol);
  }

  void sectionCount(std::size_t at, unsigned count) override {
    startLine(at, "sections");
    add(" count=%u", count);
    endLine();
  }

  void section(std::size_t at, unsigned index, const ObjectSection& s) override {
    startLine(at, "section");
    add(" %u name=", index);
    addQuoted(std::string(nameView(s.name)));
    add(" origin=");
    addValue80(s.origin);
    add(" seg=%04X size=", s.originSegment);
    addValue80(s.size);
    add(" used=%u", s.used);
    endLine();
  }

  void publicCount(std::size_t at, unsigned count) override {
    startLine(at, "publics");
    add(" count=%u", count);
    endLine();
  }

  void publicSymbol(std::size_t at, const SymbolRecord& symbol) override {
    startLine(at, "public");
    symbolFields(symbol);
  }

  // Each case leaves its line open and the shared endLine() after the switch closes it. The
  // default is not reached in a dump, since the reader refuses an unknown code before it calls the
  // visitor.
  void record(const ObjectRecord& r) override {
    switch (r.code) {
      case rec::kCode:
        startLine(r.at, "code");
        // A code record carries only the place and count of its bytes, so they are fetched from
        // the file here.
        for (std::size_t i = 0; i < r.count; ++i) add(" %02X", file_[r.dataAt + i]);
        break;
      case rec::kRelocation:
        startLine(r.at, "reloc");
        add(" kind=%02X off=%u sect=%u", r.kind, r.offset, r.section);
        // The low byte is printed just for the kinds that have one; for others the field would
        // show a meaningless zero.
        if (relocationKindHasLowByte(r.kind)) add(" low=%02X", r.lowByte);
        break;
      case rec::kExternalReference:
        startLine(r.at, "extref");
        add(" ext=%u off=%u kind=%02X", r.external, r.offset, r.kind);
        if (externalKindHasLowByte(r.kind)) add(" low=%02X", r.lowByte);
        break;
      case rec::kSectionSelect:
        startLine(r.at, "select");
        add(" sect=%u", r.section);
        break;
      case rec::kLocation:
        startLine(r.at, "location");
        add(" seg=%04X value=", r.segment);
        addValue80(r.value);
        break;
      case rec::kStartAddress:
        startLine(r.at, "start");
        add(" seg=%04X value=", r.segment);
        addValue80(r.value);
        add(" type=%u", r.type);
        // Only a relocatable start address, type 2, is relative to a section.
        if (r.type == 2) add(" sect=%u", r.section);
        break;
      case rec::kDebugSymbol:
        startLine(r.at, "debug-symbol");
        add(" name=");
        addQuoted(r.text);
        add(" flags=%02X sect=%u value=%04X", r.flags, r.section, r.value16);
        break;
      case rec::kComment:
        // The trailing blank separates the item from its text, as addQuoted() puts none before the
        // opening quote.
        startLine(r.at, "comment ");
        addQuoted(r.text);
        break;
      case rec::kListingName:
        startLine(r.at, "listing-name ");
        addQuoted(r.text);
        break;
      case rec::kListingBytePosition:
        startLine(r.at, "listing-byte");
        add(" pos=%06X index=%u", r.position, r.index);
        break;
      case rec::kListingLinePosition:
      case rec::kListingStart:
        startLine(r.at, r.code == rec::kListingStart ? "listing-start" : "listing-line");
        add(" pos=%06X", r.position);
        break;
      case rec::kListingValuePosition:
      case rec::kListingAddress:
        startLine(r.at, r.code == rec::kListingAddress ? "listing-address" : "listing-value");
        add(" pos=%06X sect=%u %s=%04X", r.position, r.section,
            r.code == rec::kListingAddress ? "address" : "value", r.value16);
        break;
      case rec::kCrossReferenceMark: startLine(r.at, "xref-mark"); break;
      case rec::kListingExternalPosition:
        startLine(r.at, "listing-external");
        add(" pos=%06X sect=%u name=", r.position, r.section);
        addQuoted(r.text);
        break;
      case rec::kEndOfCode: startLine(r.at, "end-of-code"); break;
      case rec::kEndOfModule: startLine(r.at, "end-of-module"); break;
      default: break;
    }
    endLine();
  }

 private:
  // Formats into a fixed buffer, so a piece longer than 255 characters is cut. Text taken from the
  // file therefore goes through addQuoted(), which has no such limit.
  void add(const char* format, ...) MA85_PRINTF_FORMAT(2, 3) {
    char buf[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    text += buf;
  }
  // Six digits are a minimum width: offset 0x1A gives 00001A, and a larger offset simply takes
  // more digits.
  void startLine(std::size_t at, const char* item) { add("%06zX %s", at, item); }
  void endLine() { text += '\n'; }
  // Keeps each item on one line of plain ASCII whatever bytes the name holds: a quote or backslash
  // gets a backslash before it, and a line feed becomes \x0A.
  void addQuoted(const std::string& chars) {
    text += '"';
    for (char ch : chars) {
      // Without the cast a byte such as 0xE9 could be a negative char and print as FFFFFFE9.
      const auto c = static_cast<uint8_t>(ch);
      if (c == '"' || c == '\\') {
        text += '\\';
        text += ch;
      } else if (c < 0x20 || c >= 0x7F) {
        add("\\x%02X", c);
      } else {
        text += ch;
      }
    }
    text += '"';
  }
  // An 80-bit value, most significant byte first.
  void addValue80(const Int80& v) {
    // Byte 9 is the highest, so the value always takes 20 digits; 1 prints as nineteen zeros and a
    // 1.
    for (int i = 9; i >= 0; --i) add("%02X", v.byte(i));
  }
  // Shared by externals and publics. It ends the line itself, so its callers must not call
  // endLine() again.
  void symbolFields(const SymbolRecord& s) {
    add(" name=");
    addQuoted(std::string(nameView(s.name)));
    add(" value=");
    addValue80(s.value);
    add(" seg=%04X sect=%u kind=%02X attr=%02X size=%02X marks=%02X float=%02X addr=%02X"
        " line=%u number=%u",
        s.segment, s.section, s.kind, s.sectionAttribute, s.dataKind, s.listingMarks, s.floatKind,
        s.addressFlag, s.definitionLine, s.symbolNumber);
    endLine();
  }

  std::span<const uint8_t> file_;
};

}  // namespace

DumpResult dumpObject(std::span<const uint8_t> file) {
  DumpWriter writer(file);
  ObjectReadResult read = readObject(file, &writer);
  DumpResult r;
  r.ok = read.ok;
  // Taken whether or not the reading succeeded, so a refused file still shows the lines before its
  // fault.
  r.text = std::move(writer.text);
  r.error = std::move(read.error);
  return r;
}

}  // namespace ma85
