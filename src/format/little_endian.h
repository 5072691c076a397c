// Multi-byte numbers of the object file: least significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ma85 {

/// Stores the low `count` bytes of `value` at `out`.
inline void storeLittle(uint8_t* out, uint32_t value, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

/// The number held by `count` bytes at `in`.
inline uint32_t loadLittle(const uint8_t* in, std::size_t count) {
  uint32_t value = 0;
  for (std::size_t i = count; i-- > 0;) value = (value << 8) | in[i];
  return value;
}

}  // namespace ma85
