// The test-side readers of HEX and S-records must refuse what a loader would refuse, or the
// checks built on them prove nothing.
#include "support/image_readers.h"

#include <gtest/gtest.h>

namespace ma85::test {
namespace {

TEST(ImageReaders, RefuseFaultyRecords) {
  struct Case {
    const char* text;
    bool srec;
    const char* error;  // a prefix
  };
  const Case cases[] = {
      {":0100000001FE\r\n:00010001FE\r\n", false, ""},
      {":0100000001FF\r\n:00010001FE\r\n", false, "wrong checksum"},
      {":0100000001FE\n:00010001FE\n", false, "a line without CR LF"},
      {":0200000001FE\r\n:00010001FE\r\n", false, "wrong length"},
      {":0100000001FE\r\n", false, "no end record"},
      {":0100000001FE\r\n:0100000001FE\r\n:00010001FE\r\n", false, "an address given twice"},
      {"S104000001FA\r\nS9030000FC\r\n", true, ""},
      {"S104000001FB\r\nS9030000FC\r\n", true, "wrong checksum"},
      {"S9030000FC\r\nS104000001FA\r\n", true, "a line after the end record"},
  };
  for (const Case& c : cases) {
    const LoadedImage image = c.srec ? readSRecords(c.text) : readIntelHex(c.text);
    EXPECT_EQ(image.error.rfind(c.error, 0), 0u) << c.text << " gives " << image.error;
    if (*c.error == 0) {
      EXPECT_EQ(image.error, "");
      EXPECT_EQ(image.bytes.size(), 1u);
      EXPECT_EQ(image.bytes.at(0), 1);
    }
  }
}

}  // namespace
}  // namespace ma85::test
