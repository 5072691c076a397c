// The ma85sim program end to end on a scripted host: images in, terminal text, messages and
// exit status out.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sim/run_sim.h"

namespace ma85 {
namespace {

// Stands in for files and terminal so that runSimulator can be run whole inside a test. A test
// fills in the files, the typed input and perhaps an output failure, calls runSimulator with the
// arguments, then compares the return value and the two collected texts. Input is used up as it is
// read and output only grows, so each case gets a new host.
class FakeSimHost : public SimHost {
 public:
  std::optional<std::string> readFile(const std::string& name, std::string& why) override {
    const auto it = files.find(name);
    // An absent file is told from an empty one: absent gives nullopt and a reason, which the
    // simulator puts into its message, while empty gives an empty string.
    if (it == files.end()) {
      why = "No such file or directory";
      return std::nullopt;
    }
    return it->second;
  }
  void terminalOut(std::string_view bytes) override { out.append(bytes); }
  int terminalIn() override {
    // The cast keeps a byte of FFH at 255; as a signed char it would become -1, the mark for the
    // end of input. Once the text is used up, every further read gives -1.
    return at < input.size() ? static_cast<unsigned char>(input[at++]) : -1;
  }
  // Input counts as ready even when none is left, so a program that polls first goes on to read
  // and meets the end of input instead of polling until a limit.
  bool terminalInputReady() override { return true; }
  // With no echo from the terminal, typed characters appear in the output only if the simulator
  // writes them. The CP/M read cases rely on this: x is typed once and appears twice, as echo and
  // as the program's own print.
  bool terminalEchoes() override { return false; }
  void err(std::string_view text) override { errors.append(text); }
  // The failure is reported only if something was written, as output that was never produced
  // cannot be lost.
  std::string outputFailure() override { return out.empty() ? "" : failure; }

