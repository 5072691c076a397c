// 80-bit two's-complement integers: every value, location counter and section size.
// Arithmetic wraps modulo 2^80; the byte image is 10 bytes, least significant first.
#pragma once

#include <cstdint>

namespace ma85 {

class Int80 {
 public:
  using Wide = unsigned __int128;
  static constexpr Wide kMask = (Wide{1} << 80) - 1;

  constexpr Int80() = default;
  static constexpr Int80 fromSigned(int64_t v) {
    return Int80(static_cast<Wide>(static_cast<__int128>(v)));
  }
  static constexpr Int80 fromUnsigned(uint64_t v) { return Int80(Wide{v}); }
  static constexpr Int80 fromWide(Wide v) { return Int80(v); }
  static constexpr Int80 allOnes() { return Int80(kMask); }
  static Int80 fromBytes(const uint8_t* bytes) {
    Wide v = 0;
    for (int i = 9; i >= 0; --i) v = (v << 8) | bytes[i];
    return Int80(v);
  }

  void toBytes(uint8_t* bytes) const {
    Wide v = bits_;
    for (int i = 0; i < 10; ++i, v >>= 8) bytes[i] = static_cast<uint8_t>(v);
  }
  constexpr uint8_t byte(int i) const { return static_cast<uint8_t>(bits_ >> (8 * i)); }
  constexpr uint16_t low16() const { return static_cast<uint16_t>(bits_); }
  constexpr uint32_t low32() const { return static_cast<uint32_t>(bits_); }
  constexpr Wide wide() const { return bits_; }
  constexpr bool negative() const { return (bits_ >> 79) & 1; }
  constexpr bool isZero() const { return bits_ == 0; }

  friend constexpr Int80 operator+(Int80 a, Int80 b) { return Int80(a.bits_ + b.bits_); }
  friend constexpr Int80 operator-(Int80 a, Int80 b) { return Int80(a.bits_ - b.bits_); }
  friend constexpr Int80 operator*(Int80 a, Int80 b) { return Int80(a.bits_ * b.bits_); }
  friend constexpr Int80 operator&(Int80 a, Int80 b) { return Int80(a.bits_ & b.bits_); }
  friend constexpr Int80 operator|(Int80 a, Int80 b) { return Int80(a.bits_ | b.bits_); }
  friend constexpr Int80 operator^(Int80 a, Int80 b) { return Int80(a.bits_ ^ b.bits_); }
  constexpr Int80 operator~() const { return Int80(~bits_); }
  constexpr Int80 operator-() const { return Int80(Wide{0} - bits_); }
  friend constexpr bool operator==(Int80 a, Int80 b) { return a.bits_ == b.bits_; }

  /// Unsigned quotient; a zero divisor gives all ones, as restoring division does.
  static constexpr Int80 udiv(Int80 a, Int80 b) {
    return b.bits_ ? Int80(a.bits_ / b.bits_) : allOnes();
  }
  /// Unsigned remainder; a zero divisor leaves the dividend.
  static constexpr Int80 umod(Int80 a, Int80 b) { return b.bits_ ? Int80(a.bits_ % b.bits_) : a; }
  constexpr Int80 shiftLeft(unsigned n) const { return n >= 80 ? Int80() : Int80(bits_ << n); }
  constexpr Int80 shiftRight(unsigned n) const { return n >= 80 ? Int80() : Int80(bits_ >> n); }

 private:
  constexpr explicit Int80(Wide v) : bits_(v & kMask) {}
  Wide bits_ = 0;
};

/// Adds a signed 32-bit amount, sign-extended, to an 80-bit counter.
inline void addToCounter(Int80& counter, int32_t amount) {
  counter = counter + Int80::fromSigned(amount);
}

}  // namespace ma85
