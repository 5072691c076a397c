/*
 * Turns instruction bytes into assembler text by looking up the opcode in a table of 256 forms.
 * The form alone decides everything else: its prefix says whether the 8080 lacks the instruction,
 * its placeholder gives the length, and its first space parts mnemonic from operands. Numbers go
 * through one formatter, which the public byte and word functions share.
 */
#include "sim/disassembler.h"

#include <cstdio>
#include <string_view>

namespace ma85 {

namespace {

// "%b" stands for a byte operand, "%w" for a word; a leading "*" marks the 8085's undocumented
// instructions and "+" RIM and SIM: neither exists on the 8080.
// clang-format off
constexpr std::string_view kForms[256] = {
    "NOP", "LXI B,%w", "STAX B", "INX B",  // 00
    "INR B", "DCR B", "MVI B,%b", "RLC",  // 04
    "*DSUB", "DAD B", "LDAX B", "DCX B",  // 08
    "INR C", "DCR C", "MVI C,%b", "RRC",  // 0C
    "*ARHL", "LXI D,%w", "STAX D", "INX D",  // 10
    "INR D", "DCR D", "MVI D,%b", "RAL",  // 14
    "*RDEL", "DAD D", "LDAX D", "DCX D",  // 18
    "INR E", "DCR E", "MVI E,%b", "RAR",  // 1C
    "+RIM", "LXI H,%w", "SHLD %w", "INX H",  // 20
    "INR H", "DCR H", "MVI H,%b", "DAA",  // 24
    "*LDHI %b", "DAD H", "LHLD %w", "DCX H",  // 28
    "INR L", "DCR L", "MVI L,%b", "CMA",  // 2C
    "+SIM", "LXI SP,%w", "STA %w", "INX SP",  // 30
    "INR M", "DCR M", "MVI M,%b", "STC",  // 34
    "*LDSI %b", "DAD SP", "LDA %w", "DCX SP",  // 38
    "INR A", "DCR A", "MVI A,%b", "CMC",  // 3C
    "MOV B,B", "MOV B,C", "MOV B,D", "MOV B,E",  // 40
    "MOV B,H", "MOV B,L", "MOV B,M", "MOV B,A",  // 44
    "MOV C,B", "MOV C,C", "MOV C,D", "MOV C,E",  // 48
    "MOV C,H", "MOV C,L", "MOV C,M", "MOV C,A",  // 4C
    "MOV D,B", "MOV D,C", "MOV D,D", "MOV D,E",  // 50
    "MOV D,H", "MOV D,L", "MOV D,M", "MOV D,A",  // 54
    "MOV E,B", "MOV E,C", "MOV E,D", "MOV E,E",  // 58
    "MOV E,H", "MOV E,L", "MOV E,M", "MOV E,A",  // 5C
    "MOV H,B", "MOV H,C", "MOV H,D", "MOV H,E",  // 60
    "MOV H,H", "MOV H,L", "MOV H,M", "MOV H,A",  // 64
    "MOV L,B", "MOV L,C", "MOV L,D", "MOV L,E",  // 68
    "MOV L,H", "MOV L,L", "MOV L,M", "MOV L,A",  // 6C
    "MOV M,B", "MOV M,C", "MOV M,D", "MOV M,E",  // 70
    "MOV M,H", "MOV M,L", "HLT", "MOV M,A",  // 74
    "MOV A,B", "MOV A,C", "MOV A,D", "MOV A,E",  // 78
    "MOV A,H", "MOV A,L", "MOV A,M", "MOV A,A",  // 7C
    "ADD B", "ADD C", "ADD D", "ADD E",  // 80
    "ADD H", "ADD L", "ADD M", "ADD A",  // 84
    "ADC B", "ADC C", "ADC D", "ADC E",  // 88
    "ADC H", "ADC L", "ADC M", "ADC A",  // 8C
    "SUB B", "SUB C", "SUB D", "SUB E",  // 90
    "SUB H", "SUB L", "SUB M", "SUB A",  // 94
    "SBB B", "SBB C", "SBB D", "SBB E",  // 98
    "SBB H", "SBB L", "SBB M", "SBB A",  // 9C
    "ANA B", "ANA C", "ANA D", "ANA E",  // A0
    "ANA H", "ANA L", "ANA M", "ANA A",  // A4
    "XRA B", "XRA C", "XRA D", "XRA E",  // A8
    "XRA H", "XRA L", "XRA M", "XRA A",  // AC
    "ORA B", "ORA C", "ORA D", "ORA E",  // B0
    "ORA H", "ORA L", "ORA M", "ORA A",  // B4
    "CMP B", "CMP C", "CMP D", "CMP E",  // B8
    "CMP H", "CMP L", "CMP M", "CMP A",  // BC
    "RNZ", "POP B", "JNZ %w", "JMP %w",  // C0
    "CNZ %w", "PUSH B", "ADI %b", "RST 0",  // C4
    "RZ", "RET", "JZ %w", "*RSTV",  // C8
    "CZ %w", "CALL %w", "ACI %b", "RST 1",  // CC
    "RNC", "POP D", "JNC %w", "OUT %b",  // D0
    "CNC %w", "PUSH D", "SUI %b", "RST 2",  // D4
    "RC", "*SHLX", "JC %w", "IN %b",  // D8
    "CC %w", "*JNK %w", "SBI %b", "RST 3",  // DC
    "RPO", "POP H", "JPO %w", "XTHL",  // E0
    "CPO %w", "PUSH H", "ANI %b", "RST 4",  // E4
    "RPE", "PCHL", "JPE %w", "XCHG",  // E8
    "CPE %w", "*LHLX", "XRI %b", "RST 5",  // EC
    "RP", "POP PSW", "JP %w", "DI",  // F0
    "CP %w", "PUSH PSW", "ORI %b", "RST 6",  // F4
    "RM", "SPHL", "JM %w", "EI",  // F8
    "CM %w", "*JK %w", "CPI %b", "RST 7",  // FC
};
// clang-format on

std::string hexNumber(unsigned value, int digits) {
  // The digits and the H after a zero that stands in front of them when a number would start
  // with a letter.
  char buf[12];
  // The digits are written from buf[1] on, leaving room for the zero in front. FFH becomes "0FFH"
  // by starting at buf[0], while 10H starts at buf[1] and stays "10H".
  buf[0] = '0';
  const int length = std::snprintf(buf + 1, sizeof buf - 1, "%0*XH", digits, value);
  // In ASCII the digits sort below 'A', so this comparison finds a leading letter. 0FH needs no
  // extra zero, because the padding to the field width already put one there.
  const bool letterFirst = buf[1] >= 'A';
  const char* first = letterFirst ? buf : buf + 1;
  // snprintf's length covers the digits and the H but not the zero in buf[0], which is added when
  // used.
  return std::string(first, static_cast<std::size_t>(length) + (letterFirst ? 1 : 0));
}

}  // namespace

// The mask keeps the value within two digits, so higher bits passed in are dropped.
std::string hexByte(unsigned value) {
  return hexNumber(value & 0xFF, 2);
}
std::string hexWord(unsigned value) {
  return hexNumber(value & 0xFFFF, 4);
}

// The caller must advance by the returned length, which is 1 for the DB fallback, so decoding
// resumes at the very next byte.
Disassembly disassemble(const uint8_t* bytes, std::size_t available, CpuModel model) {
  Disassembly d;
  // With nothing to read the result has empty text but still the default length of 1, so the
  // length alone does not show that a byte was there.
  if (available == 0) return d;
  std::string_view form = kForms[bytes[0]];
  const bool only8085 = form[0] == '*' || form[0] == '+';
  // The mark must go before the mnemonic is cut out, or it would show up in the text.
  if (only8085) form.remove_prefix(1);
  const std::size_t percent = form.find('%');
  // No placeholder means one byte, "%b" two and "%w" three: "MVI B,%b" takes 2 and "JMP %w" takes
  // 3.
  d.length = percent == std::string_view::npos ? 1 : form[percent + 1] == 'b' ? 2 : 3;
  // This test comes before any operand byte is read; past it, bytes[1] and bytes[2] are within
  // `available` whenever the length calls for them.
  if ((only8085 && model == CpuModel::I8080) || d.length > available) {
    d.length = 1;
    d.text = "DB   " + hexByte(bytes[0]);
    return d;
  }
  const std::size_t space = form.find(' ');
  // Without a space, substr takes the whole form, as for "NOP", and no padding is added.
  std::string text(form.substr(0, space));
  if (space != std::string_view::npos) {
    // The table's mnemonics with operands have at most four letters, so five columns always leave
    // a space and cut nothing off.
    text.resize(5, ' ');
    const std::string_view operands = form.substr(space + 1);
    const std::size_t p = operands.find('%');
    // Operands without a placeholder, such as "B,C" or the 0 of "RST 0", are part of the form and
    // are copied as they stand.
    if (p == std::string_view::npos) {
      text += operands;
    } else {
      text += operands.substr(0, p);
      // Words are stored low byte first: 21 0F 01 matches "LXI H,%w", gives 0FH | 01H << 8 =
      // 010FH, and the text becomes "LXI  H,010FH".
      text += d.length == 2 ? hexByte(bytes[1]) : hexWord(bytes[1] | bytes[2] << 8);
    }
  }
  d.text = std::move(text);
  return d;
}

}  // namespace ma85
