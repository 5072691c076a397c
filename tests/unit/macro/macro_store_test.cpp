// What a definition leaves in the store, and how stored lines read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/assembler_state.h"
#include "support/harness.h"

namespace ma85 {
namespace {

/// Keeps the store as it stands at the last pass-2 statement, and the text of every statement.
class StoreWatcher : public LineObserver {
 public:
  void lineDone(const AssemblerState& s) override {
    if (s.driver.passNumber != 2) return;
    store.assign(s.macro.store.begin(), s.macro.store.end());
    lines.emplace_back(s.line.sourceLine.data(), s.line.lineLength);
  }
  std::string store;
  std::vector<std::string> lines;
  std::string console;  // the error lines of pass 2
};

StoreWatcher assemble(const std::string& source) {
  StoreWatcher watcher;
  watcher.console =
      test::runInMemory({"-Q", "prog.asm", "-ET"}, {{"prog.asm", source}}, "", &watcher).console;
  return watcher;
}

TEST(MacroStore, SwapBodyHoldsTheMarkerTheClosingLineAndTheEndOfMacroLine) {
  StoreWatcher w = assemble("SWAP    MACRO A1,A2\n        MOV A,A1\n        ENDM\n        END\n");
  EXPECT_EQ(w.store, std::string("        MOV A,\x80\n        ENDM\n\x7F\n"));
}

TEST(MacroStore, MarkersFollowTheParameterOrderAndWholeTokens) {
  StoreWatcher w = assemble(
      "M       MACRO P,PP,VAL\n"
      "        DB PP,P,VALUE,'VAL',VAL+1,P#,P**PP,P.AND.PP ;; P\n"
      "        ENDM\n"
      "        END\n");
  EXPECT_EQ(w.store,
            std::string("        DB \x81,\x80,VALUE,'VAL',\x82+1,\x80#,\x80**\x81,\x80.AND.\x81 "
                        ";; P\n        ENDM\n\x7F\n"));
}

TEST(MacroStore, SourceBytesFrom7FUpReadBackAsThemselves) {
  // A body line that starts with 7FH is no end of macro, and 80H-FFH are no markers.
  const std::string odd = "\x7F\x80\xFE\xFF";
  StoreWatcher w = assemble("M       MACRO X\n;" + odd + "\n" + odd +
                            "\n        ENDM\n        M 1\n"
                            "        END\n");
  ASSERT_GE(w.lines.size(), 9u);
  EXPECT_EQ(w.lines[5], ";" + odd);
  EXPECT_EQ(w.lines[6], odd);
  EXPECT_EQ(w.lines[7], "        ENDM");
  EXPECT_EQ(w.lines[8], "        END");
}

TEST(MacroStore, AHundredTwentySeventhParameterIsRejected) {
  // Names A to Z, then AA, AB and so on: short enough for one source line.
  auto name = [](int k) {
    return k < 26 ? std::string(1, static_cast<char>('A' + k))
                  : std::string{static_cast<char>('A' + (k - 26) / 26),
                                static_cast<char>('A' + (k - 26) % 26)};
  };
  std::string header = "M       MACRO ";
  for (int k = 0; k < 127; ++k) header += (k ? "," : "") + name(k);
  const std::string body = "        NOP ; " + name(125) + "," + name(126) + "\n";
  StoreWatcher w = assemble(header + "\n" + body + "        ENDM\n        END\n");
  EXPECT_EQ(w.store, "        NOP ; \xFD," + name(126) + "\n        ENDM\n\x7F\n");
  EXPECT_NE(w.console.find("    1                           M       MACRO A,B,C"),
            std::string::npos);
  EXPECT_NE(w.console.find("***** ILLEGAL ARGUMENT *****"), std::string::npos);
}

}  // namespace
}  // namespace ma85

namespace ma85 {
namespace {

/// Counts the code bytes of the pass-2 statements.
class ByteCounter : public LineObserver {
 public:
  void lineDone(const AssemblerState& s) override {
    if (s.driver.passNumber == 2) bytes += s.line.lineCodeLength;
  }
  std::size_t bytes = 0;
};

TEST(MacroStore, ABodyLongerThanOneStoreBlockIsReadBackWhole) {
  // 400 lines of 40 characters: far more than the 8192 bytes of a store block of old.
  std::string source = "BIG     MACRO X\n";
  for (int k = 0; k < 400; ++k) source += "        DB X,X,X        ; a line of forty\n";
  source += "        ENDM\n        BIG 7\n        BIG 8\n        END\n";
  ByteCounter counter;
  test::RunResult run =
      test::runInMemory({"-Q", "prog.asm", "-N"}, {{"prog.asm", source}}, "", &counter);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(counter.bytes, 2u * 400u * 3u);
}

}  // namespace
}  // namespace ma85
