/*
 * Runs 8080 or 8085 machine code in a 64 KB memory, counting T-states and delivering scheduled
 * interrupts. run() is the outer loop: it raises due events, accepts an interrupt, passes the time
 * of a halt, then hands over to execute(), which decodes opcodes until a cycle limit or something
 * run() has to deal with. The Exit value tells run() why the inner loop ended. Both share r_ and
 * cycles_, which execute() copies into locals and writes back, so the World's callbacks are given
 * a current machine. schedule() and setHooks() supply the events and addresses that run() watches
 * for.
 */
#include "sim/machine.h"

#include <algorithm>
#include <array>
#include <limits>

namespace ma85 {

namespace {

// S, Z and P of each result byte (P set for an even number of one bits).
constexpr std::array<uint8_t, 256> makeSzp() {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) {
    int ones = 0;
    for (int b = 0; b < 8; ++b) ones += (v >> b) & 1;
    // Bit 7 of the value is already the S flag, so it is copied as it stands. For example 0x00
    // gives Z and P, 0x03 (two ones) gives P alone, and 0x80 (a single one) gives S alone.
    t[v] = static_cast<uint8_t>((v & 0x80) | (v == 0 ? flag::Z : 0) | ((ones & 1) ? 0 : flag::P));
  }
  return t;
}
// Built at compile time; the flag helpers in execute() look results up here instead of counting
// bits for each instruction.
constexpr std::array<uint8_t, 256> kSzp = makeSzp();

// T-states of each opcode, a conditional transfer counted as not taken (the extra states of a
// taken one are added where it is taken). 0 marks an opcode the processor does not have.
constexpr std::array<uint8_t, 256> kCycles8085 = {
    4, 10, 7,  6,  4,  4,  7,  4,  10, 10, 7,  6,  4, 4,  7, 4,   // 00
    7, 10, 7,  6,  4,  4,  7,  4,  10, 10, 7,  6,  4, 4,  7, 4,   // 10
    4, 10, 16, 6,  4,  4,  7,  4,  10, 10, 16, 6,  4, 4,  7, 4,   // 20
    4, 10, 13, 6,  10, 10, 10, 4,  10, 10, 13, 6,  4, 4,  7, 4,   // 30
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4, 4,  7, 4,   // 40
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4, 4,  7, 4,   // 50
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4, 4,  7, 4,   // 60
    7, 7,  7,  7,  7,  7,  5,  7,  4,  4,  4,  4,  4, 4,  7, 4,   // 70
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4, 4,  7, 4,   // 80
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4, 4,  7, 4,   // 90
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4, 4,  7, 4,   // A0
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4, 4,  7, 4,   // B0
    6, 10, 7,  10, 9,  12, 7,  12, 6,  10, 7,  6,  9, 18, 7, 12,  // C0
    6, 10, 7,  10, 9,  12, 7,  12, 6,  10, 7,  10, 9, 7,  7, 12,  // D0
    6, 10, 7,  16, 9,  12, 7,  12, 6,  6,  7,  4,  9, 10, 7, 12,  // E0
    6, 10, 7,  4,  9,  12, 7,  12, 6,  6,  7,  4,  9, 7,  7, 12,  // F0
};
// Conditional jumps cost 10 here whether taken or not, where the 8085 table has 7 and adds 3 when
// taken. Conditional calls go from 11 to 17 and returns from 5 to 11.
constexpr std::array<uint8_t, 256> kCycles8080 = {
    4, 10, 7,  5,  5,  5,  7,  4,  0, 10, 7,  5,  5,  5,  7, 4,   // 00
    0, 10, 7,  5,  5,  5,  7,  4,  0, 10, 7,  5,  5,  5,  7, 4,   // 10
    0, 10, 16, 5,  5,  5,  7,  4,  0, 10, 16, 5,  5,  5,  7, 4,   // 20
    0, 10, 13, 5,  10, 10, 10, 4,  0, 10, 13, 5,  5,  5,  7, 4,   // 30
    5, 5,  5,  5,  5,  5,  7,  5,  5, 5,  5,  5,  5,  5,  7, 5,   // 40
    5, 5,  5,  5,  5,  5,  7,  5,  5, 5,  5,  5,  5,  5,  7, 5,   // 50
    5, 5,  5,  5,  5,  5,  7,  5,  5, 5,  5,  5,  5,  5,  7, 5,   // 60
    7, 7,  7,  7,  7,  7,  7,  7,  5, 5,  5,  5,  5,  5,  7, 5,   // 70
    4, 4,  4,  4,  4,  4,  7,  4,  4, 4,  4,  4,  4,  4,  7, 4,   // 80
    4, 4,  4,  4,  4,  4,  7,  4,  4, 4,  4,  4,  4,  4,  7, 4,   // 90
    4, 4,  4,  4,  4,  4,  7,  4,  4, 4,  4,  4,  4,  4,  7, 4,   // A0
    4, 4,  4,  4,  4,  4,  7,  4,  4, 4,  4,  4,  4,  4,  7, 4,   // B0
    5, 10, 10, 10, 11, 11, 7,  11, 5, 10, 10, 0,  11, 17, 7, 11,  // C0
    5, 10, 10, 10, 11, 11, 7,  11, 5, 0,  10, 10, 11, 0,  7, 11,  // D0
    5, 10, 10, 18, 11, 11, 7,  11, 5, 5,  10, 4,  11, 0,  7, 11,  // E0
    5, 10, 10, 4,  11, 11, 7,  11, 5, 5,  10, 4,  11, 0,  7, 11,  // F0
};

}  // namespace

Machine::Machine(CpuModel model) : model_(model), mem_(0x10000, 0) {
  // Later flag writes keep this bit by merging kFixed or by changing only other bits, so PUSH PSW
  // stores it as set.
  if (model_ == CpuModel::I8080) r_.f = flag::V;  // bit 1, always set on the 8080
}

void Machine::schedule(std::vector<InterruptEvent> events) {
  // The sort must be stable: events on the same cycle are raised in the order given, and of two
  // INTR events on one cycle the later one's opcode is the one that remains.
  std::stable_sort(
      events.begin(), events.end(),
      [](const InterruptEvent& x, const InterruptEvent& y) { return x.cycle < y.cycle; });
  events_ = std::move(events);
  // The new list replaces the old one from its beginning. Events whose cycle has already passed
  // are raised together at the top of the next pass through run().
  nextEvent_ = 0;
}

