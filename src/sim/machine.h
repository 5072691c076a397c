// The 8085 (or 8080) processor with a flat 64K memory: registers, flags, T-state counter and
// the interrupt inputs. Everything the program reaches outside memory goes through a World.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ma85 {

enum class CpuModel { I8085, I8080 };

/// Bits of the flag byte. V and K exist on the 8085 only; the 8080 keeps bit 1 set and
/// bits 3 and 5 clear.
namespace flag {
inline constexpr uint8_t S = 0x80, Z = 0x40, K = 0x20, AC = 0x10, P = 0x04, V = 0x02, CY = 0x01;
}

struct Registers {
  uint8_t a = 0, f = 0, b = 0, c = 0, d = 0, e = 0, h = 0, l = 0;
  uint16_t sp = 0, pc = 0;
  uint16_t bc() const { return static_cast<uint16_t>(b << 8 | c); }
  uint16_t de() const { return static_cast<uint16_t>(d << 8 | e); }
  uint16_t hl() const { return static_cast<uint16_t>(h << 8 | l); }
};

/// An interrupt input of the 8085 (INTR also on the 8080).
enum class Interrupt { Trap, Rst75, Rst65, Rst55, Intr };

/// A change of an interrupt input at a T-state count: TRAP and RST 7.5 are taken as a rising
/// edge, RST 6.5, RST 5.5 and INTR as a level held until the interrupt is acknowledged.
struct InterruptEvent {
  uint64_t cycle = 0;
  Interrupt input = Interrupt::Intr;
  uint8_t opcode = 0xFF;  // INTR: the RST instruction placed on the bus when acknowledged
};

/// Why a run ended.
enum class StopReason {
  Halted,         // HLT with nothing that could still wake the processor
  UnknownOpcode,  // at stopAddress
  CycleLimit,     // the T-state limit was reached
  WorldStop,      // the world ended the run (exit port, warm boot, a fault it reports)
};

class Machine;

/// The machine's surroundings: ports, the serial output line and code hooks.
class World {
 public:
  virtual ~World() = default;
  /// IN port; `m.regs().pc` is past the instruction.
  virtual uint8_t in(Machine& m, uint8_t port) = 0;
  virtual void out(Machine& m, uint8_t port, uint8_t value) = 0;
  /// Called before the instruction at a hook address runs; it may change registers and
  /// memory, or call m.stop().
  virtual void hook(Machine& m) { (void)m; }
  /// The SOD line after a SIM that sets it.
  virtual void serialOut(Machine& m, bool level) {
    (void)m;
    (void)level;
  }
  /// With tracing on: after each instruction, the address it started at.
  virtual void traced(Machine& m, uint16_t address) {
    (void)m;
    (void)address;
  }
  /// With tracing on: after an interrupt has been taken (the program counter at its vector).
  virtual void interruptTaken(Machine& m, Interrupt input) {
    (void)m;
    (void)input;
  }
};

class Machine {
 public:
  explicit Machine(CpuModel model);

  CpuModel model() const { return model_; }
  Registers& regs() { return r_; }
  const Registers& regs() const { return r_; }
  uint8_t* memory() { return mem_.data(); }
  const uint8_t* memory() const { return mem_.data(); }
  uint64_t cycles() const { return cycles_; }
  uint64_t instructions() const { return instructions_; }

  bool interruptsEnabled() const { return ie_; }
  /// RST 7.5, 6.5 and 5.5 masks as SIM sets them (bit 2, 1, 0); all set after reset.
  uint8_t interruptMasks() const { return masks_; }
  bool serialOutput() const { return sod_; }
  void setSerialInput(bool level) { sid_ = level; }
  bool halted() const { return halted_; }

  /// Interrupt inputs raised during the run, in any order.
  void schedule(std::vector<InterruptEvent> events);
  /// The world's hook is called before an instruction at `at`, and at every address from
  /// `from` up.
  void setHooks(uint16_t at, uint16_t from);
  void setTracing(bool on) { tracing_ = on; }

  /// Ends the run from inside a world call.
  void stop() { stopRequested_ = true; }

  /// Runs until a stop, or until the T-state counter reaches `cycleLimit`.
  StopReason run(World& world, uint64_t cycleLimit);
  /// The address of the unknown opcode after StopReason::UnknownOpcode.
  uint16_t stopAddress() const { return stopAddress_; }

 private:
  enum class Exit { Limit, Recheck, EnableLater, Halt, Unknown, Hook, Stop, Step };
  template <bool k8085, bool kHooks, bool kSingle>
  Exit execute(World& world, uint64_t limit);
  Exit executeOne(World& world, bool hooks);
  Exit executeMany(World& world, uint64_t limit);
  void raise(const InterruptEvent& e);
  bool interruptAcceptable() const;
  Interrupt acceptInterrupt();
  uint64_t nextEventCycle() const;

  CpuModel model_;
  Registers r_;
  std::vector<uint8_t> mem_;
  uint64_t cycles_ = 0;
  uint64_t instructions_ = 0;
  bool ie_ = false;
  bool ieBeforeTrap_ = false;
  bool trapTaken_ = false;  // RIM reports ieBeforeTrap_ once
  uint8_t masks_ = 0x07;
  bool pending75_ = false, line65_ = false, line55_ = false, trap_ = false, intr_ = false;
  uint8_t intrOpcode_ = 0xFF;
  bool sid_ = false, sod_ = false;
  bool halted_ = false;
  bool stopRequested_ = false;
  bool tracing_ = false;
  uint16_t stopAddress_ = 0;
  uint32_t hookAt_ = 0x10000, hookFrom_ = 0x10000;  // beyond every address when unused
  std::vector<InterruptEvent> events_;
  std::size_t nextEvent_ = 0;
};

}  // namespace ma85
