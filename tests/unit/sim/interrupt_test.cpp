// The interrupt inputs: priority, masks, the RST 7.5 latch, TRAP and RIM, EI's one-instruction
// delay, and HLT waking or ending the run.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "sim/machine.h"

namespace ma85 {
namespace {

// Records every OUT as port and value.
class LogWorld : public World {
 public:
  uint8_t in(Machine&, uint8_t) override { return 0xFF; }
  void out(Machine&, uint8_t port, uint8_t value) override { log.push_back(port << 8 | value); }
  std::vector<int> log;
};

void put(Machine& m, uint16_t at, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) m.memory()[at++] = b;
}

// At each vector: MVI A,vector; OUT 1; EI; RET.
void putHandlers(Machine& m) {
  for (uint16_t v : {0x08, 0x24, 0x2C, 0x34, 0x3C})
    put(m, v, {0x3E, static_cast<uint8_t>(v), 0xD3, 0x01, 0xFB, 0xC9});
}

Machine machineAt0100(CpuModel model = CpuModel::I8085) {
  Machine m(model);
  m.regs().pc = 0x0100;
  m.regs().sp = 0xF000;
  return m;
}

TEST(Interrupts, TakenHighestFirst) {
  Machine m = machineAt0100();
  putHandlers(m);
  // MVI A,08H; SIM (all three unmasked); EI; NOP; loop: JMP loop
  put(m, 0x0100, {0x3E, 0x08, 0x30, 0xFB, 0x00, 0xC3, 0x05, 0x01});
  put(m, 0x0028, {0xC9});  // TRAP returns without EI: the rest wait for the program's EI
  m.schedule({{0, Interrupt::Intr, 0xCF},
              {0, Interrupt::Rst55},
              {0, Interrupt::Rst65},
              {0, Interrupt::Rst75},
              {0, Interrupt::Trap}});
  LogWorld w;
  EXPECT_EQ(m.run(w, 2000), StopReason::CycleLimit);
  const std::vector<int> want = {0x0124, 0x013C, 0x0134, 0x012C, 0x0108};
  EXPECT_EQ(w.log, want);
}

TEST(Interrupts, MaskedInputWaitsUntilSimUnmasksIt) {
  Machine m = machineAt0100();
  putHandlers(m);
  // EI; NOP; RIM; OUT 2; MVI A,0EH; SIM; NOP; HLT
  put(m, 0x0100, {0xFB, 0x00, 0x20, 0xD3, 0x02, 0x3E, 0x0E, 0x30, 0x00, 0x76});
  m.schedule({{0, Interrupt::Rst55}});
  LogWorld w;
  EXPECT_EQ(m.run(w, 10000), StopReason::Halted);
  // RIM: 5.5 pending (bit 4), enabled (bit 3), all masked; then the handler.
  const std::vector<int> want = {0x021F, 0x012C};
  EXPECT_EQ(w.log, want);
  EXPECT_EQ(m.interruptMasks(), 6);
}

TEST(Interrupts, IntrIgnoredWhileDisabledAndHaltEnds) {
  Machine m = machineAt0100();
  putHandlers(m);
  put(m, 0x0100, {0x00, 0x76});  // NOP; HLT
  m.schedule({{0, Interrupt::Intr, 0xCF}, {0, Interrupt::Rst75}});
  LogWorld w;
  EXPECT_EQ(m.run(w, 10000), StopReason::Halted);
  EXPECT_TRUE(w.log.empty());
  EXPECT_EQ(m.cycles(), 9u);
  EXPECT_EQ(m.regs().pc, 0x0102);
}

TEST(Interrupts, TrapWakesHaltAndRimGivesTheEnableBeforeIt) {
  Machine m = machineAt0100();
  // TRAP: RIM; OUT 2; RIM; OUT 3; RET
  put(m, 0x0024, {0x20, 0xD3, 0x02, 0x20, 0xD3, 0x03, 0xC9});
  put(m, 0x0100, {0xFB, 0x76, 0x76});  // EI; HLT; HLT
  m.schedule({{100, Interrupt::Trap}});
  LogWorld w;
  EXPECT_EQ(m.run(w, 10000), StopReason::Halted);
  const std::vector<int> want = {0x020F, 0x0307};
  EXPECT_EQ(w.log, want);
  // EI 4 + HLT 5, idle to 100, TRAP 12, handler 4+10+4+10+10, HLT 5.
  EXPECT_EQ(m.cycles(), 155u);
  EXPECT_EQ(m.regs().pc, 0x0103);
}

TEST(Interrupts, Rst75LatchedWhileMaskedAndResetBySim) {
  Machine m = machineAt0100();
  // RIM; OUT 2; MVI A,10H; SIM; RIM; OUT 3; HLT
  put(m, 0x0100, {0x20, 0xD3, 0x02, 0x3E, 0x10, 0x30, 0x20, 0xD3, 0x03, 0x76});
  m.schedule({{0, Interrupt::Rst75}});
  LogWorld w;
  EXPECT_EQ(m.run(w, 10000), StopReason::Halted);
  const std::vector<int> want = {0x0247, 0x0307};
  EXPECT_EQ(w.log, want);
}

TEST(Interrupts, InstructionAfterEiRunsFirst) {
  for (CpuModel model : {CpuModel::I8085, CpuModel::I8080}) {
    Machine m = machineAt0100(model);
    put(m, 0x0010, {0xD3, 0x01, 0xC9});        // RST 2: OUT 1; RET
    put(m, 0x0100, {0xFB, 0x3E, 0x55, 0x76});  // EI; MVI A,55H; HLT
    m.schedule({{0, Interrupt::Intr, 0xD7}});
    LogWorld w;
    EXPECT_EQ(m.run(w, 10000), StopReason::Halted);
    const std::vector<int> want = {0x0155};
    EXPECT_EQ(w.log, want);
    // EI 4, MVI 7, the restart (12 on the 8085, 11 on the 8080), OUT 10, RET 10, HLT.
    EXPECT_EQ(m.cycles(),
              model == CpuModel::I8085 ? 4u + 7 + 12 + 10 + 10 + 5 : 4u + 7 + 11 + 10 + 10 + 7);
  }
}

TEST(Interrupts, EnabledHaltWaitsForALaterInput) {
  Machine m = machineAt0100();
  putHandlers(m);
  put(m, 0x0100, {0xFB, 0x76, 0x76});  // EI; HLT; HLT
  m.schedule({{500, Interrupt::Intr, 0xCF}});
  LogWorld w;
  EXPECT_EQ(m.run(w, 10000), StopReason::Halted);
  const std::vector<int> want = {0x0108};
  EXPECT_EQ(w.log, want);
  // Woken at 500: RST 12, MVI 7, OUT 10, EI 4, RET 10, then the second HLT 5 with
  // interrupts enabled but nothing left to come.
  EXPECT_EQ(m.cycles(), 500u + 12 + 7 + 10 + 4 + 10 + 5);
}

TEST(Interrupts, CycleLimitWhileHalted) {
  Machine m = machineAt0100();
  put(m, 0x0100, {0xFB, 0x76});
  m.schedule({{5000, Interrupt::Trap}});
  LogWorld w;
  EXPECT_EQ(m.run(w, 1000), StopReason::CycleLimit);
  EXPECT_TRUE(m.halted());
}

}  // namespace
}  // namespace ma85