void Machine::setHooks(uint16_t at, uint16_t from) {
  // One single address and one range that reaches to the top of memory: with from = 0xFF00, each
  // fetch from 0xFF00 to 0xFFFF stops at the hook. Since both arguments are 16 bits wide, no pair
  // of values passed here turns hooks off.
  hookAt_ = at;
  hookFrom_ = from;
}

// The registers live in locals for the whole loop: a store into memory (a byte) could otherwise
// alias every member, and the compiler would reload them after each one. They go back into
// r_ before any call out of the loop and when it ends.
template <bool k8085, bool kHooks, bool kSingle>
Machine::Exit Machine::execute(World& world, uint64_t limit) {
  // The three template flags are settled at compile time, so the processor model, the hook test
  // and single stepping cost no run-time branch per instruction. The pointer stays usable for the
  // whole call as long as mem_ is not resized.
  uint8_t* const mem = mem_.data();
  const std::array<uint8_t, 256>& cycleTable = k8085 ? kCycles8085 : kCycles8080;
  // T-states added on top of the table when a condition holds. A taken 8085 call is 9 + 9 = 18 and
  // a taken 8080 call 11 + 6 = 17, the same as the unconditional CALL in each table.
  constexpr unsigned kJumpTaken = k8085 ? 3 : 0;
  constexpr unsigned kCallTaken = k8085 ? 9 : 6;
  constexpr unsigned kRetTaken = 6;
  constexpr uint8_t kFixed = k8085 ? 0 : flag::V;  // bit 1 of the 8080's flag byte
  uint8_t a = r_.a, f = r_.f, b = r_.b, c = r_.c, d = r_.d, e = r_.e, h = r_.h, l = r_.l;
  uint16_t sp = r_.sp, pc = r_.pc;
  uint64_t cyc = cycles_;
  uint64_t count = 0;
  Exit why = Exit::Limit;

  auto rd = [&](uint16_t addr) -> uint8_t { return mem[addr]; };
  auto wr = [&](uint16_t addr, uint8_t v) { mem[addr] = v; };
  auto fetch8 = [&]() -> uint8_t { return mem[pc++]; };
  auto fetch16 = [&]() -> uint16_t {
    // pc + 1 is computed as an int, so the cast is what wraps it: an operand starting at 0xFFFF
    // takes its high byte from 0x0000 instead of reading past the 64 KB.
    const uint16_t v = static_cast<uint16_t>(mem[pc] | mem[static_cast<uint16_t>(pc + 1)] << 8);
    pc = static_cast<uint16_t>(pc + 2);
    return v;
  };
  auto push16 = [&](uint16_t v) {
    // High byte first, so the low byte ends at the lower address, as pop16() expects. sp is 16
    // bits wide and wraps: a push with SP = 0x0000 writes to 0xFFFF and 0xFFFE.
    mem[--sp] = static_cast<uint8_t>(v >> 8);
    mem[--sp] = static_cast<uint8_t>(v);
  };
  auto pop16 = [&]() -> uint16_t {
    const uint16_t v = static_cast<uint16_t>(mem[sp] | mem[static_cast<uint16_t>(sp + 1)] << 8);
    sp = static_cast<uint16_t>(sp + 2);
    return v;
  };
  auto bc = [&]() -> uint16_t { return static_cast<uint16_t>(b << 8 | c); };
  auto de = [&]() -> uint16_t { return static_cast<uint16_t>(d << 8 | e); };
  auto hl = [&]() -> uint16_t { return static_cast<uint16_t>(h << 8 | l); };
  // The pair setters take 32 bits and keep the low 16, so callers may pass an unwrapped sum:
  // 0x10005 is stored as 0x0005.
  auto setBc = [&](uint32_t v) {
    b = static_cast<uint8_t>(v >> 8);
    c = static_cast<uint8_t>(v);
  };
  auto setDe = [&](uint32_t v) {
    d = static_cast<uint8_t>(v >> 8);
    e = static_cast<uint8_t>(v);
  };
  auto setHl = [&](uint32_t v) {
    h = static_cast<uint8_t>(v >> 8);
    l = static_cast<uint8_t>(v);
  };
  // V is the two's complement overflow; K is S exclusive-or V, the sign the result would have
  // had with one more bit.
  auto overflowFlags = [&](uint8_t res, unsigned overflow) -> uint8_t {
    if constexpr (k8085) {
      // Bit 7 of the overflow argument is moved to bit 1 for V, and bit 7 of res ^ overflow to bit
      // 5 for K. The other bits of the argument are ignored, so callers can pass the raw XOR
      // expression.
      return static_cast<uint8_t>(((overflow & 0x80) >> 6) | (((res ^ overflow) & 0x80) >> 2));
    } else {
      (void)res;
      (void)overflow;
      return kFixed;
    }
  };
  auto add8 = [&](uint8_t v, unsigned carry) {
    const unsigned r = a + v + carry;
    const uint8_t res = static_cast<uint8_t>(r);
    // r is at most 0xFF + 0xFF + 1 = 0x1FF, so r >> 8 is exactly the carry. XORing both operands
    // with the result leaves the carry into each bit, and bit 4 of that is AC. For 0x7F + 0x01 the
    // result 0x80 has S and V set but K clear, since the true sum is positive. The old a is needed
    // here, so it is replaced afterwards.
    f = static_cast<uint8_t>(kSzp[res] | (r >> 8) | ((a ^ v ^ res) & flag::AC) |
                             overflowFlags(res, (a ^ res) & (v ^ res)));
    a = res;
  };
  // Subtraction adds the complement: AC is the carry out of bit 3 of that sum, CY the borrow.
  auto subFlags = [&](uint8_t v, unsigned borrow) -> uint16_t {
    // The unsigned subtraction wraps below zero: 0x00 - 0x01 gives 0xFFFFFFFF, so r >> 8 has many
    // bits set and must be masked down to CY. AC is inverted because it stands for a carry, not a
    // borrow: 0x10 - 0x01 borrows from bit 4 and leaves AC clear.
    const unsigned r = a - v - borrow;
    const uint8_t res = static_cast<uint8_t>(r);
    const uint8_t nf =
        static_cast<uint8_t>(kSzp[res] | ((r >> 8) & flag::CY) | (~(a ^ v ^ res) & flag::AC) |
                             overflowFlags(res, (a ^ v) & (a ^ res)));
    // Result and flags are returned packed, high and low byte, so that sub8() can store both while
    // cmp8() keeps the flags and leaves A alone.
    return static_cast<uint16_t>(res << 8 | nf);
  };
  auto sub8 = [&](uint8_t v, unsigned borrow) {
    const uint16_t rf = subFlags(v, borrow);
    a = static_cast<uint8_t>(rf >> 8);
    f = static_cast<uint8_t>(rf);
  };
  auto cmp8 = [&](uint8_t v) { f = static_cast<uint8_t>(subFlags(v, 0)); };
  // The 8085 sets AC after every AND; the 8080 takes it from bit 3 of the operands' OR.
  auto ana = [&](uint8_t v) {
    // Taken before A is overwritten, since the 8080 rule needs both original operands. Shifting
    // bit 3 left by one puts it in the AC position.
    const uint8_t ac = k8085 ? flag::AC : static_cast<uint8_t>(((a | v) & 0x08) << 1);
    a = static_cast<uint8_t>(a & v);
    f = static_cast<uint8_t>(kSzp[a] | ac | kFixed);
  };
  auto xra = [&](uint8_t v) {
    a = static_cast<uint8_t>(a ^ v);
    // The flag byte is built afresh, so CY and AC come out clear, and on the 8085 V and K as well.
    // XRA A therefore gives A = 0 with just Z and P, plus the fixed bit on the 8080.
    f = static_cast<uint8_t>(kSzp[a] | kFixed);
  };
  auto ora = [&](uint8_t v) {
    a = static_cast<uint8_t>(a | v);
    f = static_cast<uint8_t>(kSzp[a] | kFixed);
  };
  auto inr = [&](uint8_t v) -> uint8_t {
    const uint8_t res = static_cast<uint8_t>(v + 1);
    // CY is carried over from the old flags, so a loop counter can be stepped in the middle of a
    // multi-byte addition. AC is set when the low digit rolled over to 0, and the one overflow is
    // 0x7F to 0x80.
    f = static_cast<uint8_t>((f & flag::CY) | kSzp[res] | ((res & 0x0F) == 0 ? flag::AC : 0) |
                             overflowFlags(res, res == 0x80 ? 0x80 : 0));
    return res;
  };
  auto dcr = [&](uint8_t v) -> uint8_t {
    const uint8_t res = static_cast<uint8_t>(v - 1);
    // AC follows the same rule as subtraction, set when there was no borrow: 0x10 to 0x0F clears
    // it and 0x11 to 0x10 sets it. The one overflow is 0x80 to 0x7F.
    f = static_cast<uint8_t>((f & flag::CY) | kSzp[res] | ((res & 0x0F) != 0x0F ? flag::AC : 0) |
                             overflowFlags(res, res == 0x7F ? 0x80 : 0));
    return res;
  };
  // Conditional transfers: the taken path pays the extra cycles, the untaken one skips the address.
  auto retIf = [&](bool cond) {
    if (cond) {
      pc = pop16();
      cyc += kRetTaken;
    }
  };
  auto jumpIf = [&](bool cond) {
    if (cond) {
      pc = fetch16();
      cyc += kJumpTaken;
    } else {
      pc = static_cast<uint16_t>(pc + 2);
    }
  };
  auto callIf = [&](bool cond) {
    if (cond) {
      // The target must be fetched before the push, because fetch16() moves pc past the operand
      // and that is the return address.
      const uint16_t t = fetch16();
      push16(pc);
      pc = t;
      cyc += kCallTaken;
    } else {
      pc = static_cast<uint16_t>(pc + 2);
    }
  };
  // INX/DCX: on the 8085, K tells that the word wrapped (to 0 going up, to FFFF going down).
  auto inx = [&](uint16_t v) -> uint16_t {
    const uint16_t res = static_cast<uint16_t>(v + 1);
    if constexpr (k8085) f = static_cast<uint8_t>((f & ~flag::K) | (res == 0 ? flag::K : 0));
    return res;
  };
  auto dcx = [&](uint16_t v) -> uint16_t {
    const uint16_t res = static_cast<uint16_t>(v - 1);
    if constexpr (k8085) f = static_cast<uint8_t>((f & ~flag::K) | (res == 0xFFFF ? flag::K : 0));
    return res;
  };
  auto dad = [&](uint16_t v) {
    // The sum can reach 17 bits: 0x8000 + 0x8000 = 0x10000 leaves HL = 0 and moves a 1 into CY.
    // The other flags stay as they were.
    const uint32_t sum = hl() + v;
    setHl(sum);
    f = static_cast<uint8_t>((f & ~flag::CY) | (sum >> 16));
  };
  // Covers registers and the cycle count but not the instruction count, which is added once at the
  // end. The copy goes one way: a register changed in r_ during an IN, OUT or SIM callback does
  // not reach the locals and is overwritten by the next sync.
  auto sync = [&]() {
    r_.a = a;
    r_.f = f;
    r_.b = b;
    r_.c = c;
    r_.d = d;
    r_.e = e;
    r_.h = h;
    r_.l = l;
    r_.sp = sp;
    r_.pc = pc;
    cycles_ = cyc;
  };

// An opcode the processor does not have: it is left unexecuted, the counters as before it.
#define MA85_SIM_UNKNOWN                \
  do {                                  \
    pc = static_cast<uint16_t>(pc - 1); \
    cyc -= cycleTable[op];              \
    --count;                            \
    why = Exit::Unknown;                \
    goto done;                          \
  } while (0)

  // A plain break inside the switch ends just the instruction, so cases that must leave the loop
  // set why and jump to done.
  for (;;) {
    if constexpr (kHooks) {
      // Tested before the fetch, so at a hook nothing of that instruction has been executed or
      // counted and pc still points at it.
      if (pc == hookAt_ || pc >= hookFrom_) {
        why = Exit::Hook;
        break;
      }
    }
    const uint8_t op = mem[pc];
    pc = static_cast<uint16_t>(pc + 1);
    // The base cost is added before the instruction acts, so IN, OUT and SIM callbacks see a cycle
    // count that already includes their own instruction.
    cyc += cycleTable[op];
    ++count;
    // clang-format off
    switch (op) {
    case 0x00: break;
    case 0x01: { const uint16_t v = fetch16(); setBc(v); break; }
    case 0x03: setBc(inx(bc())); break;
    case 0x09: dad(bc()); break;
    case 0x0B: setBc(dcx(bc())); break;
    case 0x11: { const uint16_t v = fetch16(); setDe(v); break; }
    case 0x13: setDe(inx(de())); break;
    case 0x19: dad(de()); break;
    case 0x1B: setDe(dcx(de())); break;
    case 0x21: { const uint16_t v = fetch16(); setHl(v); break; }
    case 0x23: setHl(inx(hl())); break;
    case 0x29: dad(hl()); break;
    case 0x2B: setHl(dcx(hl())); break;
    case 0x31: { const uint16_t v = fetch16(); sp = static_cast<uint16_t>(v); break; }
    case 0x33: sp = inx(sp); break;
    case 0x39: dad(sp); break;
    case 0x3B: sp = dcx(sp); break;
    case 0x04: b = inr(b); break;
    case 0x05: b = dcr(b); break;
    case 0x06: b = fetch8(); break;
    case 0x0C: c = inr(c); break;
    case 0x0D: c = dcr(c); break;
    case 0x0E: c = fetch8(); break;
    case 0x14: d = inr(d); break;
    case 0x15: d = dcr(d); break;
    case 0x16: d = fetch8(); break;
    case 0x1C: e = inr(e); break;
    case 0x1D: e = dcr(e); break;
    case 0x1E: e = fetch8(); break;
    case 0x24: h = inr(h); break;
    case 0x25: h = dcr(h); break;
    case 0x26: h = fetch8(); break;
    case 0x2C: l = inr(l); break;
    case 0x2D: l = dcr(l); break;
    case 0x2E: l = fetch8(); break;
    // The address is formed once and used for both the read and the write. INR M and DCR M go
    // through the same helpers as the registers, so their flags agree.
    case 0x34: { const uint16_t m = hl(); wr(m, inr(rd(m))); break; }
    case 0x35: { const uint16_t m = hl(); wr(m, dcr(rd(m))); break; }
    case 0x36: { const uint8_t v = fetch8(); wr(hl(), v); break; }
    case 0x3C: a = inr(a); break;
    case 0x3D: a = dcr(a); break;
    case 0x3E: a = fetch8(); break;
    case 0x40: break;
    case 0x41: b = c; break;
    case 0x42: b = d; break;
    case 0x43: b = e; break;
    case 0x44: b = h; break;
    case 0x45: b = l; break;
    case 0x46: b = rd(hl()); break;
    case 0x47: b = a; break;
    case 0x48: c = b; break;
    case 0x49: break;
    case 0x4A: c = d; break;
    case 0x4B: c = e; break;
    case 0x4C: c = h; break;
    case 0x4D: c = l; break;
    case 0x4E: c = rd(hl()); break;
    case 0x4F: c = a; break;
    case 0x50: d = b; break;
    case 0x51: d = c; break;
    case 0x52: break;
    case 0x53: d = e; break;
    case 0x54: d = h; break;
    case 0x55: d = l; break;
    case 0x56: d = rd(hl()); break;
    case 0x57: d = a; break;
    case 0x58: e = b; break;
    case 0x59: e = c; break;
    case 0x5A: e = d; break;
    case 0x5B: break;
    case 0x5C: e = h; break;
    case 0x5D: e = l; break;
    case 0x5E: e = rd(hl()); break;
    case 0x5F: e = a; break;
    case 0x60: h = b; break;
    case 0x61: h = c; break;
    case 0x62: h = d; break;
    case 0x63: h = e; break;
    case 0x64: break;
    case 0x65: h = l; break;
    // hl() is evaluated before h is assigned, so the whole old pair serves as the address even
    // though half of it is being replaced.
    case 0x66: h = rd(hl()); break;
    case 0x67: h = a; break;
    case 0x68: l = b; break;
    case 0x69: l = c; break;
    case 0x6A: l = d; break;
    case 0x6B: l = e; break;
    case 0x6C: l = h; break;
    case 0x6D: break;
    case 0x6E: l = rd(hl()); break;
    case 0x6F: l = a; break;
    case 0x70: wr(hl(), b); break;
    case 0x71: wr(hl(), c); break;
    case 0x72: wr(hl(), d); break;
    case 0x73: wr(hl(), e); break;
    case 0x74: wr(hl(), h); break;
    case 0x75: wr(hl(), l); break;
    case 0x77: wr(hl(), a); break;
    case 0x78: a = b; break;
    case 0x79: a = c; break;
    case 0x7A: a = d; break;
    case 0x7B: a = e; break;
    case 0x7C: a = h; break;
    case 0x7D: a = l; break;
    case 0x7E: a = rd(hl()); break;
    case 0x7F: break;
    case 0x80: add8(b, 0); break;
    case 0x81: add8(c, 0); break;
    case 0x82: add8(d, 0); break;
    case 0x83: add8(e, 0); break;
    case 0x84: add8(h, 0); break;
    case 0x85: add8(l, 0); break;
    case 0x86: add8(rd(hl()), 0); break;
    case 0x87: add8(a, 0); break;
    // The carry is read from f as the argument is passed, before add8() rebuilds the flags. The
    // same holds for the SBB cases below.
    case 0x88: add8(b, f & flag::CY); break;
    case 0x89: add8(c, f & flag::CY); break;
    case 0x8A: add8(d, f & flag::CY); break;
    case 0x8B: add8(e, f & flag::CY); break;
    case 0x8C: add8(h, f & flag::CY); break;
    case 0x8D: add8(l, f & flag::CY); break;
    case 0x8E: add8(rd(hl()), f & flag::CY); break;
    case 0x8F: add8(a, f & flag::CY); break;
    case 0x90: sub8(b, 0); break;
    case 0x91: sub8(c, 0); break;
    case 0x92: sub8(d, 0); break;
    case 0x93: sub8(e, 0); break;
    case 0x94: sub8(h, 0); break;
    case 0x95: sub8(l, 0); break;
    case 0x96: sub8(rd(hl()), 0); break;
    case 0x97: sub8(a, 0); break;
    case 0x98: sub8(b, f & flag::CY); break;
    case 0x99: sub8(c, f & flag::CY); break;
    case 0x9A: sub8(d, f & flag::CY); break;
    case 0x9B: sub8(e, f & flag::CY); break;
    case 0x9C: sub8(h, f & flag::CY); break;
    case 0x9D: sub8(l, f & flag::CY); break;
    case 0x9E: sub8(rd(hl()), f & flag::CY); break;
    case 0x9F: sub8(a, f & flag::CY); break;
    case 0xA0: ana(b); break;
    case 0xA1: ana(c); break;
    case 0xA2: ana(d); break;
    case 0xA3: ana(e); break;
    case 0xA4: ana(h); break;
    case 0xA5: ana(l); break;
    case 0xA6: ana(rd(hl())); break;
    case 0xA7: ana(a); break;
    case 0xA8: xra(b); break;
    case 0xA9: xra(c); break;
    case 0xAA: xra(d); break;
    case 0xAB: xra(e); break;
    case 0xAC: xra(h); break;
    case 0xAD: xra(l); break;
    case 0xAE: xra(rd(hl())); break;
    case 0xAF: xra(a); break;
    case 0xB0: ora(b); break;
    case 0xB1: ora(c); break;
    case 0xB2: ora(d); break;
    case 0xB3: ora(e); break;
    case 0xB4: ora(h); break;
    case 0xB5: ora(l); break;
    case 0xB6: ora(rd(hl())); break;
    case 0xB7: ora(a); break;
    case 0xB8: cmp8(b); break;
    case 0xB9: cmp8(c); break;
    case 0xBA: cmp8(d); break;
    case 0xBB: cmp8(e); break;
    case 0xBC: cmp8(h); break;
    case 0xBD: cmp8(l); break;
    case 0xBE: cmp8(rd(hl())); break;
    case 0xBF: cmp8(a); break;
    case 0xC6: { const uint8_t v = fetch8(); add8(v, 0); break; }
    case 0xCE: { const uint8_t v = fetch8(); add8(v, f & flag::CY); break; }
    case 0xD6: { const uint8_t v = fetch8(); sub8(v, 0); break; }
    case 0xDE: { const uint8_t v = fetch8(); sub8(v, f & flag::CY); break; }
    case 0xE6: { const uint8_t v = fetch8(); ana(v); break; }
    case 0xEE: { const uint8_t v = fetch8(); xra(v); break; }
    case 0xF6: { const uint8_t v = fetch8(); ora(v); break; }
    case 0xFE: { const uint8_t v = fetch8(); cmp8(v); break; }
    case 0xC0: retIf(!(f & flag::Z)); break;
    case 0xC2: jumpIf(!(f & flag::Z)); break;
    case 0xC4: callIf(!(f & flag::Z)); break;
    // pc is already past the one-byte opcode, so it is the return address. The RST targets lie 8
    // bytes apart, equal to opcode & 0x38.
    case 0xC7: push16(pc); pc = 0x0000; break;
    case 0xC8: retIf((f & flag::Z)); break;
    case 0xCA: jumpIf((f & flag::Z)); break;
    case 0xCC: callIf((f & flag::Z)); break;
    case 0xCF: push16(pc); pc = 0x0008; break;
    case 0xD0: retIf(!(f & flag::CY)); break;
    case 0xD2: jumpIf(!(f & flag::CY)); break;
    case 0xD4: callIf(!(f & flag::CY)); break;
    case 0xD7: push16(pc); pc = 0x0010; break;
    case 0xD8: retIf((f & flag::CY)); break;
    case 0xDA: jumpIf((f & flag::CY)); break;
    case 0xDC: callIf((f & flag::CY)); break;
    case 0xDF: push16(pc); pc = 0x0018; break;
    case 0xE0: retIf(!(f & flag::P)); break;
    case 0xE2: jumpIf(!(f & flag::P)); break;
    case 0xE4: callIf(!(f & flag::P)); break;
    case 0xE7: push16(pc); pc = 0x0020; break;
    case 0xE8: retIf((f & flag::P)); break;
    case 0xEA: jumpIf((f & flag::P)); break;
    case 0xEC: callIf((f & flag::P)); break;
    case 0xEF: push16(pc); pc = 0x0028; break;
    case 0xF0: retIf(!(f & flag::S)); break;
    case 0xF2: jumpIf(!(f & flag::S)); break;
    case 0xF4: callIf(!(f & flag::S)); break;
    case 0xF7: push16(pc); pc = 0x0030; break;
    case 0xF8: retIf((f & flag::S)); break;
    case 0xFA: jumpIf((f & flag::S)); break;
    case 0xFC: callIf((f & flag::S)); break;
    case 0xFF: push16(pc); pc = 0x0038; break;
    case 0xC1: { const uint16_t v = pop16(); b = static_cast<uint8_t>(v >> 8); c = static_cast<uint8_t>(v); break; }
    case 0xC5: push16(static_cast<uint16_t>(b << 8 | c)); break;
    case 0xD1: { const uint16_t v = pop16(); d = static_cast<uint8_t>(v >> 8); e = static_cast<uint8_t>(v); break; }
    case 0xD5: push16(static_cast<uint16_t>(d << 8 | e)); break;
    case 0xE1: { const uint16_t v = pop16(); h = static_cast<uint8_t>(v >> 8); l = static_cast<uint8_t>(v); break; }
    case 0xE5: push16(static_cast<uint16_t>(h << 8 | l)); break;
    case 0x02: wr(bc(), a); break;
    case 0x12: wr(de(), a); break;
    case 0x0A: a = rd(bc()); break;
    case 0x1A: a = rd(de()); break;
    // The low byte goes to the lower address. The cast wraps the second address, so SHLD FFFFh
    // stores L at 0xFFFF and H at 0x0000.
    case 0x22: { const uint16_t t = fetch16(); wr(t, l); wr(static_cast<uint16_t>(t + 1), h); break; }
    case 0x2A: { const uint16_t t = fetch16(); l = rd(t); h = rd(static_cast<uint16_t>(t + 1)); break; }
    case 0x32: { const uint16_t t = fetch16(); wr(t, a); break; }
    case 0x3A: { const uint16_t t = fetch16(); a = rd(t); break; }
    // The four accumulator rotates replace CY and leave the other flags alone. This one and the
    // next copy the bit that falls off both into CY and into the opposite end of A.
    case 0x07: { const uint8_t cy = a >> 7; a = static_cast<uint8_t>(a << 1 | cy); f = static_cast<uint8_t>((f & ~flag::CY) | cy); break; }
    case 0x0F: { const uint8_t cy = a & 1; a = static_cast<uint8_t>(a >> 1 | cy << 7); f = static_cast<uint8_t>((f & ~flag::CY) | cy); break; }
    // The old CY is saved first because it enters A at the far end, and CY is replaced while a
    // still holds the bit about to be shifted out.
    case 0x17: { const uint8_t cy = f & flag::CY; f = static_cast<uint8_t>((f & ~flag::CY) | a >> 7); a = static_cast<uint8_t>(a << 1 | cy); break; }
    case 0x1F: { const uint8_t cy = f & flag::CY; f = static_cast<uint8_t>((f & ~flag::CY) | (a & 1)); a = static_cast<uint8_t>(a >> 1 | cy << 7); break; }
    case 0x27: {
      unsigned corr = 0, cy = f & flag::CY;
      // DAA brings A back to two decimal digits after an addition. 0x19 + 0x28 leaves 0x41 with AC
      // set, so 0x06 is added to give 0x47.
      if ((a & 0x0F) > 9 || (f & flag::AC)) corr = 0x06;
      // The test uses A before the low correction, hence 0x99 and not 0x9F: 0x9A needs both
      // corrections, and 0x9A + 0x66 wraps to 0x00 with CY set. A carry already present is kept.
      if (a > 0x99 || cy) {
        corr |= 0x60;
        cy = 1;
      }
      const uint8_t res = static_cast<uint8_t>(a + corr);
      f = static_cast<uint8_t>(kSzp[res] | cy | ((a ^ corr ^ res) & flag::AC) |
                               overflowFlags(res, (a ^ res) & (corr ^ res)));
      a = res;
      break;
    }
    case 0x2F: a = static_cast<uint8_t>(~a); break;
    case 0x37: f |= flag::CY; break;
    case 0x3F: f ^= flag::CY; break;
    case 0x08:  // DSUB: HL minus BC, as two byte subtractions; Z for the whole word
      if constexpr (k8085) {
        const unsigned lo = l - c;
        // The borrow of the low bytes is bit 8 of lo. With HL = 0x1000 and BC = 0x0001, 0x00 -
        // 0x01 borrows, the high byte becomes 0x0F, and HL ends as 0x0FFF.
        const unsigned hi = h - b - ((lo >> 8) & 1);
        const uint8_t rh = static_cast<uint8_t>(hi);
        const uint16_t res = static_cast<uint16_t>(rh << 8 | (lo & 0xFF));
        // S, P, AC, V and K describe the high byte subtraction. Z cannot come from there: 0x0105 -
        // 0x0100 has a zero high byte but leaves 5, so the table's Z is dropped and set again from
        // all 16 bits.
        f = static_cast<uint8_t>((kSzp[rh] & ~flag::Z) | (res == 0 ? flag::Z : 0) |
                                 ((hi >> 8) & flag::CY) | (~(h ^ b ^ rh) & flag::AC) |
                                 overflowFlags(rh, (h ^ b) & (h ^ rh)));
        setHl(res);
        break;
      } else {
        MA85_SIM_UNKNOWN;
      }
    case 0x10:  // ARHL: HL shifted right, bit 15 kept, bit 0 into CY
      if constexpr (k8085) {
        const uint8_t cy = l & 1;
        // L is shifted first because it needs the old bit 0 of H. HL = 0x8003 becomes 0xC001 with
        // CY = 1.
        l = static_cast<uint8_t>(l >> 1 | h << 7);
        h = static_cast<uint8_t>((h >> 1) | (h & 0x80));
        f = static_cast<uint8_t>((f & ~flag::CY) | cy);
        break;
      } else {
        MA85_SIM_UNKNOWN;
      }
    case 0x18:  // RDEL: DE rotated left through CY; V when the sign changes
      if constexpr (k8085) {
        const uint8_t cy = d >> 7;
        // V compares bits 7 and 6 of the old D, since bit 6 is the sign after the shift. DE =
        // 0x4000 with CY = 1 becomes 0x8001, with V set and CY clear.
        const uint8_t v = ((d ^ (d << 1)) & 0x80) ? flag::V : 0;
        d = static_cast<uint8_t>(d << 1 | e >> 7);
        e = static_cast<uint8_t>(e << 1 | (f & flag::CY));
        f = static_cast<uint8_t>((f & ~(flag::CY | flag::V)) | cy | v);
        break;
      } else {
        MA85_SIM_UNKNOWN;
      }
    case 0x20:  // RIM
      if constexpr (k8085) {
        // Accepting TRAP clears ie_, so the first RIM after it reports the enable as it was
        // before. Later ones report the current value.
        const bool ie = trapTaken_ ? ieBeforeTrap_ : ie_;
        trapTaken_ = false;
        // From the top bit down: serial input, pending RST 7.5, 6.5 and 5.5, interrupt enable,
        // then the three masks in the low bits.
        a = static_cast<uint8_t>((sid_ ? 0x80 : 0) | (pending75_ ? 0x40 : 0) | (line65_ ? 0x20 : 0) |
                                 (line55_ ? 0x10 : 0) | (ie ? 0x08 : 0) | masks_);
        break;
      } else {
        MA85_SIM_UNKNOWN;
      }
    case 0x28:  // LDHI d8
      if constexpr (k8085) {
        // The 8-bit offset is added unsigned and the sum wraps at 64 KB in setDe(); no flags
        // change.
        setDe(hl() + fetch8());
        break;
      } else {
        MA85_SIM_UNKNOWN;
      }
    case 0x30:  // SIM
      if constexpr (k8085) {
        // Each group of bits in A has its own enable: bit 3 lets the masks in, bit 4 drops a
        // latched RST 7.5, and bit 6 sends bit 7 to the serial output. With A = 0x0B, masks_
        // becomes 3 and the rest is untouched.
        if (a & 0x08) masks_ = a & 0x07;
        if (a & 0x10) pending75_ = false;
        if (a & 0x40) {
          sod_ = (a & 0x80) != 0;
          sync();
          world.serialOut(*this, sod_);
        }
        // Interrupts are accepted in run() and not in this loop, so the loop ends here to let an
        // input that was just unmasked be taken.
        why = Exit::Recheck;
        goto done;
      } else {
        MA85_SIM_UNKNOWN;
      }
    case 0x38:  // LDSI d8
      if constexpr (k8085) {
        setDe(sp + fetch8());
        break;
      } else {
        MA85_SIM_UNKNOWN;
      }
    case 0x76:
      // pc already points past the HLT, so an interrupt that wakes the processor pushes the
      // address of the following instruction.
      halted_ = true;
      why = Exit::Halt;
      goto done;
    case 0xC3: pc = fetch16(); break;
    case 0xC9: pc = pop16(); break;
    case 0xCD: { const uint16_t t = fetch16(); push16(pc); pc = t; break; }
    case 0xCB:  // RSTV
      if constexpr (k8085) {
        if (f & flag::V) {
          push16(pc);
          pc = 0x0040;
          // Costs 12 T-states when taken (6 + 6); the constant for returns is reused because the
          // extra amount is the same.
          cyc += kRetTaken;
        }
        break;
      } else {
        MA85_SIM_UNKNOWN;
      }
    case 0xD3: {
      const uint8_t port = fetch8();
      // The callback receives the machine itself, so the locals must be written back first.
      sync();
      world.out(*this, port, a);
      // The OUT is complete at this point, with pc past its operand, so a later run() carries on
      // with the next instruction.
      if (stopRequested_) {
        why = Exit::Stop;
        goto done;
      }
      break;
    }
    case 0xDB: {
      const uint8_t port = fetch8();
      sync();
      // The value goes into the local a and reaches r_ with the next sync().
      a = world.in(*this, port);
      if (stopRequested_) {
        why = Exit::Stop;
        goto done;
      }
      break;
    }
    case 0xD9:  // SHLX
      if constexpr (k8085) {
        const uint16_t t = de();
        wr(t, l);
        wr(static_cast<uint16_t>(t + 1), h);
        break;
      } else {
        MA85_SIM_UNKNOWN;
      }
    case 0xED:  // LHLX
      if constexpr (k8085) {
        const uint16_t t = de();
        l = rd(t);
        h = rd(static_cast<uint16_t>(t + 1));
        break;
      } else {
        MA85_SIM_UNKNOWN;
      }
    case 0xDD:  // JNK
      if constexpr (k8085) {
        if (!(f & flag::K)) {
          pc = fetch16();
          cyc += kJumpTaken;
        } else {
          pc = static_cast<uint16_t>(pc + 2);
        }
        break;
      } else {
        MA85_SIM_UNKNOWN;
      }
    case 0xFD:  // JK
      if constexpr (k8085) {
        if (f & flag::K) {
          pc = fetch16();
          cyc += kJumpTaken;
        } else {
          pc = static_cast<uint16_t>(pc + 2);
        }
        break;
      } else {
        MA85_SIM_UNKNOWN;
      }
    case 0xE3: {
      // Both bytes on the stack are read before either is overwritten. SP does not move.
      const uint8_t lo = rd(sp), hi = rd(static_cast<uint16_t>(sp + 1));
      wr(sp, l);
      wr(static_cast<uint16_t>(sp + 1), h);
      l = lo;
      h = hi;
      break;
    }
    case 0xE9: pc = hl(); break;
    case 0xEB: {
      const uint8_t td = d, te = e;
      d = h;
      e = l;
      h = td;
      l = te;
      break;
    }
    case 0xF9: sp = hl(); break;
    case 0xF1: {
      const uint16_t v = pop16();
      a = static_cast<uint8_t>(v >> 8);
      // The 8085 has no flip-flop behind bit 3; the 8080 fixes bits 1, 3 and 5.
      f = k8085 ? static_cast<uint8_t>(v & 0xF7) : static_cast<uint8_t>((v & 0xD7) | kFixed);
      break;
    }
    case 0xF5: push16(static_cast<uint16_t>(a << 8 | f)); break;
    // No need to leave the loop, as nothing is accepted inside it; run() sees the cleared enable
    // on its next pass.
    case 0xF3: ie_ = false; break;
    case 0xFB:
      ie_ = true;
      // Leaving the loop lets run() hold interrupts back for one more instruction, so the usual
      // EI, RET at the end of a handler returns before the next interrupt is pushed.
      why = Exit::EnableLater;
      goto done;
    default:
      MA85_SIM_UNKNOWN;
    }
    // clang-format on
    if (kSingle) {
      why = Exit::Step;
      break;
    }
    // Tested after the instruction, so at least one runs per call unless a hook stops it first,
    // and the count can pass the limit by part of an instruction.
    if (cyc >= limit) break;
  }
#undef MA85_SIM_UNKNOWN
done:
  sync();
  instructions_ += count;
  return why;
}

