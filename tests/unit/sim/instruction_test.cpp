// Every instruction once in each processor: its result, flags and T-states. The expected
// values are worked out by hand from the instruction set's definition.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "sim/machine.h"

namespace ma85 {
namespace {

// Ports read as their number complemented; the last OUT is kept.
class ProbeWorld : public World {
 public:
  // The answer depends on the port, so IN 20H must leave DFH in A; a wrong port number would show
  // in the result.
  uint8_t in(Machine&, uint8_t port) override { return static_cast<uint8_t>(~port); }
  // Port and value share one number, so a single comparison checks both: OUT 10H with A=42H gives
  // 1042H.
  void out(Machine&, uint8_t port, uint8_t value) override { lastOut = port << 8 | value; }
  // No OUT can produce -1, as port and value together lie in 0 to FFFFH, so it stands for no
  // output at all.
  int lastOut = -1;
};

// The machine as a case sees it, used both for the starting point and for the expected end. The
// expected state is a copy of the start with the row's changes applied, so whatever a row leaves
// out is required to stay as it was.
struct State {
  Registers r;
  // All 64K is held so that a write to a wrong address is found as well as a missing one.
  std::vector<uint8_t> mem = std::vector<uint8_t>(0x10000, 0);
  bool ie = false;
  // The value a new machine must report as its interrupt masks, since a row without MASK= is still
  // checked against it.
  int masks = 7;
  int out = -1;
};

// Applies "A=3E HL=... M2000=5A SP=F000 IE=1 MASK=05 OUT=1042" to a state.
void apply(State& s, const std::string& text) {
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    const std::size_t eq = token.find('=');
    // A fatal assertion returns from this function only; runCase carries on with the tokens
    // applied so far, and the test is already marked failed.
    ASSERT_NE(eq, std::string::npos) << token;
    const std::string name = token.substr(0, eq);
    // Each value is hexadecimal without prefix or suffix, so SP=8000 means 8000H.
    const unsigned v = static_cast<unsigned>(std::strtoul(token.c_str() + eq + 1, nullptr, 16));
    Registers& r = s.r;
    // Full names are tried before the test for a leading M. MASK would otherwise be taken for a
    // memory address.
    if (name == "A")
      r.a = static_cast<uint8_t>(v);
    else if (name == "F")
      r.f = static_cast<uint8_t>(v);
    else if (name == "B")
      r.b = static_cast<uint8_t>(v);
    else if (name == "C")
      r.c = static_cast<uint8_t>(v);
    else if (name == "D")
      r.d = static_cast<uint8_t>(v);
    else if (name == "E")
      r.e = static_cast<uint8_t>(v);
    else if (name == "H")
      r.h = static_cast<uint8_t>(v);
    else if (name == "L")
      r.l = static_cast<uint8_t>(v);
    else if (name == "SP")
      r.sp = static_cast<uint16_t>(v);
    else if (name == "PC")
      r.pc = static_cast<uint16_t>(v);
    else if (name == "IE")
      s.ie = v != 0;
    else if (name == "MASK")
      s.masks = static_cast<int>(v);
    else if (name == "OUT")
      s.out = static_cast<int>(v);
    else if (name[0] == 'M')
      s.mem[std::strtoul(name.c_str() + 1, nullptr, 16)] = static_cast<uint8_t>(v);
    else
      FAIL() << "unknown token " << token;
  }
}

// One instruction with its starting state and the changes expected on each processor. The texts
// before and after use the tokens that apply reads, and an empty text means nothing is set or
// nothing changes.
struct Case {
  const char* name;
  const char* code;     // at 0100H
  const char* before;   // registers start at 0, SP at F000H
  // F is given as the whole byte, including flags the instruction leaves alone. INR B from 0FH
  // with F=01 ends with F=11: AC from the low digit's overflow, and the old carry kept.
  const char* after85;  // changes on the 8085 (PC is past the code unless given)
  // T-states for the path this row takes. Conditional instructions have separate rows for taken
  // and not taken, since the times differ: 10 and 7 for a jump on the 8085.
  int t85;
  // A text of its own is needed where the flags differ. ANI F0H on F3H gives 94 on the 8085, where
  // AND sets AC, but 86 on the 8080, where AC is the OR of both operands' bit 3, here 0, and bit 1
  // reads 1.
  const char* after80;  // changes on the 8080; "=" the same as on the 8085, null: unknown opcode
  int t80;
};

// Flag byte: S 80, Z 40, K 20, AC 10, P 04, V 02, CY 01. On the 8080 bit 1 reads 1.
const Case kCases[] = {
    {"NOP", "00", "", "", 4, "=", 4},
    {"LXI B", "01 34 12", "", "B=12 C=34", 10, "=", 10},
    {"LXI SP", "31 00 80", "", "SP=8000", 10, "=", 10},
    {"STAX B", "02", "A=5A B=20 C=00", "M2000=5A", 7, "=", 7},
    {"STAX D", "12", "A=A5 D=20 E=01", "M2001=A5", 7, "=", 7},
    {"LDAX B", "0A", "B=20 C=00 M2000=77", "A=77", 7, "=", 7},
    {"LDAX D", "1A", "D=20 E=02 M2002=88", "A=88", 7, "=", 7},
    {"INX B", "03", "B=12 C=FF", "B=13 C=00", 6, "=", 5},
    {"INX D to 0000", "13", "D=FF E=FF", "D=00 E=00 F=20", 6, "D=00 E=00", 5},
    {"INX SP", "33", "SP=FFFF", "SP=0000 F=20", 6, "SP=0000", 5},
    {"DCX B to FFFF", "0B", "", "B=FF C=FF F=20", 6, "B=FF C=FF", 5},
    {"DCX H", "2B", "H=10 L=00 F=20", "H=0F L=FF F=00", 6, "H=0F L=FF F=02", 5},
    {"INR B", "04", "B=0F F=01", "B=10 F=11", 4, "B=10 F=13", 5},
    {"INR C to 80", "0C", "C=7F", "C=80 F=92", 4, "C=80 F=92", 5},
    {"INR M", "34", "H=20 L=00 M2000=FF", "M2000=00 F=54", 10, "M2000=00 F=56", 10},
    {"DCR D", "15", "D=01", "D=00 F=54", 4, "D=00 F=56", 5},
    {"DCR E to 7F", "1D", "E=80", "E=7F F=22", 4, "E=7F F=02", 5},
    {"DCR M", "35", "H=20 L=00 F=01", "M2000=FF F=A5", 10, "M2000=FF F=87", 10},
    {"MVI B", "06 5A", "", "B=5A", 7, "=", 7},
    {"MVI M", "36 A5", "H=20 L=00", "M2000=A5", 10, "=", 10},
    {"RLC", "07", "A=85", "A=0B F=01", 4, "A=0B F=03", 4},
    {"RRC", "0F", "A=01", "A=80 F=01", 4, "A=80 F=03", 4},
    {"RAL", "17", "A=40 F=01", "A=81 F=00", 4, "A=81 F=02", 4},
    {"RAR", "1F", "A=01", "A=00 F=01", 4, "A=00 F=03", 4},
    {"DAD B", "09", "H=FF L=FF B=00 C=02", "H=00 L=01 F=01", 10, "H=00 L=01 F=03", 10},
    {"DAD H", "29", "H=12 L=34 F=01", "H=24 L=68 F=00", 10, "H=24 L=68 F=02", 10},
    {"DAD SP", "39", "H=00 L=10", "H=F0 L=10", 10, "=", 10},
    {"SHLD", "22 00 20", "H=12 L=34", "M2000=34 M2001=12", 16, "=", 16},
    {"LHLD", "2A 00 20", "M2000=CD M2001=AB", "L=CD H=AB", 16, "=", 16},
    {"STA", "32 00 20", "A=99", "M2000=99", 13, "=", 13},
    {"LDA", "3A 00 20", "M2000=42", "A=42", 13, "=", 13},
    {"DAA both digits", "27", "A=9B", "A=01 F=11", 4, "A=01 F=13", 4},
    {"DAA after AC", "27", "A=15 F=10", "A=1B F=04", 4, "A=1B F=06", 4},
    {"CMA", "2F", "A=51", "A=AE", 4, "=", 4},
    {"STC", "37", "", "F=01", 4, "F=03", 4},
    {"CMC", "3F", "F=01", "F=00", 4, "F=02", 4},
    {"MOV B,C", "41", "C=77", "B=77", 4, "=", 5},
    {"MOV H,L", "65", "L=12", "H=12", 4, "=", 5},
    {"MOV M,A", "77", "A=3C H=20 L=00", "M2000=3C", 7, "=", 7},
    {"MOV A,M", "7E", "H=20 L=00 M2000=9E", "A=9E", 7, "=", 7},
    {"HLT", "76", "", "", 5, "=", 7},
    {"ADD B", "80", "A=6C B=2E", "A=9A F=96", 4, "=", 4},
    {"ADD M", "86", "A=FF H=20 L=00 M2000=01", "A=00 F=55", 7, "A=00 F=57", 7},
    {"ADI", "C6 80", "A=80", "A=00 F=67", 7, "A=00 F=47", 7},
    {"ADC C", "89", "A=3D C=42 F=01", "A=80 F=92", 4, "=", 4},
    {"ACI", "CE 00", "A=FF F=01", "A=00 F=55", 7, "A=00 F=57", 7},
    {"SUB B", "90", "A=3E B=3E", "A=00 F=54", 4, "A=00 F=56", 4},
    {"SUB M", "96", "H=20 L=00 M2000=01", "A=FF F=A5", 7, "A=FF F=87", 7},
    {"SUI", "D6 01", "A=80", "A=7F F=22", 7, "A=7F F=02", 7},
    {"SBB C", "99", "A=10 C=05 F=01", "A=0A F=04", 4, "A=0A F=06", 4},
    {"SBI", "DE 01", "F=01", "A=FE F=A1", 7, "A=FE F=83", 7},
    {"ANA B", "A0", "A=FC B=0F", "A=0C F=14", 4, "A=0C F=16", 4},
    {"ANI", "E6 F0", "A=F3", "A=F0 F=94", 7, "A=F0 F=86", 7},
    {"ANA M", "A6", "A=0F H=20 L=00 M2000=F0", "A=00 F=54", 7, "A=00 F=56", 7},
    {"XRA A", "AF", "A=5A F=11", "A=00 F=44", 4, "A=00 F=46", 4},
    {"XRI", "EE FF", "A=0F", "A=F0 F=84", 7, "A=F0 F=86", 7},
    {"ORA B", "B0", "A=01 B=02 F=01", "A=03 F=04", 4, "A=03 F=06", 4},
    {"ORI", "F6 80", "A=01", "A=81 F=84", 7, "A=81 F=86", 7},
    {"CMP B", "B8", "A=05 B=0A", "F=A1", 4, "F=83", 4},
    {"CPI", "FE 40", "A=40", "F=54", 7, "F=56", 7},
    {"CMP M", "BE", "A=80 H=20 L=00 M2000=01", "F=22", 7, "F=02", 7},
    {"JMP", "C3 00 30", "", "PC=3000", 10, "=", 10},
    {"JNZ taken", "C2 00 30", "", "PC=3000", 10, "=", 10},
    {"JZ not taken", "CA 00 30", "", "", 7, "=", 10},
    {"JNC not taken", "D2 00 30", "F=01", "", 7, "=", 10},
    {"JC taken", "DA 00 30", "F=01", "PC=3000", 10, "=", 10},
    {"JPO taken", "E2 00 30", "", "PC=3000", 10, "=", 10},
    {"JPE not taken", "EA 00 30", "", "", 7, "=", 10},
    {"JP not taken", "F2 00 30", "F=80", "", 7, "=", 10},
    {"JM taken", "FA 00 30", "F=80", "PC=3000", 10, "=", 10},
    {"CALL", "CD 00 30", "", "PC=3000 SP=EFFE MEFFE=03 MEFFF=01", 18, "=", 17},
    {"CNZ taken", "C4 00 30", "", "PC=3000 SP=EFFE MEFFE=03 MEFFF=01", 18, "=", 17},
    {"CZ not taken", "CC 00 30", "", "", 9, "=", 11},
    {"CNC not taken", "D4 00 30", "F=01", "", 9, "=", 11},
    {"CC taken", "DC 00 30", "F=01", "PC=3000 SP=EFFE MEFFE=03 MEFFF=01", 18, "=", 17},
    {"CPO taken", "E4 00 30", "", "PC=3000 SP=EFFE MEFFE=03 MEFFF=01", 18, "=", 17},
    {"CPE not taken", "EC 00 30", "", "", 9, "=", 11},
    {"CP not taken", "F4 00 30", "F=80", "", 9, "=", 11},
    {"CM taken", "FC 00 30", "F=80", "PC=3000 SP=EFFE MEFFE=03 MEFFF=01", 18, "=", 17},
    {"RET", "C9", "SP=EFFE MEFFE=34 MEFFF=12", "PC=1234 SP=F000", 10, "=", 10},
    {"RNZ taken", "C0", "SP=EFFE MEFFE=34 MEFFF=12", "PC=1234 SP=F000", 12, "=", 11},
    {"RZ not taken", "C8", "SP=EFFE", "", 6, "=", 5},
    {"RNC not taken", "D0", "SP=EFFE F=01", "", 6, "=", 5},
    {"RC taken", "D8", "SP=EFFE MEFFE=34 MEFFF=12 F=01", "PC=1234 SP=F000", 12, "=", 11},
    {"RPO taken", "E0", "SP=EFFE MEFFE=34 MEFFF=12", "PC=1234 SP=F000", 12, "=", 11},
    {"RPE not taken", "E8", "SP=EFFE", "", 6, "=", 5},
    {"RP not taken", "F0", "SP=EFFE F=80", "", 6, "=", 5},
    {"RM taken", "F8", "SP=EFFE MEFFE=34 MEFFF=12 F=80", "PC=1234 SP=F000", 12, "=", 11},
    {"RST 0", "C7", "", "PC=0000 SP=EFFE MEFFE=01 MEFFF=01", 12, "=", 11},
    {"RST 1", "CF", "", "PC=0008 SP=EFFE MEFFE=01 MEFFF=01", 12, "=", 11},
    {"RST 7", "FF", "", "PC=0038 SP=EFFE MEFFE=01 MEFFF=01", 12, "=", 11},
    {"PUSH B", "C5", "B=12 C=34", "SP=EFFE MEFFE=34 MEFFF=12", 12, "=", 11},
    {"PUSH H", "E5", "H=56 L=78", "SP=EFFE MEFFE=78 MEFFF=56", 12, "=", 11},
    {"PUSH PSW", "F5", "A=56 F=F7", "SP=EFFE MEFFE=F7 MEFFF=56", 12, "SP=EFFE MEFFE=D7 MEFFF=56",
     11},
    {"POP D", "D1", "SP=EFFE MEFFE=34 MEFFF=12", "D=12 E=34 SP=F000", 10, "=", 10},
    {"POP PSW", "F1", "SP=EFFE MEFFE=FF MEFFF=12", "A=12 F=F7 SP=F000", 10, "A=12 F=D7 SP=F000",
     10},
    {"XTHL", "E3", "H=12 L=34 SP=EFFE MEFFE=78 MEFFF=56", "H=56 L=78 MEFFE=34 MEFFF=12", 16, "=",
     18},
    {"SPHL", "F9", "H=12 L=34", "SP=1234", 6, "=", 5},
    {"PCHL", "E9", "H=12 L=34", "PC=1234", 6, "=", 5},
    {"XCHG", "EB", "D=12 E=34 H=56 L=78", "D=56 E=78 H=12 L=34", 4, "=", 4},
    {"OUT", "D3 10", "A=42", "OUT=1042", 10, "=", 10},
    {"IN", "DB 20", "", "A=DF", 10, "=", 10},
    {"EI", "FB", "", "IE=1", 4, "=", 4},
    {"DI", "F3", "IE=1", "IE=0", 4, "=", 4},
    {"RIM", "20", "", "A=07", 4, nullptr, 0},
    {"SIM", "30", "A=0D", "MASK=05", 4, nullptr, 0},
    {"DSUB", "08", "H=12 L=34 B=02 C=35", "H=0F L=FF F=04", 10, nullptr, 0},
    {"DSUB overflow", "08", "H=80 L=00 B=00 C=01", "H=7F L=FF F=22", 10, nullptr, 0},
    {"ARHL", "10", "H=81 L=03", "H=C0 L=81 F=01", 7, nullptr, 0},
    {"RDEL", "18", "D=40 E=81 F=01", "D=81 E=03 F=02", 10, nullptr, 0},
    {"LDHI", "28 05", "H=12 L=FE", "D=13 E=03", 10, nullptr, 0},
    {"LDSI", "38 10", "", "D=F0 E=10", 10, nullptr, 0},
    {"RSTV taken", "CB", "F=02", "PC=0040 SP=EFFE MEFFE=01 MEFFF=01", 12, nullptr, 0},
    {"RSTV not taken", "CB", "", "", 6, nullptr, 0},
    {"SHLX", "D9", "D=20 E=00 H=12 L=34", "M2000=34 M2001=12", 10, nullptr, 0},
    {"LHLX", "ED", "D=20 E=00 M2000=CD M2001=AB", "L=CD H=AB", 10, nullptr, 0},
    {"JNK taken", "DD 00 30", "", "PC=3000", 10, nullptr, 0},
    {"JNK not taken", "DD 00 30", "F=20", "", 7, nullptr, 0},
    {"JK taken", "FD 00 30", "F=20", "PC=3000", 10, nullptr, 0},
    {"JK not taken", "FD 00 30", "", "", 7, nullptr, 0},
};

// Turns blank-separated hex pairs into bytes, so "28 05" gives 28H and 05H. The blanks are needed:
// a token is converted as one number and cut to its low eight bits.
std::vector<uint8_t> bytesOf(const char* hex) {
  std::vector<uint8_t> out;
  std::istringstream in(hex);
  std::string b;
  while (in >> b) out.push_back(static_cast<uint8_t>(std::strtoul(b.c_str(), nullptr, 16)));
  return out;
}

// Builds the starting state, copies it into a new machine, runs one instruction and compares
// registers, flags, time, interrupt state, output and all of memory with the start plus the row's
// changes.
void runCase(const Case& c, CpuModel model) {
  const bool i8080 = model == CpuModel::I8080;
  // Every row fails at the same source lines, so the trace is what names the instruction and the
  // processor.
  SCOPED_TRACE(std::string(c.name) + (i8080 ? " on the 8080" : " on the 8085"));
  State start;
  start.r.sp = 0xF000;
  start.r.pc = 0x0100;
  const std::vector<uint8_t> code = bytesOf(c.code);
  for (std::size_t i = 0; i < code.size(); ++i) start.mem[0x100 + i] = code[i];
  // Applied after the defaults, so a row can replace them, as the RET rows do with SP=EFFE.
  apply(start, c.before);
  // The opcode goes into the starting state, not just into the machine, because the expected
  // memory is copied from there and must hold it too.
  if (start.ie) start.mem[0xFFF0] = 0xFB;  // an EI run before the case
  // Clears bits 5 and 3 and sets bit 1, the form the 8080's flag byte has. F=20 in a row becomes
  // 02 and F=01 becomes 03. The expected state starts from this value, so rows that change no
  // flags need no separate 8080 text.
  if (i8080) start.r.f = static_cast<uint8_t>((start.r.f & 0xD7) | 0x02);

  Machine m(model);
  m.regs() = start.r;
  std::copy(start.mem.begin(), start.mem.end(), m.memory());
  // EI and DI as the program's first instructions set the state a case starts from.
  if (start.ie) {
    // The EI sits far from the code at 0100H, and PC is moved there and back so that the case
    // itself starts with interrupts already enabled.
    m.regs().pc = 0xFFF0;
    // A world of its own keeps this preparation apart from the one whose last output is checked.
    ProbeWorld w;
    m.run(w, 1);
    m.regs().pc = 0x0100;
  }
  // Taken after the possible EI, whose T-states would otherwise count towards the case.
  const uint64_t before = m.cycles();
  ProbeWorld world;
  // The limit is a total count, not a span. One T-state ahead is enough for exactly one
  // instruction: it is run whole once begun, and by then the limit has passed.
  const StopReason why = m.run(world, before + 1);

  // An opcode the 8080 lacks must leave PC on it and take no time. The return is needed as well,
  // because the null text must not reach the std::string built from after80 below.
  if (i8080 && c.after80 == nullptr) {
    EXPECT_EQ(why, StopReason::UnknownOpcode);
    EXPECT_EQ(m.stopAddress(), 0x0100);
    EXPECT_EQ(m.regs().pc, 0x0100);
    EXPECT_EQ(m.cycles(), before);
    return;
  }
  // Only the unknown opcode is excluded, since HLT may end the run for another reason than the
  // limit.
  EXPECT_NE(why, StopReason::UnknownOpcode);
  State want = start;
  // PC moves past the code by default; jumps, calls, returns and restarts override it with their
  // own PC= token.
  want.r.pc = static_cast<uint16_t>(0x100 + code.size());
  // On the 8085 the test stops at i8080, so a null after80 is not read there.
  const char* after = i8080 && std::string(c.after80) != "=" ? c.after80 : c.after85;
  apply(want, after);
  const Registers& got = m.regs();
  EXPECT_EQ(got.a, want.r.a);
  // The casts to int print the flags as hex numbers; a uint8_t would be printed as a character.
  EXPECT_EQ(got.f, want.r.f) << std::hex << "flags " << int(got.f) << " not " << int(want.r.f);
  EXPECT_EQ(got.bc(), want.r.bc());
  EXPECT_EQ(got.de(), want.r.de());
  EXPECT_EQ(got.hl(), want.r.hl());
  EXPECT_EQ(got.sp, want.r.sp);
  EXPECT_EQ(got.pc, want.r.pc);
  EXPECT_EQ(m.cycles() - before, static_cast<uint64_t>(i8080 ? c.t80 : c.t85));
  EXPECT_EQ(m.interruptsEnabled(), want.ie);
  EXPECT_EQ(m.interruptMasks(), want.masks);
  EXPECT_EQ(world.lastOut, want.out);
  // The counter is wider than an address: a 16-bit one would wrap from FFFFH to 0 and the loop
  // would not end.
  for (uint32_t a = 0; a < 0x10000; ++a) {
    if (m.memory()[a] != want.mem[a]) {
      ADD_FAILURE() << std::hex << "memory " << a << " holds " << int(m.memory()[a]) << " not "
                    << int(want.mem[a]);
      // One differing address is enough; a shifted copy could otherwise report thousands.
      break;
    }
  }
}

TEST(Instructions, Each8085Instruction) {
  for (const Case& c : kCases) runCase(c, CpuModel::I8085);
}

// Takes the same table, so the rows for 8085-only opcodes are run here too and must be refused.
TEST(Instructions, Each8080Instruction) {
  for (const Case& c : kCases) runCase(c, CpuModel::I8080);
}

}  // namespace
}  // namespace ma85

