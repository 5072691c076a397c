// The fixed images of the object file (module header, section entry, symbol image) from bytes
// written out by hand, and back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "format/module_header.h"
#include "format/section_entry.h"
#include "format/symbol_image.h"

namespace ma85 {
namespace {

TEST(ModuleHeaderImage, FieldsStandAtTheirOffsetsAndComeBack) {
  ModuleHeaderBytes b{};
  b[0] = 0x5C;
  b[1] = 4;
  b[3] = 4;
  b[4] = 0x21;  // publics at 0321H
  b[5] = 0x03;
  b[8] = 0x3D;  // sections at 013DH
  b[9] = 0x01;
  b[12] = 0x40;  // debug part at 0440H
  b[13] = 0x04;
  b[16] = 2;
  b[17] = 32;
  b[18] = 0xFF;
  b[19] = 'M';
  b[58] = 'Z';   // the last option letter
  b[63] = 0x80;  // next module at 0480H
  b[64] = 0x04;
  b[67] = 0x80;  // 480H bytes long
  b[68] = 0x04;
  b[71] = 'I';
  b[72] = 'O';
  b[102] = '9';  // the last name character
  b[315] = 0x02;
  b[316] = 0x01;
  const ModuleHeader h = decodeModuleHeader(b.data());
  EXPECT_EQ(h.signature, hdr::kSignatureChained);
  EXPECT_EQ(h.processor, hdr::kProcessorCode);
  EXPECT_EQ(h.segmentDigits, 0);
  EXPECT_EQ(h.addressDigits, 4);
  EXPECT_EQ(h.publicPosition, 0x321u);
  EXPECT_EQ(h.sectionTablePosition, 0x13Du);
  EXPECT_EQ(h.debugPosition, 0x440u);
  EXPECT_EQ(h.format, 2);
  EXPECT_EQ(h.recordSize, 32);
  EXPECT_EQ(h.fillCharacter, 0xFF);
  EXPECT_EQ(h.options[0], 'M');
  EXPECT_EQ(h.options[39], 'Z');
  EXPECT_EQ(h.nextModule, 0x480u);
  EXPECT_EQ(h.length, 0x480u);
  EXPECT_EQ(h.moduleName[0], 'I');
  EXPECT_EQ(h.moduleName[31], '9');
  EXPECT_EQ(h.externalCount, 0x0102);
  EXPECT_EQ(encodeModuleHeader(h), b);

  // The parts a module rewrites in place are the bytes at their offsets.
  const auto patch = headerPatch(b);
  EXPECT_EQ(patch.size(), kHeaderPatchSize);
  EXPECT_EQ(patch.front(), 0x21);
  EXPECT_EQ(patch.back(), 'Z');
  const auto library = headerLibraryFields(b);
  EXPECT_EQ(library.size(), kLibraryFieldsSize);
  EXPECT_EQ(library.front(), 0x80);
  EXPECT_EQ(library.back(), '9');
  EXPECT_EQ(headerSignature(b)[0], 0x5C);
  EXPECT_EQ(headerExternalCount(b)[1], 0x01);
}

TEST(ModuleHeaderImage, AFreshHeaderHoldsOnlyItsConstants) {
  const ModuleHeaderBytes b = encodeModuleHeader(ModuleHeader{});
  ModuleHeaderBytes want{};
  want[0] = 0x5A;
  want[1] = 4;
  want[3] = 4;
  EXPECT_EQ(b, want);
}

TEST(SectionEntryImage, FieldsStandAtTheirOffsetsAndComeBack) {
  std::array<uint8_t, kSectionEntrySize> b{};
  b[0] = 'D';
  b[1] = 'A';
  b[2] = 'T';
  b[3] = 'A';
  b[32] = 0x00;  // origin 8000H
  b[33] = 0x80;
  b[42] = 0x01;  // segment 0001H
  b[44] = 0x10;  // size 10H
  b[54] = 1;
  const SectionImage e = decodeSectionImage(b.data());
  EXPECT_EQ(nameView(e.name), "DATA");
  EXPECT_EQ(e.origin[1], 0x80);
  EXPECT_EQ(e.originSegment, 1);
  EXPECT_EQ(e.size[0], 0x10);
  EXPECT_EQ(e.used, 1);
  EXPECT_EQ(encodeSectionImage(e), b);
}

TEST(SymbolImageBytes, FieldsStandAtTheirOffsetsAndComeBack) {
  std::array<uint8_t, kSymbolImageSize> b{};
  b[0] = 'S';
  b[1] = 't';
  b[32] = 0x34;  // value 1234H
  b[33] = 0x12;
  b[41] = 0x80;  // the top byte of the 80-bit value
  b[42] = 0x02;
  b[44] = 1;
  b[45] = kind::kRelocatable | kind::kGlobal;
  b[46] = 0x03;
  b[47] = datakind::kWord;
  b[48] = kListedMark;
  b[49] = datakind::kDouble;
  b[50] = kAddressFlag;
  b[54] = 0x0A;  // line 10
  b[56] = 0x01;  // number 0201H
  b[57] = 0x02;
  const SymbolImage s = decodeSymbolImage(b.data());
  EXPECT_EQ(nameView(s.name), "St");
  EXPECT_EQ(s.value[0], 0x34);
  EXPECT_EQ(s.value[9], 0x80);
  EXPECT_EQ(s.segment, 2);
  EXPECT_EQ(s.section, 1);
  EXPECT_EQ(s.kind, kind::kRelocatable | kind::kGlobal);
  EXPECT_EQ(s.sectionAttribute, 3);
  EXPECT_EQ(s.dataKind, datakind::kWord);
  EXPECT_EQ(s.listingMarks, kListedMark);
  EXPECT_EQ(s.floatKind, datakind::kDouble);
  EXPECT_EQ(s.addressFlag, kAddressFlag);
  EXPECT_EQ(s.definitionLine, 10);
  EXPECT_EQ(s.symbolNumber, 0x0201);
  EXPECT_EQ(encodeSymbolImage(s), b);
}

TEST(SymbolNames, PaddedWithZerosAndReadToTheFirst) {
  const SymbolName n = makeSymbolName(std::string(40, 'N'));
  EXPECT_EQ(nameView(n), std::string(32, 'N'));
  EXPECT_EQ(nameView(makeSymbolName("ab")), "ab");
  EXPECT_EQ(makeSymbolName("ab")[2], 0);
}

}  // namespace
}  // namespace ma85
