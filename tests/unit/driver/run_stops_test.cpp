// Every stop that ends the run says why on the error stream, whatever -Q says, and with
// --diagnostics also gives its editor line when it happens in pass 1; an earlier object file
// of the name stays as it was.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "support/fake_platform.h"

namespace ma85 {
namespace {

using test::FakePlatform;

constexpr const char* kEarlierObject = "earlier object bytes";

/// A console whose line input finds no memory left (an ASK answer read from the console).
class NoMemoryConsole : public test::ScriptedConsole {
 public:
  std::optional<std::string> readLine() override { throw std::bad_alloc(); }
};

struct StopCase {
  const char* name;
  std::string source;
  std::string include;       // inc.asm, when not empty
  std::string keys;          // keys waiting from the start (Esc, then the command line)
  const char* stopLine;      // "ma85: ..." on the error stream
  const char* editorLine;    // --diagnostics: FILE:LINE: error: MESSAGE, or "" (no line caused it)
  const char* consoleEnd;    // the console text ends with this, -Q or not
  bool stopDeletes = false;  // EXIT and Esc C delete the object file; the operator's stop
                             // keeps the status of the error count
};

std::string symbolFloodSource() {
  // L0000 ... share their buckets by the digits of thousands and tens: the bucket of L0010
  // holds L0010 ... L0919 (100 names), L1000 ... L1609 (70) and L1700 ... L1704, so L1705, on
  // line 1706, is its 176th name and does not fit.
  std::string text;
  char name[16];
  for (int i = 0; i <= 1705; ++i) {
    std::snprintf(name, sizeof name, "L%04d", i);
    text += name;
    text += " NOP\n";
  }
  return text;
}

struct StopRun {
  int status;
  std::string console;
  std::string errors;
  std::string object;
};

StopRun runStop(const StopCase& c, bool quiet, bool diagnostics, bool noMemory) {
  NoMemoryConsole noMemoryConsole;
  FakePlatform fake("C\n");
  test::ScriptedConsole& console = noMemory ? noMemoryConsole : fake.console;
  for (char k : c.keys) console.keys.push_back(k == 'E' ? 0x1B : k);
  Platform platform{console, fake.printer, fake.files, fake.clock};
  fake.files.files["prog.asm"] = c.source;
  fake.files.files["prog.obj"] = kEarlierObject;
  if (!c.include.empty()) fake.files.files["inc.asm"] = c.include;
  std::vector<std::string> args;
  if (diagnostics) args.push_back("--diagnostics");
  if (quiet) args.push_back("-Q");
  args.insert(args.end(), {"prog", "-ET"});
  StopRun r;
  r.status = runAssembler(args, platform);
  r.console = console.output;
  r.errors = console.errors;
  r.object = fake.files.exists("prog.obj") ? fake.files.text("prog.obj") : "";
  return r;
}

TEST(RunStops, EachSaysWhyOnTheErrorStream) {
  const StopCase cases[] = {
      {"endless macro recursion", "R MACRO\n NOP\n R\n ENDM\n R\n", "", "",
       "ma85: prog.asm:5: MACRO STACK OVERFLOW\n", "prog.asm:5: error: MACRO STACK OVERFLOW\n",
       // the open expansion is still reported, the disk is not blamed
       "       ***** MISSING ENDM OR MACEND DIRECTIVE DETECTED AT END OF ASSEMBLY *****\n"
       "\nMacro Stack Overflow.  Assembly Terminated.\n\n"},
      {"symbol table full", symbolFloodSource(), "", "",
       "ma85: prog.asm:1706: Symbol Table Buffer Section Overflow\n",
       "prog.asm:1706: error: Symbol Table Buffer Section Overflow\n",
       "Symbol Table Buffer Section Overflow\n\n\nSymbol Table Full.  Assembly Terminated.\n\n"},
      {"end of a body reached", "M MACRO\n IF 0\n ENDM\n NOP\n M\n", "", "",
       "ma85: prog.asm:5: UNEXPECTED END OF MACRO DETECTED\n",
       "prog.asm:5: error: UNEXPECTED END OF MACRO DETECTED\n",
       "\nUnexpected End Of Macro.  Assembly Terminated.\n\n"},
      {"INCLUDE of an output", " NOP\n INCLUDE prog.obj\n", "", "",
       "ma85: prog.asm:2: 'INCLUDE' FILE IS AN OUTPUT FILE.  ASSEMBLY TERMINATED\n",
       "prog.asm:2:10: error: 'INCLUDE' FILE IS AN OUTPUT FILE.  ASSEMBLY TERMINATED\n", ""},
      {"ENDMOD in an include file", " MODULE A\n INCLUDE inc.asm\n ENDMOD\n", " NOP\n ENDMOD\n", "",
       "ma85: inc.asm:2: 'ENDMOD' CAN'T BE IN 'INCLUDE' FILE.  ASSEMBLY TERMINATED\n",
       "inc.asm:2:2: error: 'ENDMOD' CAN'T BE IN 'INCLUDE' FILE.  ASSEMBLY TERMINATED\n", ""},
      {"MODULE inside a module", " MODULE A\n NOP\n MODULE B\n", "", "",
       "ma85: prog.asm:3: MISSING 'ENDMOD' DIRECTIVE.  ASSEMBLY TERMINATED.\n",
       "prog.asm:3:2: error: MISSING 'ENDMOD' DIRECTIVE.  ASSEMBLY TERMINATED.\n", ""},
      {"MODULE without ENDMOD", " MODULE A\n NOP\n", "", "",
       "ma85: Missing 'ENDMOD' directive detected at end of file.  Assembly Terminated.\n", "",
       "\nMissing 'ENDMOD' directive detected at end of file.  Assembly Terminated.\n\n"},
      {"EXIT", " NOP\n EXIT \"not for this target\"\n NOP\n", "", "",
       "ma85: prog.asm:2: not for this target\n", "prog.asm:2: error: not for this target\n",
       "       ***** not for this target *****\n", true},
      {"Esc C", " NOP\n NOP\n", "", "E", "ma85: Assembly Terminated By Operator\n", "",
       "Assembly Terminated By Operator\n\n", true},
  };
  for (const StopCase& c : cases) {
    for (bool quiet : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (quiet ? " (-Q)" : ""));
      StopRun plain = runStop(c, quiet, false, false);
      EXPECT_EQ(plain.status, c.stopDeletes && c.keys == "E" ? 0 : 1);
      EXPECT_EQ(plain.errors, c.stopLine);
      EXPECT_TRUE(plain.console.ends_with(c.consoleEnd)) << plain.console;
      EXPECT_EQ(plain.console.find("Disk May Be Full"), std::string::npos);
      EXPECT_TRUE(plain.object == (c.stopDeletes ? "" : kEarlierObject)) << "object file";
      StopRun editor = runStop(c, quiet, true, false);
      EXPECT_EQ(editor.errors, std::string(c.stopLine) + c.editorLine);
      EXPECT_EQ(editor.console, plain.console);
    }
  }
}

TEST(RunStops, NoMemoryNamesTheLineItStoppedOn) {
  const StopCase c{"no memory",
                   " NOP\nX ASK 'Go on'\n",
                   "",
                   "",
                   "ma85: prog.asm:2: Not Enough Memory\n",
                   "prog.asm:2: error: Not Enough Memory\n",
                   "\n\nNot Enough Memory\n\n"};
  for (bool quiet : {false, true}) {
    StopRun plain = runStop(c, quiet, false, true);
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.errors, c.stopLine);
    EXPECT_TRUE(plain.console.ends_with(c.consoleEnd)) << plain.console;
    EXPECT_TRUE(plain.object == kEarlierObject) << "the earlier object is gone";
    EXPECT_EQ(runStop(c, quiet, true, true).errors, std::string(c.stopLine) + c.editorLine);
  }
}

TEST(RunStops, AStopLeavesAnOutputWrittenInPlace) {
  // EXIT and Esc C delete the object and listing files, but a FIFO or a device the run writes
  // in place is no file of the run's: it stays (the stop used to delete it).
  for (bool operatorStop : {false, true}) {
    FakePlatform fake("C\n");
    fake.files.files["prog.asm"] = operatorStop ? " NOP\n NOP\n" : " NOP\n EXIT \"done\"\n";
    fake.files.files["prog.obj"];
    fake.files.files["prog.lst"];
    fake.files.devices = {"prog.obj", "prog.lst"};
    if (operatorStop) fake.console.keys.push_back(0x1B);
    const std::vector<std::string> args{"-Q", "prog", "-D"};
    runAssembler(args, fake.platform);
    EXPECT_TRUE(fake.files.exists("prog.obj")) << operatorStop;
    EXPECT_TRUE(fake.files.exists("prog.lst")) << operatorStop;
  }
}

}  // namespace
}  // namespace ma85