namespace ma85 {
namespace {

// ADC then DAA adds two-digit decimal numbers: every pair, with and without a carry in, on
// both processors.
TEST(Instructions, DecimalAdjustAddsEveryPairOfDecimalNumbers) {
  for (CpuModel model : {CpuModel::I8085, CpuModel::I8080}) {
    // One machine serves all 20000 additions of a processor. Its cycle count keeps growing, which
    // is why the limit below is set from the current count.
    Machine m(model);
    const uint8_t code[] = {0x88, 0x27};  // ADC B; DAA
    std::copy(code, code + 2, m.memory() + 0x100);
    for (int x = 0; x < 100; ++x) {
      for (int y = 0; y < 100; ++y) {
        for (int carry = 0; carry < 2; ++carry) {
          m.regs().pc = 0x0100;
          // Packs two decimal digits into one byte: 58 becomes 5 * 16 + 8, which is 58H.
          m.regs().a = static_cast<uint8_t>(x / 10 * 16 + x % 10);
          m.regs().b = static_cast<uint8_t>(y / 10 * 16 + y % 10);
          // The carry in is bit 0 of the flags. Bit 1 is set for the 8080, where it reads 1.
          m.regs().f = static_cast<uint8_t>(carry | (model == CpuModel::I8080 ? 2 : 0));
          ProbeWorld w;
          // ADC B and DAA take 4 T-states each on both processors, so 8 more end the run right
          // after DAA.
          m.run(w, m.cycles() + 8);
          const int sum = x + y + carry;
          // For 58 + 67 + 1 the sum is 126, so A must be 26H with carry. ADC gives C0H with AC
          // set, and DAA adds 66H, which yields 126H.
          const int digits = sum % 100;
          ASSERT_EQ(m.regs().a, digits / 10 * 16 + digits % 10)
              << x << " + " << y << " + " << carry;
          ASSERT_EQ(m.regs().f & flag::CY, sum >= 100 ? 1 : 0) << x << " + " << y;
          // Z follows the two digits left in A, not the full sum: 50 + 50 leaves 00, so both Z and
          // CY are set.
          ASSERT_EQ((m.regs().f & flag::Z) != 0, digits == 0) << x << " + " << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace ma85
