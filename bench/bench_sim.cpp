// The simulator's speed: 8085 instructions a second over a loop that goes through every group
// of the instruction set (moves, the eight ALU operations on registers, memory and immediates,
// increments, 16-bit arithmetic, rotates, loads and stores, the stack, jumps, calls, returns
// and restarts taken and not taken, port I/O, the interrupt controls and the undocumented
// instructions). The goal is at least 100 million a second on one core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>

#include "sim/machine.h"

namespace {

struct Piece {
  uint16_t at;
  std::initializer_list<uint8_t> bytes;
};

// The loop, each instruction with its address and bytes.
const Piece kLoop[] = {
    {0x0038, {0xC9}},              // RET                 ; RST 7
    {0x0040, {0xC9}},              // RET                 ; RSTV
    {0x0100, {0x31, 0x00, 0xF0}},  // LXI SP,0F000H
    {0x0103, {0x21, 0x00, 0x80}},  // LOOP:   LXI H,8000H
    {0x0106, {0x01, 0x34, 0x12}},  // LXI B,1234H
    {0x0109, {0x11, 0x78, 0x56}},  // LXI D,5678H
    {0x010C, {0x47}},              // MOV B,A
    {0x010D, {0x48}},              // MOV C,B
    {0x010E, {0x51}},              // MOV D,C
    {0x010F, {0x5A}},              // MOV E,D
    {0x0110, {0x7B}},              // MOV A,E
    {0x0111, {0x4E}},              // MOV C,M
    {0x0112, {0x70}},              // MOV M,B
    {0x0113, {0x36, 0x5A}},        // MVI M,5AH
    {0x0115, {0x3E, 0x3C}},        // MVI A,3CH
    {0x0117, {0x1E, 0xC3}},        // MVI E,0C3H
    {0x0119, {0x80}},              // ADD B
    {0x011A, {0x89}},              // ADC C
    {0x011B, {0x92}},              // SUB D
    {0x011C, {0x9B}},              // SBB E
    {0x011D, {0xA4}},              // ANA H
    {0x011E, {0xAD}},              // XRA L
    {0x011F, {0xB0}},              // ORA B
    {0x0120, {0xB9}},              // CMP C
    {0x0121, {0x86}},              // ADD M
    {0x0122, {0x96}},              // SUB M
    {0x0123, {0xA6}},              // ANA M
    {0x0124, {0xBE}},              // CMP M
    {0x0125, {0xC6, 0x11}},        // ADI 11H
    {0x0127, {0xCE, 0x22}},        // ACI 22H
    {0x0129, {0xD6, 0x33}},        // SUI 33H
    {0x012B, {0xDE, 0x44}},        // SBI 44H
    {0x012D, {0xE6, 0xF7}},        // ANI 0F7H
    {0x012F, {0xEE, 0x55}},        // XRI 55H
    {0x0131, {0xF6, 0x01}},        // ORI 01H
    {0x0133, {0xFE, 0x80}},        // CPI 80H
    {0x0135, {0x27}},              // DAA
    {0x0136, {0x07}},              // RLC
    {0x0137, {0x0F}},              // RRC
    {0x0138, {0x17}},              // RAL
    {0x0139, {0x1F}},              // RAR
    {0x013A, {0x2F}},              // CMA
    {0x013B, {0x37}},              // STC
    {0x013C, {0x3F}},              // CMC
    {0x013D, {0x04}},              // INR B
    {0x013E, {0x0D}},              // DCR C
    {0x013F, {0x34}},              // INR M
    {0x0140, {0x35}},              // DCR M
    {0x0141, {0x03}},              // INX B
    {0x0142, {0x1B}},              // DCX D
    {0x0143, {0x23}},              // INX H
    {0x0144, {0x2B}},              // DCX H
    {0x0145, {0xE5}},              // PUSH H
    {0x0146, {0x09}},              // DAD B
    {0x0147, {0x19}},              // DAD D
    {0x0148, {0x29}},              // DAD H
    {0x0149, {0x39}},              // DAD SP
    {0x014A, {0x08}},              // DSUB
    {0x014B, {0x10}},              // ARHL
    {0x014C, {0xED}},              // LHLX
    {0x014D, {0x28, 0x05}},        // LDHI 05H
    {0x014F, {0x38, 0x07}},        // LDSI 07H
    {0x0151, {0x21, 0x00, 0x00}},  // LXI H,0
    {0x0154, {0x39}},              // DAD SP
    {0x0155, {0xF9}},              // SPHL
    {0x0156, {0x21, 0x5A, 0x01}},  // LXI H,NEXT1
    {0x0159, {0xE9}},              // PCHL
    {0x015A, {0xE1}},              // NEXT1:  POP H
    {0x015B, {0x18}},              // RDEL
    {0x015C, {0x3A, 0x00, 0x90}},  // LDA 9000H
    {0x015F, {0x32, 0x01, 0x90}},  // STA 9001H
    {0x0162, {0x0A}},              // LDAX B
    {0x0163, {0x11, 0x10, 0x90}},  // LXI D,9010H
    {0x0166, {0x12}},              // STAX D
    {0x0167, {0xD9}},              // SHLX
    {0x0168, {0xE5}},              // PUSH H
    {0x0169, {0x2A, 0x02, 0x90}},  // LHLD 9002H
    {0x016C, {0x22, 0x04, 0x90}},  // SHLD 9004H
    {0x016F, {0xE1}},              // POP H
    {0x0170, {0xEB}},              // XCHG
    {0x0171, {0xEB}},              // XCHG
    {0x0172, {0xE3}},              // XTHL
    {0x0173, {0xE3}},              // XTHL
    {0x0174, {0xC5}},              // PUSH B
    {0x0175, {0xD5}},              // PUSH D
    {0x0176, {0xF5}},              // PUSH PSW
    {0x0177, {0xF1}},              // POP PSW
    {0x0178, {0xD1}},              // POP D
    {0x0179, {0xC1}},              // POP B
    {0x017A, {0xC2, 0x7D, 0x01}},  // JNZ NEXT2
    {0x017D, {0xCA, 0x80, 0x01}},  // NEXT2:  JZ NEXT3
    {0x0180, {0xDA, 0x83, 0x01}},  // NEXT3:  JC NEXT4
    {0x0183, {0xDD, 0x86, 0x01}},  // NEXT4:  JNK NEXT5
    {0x0186, {0xFD, 0x89, 0x01}},  // NEXT5:  JK NEXT6
    {0x0189, {0xCD, 0xA0, 0x01}},  // NEXT6:  CALL SUBR
    {0x018C, {0xDC, 0xA0, 0x01}},  // CC SUBR
    {0x018F, {0xD4, 0xA0, 0x01}},  // CNC SUBR
    {0x0192, {0xFF}},              // RST 7
    {0x0193, {0xCB}},              // RSTV
    {0x0194, {0xD3, 0x10}},        // OUT 10H
    {0x0196, {0xDB, 0x10}},        // IN 10H
    {0x0198, {0x00}},              // NOP
    {0x0199, {0xF3}},              // DI
    {0x019A, {0xFB}},              // EI
    {0x019B, {0x20}},              // RIM
    {0x019C, {0x30}},              // SIM
    {0x019D, {0xC3, 0x03, 0x01}},  // JMP LOOP
    {0x01A0, {0xC8}},              // SUBR:   RZ
    {0x01A1, {0xC9}},              // RET
};

class QuietWorld : public ma85::World {
 public:
  uint8_t in(ma85::Machine&, uint8_t) override { return 0xFF; }
  void out(ma85::Machine&, uint8_t, uint8_t) override {}
};

void runLoop(benchmark::State& state, ma85::CpuModel model) {
  ma85::Machine m(model);
  for (const Piece& p : kLoop) {
    uint16_t a = p.at;
    for (uint8_t b : p.bytes) m.memory()[a++] = b;
  }
  m.regs().pc = 0x0100;
  QuietWorld world;
  const uint64_t firstInstruction = m.instructions();
  for (auto _ : state) {
    // 10 million T-states: some 2 million instructions.
    benchmark::DoNotOptimize(m.run(world, m.cycles() + 10000000));
  }
  state.counters["instructions/s"] = benchmark::Counter(
      static_cast<double>(m.instructions() - firstInstruction), benchmark::Counter::kIsRate);
  state.counters["T-states/s"] =
      benchmark::Counter(static_cast<double>(m.cycles()), benchmark::Counter::kIsRate);
}

void BM_Loop8085(benchmark::State& state) {
  runLoop(state, ma85::CpuModel::I8085);
}
BENCHMARK(BM_Loop8085)->Unit(benchmark::kMillisecond);

}  // namespace