Machine::Exit Machine::executeOne(World& world, bool hooks) {
  if (model_ == CpuModel::I8085) {
    // The limit of 0 has no effect: with kSingle set, the loop ends before the limit is tested.
    return hooks ? execute<true, true, true>(world, 0) : execute<true, false, true>(world, 0);
  }
  return hooks ? execute<false, true, true>(world, 0) : execute<false, false, true>(world, 0);
}

Machine::Exit Machine::executeMany(World& world, uint64_t limit) {
  // A hook value of 0x10000 or more lies beyond every 16-bit pc and so means none. With neither
  // set, the variant without the hook test runs.
  const bool hooks = hookAt_ < 0x10000 || hookFrom_ < 0x10000;
  if (model_ == CpuModel::I8085) {
    return hooks ? execute<true, true, false>(world, limit)
                 : execute<true, false, false>(world, limit);
  }
  return hooks ? execute<false, true, false>(world, limit)
               : execute<false, false, false>(world, limit);
}

// Only records the input; whether and when it is taken is decided in run(). Raising an input that
// is already pending does not queue a second interrupt.
void Machine::raise(const InterruptEvent& e) {
  switch (e.input) {
    case Interrupt::Trap: trap_ = true; break;
    case Interrupt::Rst75: pending75_ = true; break;
    case Interrupt::Rst65: line65_ = true; break;
    case Interrupt::Rst55: line55_ = true; break;
    case Interrupt::Intr:
      intr_ = true;
      intrOpcode_ = e.opcode;
      break;
  }
}

