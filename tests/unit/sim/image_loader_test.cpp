// The loader takes exactly what the linker writes and refuses a faulty image with the line and
// the fault.
#include "sim/image_loader.h"

#include <gtest/gtest.h>

namespace ma85 {
namespace {

// Feeds image texts to the HEX, S-record and binary loaders and checks the LoadedImage that comes
// back. A good image has an empty error, a byte count, an optional start address and a used flag
// beside the bytes; a faulty one is judged by its error text alone. The last test covers the
// choice of format, from the file name or from the first characters.
TEST(ImageLoader, IntelHexAsTheLinkerWritesIt) {
  const LoadedImage image = loadIntelHex(
      ":10010000210F017EB7CA0E01D31123C30301764824\r\n"
      ":0D011000656C6C6F2C20383038350D0A00FE\r\n"
      ":00010001FE\r\n");
  ASSERT_EQ(image.error, "");
  // The two data records hold 10H and 0DH bytes, 16 + 13 = 29.
  EXPECT_EQ(image.count, 29u);
  EXPECT_EQ(image.start, 0x0100);
  EXPECT_EQ(image.bytes[0x0100], 0x21);
  EXPECT_EQ(image.bytes[0x011C], 0x00);
  // The last byte loaded is itself 00H, at 0110H + 0DH - 1 = 011CH, so only the used flag tells it
  // from an address the image never gave.
  EXPECT_TRUE(image.used[0x011C]);
  EXPECT_FALSE(image.used[0x011D]);
  EXPECT_FALSE(image.used[0x00FF]);
}

TEST(ImageLoader, SRecordsAndLineFeedLines) {
  // An S1 count covers the address and the checksum too: 05H less two address bytes and one
  // checksum byte leaves the two data bytes.
  const LoadedImage s = loadSRecords("S0030000FC\nS10520000102D7\nS9032000DC\n");
  ASSERT_EQ(s.error, "");
  EXPECT_EQ(s.count, 2u);
  EXPECT_EQ(s.bytes[0x2001], 0x02);
  EXPECT_EQ(s.start, 0x2000);
  const LoadedImage h = loadIntelHex(":0100000001FE\n:00123401B9\n");
  ASSERT_EQ(h.error, "");
  EXPECT_EQ(h.start, 0x1234);
}

TEST(ImageLoader, FaultsNamed) {
  struct Case {
    const char* text;
    bool srec;
    const char* error;
  };
  const Case cases[] = {
      {":0100000001FF\r\n:00010001FE\r\n", false,
       "line 1: bad checksum FFH (the record's bytes need FEH)"},
      {":02FFFF000102FD\r\n:00000001FF\r\n", false,
       "line 1: the record's 2 bytes at FFFFH run past FFFFH"},
      {":00000001FF\r\n", false, "the image holds no bytes"},
      {"", false, "no end record"},
      {":0100000001FE\r\n", false, "no end record"},
      {":020000040000FA\r\n", false, "line 1: record type 04H is not one of a 16-bit image"},
      {":00000001FF\r\n:0100000001FE\r\n", false, "line 2: a record after the end record"},
      {":0200000001FD\r\n", false, "line 1: the record holds 1 data bytes, its count says 2"},
      {":0100000001FE\r\n:0100000002FD\r\n:00000001FF\r\n", false,
       "line 2: address 0000H is given a second time"},
      {"0100000001FE\r\n", false, "line 1: not an Intel HEX record"},
      {":01000G0001FE\r\n", false, "line 1: not an Intel HEX record"},
      {"S104000001FB\r\nS9030000FC\r\n", true,
       "line 1: bad checksum FBH (the record's bytes need FAH)"},
      {"S9030000FC\r\n", true, "the image holds no bytes"},
      {"S104000001FA\r\n", true, "no end record"},
      {"S20500000001F9\r\nS9030000FC\r\n", true,
       "line 1: S2 records are not ones of a 16-bit image"},
      {"S105FFFF0102F9\r\nS9030000FC\r\n", true,
       "line 1: the record's 2 bytes at FFFFH run past FFFFH"},
  };
  for (const Case& c : cases) {
    const LoadedImage image = c.srec ? loadSRecords(c.text) : loadIntelHex(c.text);
    // The whole message is compared, so a change in a loader's wording needs the table changed
    // with it.
    EXPECT_EQ(image.error, c.error) << c.text;
  }
}

TEST(ImageLoader, Binary) {
  const LoadedImage b = loadBinary(std::string("\x3E\x12\x76", 3), 0x0100);
  ASSERT_EQ(b.error, "");
  EXPECT_EQ(b.bytes[0x0102], 0x76);
  // A raw binary carries no start address, and the load address is not taken for one.
  EXPECT_EQ(b.start, std::nullopt);
  EXPECT_EQ(loadBinary("", 0).error, "the image holds no bytes");
  EXPECT_EQ(loadBinary("ab", 0xFFFF).error, "2 bytes loaded at FFFFH run past FFFFH");
  // 10000H bytes from address 0 end exactly at FFFFH, the largest image that fits.
  EXPECT_EQ(loadBinary(std::string(0x10000, 'x'), 0).error, "");
}

TEST(ImageLoader, KindFromNameOrContents) {
  EXPECT_EQ(imageKindOfName("a/prog.HEX"), ImageKind::IntelHex);
  EXPECT_EQ(imageKindOfName("prog.s19"), ImageKind::SRecords);
  EXPECT_EQ(imageKindOfName("prog.com"), ImageKind::Binary);
  // The dot belongs to the directory, so the name has no extension to judge by.
  EXPECT_EQ(imageKindOfName("dir.x/prog"), std::nullopt);
  EXPECT_EQ(imageKindOfContents(":00000001FF\r\n"), ImageKind::IntelHex);
  EXPECT_EQ(imageKindOfContents("S9030000FC\r\n"), ImageKind::SRecords);
  // The length is given because the text holds a zero byte, which would end a plain literal. A
  // leading colon, like the leading S below, is not enough to make a text format.
  EXPECT_EQ(imageKindOfContents(std::string(":\x00\x01", 3)), ImageKind::Binary);
  EXPECT_EQ(imageKindOfContents("SIMPLE"), ImageKind::Binary);
}

}  // namespace
}  // namespace ma85
