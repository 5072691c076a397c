/*
 * Turns a command line into one simulated run and an exit status. Parser fills a CommandLine first
 * and stops at the first bad argument; a help or version request is answered before a file is
 * read. The image is then read and decoded, a Machine and a SimWorld are set up, and the machine
 * runs until it gives a stop reason, which decides the message and the status. The order of the
 * steps matters: the CP/M memory is prepared before the image is copied over it, and held output
 * is flushed before lost output is checked.
 */
#include "sim/run_sim.h"

#include <cctype>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

#include "sim/image_loader.h"
#include "sim/machine.h"
#include "sim/sim_world.h"

namespace ma85 {

namespace {

// This is plain text with no link to the code, so a new option in Parser::option, or a changed
// default in runSimulator, has to be entered here too.
constexpr const char* kUsage =
    "Usage: ma85sim [options] IMAGE\n"
    "Run an 8085 (or 8080) program from an Intel HEX, S-record or binary image.\n"
    "\n"
    "  -f, --format=FORMAT     ihex, srec or bin (default: from the extension,\n"
    "                          else from the contents)\n"
    "      --load=ADDR         load a binary image at ADDR (default 0000H;\n"
    "                          0100H with --cpm)\n"
    "      --start=ADDR        start at ADDR (default: the image's start address;\n"
    "                          0100H with --cpm)\n"
    "      --cpu=CPU           8085 (the default) or 8080\n"
    "      --clock=HZ          report the time the run takes at HZ\n"
    "      --cpm               run a CP/M program: console calls through 0005H\n"
    "      --out PORT=stdout   OUT to PORT writes to standard output\n"
    "      --in PORT=stdin     IN from PORT reads standard input\n"
    "      --status PORT=VALUE IN from PORT reads VALUE, or FFH for 'ready'\n"
    "      --strict-io         stop at a port that is not mapped (else reads FFH)\n"
    "      --exit-port=PORT    OUT to PORT ends the run, the byte its exit status\n"
    "      --max-cycles=N      stop after N T-states (exit status 2)\n"
    "      --trap=T            raise TRAP at T-state T; also --rst7.5=T,\n"
    "                          --rst6.5=T and --rst5.5=T\n"
    "      --intr T=OPCODE     raise INTR at T-state T, answered by the RST OPCODE\n"
    "      --sid=LEVEL         the SID input, 0 or 1 (default 0)\n"
    "      --sod               report each change of the SOD output\n"
    "      --dump              print the registers, flags and T-states at the end\n"
    "      --trace             print each instruction as it runs\n"
    "  -h, --help              show this help and exit\n"
    "      --version           show the version and exit\n"
    "\n"
    "Numbers are written 4000H, 0x4000 or 16384. Messages, the dump and the trace\n"
    "go to standard error. Exit status: 0 at HLT with nothing to wake it, or at a\n"
    "CP/M warm boot; 1 for an unreadable or faulty image, or the end of input; 2 for\n"
    "a usage error or the T-state limit; 3 for an opcode, port or system call the\n"
    "machine does not have; else the byte written to the exit port.\n";

// An empty optional means the option was not given. The defaults for load and start depend on
// --cpm and on the image kind, which may be known only later, so runSimulator fills them in rather
// than the parser.
struct CommandLine {
  std::string image;
  std::optional<ImageKind> kind;
  std::optional<uint16_t> load;
  std::optional<uint16_t> start;
  CpuModel model = CpuModel::I8085;
  std::optional<uint64_t> clock;
  uint64_t maxCycles = std::numeric_limits<uint64_t>::max();
  WorldOptions world;
  std::vector<InterruptEvent> events;
  bool only8085 = false;  // an option the 8080 has no input or output for
  bool sid = false;
  bool dump = false;
  bool trace = false;
  bool help = false;
  bool version = false;
};

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a plain char can hold for bytes from 80H up.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// 4000H, 0FFH, 777Q, 1010B, 100D, 0x4000 or decimal.
std::optional<uint64_t> parseNumber(const std::string& text, uint64_t limit) {
  // The limit is inclusive. Nothing is returned for empty text, for a character that is no digit
  // of the base, or for a value above the limit, so callers need only one check.
  if (text.empty()) return std::nullopt;
  std::string digits = text;
  unsigned base = 10;
  // The 0x prefix is tested before the suffix letters, so the B in 0x1B stays a hex digit (27),
  // while 10B is read as binary (2). A bare "0x" is too short for this branch and fails below at
  // the x.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits = digits.substr(2);
  } else {
    const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(digits.back())));
    if (last == 'H') base = 16;
    if (last == 'Q' || last == 'O') base = 8;
    if (last == 'B') base = 2;
    if (last == 'H' || last == 'Q' || last == 'O' || last == 'B' || last == 'D') digits.pop_back();
  }
  // A suffix on its own, such as "H", leaves no digits and is refused instead of being read as 0.
  if (digits.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char ch : digits) {
    const int c = std::toupper(static_cast<unsigned char>(ch));
    const unsigned d = std::isdigit(c)          ? static_cast<unsigned>(c - '0')
                       : (c >= 'A' && c <= 'F') ? static_cast<unsigned>(c - 'A' + 10)
                                                : 99u;
    if (d >= base) return std::nullopt;
    // Tests before multiplying, so v * base + d can neither pass the limit nor wrap. With limit
    // 65535 and "65536", v is 6553 and d is 6: (65535 - 6) / 10 is 6552, so the number is refused.
    // With a last digit of 5 the quotient is 6553 and it passes.
    if (v > (limit - d) / base) return std::nullopt;
    v = v * base + d;
  }
  return v;
}