bool Machine::interruptAcceptable() const {
  // TRAP comes before the enable test because neither DI nor the masks can hold it off. INTR needs
  // the enable but has no mask bit.
  if (trap_) return true;
  if (!ie_) return false;
  return (pending75_ && !(masks_ & 4)) || (line65_ && !(masks_ & 2)) ||
         (line55_ && !(masks_ & 1)) || intr_;
}

// The highest pending input is taken: TRAP, RST 7.5, 6.5, 5.5, then INTR. Each pushes the
// address of the next instruction and clears the interrupt enable.
Interrupt Machine::acceptInterrupt() {
  // Call this only after interruptAcceptable() has returned true. The enable is not tested again
  // here, and the last branch takes INTR without looking at intr_.
  uint16_t vector;
  Interrupt taken = Interrupt::Intr;
  if (trap_) {
    taken = Interrupt::Trap;
    trap_ = false;
    // Saved before ie_ is cleared below, so that RIM can report it.
    ieBeforeTrap_ = ie_;
    trapTaken_ = true;
    vector = 0x24;
  } else if (pending75_ && !(masks_ & 4)) {
    taken = Interrupt::Rst75;
    pending75_ = false;
    vector = 0x3C;
  } else if (line65_ && !(masks_ & 2)) {
    taken = Interrupt::Rst65;
    line65_ = false;
    vector = 0x34;
  } else if (line55_ && !(masks_ & 1)) {
    taken = Interrupt::Rst55;
    line55_ = false;
    vector = 0x2C;
  } else {
    intr_ = false;
    // Bits 3 to 5 of the supplied opcode are used as an RST number times 8: 0xCF gives 0x0008 and
    // 0xFF gives 0x0038.
    vector = intrOpcode_ & 0x38;
  }
  ie_ = false;
  halted_ = false;
  uint8_t* mem = mem_.data();
  // Works on r_ directly, which is valid because run() calls this between calls of execute(), when
  // no register is held in a local. Same byte order as push16(), so an ordinary RET goes back.
  mem[--r_.sp] = static_cast<uint8_t>(r_.pc >> 8);
  mem[--r_.sp] = static_cast<uint8_t>(r_.pc);
  r_.pc = vector;
  cycles_ += model_ == CpuModel::I8085 ? 12 : 11;
  return taken;
}

