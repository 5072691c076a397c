// Whole-assembler statement fixtures for the line loop: fields, lookup order, "$", sections,
// skipping. They need the real symbol table, evaluator, instruction set and directives.
#include <gtest/gtest.h>

#include "support/fixture.h"

namespace ma85::test {
namespace {

TEST(LineLoopIntegration, LabelsInAllFourForms) {
  expectFixture(
      "LOOP:   MVI A,10H       ; = 3E 10\n"
      "LOOP2   MOV A,B         ; = 78\n"
      "    LOOP3: MOV A,B      ; = 78\n"
      "    LOOP4 MOV A,B       ; error: ILLEGAL MNEMONIC\n"
      "    JMP LOOP2           ; = C3 02 00\n"
      "    JMP LOOP3           ; = C3 03 00\n"
      "    LDA LOOP4           ; error: UNDEFINED SYMBOL\n");
}

TEST(LineLoopIntegration, OperationFieldForms) {
  expectFixture(
      "    mov a,b             ; = 78\n"
      ".ORG 100H               ; =\n"
      "    DW $                ; = 00 01\n"
      "    .MOV A,B            ; error: ILLEGAL MNEMONIC\n"
      "    NOP XYZ             ; = 00\n"
      "    INR A,B             ; error: EXTRA CHARACTERS AT END OF OPERAND\n");
}

// A line ending in a quoted character is judged by its own text only: the longer line before
// it left a quote just past the new line feed, which must not make that line feed "quoted".
TEST(LineLoopIntegration, NothingPastTheLineFeedIsRead) {
  expectFixture(
      "VR61:\tDB\t'ST7OMV7L'\n"
      "\tXRI\t'A'\n"
      "\tDB\t'DN5D6E'\n"
      "\tMVI A,'A'\n");
}

// Code marks its section as having content in pass 2 as in pass 1, so an ORG after code moves
// the counter in both passes and leaves the section's origin, and its name's value, alone.
TEST(LineLoopIntegration, OrgAfterCodeKeepsTheSectionOriginInBothPasses) {
  expectFixture(
      "X   SECTION\n"
      "    ORG 1000H\n"
      "    DB 1                ; = 01\n"
      "    ORG 1010H\n"
      "    DW X                ; = 00 10\n");
}

TEST(LineLoopIntegration, LocationSymbolIsTheLineStart) {
  expectFixture(
      "    DW $,$              ; = 00 00 00 00\n"
      "    DW $                ; = 04 00\n");
}

TEST(LineLoopIntegration, SectionNameAsOperation) {
  expectFixture(
      "    NOP                 ; = 00\n"
      "    DATA                ; =\n"
      "    DW $                ; = 00 00\n"
      "    CODE                ; =\n"
      "    DW $                ; = 01 00\n");
}

TEST(LineLoopIntegration, SkippedLinesAreNotAssembled) {
  expectFixture(
      "    IF 0\n"
      "    FOO BAR             ; =\n"
      "LBL: NOP                ; =\n"
      "    ENDIF\n"
      "    NOP                 ; = 00\n"
      "    JMP LBL             ; error: UNDEFINED SYMBOL\n");
}

}  // namespace
}  // namespace ma85::test
