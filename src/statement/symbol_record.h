// One symbol of the assembler's table; its 59-byte image in the object file is the format's.
#pragma once

#include <array>
#include <cstdint>

#include "expr/int80.h"
#include "format/symbol_image.h"

namespace ma85 {

struct SymbolRecord {
  SymbolName name{};
  Int80 value;  // an external keeps its number in the low 16 bits
  uint16_t segment = 0;
  uint8_t section = 0;
  uint8_t kind = 0;
  uint8_t sectionAttribute = 0;
  uint8_t dataKind = 0;
  uint8_t listingMarks = 0;
  uint8_t floatKind = 0;
  uint8_t addressFlag = 0;
  uint16_t definitionLine = 0;
  uint16_t symbolNumber = 0;

  SymbolImage image() const {
    SymbolImage i;
    i.name = name;
    value.toBytes(i.value.data());
    i.segment = segment;
    i.section = section;
    i.kind = kind;
    i.sectionAttribute = sectionAttribute;
    i.dataKind = dataKind;
    i.listingMarks = listingMarks;
    i.floatKind = floatKind;
    i.addressFlag = addressFlag;
    i.definitionLine = definitionLine;
    i.symbolNumber = symbolNumber;
    return i;
  }

  static SymbolRecord fromImage(const SymbolImage& i) {
    SymbolRecord r;
    r.name = i.name;
    r.value = Int80::fromBytes(i.value.data());
    r.segment = i.segment;
    r.section = i.section;
    r.kind = i.kind;
    r.sectionAttribute = i.sectionAttribute;
    r.dataKind = i.dataKind;
    r.listingMarks = i.listingMarks;
    r.floatKind = i.floatKind;
    r.addressFlag = i.addressFlag;
    r.definitionLine = i.definitionLine;
    r.symbolNumber = i.symbolNumber;
    return r;
  }

  /// The 59-byte image.
  std::array<uint8_t, kSymbolImageSize> encode() const { return encodeSymbolImage(image()); }

  /// The record from a 59-byte image (bytes 51 to 53 and 58 are not kept).
  static SymbolRecord decode(const uint8_t* b) { return fromImage(decodeSymbolImage(b)); }
};

}  // namespace ma85
