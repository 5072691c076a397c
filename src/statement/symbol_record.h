// One symbol of the assembler's table; its 59-byte image in the object file is the format's.
#pragma once

#include <array>
#include <cstdint>

#include "expr/int80.h"
#include "format/symbol_image.h"

namespace ma85 {

struct SymbolRecord : SymbolAttributes {
  SymbolName name{};
  Int80 value;  // an external keeps its number in the low 16 bits

  SymbolImage image() const {
    SymbolImage i;
    static_cast<SymbolAttributes&>(i) = *this;
    i.name = name;
    value.toBytes(i.value.data());
    return i;
  }

  static SymbolRecord fromImage(const SymbolImage& i) {
    SymbolRecord r;
    static_cast<SymbolAttributes&>(r) = i;
    r.name = i.name;
    r.value = Int80::fromBytes(i.value.data());
    return r;
  }

  /// The 59-byte image.
  std::array<uint8_t, kSymbolImageSize> encode() const { return encodeSymbolImage(image()); }

  /// The record from a 59-byte image (bytes 51 to 53 and 58 are not kept).
  static SymbolRecord decode(const uint8_t* b) { return fromImage(decodeSymbolImage(b)); }
};

}  // namespace ma85