// Walks the arguments once. The position i_ is shared between parse() and value(), which moves it
// on when an option takes the next argument as its value. The arguments and the host are only
// referred to, so both must outlive the parser.
class Parser {
 public:
  Parser(std::span<const std::string> args, SimHost& host) : args_(args), host_(host) {}

  // False after a usage error has been reported.
  bool parse(CommandLine& cl) {
    for (i_ = 0; i_ < args_.size(); ++i_) {
      const std::string& a = args_[i_];
      if (a == "--") {
        // After "--" each remaining argument is an operand, which lets an image name begin with a
        // dash.
        for (++i_; i_ < args_.size(); ++i_)
          if (!operand(cl, args_[i_])) return false;
        break;
      }
      // A single "-" is too short to be an option and counts as an image name.
      if (a.size() > 1 && a[0] == '-') {
        if (!option(cl, a)) return false;
      } else if (!operand(cl, a)) {
        return false;
      }
    }
    // Help and version skip the checks below, so they need no image. They are acted on only after
    // the whole line is read, so a bad option beside --help is still a usage error.
    if (cl.help || cl.version) return true;
    if (cl.image.empty()) return usage("no image given");
    if (cl.model == CpuModel::I8080 && cl.only8085)
      return usage("the 8080 has no TRAP, RST 7.5, 6.5 or 5.5 inputs and no SID or SOD");
    // SimWorld::in looks at the status value first, so a port given both ways would never read
    // standard input. A status of 0 or more means one was set.
    for (int p = 0; p < 256; ++p) {
      if (cl.world.status[p] >= 0 && cl.world.inFromTerminal[p])
        return usage("port " + std::to_string(p) + " is given both --in and --status");
    }
    return true;
  }

 private:
  // Returns false so that a failing check can report and return in one statement; runSimulator
  // turns that false into exit status 2.
  bool usage(const std::string& message) {
    host_.err("ma85sim: " + message + "\nTry 'ma85sim --help' for more information.\n");
    return false;
  }

  bool operand(CommandLine& cl, const std::string& a) {
    if (!cl.image.empty()) return usage("more than one image given: " + a);
    cl.image = a;
    return true;
  }

  // The value of an option given as --name=value or --name value.
  bool value(const std::string& option, std::optional<std::string> inline_, std::string& out) {
    // An inline value counts even when it is empty: "--load=" yields empty text, which number()
    // then refuses, and the next argument is left alone.
    if (inline_) {
      out = *inline_;
      return true;
    }
    if (i_ + 1 >= args_.size()) return usage("option '" + option + "' requires an argument");
    // The next argument is taken as it stands, even if it begins with a dash. Moving i_ here keeps
    // parse() from reading it again as an option or image.
    out = args_[++i_];
    return true;
  }

