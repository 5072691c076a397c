/*
 * Connects the simulated program to the host: port traffic, CP/M console calls, and the text of
 * dumps and traces. Program output collects in pending_ and is passed on at 4096 bytes, before the
 * program waits for input, or when flush() is called, so the owner must flush once after the run.
 * Where a call here ends the run, it goes through stop(), which keeps the status and message for
 * the caller to read afterwards. For CP/M programs prepareCpm() must come first, since it sets the
 * hooks that lead to hook() and bdos().
 */
#include "sim/sim_world.h"

#include <cstdio>

#include "sim/disassembler.h"

namespace ma85 {

namespace {

// A format that uses only one value is fine: printf functions ignore surplus arguments. Text
// beyond 199 characters is cut.
std::string formatted(const char* format, unsigned a, unsigned b = 0) {
  char buf[200];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

// Gives a letter for a set flag and a dash for a clear one, from bit 7 down. F=44H reads "-Z--P--"
// on the 8085 and "-Z-P-" on the 8080, where K and V are left out.
std::string flagLetters(uint8_t f, CpuModel model) {
  struct Bit {
    uint8_t mask;
    char letter;
    bool only8085;
  };
  static constexpr Bit kBits[] = {
      {flag::S, 'S', false}, {flag::Z, 'Z', false}, {flag::K, 'K', true},  {flag::AC, 'A', false},
      {flag::P, 'P', false}, {flag::V, 'V', true},  {flag::CY, 'C', false}};
  std::string out;
  for (const Bit& b : kBits) {
    if (b.only8085 && model == CpuModel::I8080) continue;
    out += (f & b.mask) ? b.letter : '-';
  }
  return out;
}

}  // namespace

std::string registerText(const Machine& m) {
  const Registers& r = m.regs();
  char buf[120];
  std::snprintf(buf, sizeof buf, "PC=%04X A=%02X BC=%04X DE=%04X HL=%04X SP=%04X F=%02X %s", r.pc,
                r.a, r.bc(), r.de(), r.hl(), r.sp, r.f, flagLetters(r.f, m.model()).c_str());
  return buf;
}

std::string dumpText(const Machine& m) {
  char buf[200];
  std::string out = registerText(m) + "\n";
  if (m.model() == CpuModel::I8085) {
    std::snprintf(buf, sizeof buf, "IE=%d masks=%X SOD=%d\n", m.interruptsEnabled() ? 1 : 0,
                  m.interruptMasks(), m.serialOutput() ? 1 : 0);
  } else {
    std::snprintf(buf, sizeof buf, "IE=%d\n", m.interruptsEnabled() ? 1 : 0);
  }
  out += buf;
  std::snprintf(buf, sizeof buf, "%llu T-states, %llu instructions\n",
                static_cast<unsigned long long>(m.cycles()),
                static_cast<unsigned long long>(m.instructions()));
  out += buf;
  return out;
}

void SimWorld::prepareCpm(Machine& m) {
  uint8_t* mem = m.memory();
  // 0000H: the warm boot (a hook ends the run there); 0005H: JMP to the system entry, whose
  // RET takes the program back after the hook has done the call.
  mem[0x0000] = 0xC3;
  mem[0x0001] = 0x03;
  mem[0x0002] = 0xFF;
  mem[0x0005] = 0xC3;
  // The address is stored low byte first, as JMP expects. CP/M programs also read this word at
  // 0006H as the top of the memory they may use.
  mem[0x0006] = kBdosEntry & 0xFF;
  mem[0x0007] = kBdosEntry >> 8;
  mem[kBdosEntry] = 0xC9;
  for (int i = 0x5D; i < 0x68; ++i) mem[i] = ' ';  // the default file control block, unnamed
  mem[0x80] = 0;                                   // an empty command tail
  // The stack below the system holds 0000H: a RET from the program is a warm boot.
  Registers& r = m.regs();
  r.sp = static_cast<uint16_t>(kBdosEntry - 8);
  mem[r.sp] = 0;
  mem[r.sp + 1] = 0;
  // Hooks cover 0000H and everything from the system entry up, so a warm boot, a system call and a
  // jump into the absent BIOS all reach hook().
  m.setHooks(0x0000, kBdosEntry);
}

void SimWorld::put(char c) {
  pending_.push_back(c);
  if (pending_.size() >= 4096) flush();
}

void SimWorld::flush() {
  if (pending_.empty()) return;
  host_.terminalOut(pending_);
  pending_.clear();
}

// Only asks for the stop: the caller carries on to its own return, so it must still leave sensible
// results behind.
void SimWorld::stop(Machine& m, int status, std::string message) {
  status_ = status;
  message_ = std::move(message);
  m.stop();
}

int SimWorld::readByte(Machine& m, uint16_t at) {
  flush();  // what the program wrote shows before it waits
  const int c = host_.terminalIn();
  if (c < 0) stop(m, 1, formatted("end of input at %04XH", at));
  return c;
}

uint8_t SimWorld::in(Machine& m, uint8_t port) {
  // A fixed status wins over the terminal, and reading it neither waits nor uses up input.
  if (o_.status[port] >= 0) return static_cast<uint8_t>(o_.status[port]);
  // IN is two bytes long and the program counter is already past it, so 2 is taken off to name the
  // instruction in messages.
  const uint16_t at = static_cast<uint16_t>(m.regs().pc - 2);
  if (o_.inFromTerminal[port]) {
    const int c = readByte(m, at);
    return c < 0 ? 0xFF : static_cast<uint8_t>(c);
  }
  if (o_.strictIo)
    stop(m, 3, formatted("IN from port %02XH, which is not mapped, at %04XH", port, at));
  return 0xFF;
}

void SimWorld::out(Machine& m, uint8_t port, uint8_t value) {
  // The exit port is tested first, so it ends the run even if the same port is mapped to standard
  // output. Without --strict-io, a write to an unmapped port is dropped.
  if (o_.exitPort && *o_.exitPort == port) {
    stop(m, value, "");
  } else if (o_.outToTerminal[port]) {
    put(static_cast<char>(value));
  } else if (o_.strictIo) {
    stop(m, 3,
         formatted("OUT to port %02XH, which is not mapped, at %04XH", port,
                   static_cast<uint16_t>(m.regs().pc - 2)));
  }
}

void SimWorld::serialOut(Machine& m, bool level) {
  if (!o_.showSod) return;
  char buf[80];
  std::snprintf(buf, sizeof buf, "SOD %d at %llu\n", level ? 1 : 0,
                static_cast<unsigned long long>(m.cycles()));
  host_.err(buf);
}

void SimWorld::traced(Machine& m, uint16_t address) {
  const uint8_t* mem = m.memory();
  // The casts wrap the address, so an instruction starting at FFFFH takes its next bytes from
  // 0000H.
  uint8_t bytes[3] = {mem[address], mem[static_cast<uint16_t>(address + 1)],
                      mem[static_cast<uint16_t>(address + 2)]};
  const Disassembly d = disassemble(bytes, 3, m.model());
  std::string hex;
  for (unsigned i = 0; i < d.length; ++i) {
    char b[4];
    std::snprintf(b, sizeof b, i ? " %02X" : "%02X", bytes[i]);
    hex += b;
  }
  char buf[200];
  std::snprintf(buf, sizeof buf, "%04X  %-8s  %-15s %s T=%llu\n", address, hex.c_str(),
                d.text.c_str(), registerText(m).c_str(),
                static_cast<unsigned long long>(m.cycles()));
  host_.err(buf);
}

// An interrupt in the trace: no address or bytes, the input in parentheses, the registers at
// its vector.
void SimWorld::interruptTaken(Machine& m, Interrupt input) {
  // Indexed by the value of Interrupt, so the names must stay in the order of that enum.
  static constexpr const char* kNames[] = {"(TRAP)", "(RST 7.5)", "(RST 6.5)", "(RST 5.5)",
                                           "(INTR)"};
  char buf[200];
  std::snprintf(buf, sizeof buf, "----  %-8s  %-15s %s T=%llu\n", "",
                kNames[static_cast<int>(input)], registerText(m).c_str(),
                static_cast<unsigned long long>(m.cycles()));
  host_.err(buf);
}

void SimWorld::hook(Machine& m) {
  const uint16_t pc = m.regs().pc;
  if (pc == 0x0000) {
    stop(m, 0, "");  // warm boot
  } else if (pc == kBdosEntry) {
    // On return the machine runs the RET planted at the entry, which takes the program back to the
    // instruction after its CALL.
    bdos(m);
  } else {
    stop(m, 3, formatted("a jump to %04XH, above the system entry: the BIOS is not provided", pc));
  }
}

// A system call: the function in C, its argument in E or DE; a byte comes back in A and L.
void SimWorld::bdos(Machine& m) {
  Registers& r = m.regs();
  uint8_t* mem = m.memory();
  // The return address is on top of the stack, and a CALL is three bytes long: a return to 0108H
  // means the call stood at 0105H. Used only in messages.
  const uint16_t caller =
      static_cast<uint16_t>((mem[r.sp] | mem[static_cast<uint16_t>(r.sp + 1)] << 8) - 3);
  // Setting B and H to zero as well makes HL the same value as the byte in A.
  auto give = [&](uint8_t v) {
    r.a = v;
    r.l = v;
    r.b = 0;
    r.h = 0;
  };
  switch (r.c) {
    case 0: stop(m, 0, ""); return;
    case 1: {  // console input, echoed; a line feed arrives as the CR the console key gives
      int c = readByte(m, caller);
      if (c < 0) return;
      if (c == '\n') c = '\r';
      if (!host_.terminalEchoes()) put(static_cast<char>(c));
      give(static_cast<uint8_t>(c));
      return;
    }
    case 2: put(static_cast<char>(r.e)); return;
    case 9: {  // print string up to "$"
      uint16_t a = r.de();
      // The count bounds the search to one pass through the 64K. If no $ turns up, the address has
      // wrapped back to its start and the check below ends the run.
      for (uint32_t n = 0; n < 0x10000 && mem[a] != '$'; ++n, a = static_cast<uint16_t>(a + 1))
        put(static_cast<char>(mem[a]));
      if (mem[a] != '$')
        stop(m, 3,
             formatted("print string at %04XH has no ending $ (called at %04XH)", r.de(), caller));
      return;
    }
    case 10: {  // read console buffer: DE+0 the room, DE+1 the count, then the characters
      const uint16_t buffer = r.de();
      const unsigned room = mem[buffer];
      unsigned count = 0;
      bool any = false;
      for (;;) {
        flush();
        const int c = host_.terminalIn();
        if (c < 0) {
          // End of input stops the run only if nothing was read in this call; otherwise the
          // characters so far count as a finished line.
          if (!any) stop(m, 1, formatted("end of input at %04XH", caller));
          break;
        }
        any = true;
        if (c == '\n') break;
        if (c == '\r') continue;
        // Characters beyond the room are read and dropped up to the line feed, so they do not
        // spill into the next call. The room is one byte, so the count fits its byte too.
        if (count < room) {
          mem[static_cast<uint16_t>(buffer + 2 + count)] = static_cast<uint8_t>(c);
          ++count;
          if (!host_.terminalEchoes()) put(static_cast<char>(c));
        }
      }
      mem[static_cast<uint16_t>(buffer + 1)] = static_cast<uint8_t>(count);
      if (any && !host_.terminalEchoes()) put('\r');
      return;
    }
    case 11:
      // Shows a waiting prompt even if the program only polls for a key and never asks for a
      // blocking read.
      flush();
      give(host_.terminalInputReady() ? 0xFF : 0x00);
      return;
    default:
      stop(m, 3, formatted("BDOS function %u is not provided (called at %04XH)", r.c, caller));
      return;
  }
}

}  // namespace ma85
