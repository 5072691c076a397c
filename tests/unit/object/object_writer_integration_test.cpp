// Needs the real symbol table: the public part carries the images of the module's globals.
#include <gtest/gtest.h>

#include <cstring>

#include "object_test_util.h"
#include "statement/symbol_table.h"

namespace ma85::test {
namespace {

void defineStatementLabel(AssemblerState& s, const char* line, std::size_t labelLength) {
  const std::size_t n = std::strlen(line);
  std::memcpy(s.line.sourceLine.data(), line, n);
  s.line.sourceLine[n] = '\n';
  s.line.lineLength = n;
  s.line.operandCursor = labelLength;
  ++s.driver.linesAssembled;
  defineLabel(s, std::string_view(line, labelLength));
}

TEST(ObjectWriterIntegration, PublicPartHoldsTheGlobalsInTableOrder) {
  ObjectRun run;
  AssemblerState& s = run.s;
  s.driver.passNumber = 1;
  resetSymbolsForModule(s);
  run.startPass1();
  defineStatementLabel(s, "PUB NOP", 3);
  defineStatementLabel(s, "OTHER NOP", 5);
  defineStatementLabel(s, "AUTO NOP", 4);
  s.symbols.symbolLookupEnabled = true;  // records are found once all are stored
  SymbolRecord* pub = lookupSymbol(s, "PUB", true);
  SymbolRecord* other = lookupSymbol(s, "OTHER", true);
  SymbolRecord* auto1 = lookupSymbol(s, "AUTO", true);
  ASSERT_TRUE(pub && other && auto1);
  EXPECT_FALSE(other->kind & kind::kGlobal);
  run.betweenPasses();
  pub->kind |= kind::kGlobal;    // GLOBAL PUB in pass 2
  auto1->kind |= kind::kGlobal;  // made public by GLOBALS
  s.linkage.globalCount = 1;
  s.symbols.autoGlobalCount = 1;
  writeEndOfCode(s);
  writeEndOfModule(s);

  Bytes expect{0x02, 0x00};
  forEachSymbol(s, [&expect](SymbolRecord& r) {
    if (r.kind & kind::kGlobal) {
      const auto image = r.encode();
      expect.insert(expect.end(), image.begin(), image.end());
    }
  });
  ASSERT_EQ(expect.size(), 2u + 2 * 59);
  const Bytes f = run.file();
  const std::size_t at = s.object.publicSymbolPosition;
  ASSERT_EQ(at, 317u + 111 + 3);
  ASSERT_EQ(f.size(), at + expect.size() + 1);
  EXPECT_TRUE(Bytes(f.begin() + static_cast<long>(at), f.end() - 1) == expect);
  EXPECT_EQ(f.back(), 0x7F);
  // PUB: relocatable and global, the third label of the module after CODE and DATA.
  const std::size_t img = at + 2 + (expect[2] == 'P' ? 0 : 59);
  EXPECT_EQ(std::string(f.begin() + static_cast<long>(img), f.begin() + static_cast<long>(img) + 4),
            std::string("PUB\0", 4));
  EXPECT_EQ(f[img + 45], 0x11);
  EXPECT_EQ(f[img + 56], 3);
}

}  // namespace
}  // namespace ma85::test