  // Writes to out only on success, so a refused value leaves the caller's default in place.
  bool number(const std::string& option, const std::string& text, uint64_t limit, uint64_t& out) {
    const std::optional<uint64_t> v = parseNumber(text, limit);
    if (!v)
      return usage("option '" + option + "': '" + text + "' is not a number up to " +
                   std::to_string(limit));
    out = *v;
    return true;
  }

  // "PORT=VALUE" split at its "=".
  bool portPair(const std::string& option, const std::string& text, uint64_t& port,
                std::string& rest) {
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos)
      return usage("option '" + option + "' takes PORT=" +
                   (option == "--status" ? "VALUE" : "...") + ", not '" + text + "'");
    // Only the first "=" splits the text, and the rest is passed back unchecked because its
    // meaning depends on the option. The port is limited to 0FFH, which keeps it a valid index
    // into the 256-entry port tables.
    rest = text.substr(eq + 1);
    return number(option, text.substr(0, eq), 0xFF, port);
  }

  bool option(CommandLine& cl, const std::string& a) {
    std::string name = a;
    std::optional<std::string> inline_;
    if (a.rfind("--", 0) == 0) {
      const std::size_t eq = a.find('=');
      if (eq != std::string::npos) {
        name = a.substr(0, eq);
        inline_ = a.substr(eq + 1);
      }
    } else if (a.size() > 2) {  // -fbin
      name = a.substr(0, 2);
      inline_ = a.substr(2);
    }
    // Refuses a value attached to a switch, so "--dump=1" is an error and does not silently turn
    // the dump on.
    auto flagOnly = [&](bool& target) {
      if (inline_) return usage("option '" + name + "' doesn't allow an argument");
      target = true;
      return true;
    };
    std::string v;
    uint64_t n = 0;
    if (name == "-h" || name == "--help") return flagOnly(cl.help);
    if (name == "--version") return flagOnly(cl.version);
    if (name == "--cpm") return flagOnly(cl.world.cpm);
    if (name == "--strict-io") return flagOnly(cl.world.strictIo);
    if (name == "--dump") return flagOnly(cl.dump);
    if (name == "--trace") return flagOnly(cl.trace);
    if (name == "--sod") {
      // Only noted here and compared with the processor once all arguments are read, so --cpu=8080
      // may come before or after this option.
      cl.only8085 = true;
      return flagOnly(cl.world.showSod);
    }
    if (name == "-f" || name == "--format") {
      if (!value(name, inline_, v)) return false;
      const std::string f = lower(v);
      if (f == "ihex" || f == "hex")
        cl.kind = ImageKind::IntelHex;
      else if (f == "srec" || f == "s19")
        cl.kind = ImageKind::SRecords;
      else if (f == "bin" || f == "binary")
        cl.kind = ImageKind::Binary;
      else
        return usage("unknown format '" + v + "' (ihex, srec or bin)");
      return true;
    }
    if (name == "--load" || name == "--start") {
      if (!value(name, inline_, v) || !number(name, v, 0xFFFF, n)) return false;
      (name == "--load" ? cl.load : cl.start) = static_cast<uint16_t>(n);
      return true;
    }
    if (name == "--cpu") {
      if (!value(name, inline_, v)) return false;
      if (v == "8085")
        cl.model = CpuModel::I8085;
      else if (v == "8080")
        cl.model = CpuModel::I8080;
      else
        return usage("unknown processor '" + v + "' (8085 or 8080)");
      return true;
    }
    if (name == "--clock") {
      if (!value(name, inline_, v) || !number(name, v, 1000000000000ULL, n)) return false;
      // The clock is the divisor when the run time is reported, so zero is refused here.
      if (n == 0) return usage("option '--clock' needs a clock above 0 Hz");
      cl.clock = n;
      return true;
    }
    if (name == "--max-cycles") {
      if (!value(name, inline_, v) ||
          !number(name, v, std::numeric_limits<uint64_t>::max(), cl.maxCycles))
        return false;
      return true;
    }
    if (name == "--exit-port") {
      if (!value(name, inline_, v) || !number(name, v, 0xFF, n)) return false;
      cl.world.exitPort = static_cast<uint8_t>(n);
      return true;
    }
    if (name == "--out" || name == "--in" || name == "--status") {
      std::string rest;
      if (!value(name, inline_, v) || !portPair(name, v, n, rest)) return false;
      if (name == "--out") {
        if (lower(rest) != "stdout")
          return usage("option '--out' maps a port to stdout, not '" + rest + "'");
        cl.world.outToTerminal[n] = true;
      } else if (name == "--in") {
        if (lower(rest) != "stdin")
          return usage("option '--in' maps a port to stdin, not '" + rest + "'");
        cl.world.inFromTerminal[n] = true;
      } else {
        // The preset 0FFH is what "ready" stands for; number() replaces it only when other text is
        // given.
        uint64_t s = 0xFF;
        if (lower(rest) != "ready" && !number(name, rest, 0xFF, s)) return false;
        cl.world.status[n] = static_cast<int>(s);
      }
      return true;
    }
    if (name == "--sid") {
      if (!value(name, inline_, v)) return false;
      if (v != "0" && v != "1") return usage("option '--sid' takes 0 or 1, not '" + v + "'");
      cl.sid = v == "1";
      cl.only8085 = true;
      return true;
    }
    struct Input {
      const char* option;
      Interrupt input;
    };
    static constexpr Input kInputs[] = {{"--trap", Interrupt::Trap},
                                        {"--rst7.5", Interrupt::Rst75},
                                        {"--rst6.5", Interrupt::Rst65},
                                        {"--rst5.5", Interrupt::Rst55}};
    for (const Input& in : kInputs) {
      if (name != in.option) continue;
      if (!value(name, inline_, v) || !number(name, v, std::numeric_limits<uint64_t>::max(), n))
        return false;
      // Each use adds an event, so an option may be repeated to raise its input several times. The
      // opcode field matters for INTR alone and is just filled in here.
      cl.events.push_back({n, in.input, 0xFF});
      cl.only8085 = true;
      return true;
    }
    if (name == "--intr") {
      std::string op;
      if (!value(name, inline_, v)) return false;
      const std::size_t eq = v.find('=');
      if (eq == std::string::npos) return usage("option '--intr' takes T=OPCODE, not '" + v + "'");
      uint64_t opcode = 0;
      if (!number(name, v.substr(0, eq), std::numeric_limits<uint64_t>::max(), n) ||
          !number(name, v.substr(eq + 1), 0xFF, opcode))
        return false;
      // An RST opcode has the bits 11nnn111, and the mask drops the three n bits. 0CFH & 0C7H is
      // 0C7H and passes; 0CDH, a CALL, gives 0C5H and is refused. INTR does not set only8085,
      // since the 8080 has that input too.
      if ((opcode & 0xC7) != 0xC7)
        return usage("option '--intr': " + v.substr(eq + 1) +
                     " is not an RST opcode (0C7H to 0FFH)");
      cl.events.push_back({n, Interrupt::Intr, static_cast<uint8_t>(opcode)});
      return true;
    }
    return usage("unrecognized option '" + name + "'");
  }

  std::span<const std::string> args_;
  SimHost& host_;
  std::size_t i_ = 0;
};

