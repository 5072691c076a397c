// The simulated machine's surroundings: ports mapped to the terminal, the CP/M system calls,
// the end-of-run conditions the world raises, and the trace and dump texts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/sim_host.h"
#include "sim/machine.h"

namespace ma85 {

struct WorldOptions {
  std::array<bool, 256> outToTerminal{};   // --out PORT=stdout
  std::array<bool, 256> inFromTerminal{};  // --in PORT=stdin
  std::array<int, 256> status{};           // --status PORT=VALUE; -1 where not given
  bool strictIo = false;
  std::optional<uint8_t> exitPort;
  bool cpm = false;
  bool showSod = false;  // report each change of SOD
  WorldOptions() { status.fill(-1); }
};

/// Where the CP/M system's entry point lies; 0006H holds it, as the top of the program area.
inline constexpr uint16_t kBdosEntry = 0xFE06;

class SimWorld : public World {
 public:
  SimWorld(SimHost& host, const WorldOptions& options) : host_(host), o_(options) {}
  ~SimWorld() override { flush(); }

  /// Page zero, the system entry and the stack of a CP/M program, and the hooks: 0000H and
  /// everything from the system entry up.
  void prepareCpm(Machine& m);

  uint8_t in(Machine& m, uint8_t port) override;
  void out(Machine& m, uint8_t port, uint8_t value) override;
  void hook(Machine& m) override;
  void serialOut(Machine& m, bool level) override;
  void traced(Machine& m, uint16_t address) override;
  void interruptTaken(Machine& m, Interrupt input) override;

  /// After a run the world stopped: its exit status and what it says about it (may be empty).
  int exitStatus() const { return status_; }
  const std::string& stopMessage() const { return message_; }
  /// Sends what the program wrote to the terminal.
  void flush();

 private:
  void stop(Machine& m, int status, std::string message);
  void put(char c);
  int readByte(Machine& m, uint16_t at);
  void bdos(Machine& m);

  SimHost& host_;
  const WorldOptions& o_;
  std::string pending_;  // terminal output not yet sent
  int status_ = 0;
  std::string message_;
};

/// "PC=0110 A=00 BC=0000 DE=0000 HL=011C SP=F000 F=54 -Z-AP--": the flags named where set
/// (S Z K A P V C on the 8085, S Z A P C on the 8080).
std::string registerText(const Machine& m);
/// The end-of-run dump: registers, flags, interrupt state, T-states and instructions.
std::string dumpText(const Machine& m);

}  // namespace ma85