uint64_t Machine::nextEventCycle() const {
  // With no event left, the largest value stands in, so std::min in run() falls back to the
  // caller's cycle limit.
  return nextEvent_ < events_.size() ? events_[nextEvent_].cycle
                                     : std::numeric_limits<uint64_t>::max();
}

StopReason Machine::run(World& world, uint64_t cycleLimit) {
  // A stop asked for before this call is forgotten.
  stopRequested_ = false;
  const bool haveHooks = hookAt_ < 0x10000 || hookFrom_ < 0x10000;
  bool shadow = false;    // the instruction after EI runs before any interrupt is taken
  bool skipHook = false;  // the instruction at a hook address runs once the hook has been called
  for (;;) {
    // After this loop every remaining event lies later than cycles_, so both the jump in time
    // during a halt and the limit given to executeMany() move forward.
    while (nextEvent_ < events_.size() && events_[nextEvent_].cycle <= cycles_)
      raise(events_[nextEvent_++]);
    if (!shadow && interruptAcceptable()) {
      const Interrupt taken = acceptInterrupt();
      if (tracing_) world.interruptTaken(*this, taken);
    }
    if (halted_) {
      // Only an input still to come can wake the processor: TRAP always, the others when
      // enabled and not masked (the masks cannot change while it is halted).
      bool wakes = false;
      // All remaining events are searched, not just the next: a masked one may come before one
      // that wakes. If none can wake it, waiting would change nothing and the run ends.
      for (std::size_t i = nextEvent_; i < events_.size() && !wakes; ++i) {
        switch (events_[i].input) {
          case Interrupt::Trap: wakes = true; break;
          case Interrupt::Intr: wakes = ie_; break;
          case Interrupt::Rst75: wakes = ie_ && !(masks_ & 4); break;
          case Interrupt::Rst65: wakes = ie_ && !(masks_ & 2); break;
          case Interrupt::Rst55: wakes = ie_ && !(masks_ & 1); break;
        }
      }
      if (!wakes) return StopReason::Halted;
      const uint64_t next = nextEventCycle();
      if (next >= cycleLimit) {
        // Time spent halted counts, so the clock moves up to the limit; std::max keeps it from
        // going back if it is already past.
        cycles_ = std::max(cycles_, cycleLimit);
        return StopReason::CycleLimit;
      }
      // Jump straight to the next event, whether or not it is the one that wakes; the next pass
      // raises it and decides again.
      cycles_ = next;
      continue;
    }
    if (cycles_ >= cycleLimit) return StopReason::CycleLimit;
    // Kept because the instruction moves pc, and the trace reports where it started.
    const uint16_t at = r_.pc;
    Exit x;
    // One instruction at a time when something must happen right after it: the end of the EI
    // delay, turning hooks back on, or a trace call.
    if (shadow || skipHook || tracing_) {
      x = executeOne(world, haveHooks && !skipHook);
    } else {
      // Stopping at the next event keeps interrupts on time: with a limit of 1000 and an event at
      // 400, the loop returns at the first instruction boundary at or after 400.
      x = executeMany(world, std::min(cycleLimit, nextEventCycle()));
    }
    // Worked out before the two flags are reset, since both are part of it.
    const bool stepped = shadow || skipHook || tracing_;
    shadow = false;
    skipHook = false;
    // At a hook or an unknown opcode no instruction was executed, so there is nothing to trace.
    if (stepped && tracing_ && x != Exit::Hook && x != Exit::Unknown) world.traced(*this, at);
    switch (x) {
      case Exit::Limit:
      case Exit::Step:
      case Exit::Halt: break;
      case Exit::Recheck:  // SIM: the new masks count from the next instruction
        break;
      case Exit::EnableLater:  // EI: interrupts are taken after the instruction that follows
        shadow = true;
        break;
      case Exit::Hook:
        // execute() has written the registers back, and the next call loads them again, so
        // register changes made in the hook take effect.
        world.hook(*this);
        if (stopRequested_) return StopReason::WorldStop;
        // Without this the same address would match again at once and the hook would be called
        // forever.
        skipHook = true;
        break;
      // pc was moved back onto the opcode, so this is the address of the instruction that could
      // not be run.
      case Exit::Unknown: stopAddress_ = r_.pc; return StopReason::UnknownOpcode;
      case Exit::Stop: return StopReason::WorldStop;
    }
  }
}

}  // namespace ma85
