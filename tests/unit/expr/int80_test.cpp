/*
 * Checks that the 80-bit integer wraps around, converts to and from ten bytes, and survives
 * division by zero.
 */
#include "expr/int80.h"

#include <gtest/gtest.h>

namespace ma85 {
namespace {

TEST(Int80, WrapsAndKeepsItsByteImage) {
  Int80 minusOne = Int80::fromSigned(-1);
  uint8_t b[10];
  minusOne.toBytes(b);
  for (uint8_t x : b) EXPECT_EQ(x, 0xFF);
  EXPECT_TRUE(minusOne.negative());
  EXPECT_TRUE((minusOne + Int80::fromUnsigned(1)).isZero());
  EXPECT_EQ(Int80::fromBytes(b), minusOne);
  // A zero divisor gives a quotient of all ones and leaves the dividend, 7, as remainder.
  EXPECT_EQ(Int80::udiv(Int80::fromUnsigned(7), Int80()), Int80::allOnes());
  EXPECT_EQ(Int80::umod(Int80::fromUnsigned(7), Int80()), Int80::fromUnsigned(7));
  Int80 counter = Int80::fromUnsigned(1);
  addToCounter(counter, -2);
  EXPECT_EQ(counter, minusOne);
}

}  // namespace
}  // namespace ma85