std::string hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

/// Says on the error stream why standard output lost bytes; false when it lost none.
bool lostOutput(SimHost& host) {
  // Must be called after the last output has been handed to the host, otherwise a failure in that
  // part goes unreported.
  const std::string failure = host.outputFailure();
  if (failure.empty()) return false;
  host.err("ma85sim: standard output: " + failure + "\n");
  return true;
}

}  // namespace

// Status 2 covers usage errors and the T-state limit, and 1 covers input and output failures. The
// exit port can yield any byte, so these values may also come from the program itself.
int runSimulator(std::span<const std::string> args, SimHost& host) {
  CommandLine cl;
  if (!Parser(args, host).parse(cl)) return 2;
  if (cl.help || cl.version) {
    host.terminalOut(cl.help ? std::string_view(kUsage)
                             : std::string_view("ma85sim " MA85_VERSION "\n"));
    // Text the standard output could not take is a failure, not a help shown.
    return lostOutput(host) ? 1 : 0;
  }

  std::string why;
  const std::optional<std::string> file = host.readFile(cl.image, why);
  if (!file) {
    host.err("ma85sim: " + cl.image + ": " + why + "\n");
    return 1;
  }
  // The format comes from --format if given, else from the file name, and only when the name tells
  // nothing from the contents.
  const ImageKind kind =
      cl.kind ? *cl.kind : imageKindOfName(cl.image).value_or(imageKindOfContents(*file));
  // This usage error can be found only here, because the kind may depend on the file's name or
  // contents.
  if (kind != ImageKind::Binary && cl.load) {
    host.err(
        "ma85sim: --load is for binary images; a HEX or S-record image gives its "
        "addresses\n");
    return 2;
  }
  const uint16_t loadAt = cl.load.value_or(cl.world.cpm ? 0x0100 : 0x0000);
  const LoadedImage image = kind == ImageKind::IntelHex   ? loadIntelHex(*file)
                            : kind == ImageKind::SRecords ? loadSRecords(*file)
                                                          : loadBinary(*file, loadAt);
  if (!image.error.empty()) {
    host.err("ma85sim: " + cl.image + ": " + image.error + "\n");
    return 1;
  }

  Machine m(cl.model);
  SimWorld world(host, cl.world);
  // Has to come before the copy below, which writes only the bytes the image defines. The prepared
  // jumps and stack survive unless the image itself covers them.
  if (cl.world.cpm) world.prepareCpm(m);
  for (uint32_t a = 0; a < 0x10000; ++a)
    if (image.used[a]) m.memory()[a] = image.bytes[a];
  // A CP/M program starts at 0100H whatever its image says: an image linked without a start
  // address says 0000H, the warm boot.
  m.regs().pc = cl.start                    ? *cl.start
                : cl.world.cpm              ? 0x0100
                : kind == ImageKind::Binary ? loadAt
                                            : image.start.value_or(0);
  m.schedule(cl.events);
  m.setSerialInput(cl.sid);
  m.setTracing(cl.trace);

  const StopReason reason = m.run(world, cl.maxCycles);
  // The world may still hold output in its buffer. It must go out before the messages below and
  // before lostOutput() asks the host about failures.
  world.flush();
  int status = 0;
  switch (reason) {
    case StopReason::Halted: break;
    case StopReason::UnknownOpcode: {
      char buf[80];
      std::snprintf(buf, sizeof buf, "ma85sim: unknown opcode %02XH at %04XH\n",
                    m.memory()[m.stopAddress()], m.stopAddress());
      host.err(buf);
      status = 3;
      break;
    }
    case StopReason::CycleLimit:
      host.err("ma85sim: stopped at " + hex4(m.regs().pc) + "H after " +
               std::to_string(m.cycles()) + " T-states (--max-cycles)\n");
      status = 2;
      break;
    case StopReason::WorldStop:
      if (!world.stopMessage().empty()) host.err("ma85sim: " + world.stopMessage() + "\n");
      // The exit port, a warm boot and a failed call all end here; the first two leave the message
      // empty, so nothing is printed for them.
      status = world.exitStatus();
      break;
  }
  // Output of the program that never arrived makes a run that would have ended well a failure.
  if (lostOutput(host) && status == 0) status = 1;
  // The dump and the time are printed after any kind of stop, so they also show where a failed or
  // cut-off run stood.
  if (cl.dump) host.err(dumpText(m));
  if (cl.clock) {
    char buf[120];
    // For example, 1500000 T-states at 3000000 Hz are reported as 0.500000 s.
    std::snprintf(buf, sizeof buf, "%llu T-states take %.6f s at %llu Hz\n",
                  static_cast<unsigned long long>(m.cycles()),
                  static_cast<double>(m.cycles()) / static_cast<double>(*cl.clock),
                  static_cast<unsigned long long>(*cl.clock));
    host.err(buf);
  }
  return status;
}

}  // namespace ma85
