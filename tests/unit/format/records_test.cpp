// Every record kind of the object file from bytes written out by hand: decoded into its fields,
// encoded back to the same bytes, and refused as truncated when the file ends inside it.
#include "format/records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ma85 {
namespace {

using Bytes = std::vector<uint8_t>;

/// Decodes `bytes` as one record kind, checks its fields and answers it encoded again.
using RoundTrip = std::function<Bytes(std::span<const uint8_t> bytes, Decoded& decoded)>;

// One record kind with a hand-written sample. The sample's length is itself an expected value, so
// it must hold exactly one record and nothing after it.
struct RecordCase {
  const char* name;
  Bytes bytes;
  RoundTrip roundTrip;
};

// Encodes into a buffer filled with 0xEE and cuts it to the size the encoder returns, so a byte
// the encoder counts but does not write stays 0xEE and spoils the comparison. The encoder is not
// told the buffer's size: N must cover the longest record, and a code record with its one-byte
// count needs at most 2 + 255 = 257.
template <std::size_t N = 300, typename Record, typename Encode>
Bytes encoded(const Record& r, Encode encode) {
  Bytes out(N, 0xEE);
  out.resize(encode(r, out.data()));
  return out;
}

// Lists the value's bytes from the lowest up and leaves the rest zero: {0x00, 0x40} is 4000H. The
// list must not be longer than ValueBytes, because std::copy does not check.
ValueBytes value80(std::initializer_list<uint8_t> low) {
  ValueBytes v{};
  std::copy(low.begin(), low.end(), v.begin());
  return v;
}

// Every entry follows one pattern: store the decoder's answer in d, give back empty bytes if it
// failed, else check the fields and encode again. Storing d first lets the caller see the fault,
// and the early return keeps the field checks away from a record that was not fully decoded.
// Numbers of more than one byte stand lowest byte first.
std::vector<RecordCase> recordCases() {
  return {
      {"code",
       {0x01, 0x03, 0x3E, 0x10, 0xC9},
       [](std::span<const uint8_t> b, Decoded& d) {
         CodeRecord r;
         d = decodeCodeRecord(b, r);
         if (!d) return Bytes{};
         // The count byte 03 is not part of the decoded bytes; the encoder has to make it again
         // from their number.
         EXPECT_EQ(Bytes(r.bytes.begin(), r.bytes.end()), (Bytes{0x3E, 0x10, 0xC9}));
         return encoded(r, encodeCodeRecord);
       }},
      {"relocation word",
       {0x02, 0x01, 0x04, 0x00},
       [](std::span<const uint8_t> b, Decoded& d) {
         RelocationRecord r;
         d = decodeRelocation(b, r);
         if (!d) return Bytes{};
         // The kind comes first here, then offset and section: 01, 04, 00.
         EXPECT_EQ(r.kind, relkind::kWord);
         EXPECT_EQ(r.offset, 4);
         EXPECT_EQ(r.section, 0);
         return encoded(r, encodeRelocation);
       }},
      {"relocation high byte",
       {0x02, 0x04, 0x01, 0x01, 0x7F},
       [](std::span<const uint8_t> b, Decoded& d) {
         RelocationRecord r;
         d = decodeRelocation(b, r);
         if (!d) return Bytes{};
         EXPECT_EQ(r.kind, relkind::kHigh8);
         EXPECT_EQ(r.section, 1);
         // The high-byte kind carries a fifth byte that the word kind above does not have. The
         // size therefore depends on the kind, and the same record cut to four bytes must count as
         // truncated.
         EXPECT_EQ(r.lowByte, 0x7F);
         return encoded(r, encodeRelocation);
       }},
      {"external reference word",
       {0x03, 0x02, 0x01, 0x01, 0x01},
       [](std::span<const uint8_t> b, Decoded& d) {
         ExternalReferenceRecord r;
         d = decodeExternalReference(b, r);
         if (!d) return Bytes{};
         // The external's number comes first, 02 01 for 0102H, then the offset. The kind follows
         // the offset, unlike in a relocation.
         EXPECT_EQ(r.external, 0x0102);
         EXPECT_EQ(r.offset, 1);
         EXPECT_EQ(r.kind, extkind::kWord);
         return encoded(r, encodeExternalReference);
       }},
      {"external reference high word",
       {0x03, 0x00, 0x00, 0x02, 0x1F, 0x80},
       [](std::span<const uint8_t> b, Decoded& d) {
         ExternalReferenceRecord r;
         d = decodeExternalReference(b, r);
         if (!d) return Bytes{};
         EXPECT_EQ(r.kind, extkind::kHigh16);
         EXPECT_EQ(r.offset, 2);
         // As with relocations, the high kind has one byte more than the word kind, here 80H.
         EXPECT_EQ(r.lowByte, 0x80);
         return encoded(r, encodeExternalReference);
       }},
      {"section select",
       {0x04, 0x02},
       [](std::span<const uint8_t> b, Decoded& d) {
         SectionSelectRecord r;
         d = decodeSectionSelect(b, r);
         if (!d) return Bytes{};
         EXPECT_EQ(r.section, 2);
         return encoded(r, encodeSectionSelect);
       }},
      {"location",
       {0x05, 0x34, 0x12, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0},
       [](std::span<const uint8_t> b, Decoded& d) {
         LocationRecord r;
         d = decodeLocation(b, r);
         if (!d) return Bytes{};
         // The segment stands before the value, so 34 12 is the segment 1234H and the ten bytes
         // after it are the value.
         EXPECT_EQ(r.segment, 0x1234);
         EXPECT_EQ(r.value, value80({0x00, 0x01}));
         return encoded(r, encodeLocation);
       }},
      {"start address absolute",
       {0x06, 0, 0, 0x00, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0x01},
       [](std::span<const uint8_t> b, Decoded& d) {
         StartAddressRecord r;
         d = decodeStartAddress(b, r);
         if (!d) return Bytes{};
         EXPECT_EQ(r.value, value80({0x00, 0x40}));
         // Type 1 ends the record at 14 bytes, with no section byte.
         EXPECT_EQ(r.type, 1);
         return encoded(r, encodeStartAddress);
       }},
      {"start address relocatable",
       {0x06, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x01},
       [](std::span<const uint8_t> b, Decoded& d) {
         StartAddressRecord r;
         d = decodeStartAddress(b, r);
         if (!d) return Bytes{};
         EXPECT_EQ(r.type, 2);
         // Type 2 adds the section byte, which makes 15 bytes. Cut to 14, the record would look
         // like the absolute one except for its type, and must be refused as truncated.
         EXPECT_EQ(r.section, 1);
         return encoded(r, encodeStartAddress);
       }},
      {"debug symbol",
       {0x07, 0x03, 'T', 'o', 'p', 0x11, 0, 0, 0, 0, 0, 0x01, 0x20, 0x00},
       [](std::span<const uint8_t> b, Decoded& d) {
         DebugSymbolRecord r;
         d = decodeDebugSymbol(b, r);
         if (!d) return Bytes{};
         // The name has its length in front, 03, and no closing zero. The five zeros after the
         // flags have no check of their own; the encoder must still write them, or the 0xEE
         // filling would show.
         EXPECT_EQ(r.name, "Top");
         EXPECT_EQ(r.flags, 0x11);
         EXPECT_EQ(r.section, 1);
         EXPECT_EQ(r.value, 0x0020);
         return encoded(r, encodeDebugSymbol);
       }},
      {"comment",
       {0x09, 'v', '2', 0x00},
       [](std::span<const uint8_t> b, Decoded& d) {
         CommentRecord r;
         d = decodeComment(b, r);
         if (!d) return Bytes{};
         // There is no length byte: the closing zero ends the text and is not part of it. Cut
         // before that zero, the record is truncated even though all its characters are there.
         EXPECT_EQ(r.text, "v2");
         return encoded(r, encodeComment);
       }},
      {"listing name",
       {0x0A, 'p', '.', 'l', 's', 't', 0x00},
       [](std::span<const uint8_t> b, Decoded& d) {
         ListingNameRecord r;
         d = decodeListingName(b, r);
         if (!d) return Bytes{};
         EXPECT_EQ(r.name, "p.lst");
         // The size can be asked for without encoding: one code byte, five characters and the
         // closing zero.
         EXPECT_EQ(listingNameRecordSize(r), 7u);
         return encoded(r, encodeListingName);
       }},
      {"listing byte position",
       {0x0B, 0x78, 0x56, 0x34, 0x12, 0x02},
       [](std::span<const uint8_t> b, Decoded& d) {
         ListingBytePositionRecord r;
         d = decodeListingBytePosition(b, r);
         if (!d) return Bytes{};
         // The four position bytes 78 56 34 12 read as 12345678H, and the index follows in a byte
         // of its own.
         EXPECT_EQ(r.position, 0x12345678u);
         EXPECT_EQ(r.index, 2);
         return encoded(r, encodeListingBytePosition);
       }},
      {"listing line position",
       {0x0C, 0x00, 0x01, 0x00, 0x00},
       [](std::span<const uint8_t> b, Decoded& d) {
         ListingLinePositionRecord r;
         d = decodeListingLinePosition(b, r);
         if (!d) return Bytes{};
         EXPECT_EQ(r.position, 0x100u);
         return encoded(r, encodeListingLinePosition);
       }},
      {"listing start",
       {0x0D, 0x2A, 0x00, 0x00, 0x00},
       [](std::span<const uint8_t> b, Decoded& d) {
         ListingStartRecord r;
         d = decodeListingStart(b, r);
         if (!d) return Bytes{};
         EXPECT_EQ(r.position, 42u);
         return encoded(r, encodeListingStart);
       }},
      {"listing value position",
       {0x0E, 0x10, 0x00, 0x00, 0x00, 0x01, 0x34, 0x12},
       [](std::span<const uint8_t> b, Decoded& d) {
         ListingValuePositionRecord r;
         d = decodeListingValuePosition(b, r);
         if (!d) return Bytes{};
         EXPECT_EQ(r.position, 0x10u);
         EXPECT_EQ(r.section, 1);
         // The value is 16 bits wide here, 34 12 for 1234H, not the ten bytes of a location
         // record.
         EXPECT_EQ(r.value, 0x1234);
         return encoded(r, encodeListingValuePosition);
       }},
      {"listing external position",
       [] {
         // Built by a lambda called on the spot because the name has a fixed width: it starts at
         // index 6 and is padded with zeros to 32 characters, so the record is 6 + 32 = 38 bytes.
         Bytes b{0x10, 0x05, 0x00, 0x00, 0x00, 0x00, 'P', 'U', 'T'};
         b.resize(38, 0);
         return b;
       }(),
       [](std::span<const uint8_t> b, Decoded& d) {
         ListingExternalPositionRecord r;
         d = decodeListingExternalPosition(b, r);
         if (!d) return Bytes{};
         EXPECT_EQ(r.position, 5u);
         EXPECT_EQ(nameView(r.name), "PUT");
         return encoded(r, encodeListingExternalPosition);
       }},
      {"listing address",
       {0x11, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01},
       [](std::span<const uint8_t> b, Decoded& d) {
         ListingAddressRecord r;
         d = decodeListingAddress(b, r);
         if (!d) return Bytes{};
         EXPECT_EQ(r.position, 0x201u);
         // The last two bytes, 00 01, give 0100H; the position is 01 02 00 00, so 201H.
         EXPECT_EQ(r.address, 0x0100);
         return encoded(r, encodeListingAddress);
       }},
      {"cross-reference mark",
       {0x0F},
       [](std::span<const uint8_t> b, Decoded& d) {
         MarkRecord r;
         d = decodeMark(b, r);
         if (!d) return Bytes{};
         // One decoder serves the three one-byte marks of this table, so the code has to be kept
         // in the record for the encoder to write the right one.
         EXPECT_EQ(r.code, rec::kCrossReferenceMark);
         return encoded(r, encodeMark);
       }},
      {"end of code",
       {0x7E},
       [](std::span<const uint8_t> b, Decoded& d) {
         MarkRecord r;
         d = decodeMark(b, r);
         if (!d) return Bytes{};
         return encoded(r, encodeMark);
       }},
      {"end of module",
       {0x7F},
       [](std::span<const uint8_t> b, Decoded& d) {
         MarkRecord r;
         d = decodeMark(b, r);
         if (!d) return Bytes{};
         return encoded(r, encodeMark);
       }},
      {"public count",
       {0x03, 0x01},
       [](std::span<const uint8_t> b, Decoded& d) {
         uint16_t count = 0;
         d = decodePublicCount(b, count);
         if (!d) return Bytes{};
         EXPECT_EQ(count, 0x0103);
         // The count is a plain number with no record code in front and no struct of its own, so
         // it is encoded into a two-byte buffer here instead of through encoded().
         Bytes out(2);
         out.resize(encodePublicCount(count, out.data()));
         return out;
       }},
  };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RecordCase. Failures then show the case's name instead of a dump of the object's bytes.
void PrintTo(const RecordCase& c, std::ostream* os) {
  *os << c.name;
}

class RecordRoundTrip : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordRoundTrip, DecodesEncodesAndRefusesEveryShorterFile) {
  const RecordCase& c = GetParam();
  // What follows the record in the file is not read.
  Bytes file = c.bytes;
  // 7F is an end-of-module mark in its own right. A decoder that read past its record would report
  // a size one too large.
  file.push_back(0x7F);
  Decoded d;
  const Bytes again = c.roundTrip(file, d);
  // Stops the test on a fault, since the bytes returned would then be empty and the checks below
  // would only repeat the failure.
  ASSERT_TRUE(d) << "fault " << static_cast<int>(d.fault);
  EXPECT_EQ(d.size, c.bytes.size());
  EXPECT_EQ(again, c.bytes);
  // Begins at one byte, so a one-byte mark has no shorter form to try and the loop does not run
  // for it. Only the fault matters here; the bytes given back are ignored.
  for (std::size_t n = 1; n < c.bytes.size(); ++n) {
    Decoded cut;
    c.roundTrip(std::span<const uint8_t>(c.bytes.data(), n), cut);
    EXPECT_EQ(cut.fault, RecordFault::Truncated) << n << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(Records, RecordRoundTrip, testing::ValuesIn(recordCases()),
                         [](const testing::TestParamInfo<RecordCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter's name, and the names must be unique: "cross-reference
                           // mark" becomes "cross_reference_mark".
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == ' ' || ch == '-') ch = '_';
                           return name;
                         });

struct FaultCase {
  const char* name;
  Bytes bytes;
  std::function<Decoded(std::span<const uint8_t>)> decode;
  RecordFault fault;
  // Depends on the fault: the kind or type byte that was not known, the length that was too long,
  // or 0 for an empty record.
  std::size_t detail;
};

TEST(RecordFaults, EachNamesWhatIsWrong) {
  // The comment has its closing zero, so the decoder must object to its length and not to a
  // missing end.
  Bytes longComment{0x09};
  longComment.insert(longComment.end(), 81, 'x');
  longComment.push_back(0);
  // The order of the decoder's checks matters in some rows. The debug name's file ends right after
  // the length 33, yet the answer must be TooLong and not Truncated, so the length is judged
  // before the name's bytes are asked for. The code record of count 0 is followed by a further
  // byte, so it is empty and not cut short.
  const FaultCase cases[] = {
      {"code of no bytes",
       {0x01, 0x00, 0x7F},
       [](auto b) {
         CodeRecord r;
         return decodeCodeRecord(b, r);
       },
       RecordFault::Empty,
       0},
      {"relocation kind",
       {0x02, 0x05, 0x00, 0x00},
       [](auto b) {
         RelocationRecord r;
         return decodeRelocation(b, r);
       },
       RecordFault::UnknownKind,
       0x05},
      {"external kind",
       {0x03, 0x00, 0x00, 0x00, 0x02},
       [](auto b) {
         ExternalReferenceRecord r;
         return decodeExternalReference(b, r);
       },
       RecordFault::UnknownKind,
       0x02},
      {"start address type",
       {0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03},
       [](auto b) {
         StartAddressRecord r;
         return decodeStartAddress(b, r);
       },
       RecordFault::UnknownKind,
       3},
      {"debug name",
       {0x07, 33},
       [](auto b) {
         DebugSymbolRecord r;
         return decodeDebugSymbol(b, r);
       },
       RecordFault::TooLong,
       33},
      {"comment of 81 characters", longComment,
       [](auto b) {
         CommentRecord r;
         return decodeComment(b, r);
       },
       RecordFault::TooLong, 81},
  };
  for (const FaultCase& c : cases) {
    const Decoded d = c.decode(c.bytes);
    EXPECT_EQ(d.fault, c.fault) << c.name;
    EXPECT_EQ(d.detail, c.detail) << c.name;
  }
}

TEST(RecordEncoders, TextsStopAtTheirLimitOrAZero) {
  const std::string text(90, 'c');
  // Exactly as large as the longest comment record. The 90 characters do not fit, so the encoder
  // has to shorten the text and still end it with a zero in the last byte.
  Bytes out(kCommentRecordMaxSize);
  ASSERT_EQ(encodeComment({text}, out.data()), kCommentRecordMaxSize);
  EXPECT_EQ(out[kCommentRecordMaxSize - 1], 0);
  // The explicit length of 10 keeps the zero and "junk" in the string; built from the literal
  // alone it would end at "a.lst".
  const std::string name("a.lst\0junk", 10);
  // The size function and the encoder must stop at the same zero, or a caller that plans by the
  // first would be wrong about the second: 1 + 5 + 1 = 7 for both.
  EXPECT_EQ(listingNameRecordSize({name}), 7u);
  EXPECT_EQ(encodeListingName({name}, out.data()), 7u);
  // The buffer still holds the comment from above, so only the first seven bytes are compared.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 7), (Bytes{0x0A, 'a', '.', 'l', 's', 't', 0}));
}

}  // namespace
}  // namespace ma85
