// Reading an object or library file into a typed model of its modules, checking the file as it
// is read. The inspector and the linker share it: the inspector follows the reading item by item
// through a visitor, the linker takes the finished model.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "expr/int80.h"
#include "format/module_header.h"
#include "format/object_format.h"
#include "statement/symbol_record.h"

namespace ma85 {

/// One entry of a module's section table.
struct ObjectSection {
  SymbolName name{};
  Int80 origin;
  uint16_t originSegment = 0;
  Int80 size;
  uint8_t used = 0;
};

/// One record of the record stream or the debug part. Only the fields of its code are set.
struct ObjectRecord {
  std::size_t at = 0;  // file offset of the code byte
  uint8_t code = 0;
  // CodeRecord: `count` bytes at file offset `dataAt`.
  std::size_t dataAt = 0;
  uint8_t count = 0;
  // RelocationRecord and ExternalReferenceRecord.
  uint8_t kind = 0;
  uint8_t offset = 0;   // of the field within the following code record
  uint8_t section = 0;  // also of the listing value, external and address records
  uint16_t external = 0;
  uint8_t lowByte = 0;  // the discarded low byte of the high-byte kinds
  // LocationRecord and StartAddressRecord.
  uint16_t segment = 0;
  Int80 value;
  uint8_t type = 0;  // start address: 1 absolute, 2 relocatable
  // The listing-link records.
  uint32_t position = 0;
  uint8_t index = 0;     // ListingBytePositionRecord: the byte within the line's code
  uint16_t value16 = 0;  // ListingValuePositionRecord value, ListingAddressRecord address
  // DebugSymbolRecord.
  uint8_t flags = 0;
  // DebugSymbolRecord, CommentRecord, ListingNameRecord, ListingExternalPositionRecord.
  std::string text;
};

/// Reads the record at `at` of a file whose records have been checked; gives the position after
/// it.
std::size_t decodeRecord(std::span<const uint8_t> file, std::size_t at, ObjectRecord& record);

/// The records of a record stream or a debug part, taken from the file's bytes one at a time as
/// they are gone through: the file holds them at their own size, and nothing else does. The
/// bytes must outlive the range; the reading of the file checked every record in it.
class RecordRange {
 public:
  class Iterator {
   public:
    Iterator(std::span<const uint8_t> file, std::size_t at, std::size_t end)
        : file_(file), at_(at), end_(end) {
      if (at_ < end_) next_ = decodeRecord(file_, at_, record_);
    }
    const ObjectRecord& operator*() const { return record_; }
    const ObjectRecord* operator->() const { return &record_; }
    Iterator& operator++() {
      at_ = next_;
      if (at_ < end_) next_ = decodeRecord(file_, at_, record_);
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    std::span<const uint8_t> file_;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    std::size_t next_ = 0;
    ObjectRecord record_;
  };

  RecordRange() = default;
  RecordRange(std::span<const uint8_t> file, std::size_t first, std::size_t end)
      : file_(file), first_(first), end_(end) {}
  Iterator begin() const { return {file_, first_, end_}; }
  Iterator end() const { return {file_, end_, end_}; }
  bool empty() const { return first_ == end_; }

 private:
  std::span<const uint8_t> file_;
  std::size_t first_ = 0;
  std::size_t end_ = 0;
};

/// A module: its header fields, then what follows the header.
struct ObjectModule : ModuleHeader {
  std::size_t start = 0;  // file offset of the header

  std::vector<SymbolRecord> externals;  // in external number order
  std::vector<ObjectSection> sections;  // in section index order
  RecordRange records;                  // the record stream, its 0x7E last
  std::vector<SymbolRecord> publics;
  RecordRange debug;  // the debug part, its 0x7F last (empty without one)

  bool chained() const { return signature == hdr::kSignatureChained; }
  /// The OPTIONS letters: the characters before the first zero.
  std::string optionText() const;
};

/// Follows the reading: each call comes right after its item has been read and found sound,
/// in file order.
class ObjectVisitor {
 public:
  virtual ~ObjectVisitor() = default;
  virtual void header(const ObjectModule& module) = 0;  // the header fields only
  virtual void external(std::size_t at, const SymbolRecord& symbol) = 0;
  virtual void sectionCount(std::size_t at, unsigned count) = 0;
  virtual void section(std::size_t at, unsigned index, const ObjectSection& section) = 0;
  /// Every record, the terminators of the record stream and of the module included.
  virtual void record(const ObjectRecord& record) = 0;
  virtual void publicCount(std::size_t at, unsigned count) = 0;
  virtual void publicSymbol(std::size_t at, const SymbolRecord& symbol) = 0;
};

struct ObjectReadResult {
  bool ok = false;
  std::string error;                  // when not ok: what is wrong and at which offset
  std::vector<ObjectModule> modules;  // the modules read whole
};

/// Reads a whole file. Never reads outside `file`; the work is bounded by its size.
ObjectReadResult readObject(std::span<const uint8_t> file, ObjectVisitor* visitor = nullptr);

}  // namespace ma85