  std::string failure;  // set by a test: what standard output loses is lost for this reason
  std::map<std::string, std::string> files;
  std::string input;
  std::size_t at = 0;
  std::string out, errors;
};

// The end record carries 0100H, so the program starts there without a --start option.
const char* const kHelloHex =
    ":10010000210F017EB7CA0E01D31123C30301764824\r\n"
    ":0D011000656C6C6F2C20383038350D0A00FE\r\n"
    ":00010001FE\r\n";

// One complete run: the arguments and input going in, and the exact output, messages and exit
// status coming out. The arguments must name the same file that the image is stored under.
struct Case {
  const char* name;
  std::vector<std::string> args;
  std::string image;  // the file p.bin, or p.hex when it starts with ':'
  std::string input;
  std::string out;
  std::string errors;
  int status;
};

// Takes ints so that values above 7FH need no cast in the tables, and appends byte by byte so that
// zero bytes are kept; a plain string literal would end at the first one.
std::string bin(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// Follows the message when the arguments themselves are wrong. The refusal of --load for a HEX
// image also returns 2 but comes without this line.
const std::string kTry = "Try 'ma85sim --help' for more information.\n";
// MVI A,12H; HLT
const std::string kTwoInstructions = bin({0x3E, 0x12, 0x76});

// Most programs here show their result through a port: one mapped to standard output, or the exit
// port, whose value becomes the status. Traces and dumps are expected among the messages, not in
// the output.
TEST(SimProgram, Runs) {
  // EI; HLT; at 0024H: MVI A,24H; OUT 1.
  std::string trapProgram = bin({0xFB, 0x76});
  // Pads with zero bytes up to 24H, so the code appended next lies exactly at the TRAP address.
  trapProgram.resize(0x24, 0);
  // The handler sends 24H to the exit port, so a status of 24H proves that TRAP was taken.
  trapProgram += bin({0x3E, 0x24, 0xD3, 0x01});
  // clang-format off
  const Case cases[] = {
      {"hello on port 11H", {"--out", "11H=stdout", "p.hex"}, kHelloHex, "", "Hello, 8085\r\n", "", 0},
      {"exit port", {"--exit-port=0FEH", "p.bin"}, bin({0x3E, 0x07, 0xD3, 0xFE, 0x76}), "", "", "", 7},
      {"cycle limit", {"--max-cycles", "10", "p.bin"}, bin({0xC3, 0x00, 0x00}), "", "",
       "ma85sim: stopped at 0000H after 10 T-states (--max-cycles)\n", 2},
      {"unknown opcode on the 8080", {"--cpu", "8080", "p.bin"}, bin({0x00, 0x08}), "", "",
       "ma85sim: unknown opcode 08H at 0001H\n", 3},
      {"start and load", {"--load=1000H", "--start", "0x1002", "--out", "1=stdout", "p.bin"},
       bin({0x76, 0x00, 0x3E, 0x41, 0xD3, 0x01, 0x76}), "", "A", "", 0},
      {"echo through an 8251-style port",
       {"--in", "10H=stdin", "--status", "11H=ready", "--out", "10H=stdout", "p.bin"},
       bin({0xDB, 0x11, 0xE6, 0x02, 0xCA, 0x00, 0x00, 0xDB, 0x10, 0xD3, 0x10, 0xFE, 0x2E, 0xC2,
            0x00, 0x00, 0x76}),
       "ab.c", "ab.", "", 0},
      {"status value", {"--status", "20H=5AH", "--exit-port", "1", "p.bin"},
       bin({0xDB, 0x20, 0xD3, 0x01}), "", "", "", 0x5A},
      {"unmapped ports", {"--exit-port", "1", "p.bin"}, bin({0xD3, 0x30, 0xDB, 0x20, 0xD3, 0x01}),
       "", "", "", 0xFF},
      {"strict input", {"--strict-io", "p.bin"}, bin({0xDB, 0x20}), "", "",
       "ma85sim: IN from port 20H, which is not mapped, at 0000H\n", 3},
      {"strict output", {"--strict-io", "p.bin"}, bin({0x00, 0xD3, 0x21}), "", "",
       "ma85sim: OUT to port 21H, which is not mapped, at 0001H\n", 3},
      {"end of input", {"--in", "10H=stdin", "p.bin"}, bin({0xDB, 0x10}), "", "",
       "ma85sim: end of input at 0000H\n", 1},
      {"CP/M starts at 0100H", {"--cpm", "--dump", "p.hex"}, ":010100007688\r\n:00000001FF\r\n",
       "", "",
       "PC=0101 A=00 BC=0000 DE=0000 HL=0000 SP=FDFE F=00 -------\nIE=0 masks=7 SOD=0\n"
       "5 T-states, 1 instructions\n",
       0},
      {"dump", {"--dump", "p.bin"}, kTwoInstructions, "", "",
       "PC=0003 A=12 BC=0000 DE=0000 HL=0000 SP=0000 F=00 -------\nIE=0 masks=7 SOD=0\n"
       "12 T-states, 2 instructions\n",
       0},
      {"dump of the 8080", {"--dump", "--cpu=8080", "p.bin"}, kTwoInstructions, "", "",
       "PC=0003 A=12 BC=0000 DE=0000 HL=0000 SP=0000 F=02 -----\nIE=0\n"
       "14 T-states, 2 instructions\n",
       0},
      {"trace", {"--trace", "p.bin"}, kTwoInstructions, "", "",
       "0000  3E 12     MVI  A,12H      PC=0002 A=12 BC=0000 DE=0000 HL=0000 SP=0000 F=00 "
       "------- T=7\n"
       "0002  76        HLT             PC=0003 A=12 BC=0000 DE=0000 HL=0000 SP=0000 F=00 "
       "------- T=12\n",
       0},
      {"SID in, SOD out", {"--sid=1", "--sod", "--dump", "p.bin"},
       bin({0x20, 0xF6, 0x40, 0x30, 0x76}), "", "",  // RIM; ORI 40H; SIM; HLT
       "SOD 1 at 15\n"
       "PC=0005 A=C7 BC=0000 DE=0000 HL=0000 SP=0000 F=80 S------\nIE=0 masks=7 SOD=1\n"
       "20 T-states, 4 instructions\n",
       0},
      {"trace of an interrupt", {"--trace", "--intr", "0=0CFH", "p.bin"},
       bin({0xFB, 0x00, 0x76, 0, 0, 0, 0, 0, 0xC9}), "", "",  // EI; NOP; HLT; at 0008H: RET
       "0000  FB        EI              PC=0001 A=00 BC=0000 DE=0000 HL=0000 SP=0000 F=00 "
       "------- T=4\n"
       "0001  00        NOP             PC=0002 A=00 BC=0000 DE=0000 HL=0000 SP=0000 F=00 "
       "------- T=8\n"
       "----            (INTR)          PC=0008 A=00 BC=0000 DE=0000 HL=0000 SP=FFFE F=00 "
       "------- T=20\n"
       "0008  C9        RET             PC=0002 A=00 BC=0000 DE=0000 HL=0000 SP=0000 F=00 "
       "------- T=30\n"
       "0002  76        HLT             PC=0003 A=00 BC=0000 DE=0000 HL=0000 SP=0000 F=00 "
       "------- T=35\n",
       0},
      {"clock", {"--clock", "2000000", "p.bin"}, kTwoInstructions, "", "",
       "12 T-states take 0.000006 s at 2000000 Hz\n", 0},
      {"TRAP from the command line", {"--trap", "100", "--exit-port", "1", "p.bin"},
       trapProgram,
       "", "", "", 0x24},
      {"INTR from the command line", {"--intr", "50=0CFH", "--exit-port", "1", "p.bin"},
       bin({0xFB, 0x76, 0, 0, 0, 0, 0, 0, 0x3E, 0x08, 0xD3, 0x01}), "", "", "", 0x08},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSimHost host;
    // A leading colon selects the .hex name, and with it the format the simulator assumes from the
    // extension.
    host.files[c.image[0] == ':' ? "p.hex" : "p.bin"] = c.image;
    host.input = c.input;
    EXPECT_EQ(runSimulator(c.args, host), c.status);
    EXPECT_EQ(host.out, c.out);
    EXPECT_EQ(host.errors, c.errors);
  }
}

// Programs call address 0005H with the function number in C and the argument in DE. With --cpm a
// binary is loaded at 0100H, which is why a call after a two-byte MVI is reported at 0102H.
TEST(SimProgram, CpmCalls) {
  // Prints "Hi" with function 9 and "!" with function 2, then returns to the system.
  const std::string print = bin({0x11, 0x10, 0x01, 0x0E, 0x09, 0xCD, 0x05, 0x00, 0x1E, 0x21, 0x0E,
                                 0x02, 0xCD, 0x05, 0x00, 0xC9, 'H', 'i', '$'});
  // Reads a line into a 5-byte buffer (function 10), prints its count, reads one character
  // (function 1) and prints it, then jumps to 0000H.
  const std::string read =
      bin({0x11, 0x24, 0x01, 0x0E, 0x0A, 0xCD, 0x05, 0x00, 0x3A, 0x25, 0x01, 0xC6, 0x30,
           0x5F, 0x0E, 0x02, 0xCD, 0x05, 0x00, 0x0E, 0x01, 0xCD, 0x05, 0x00, 0x5F, 0x0E,
           0x02, 0xCD, 0x05, 0x00, 0xC3, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05});
  // Function 11, the answer printed; function 0.
  const std::string status = bin({0x0E, 0x0B, 0xCD, 0x05, 0x00, 0x5F, 0x0E, 0x02, 0xCD, 0x05, 0x00,
                                  0x0E, 0x00, 0xCD, 0x05, 0x00});
  // clang-format off
  const Case cases[] = {
      {"print", {"--cpm", "p.bin"}, print, "", "Hi!", "", 0},
      {"read", {"--cpm", "p.bin"}, read, "abcdefg\nxy", "abcde\r5xx", "", 0},
      {"read a CR LF line", {"--cpm", "p.bin"}, read, "ab\r\n\n", "ab\r2\r\r", "", 0},
      {"status", {"--cpm", "p.bin"}, status, "z", "\xFF", "", 0},
      {"end of input", {"--cpm", "p.bin"}, bin({0x0E, 0x01, 0xCD, 0x05, 0x00}), "", "",
       "ma85sim: end of input at 0102H\n", 1},
      {"function not provided", {"--cpm", "p.bin"}, bin({0x0E, 0x0F, 0xCD, 0x05, 0x00}), "", "",
       "ma85sim: BDOS function 15 is not provided (called at 0102H)\n", 3},
      {"no BIOS", {"--cpm", "p.bin"}, bin({0x2A, 0x01, 0x00, 0x11, 0x09, 0x00, 0x19, 0xE9}), "",
       "", "ma85sim: a jump to FF0CH, above the system entry: the BIOS is not provided\n", 3},
      {"the stack holds a warm boot", {"--cpm", "--dump", "p.bin"}, bin({0xC9}), "", "",
       "PC=0000 A=00 BC=0000 DE=0000 HL=0000 SP=FE00 F=00 -------\nIE=0 masks=7 SOD=0\n"
       "10 T-states, 1 instructions\n",
       0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host per case, so neither unread input nor earlier output reaches the next one.
    FakeSimHost host;
    host.files["p.bin"] = c.image;
    host.input = c.input;
    EXPECT_EQ(runSimulator(c.args, host), c.status);
    EXPECT_EQ(host.out, c.out);
    EXPECT_EQ(host.errors, c.errors);
  }
}

// Faulty images return 1 and unusable arguments 2. In both cases nothing may reach standard
// output, and the message must match to the letter.
TEST(SimProgram, BadInputsAndCalls) {
  struct Bad {
    std::vector<std::string> args;
    std::string file;  // p.hex, p.bin or p.srec by the first argument's name
    std::string errors;
    int status;
  };
  const Bad cases[] = {
      {{"p.hex"},
       ":0100000001FF\r\n:00010001FE\r\n",
       "ma85sim: p.hex: line 1: bad checksum FFH (the record's bytes need FEH)\n",
       1},
      {{"p.hex"}, ":00000001FF\r\n", "ma85sim: p.hex: the image holds no bytes\n", 1},
      {{"--load", "0FFFFH", "p.bin"},
       "ab",
       "ma85sim: p.bin: 2 bytes loaded at FFFFH run past FFFFH\n",
       1},
      {{"p.bin"}, "", "ma85sim: p.bin: the image holds no bytes\n", 1},
      {{"none.hex"}, "", "ma85sim: none.hex: No such file or directory\n", 1},
      {{"--load", "100H", "p.hex"},
       kHelloHex,
       "ma85sim: --load is for binary images; a HEX or S-record image gives its addresses\n",
       2},
      {{}, "", "ma85sim: no image given\n" + kTry, 2},
      {{"p.bin", "q.bin"}, "x", "ma85sim: more than one image given: q.bin\n" + kTry, 2},
      {{"--bogus", "p.bin"}, "x", "ma85sim: unrecognized option '--bogus'\n" + kTry, 2},
      {{"p.bin", "--max-cycles"},
       "x",
       "ma85sim: option '--max-cycles' requires an argument\n" + kTry,
       2},
      {{"--cpu", "z80", "p.bin"},
       "x",
       "ma85sim: unknown processor 'z80' (8085 or 8080)\n" + kTry,
       2},
      {{"--cpu", "8080", "--trap", "5", "p.bin"},
       "x",
       "ma85sim: the 8080 has no TRAP, RST 7.5, 6.5 or 5.5 inputs and no SID or SOD\n" + kTry,
       2},
      {{"--intr", "5=3EH", "p.bin"},
       "x",
       "ma85sim: option '--intr': 3EH is not an RST opcode (0C7H to 0FFH)\n" + kTry,
       2},
      {{"--out", "100H=stdout", "p.bin"},
       "x",
       "ma85sim: option '--out': '100H' is not a number up to 255\n" + kTry,
       2},
      {{"--out", "10H=stderr", "p.bin"},
       "x",
       "ma85sim: option '--out' maps a port to stdout, not 'stderr'\n" + kTry,
       2},
      {{"--dump=yes", "p.bin"},
       "x",
       "ma85sim: option '--dump' doesn't allow an argument\n" + kTry,
       2},
      {{"--format", "elf", "p.bin"},
       "x",
       "ma85sim: unknown format 'elf' (ihex, srec or bin)\n" + kTry,
       2},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.errors);
    FakeSimHost host;
    // The file is stored under the last argument. In the row ending in --max-cycles that is no
    // image name, which does not matter because the missing value is reported instead.
    const std::string name = c.args.empty() ? "" : c.args.back();
    // An empty text normally means no file, as for none.hex. The name p.bin is the exception: it
    // is stored even when empty, so that the row for an image without bytes finds a file.
    if (!c.file.empty() || name == "p.bin") host.files[name] = c.file;
    EXPECT_EQ(runSimulator(c.args, host), c.status);
    EXPECT_EQ(host.out, "");
    EXPECT_EQ(host.errors, c.errors);
  }
}

TEST(SimProgram, HelpOnStandardOutput) {
  FakeSimHost host;
  const std::vector<std::string> args = {"--help"};
  EXPECT_EQ(runSimulator(args, host), 0);
  // Searching backwards from position 0 can match only at the very start, so the list of options
  // may change without touching this test.
  EXPECT_EQ(host.out.rfind("Usage: ma85sim [options] IMAGE\n", 0), 0u);
  EXPECT_EQ(host.errors, "");
}

// A run that would have succeeded must return 1 when its output is lost, while a status that
// already reports something else is kept.
TEST(SimProgram, OutputThatNeverArrivedIsAFailure) {
  struct Lost {
    std::vector<std::string> args;
    int status;
  };
  // MVI A,41H; OUT 1; OUT 0FEH; HLT: port 0FEH is the exit port or no port at all.
  const Lost cases[] = {
      {{"--help"}, 1},
      {{"--version"}, 1},
      {{"--out", "1=stdout", "p.bin"}, 1},
      {{"--out", "1=stdout", "--exit-port=0FEH", "p.bin"}, 0x41},  // already no success
  };
  for (const Lost& c : cases) {
    FakeSimHost host;
    host.failure = "No space left on device";
    // Stored for every row, though --help and --version name no image. The byte 41H is both the
    // character printed and, with the exit port mapped, the status.
    host.files["p.bin"] = bin({0x3E, 0x41, 0xD3, 0x01, 0xD3, 0xFE, 0x76});
    EXPECT_EQ(runSimulator(c.args, host), c.status) << c.args.front();
    // The message is required in every row, including the one whose status stays 41H.
    EXPECT_EQ(host.errors, "ma85sim: standard output: No space left on device\n") << c.args.front();
  }
}

}  // namespace
}  // namespace ma85
