/*
 * Reads the argument list, links the named inputs in memory, and writes the image, an optional map
 * and the completed listings. Control runs straight down runLinker: Parser fills a CommandLine,
 * missing names and formats are derived from it, the inputs are read, and linkModules fills a
 * LinkResult from which the image, the map and the line for the listings are made. The order
 * protects files: names are compared before anything is written, the image and map are committed
 * only after standard output has accepted its share, and the listings come last. Each failing
 * stage reports its message and leaves at once with its status.
 */
#include "link/run_linker.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "link/image_output.h"
#include "link/link_listing.h"
#include "link/linker.h"
#include "platform/device_names.h"
#include "platform/path_rules.h"
#include "platform/whole_files.h"

namespace ma85 {

namespace {

// The option names, format names and extensions here are matched by hand in Parser, formatNamed
// and formatOfName, so a change in one place needs the same change in the other.
constexpr const char* kUsage =
    "Usage: ma85link [options] FILE...\n"
    "Link 8085 object files and libraries (.pak) into one image.\n"
    "\n"
    "  -o, --output=OUT        write the image to OUT (default: the first FILE with .hex);\n"
    "                          - is standard output\n"
    "  -f, --format=FORMAT     ihex, bin or srec (default: from the extension of OUT:\n"
    "                          .bin and .com binary, .s19, .srec and .s srec)\n"
    "      --place NAME=ADDR   place section NAME at ADDR (4000H, 0x4000 or 16384)\n"
    "  -m, --map=MAP           write a link map to MAP; - is standard output\n"
    "      --fill=BYTE         fill the gaps of binary output with BYTE\n"
    "      --entry=SYMBOL      take the start address from the public SYMBOL\n"
    "      --no-listing        do not complete link listings\n"
    "  -h, --help              show this help and exit\n"
    "      --version           show the version and exit\n"
    "\n"
    "A library's modules are linked only when they define a symbol still undefined.\n";

// Unset members carry meaning: an empty output is derived from the first input, an empty map means
// no map, an unset format comes from the output's extension, and an unset fill leaves the choice
// to the link result. A repeated option overwrites its member, except --place, which appends.
struct CommandLine {
  std::vector<std::string> files;
  std::string output;
  std::optional<ImageFormat> format;
  std::string map;
  std::optional<uint8_t> fill;
  LinkOptions options;
  bool help = false;
  bool version = false;
};

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 7FH may hold.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::optional<ImageFormat> formatNamed(const std::string& name) {
  const std::string n = lower(name);
  if (n == "ihex" || n == "hex") return ImageFormat::IntelHex;
  if (n == "bin" || n == "binary") return ImageFormat::Binary;
  if (n == "srec" || n == "s19") return ImageFormat::SRecords;
  return std::nullopt;
}

// Answers the extension in lower case with its dot, or "" when there is none. A dot before the
// last separator belongs to a folder: in "a.b/prog" the dot at 1 lies before the slash at 3, so
// the answer is "".
std::string extensionOf(const std::string& name) {
  const std::size_t slash = name.find_last_of(kFolderSeparators);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return lower(name.substr(dot));
}

// Every other extension, and none at all, means Intel hex. runLinker relies on this when neither
// output nor format is given, since it passes an empty name.
ImageFormat formatOfName(const std::string& name) {
  const std::string ext = extensionOf(name);
  // A .com file is a binary image, as CP/M loads it.
  if (ext == ".bin" || ext == ".com") return ImageFormat::Binary;
  if (ext == ".s19" || ext == ".srec" || ext == ".s") return ImageFormat::SRecords;
  return ImageFormat::IntelHex;
}

/// The image name that stands for standard output.
constexpr std::string_view kStandardOutput = "-";

// Replaces the last extension or appends one, by the same folder rule as extensionOf: "prog.obj"
// gives "prog.hex", while "a.b/prog" gives "a.b/prog.hex".
std::string withExtension(const std::string& name, const std::string& ext) {
  const std::size_t slash = name.find_last_of(kFolderSeparators);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + ext;
  return name.substr(0, dot) + ext;
}

// Methods answer false once a usage error has been reported, so callers only pass it on. The
// arguments and console are borrowed and must outlive the parser.
class Parser {
 public:
  Parser(std::span<const std::string> args, Console& console) : args_(args), console_(console) {}

  // False after a usage error has been reported.
  bool parse(CommandLine& cl) {
    bool optionsEnd = false;
    for (i_ = 0; i_ < args_.size(); ++i_) {
      const std::string& a = args_[i_];
      // A lone "-" is shorter than two characters and so counts as a file name, as does everything
      // after "--".
      if (optionsEnd || a.size() < 2 || a[0] != '-') {
        cl.files.push_back(a);
        continue;
      }
      if (a == "--") {
        optionsEnd = true;
        continue;
      }
      if (a[1] == '-') {
        if (!longOption(cl, a)) return false;
      } else if (!shortOption(cl, a)) {
        return false;
      }
    }
    // Help and version waive the need for a file, but parsing still runs to the end, so a bad
    // option after --help is a usage error.
    if (!cl.help && !cl.version && cl.files.empty()) return usage("no input files");
    return true;
  }

 private:
  bool usage(const std::string& message) {
    console_.writeError("ma85link: " + message + "\nTry 'ma85link --help' for more information.\n");
    return false;
  }

  // The value of an option: after "=", or the next argument.
  bool value(const std::string& option, const std::optional<std::string>& attached,
             std::string& out) {
    // An attached value is taken even when empty: "--map=" hands on "" and setMap refuses it,
    // instead of the next argument being consumed.
    if (attached) {
      out = *attached;
      return true;
    }
    if (i_ + 1 >= args_.size()) return usage("option '" + option + "' requires an argument");
    // Moving i_ keeps the main loop from reading the value again as an option or file. The
    // argument is taken whatever it starts with, which lets "-o -" work.
    out = args_[++i_];
    return true;
  }

  // Splits at the first "=" only, so "--place=CODE=4000H" leaves "CODE=4000H" for addPlace to
  // split again. Names must match in full.
  bool longOption(CommandLine& cl, const std::string& a) {
    std::string name = a;
    std::optional<std::string> attached;
    if (const std::size_t eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      attached = a.substr(eq + 1);
    }
    auto noValue = [&]() {
      if (attached) return usage("option '" + name + "' doesn't allow an argument");
      return true;
    };
    // The assignment yields true, so the flag is set and success answered in one expression, but
    // only if no value was attached.
    if (name == "--help") return noValue() && (cl.help = true);
    if (name == "--version") return noValue() && (cl.version = true);
    if (name == "--no-listing") {
      if (!noValue()) return false;
      cl.options.completeListings = false;
      return true;
    }
    std::string v;
    if (name == "--output") return value(name, attached, v) && setOutput(cl, v);
    if (name == "--format") return value(name, attached, v) && setFormat(cl, v);
    if (name == "--map") return value(name, attached, v) && setMap(cl, v);
    if (name == "--place") return value(name, attached, v) && addPlace(cl, v);
    if (name == "--fill") return value(name, attached, v) && setFill(cl, v);
    if (name == "--entry") return value(name, attached, v) && setEntry(cl, v);
    return usage("unrecognized option '" + name + "'");
  }

  // What follows the letter is its value, as in "-oprog.hex". Letters can't be grouped: "-hm" is
  // refused, naming "m".
  bool shortOption(CommandLine& cl, const std::string& a) {
    const char c = a[1];
    std::optional<std::string> attached;
    if (a.size() > 2) attached = a.substr(2);
    const std::string name = std::string("-") + c;
    if (c == 'h') {
      if (attached) return usage("invalid option -- '" + std::string(1, a[2]) + "'");
      cl.help = true;
      return true;
    }
    std::string v;
    if (c == 'o') return value(name, attached, v) && setOutput(cl, v);
    if (c == 'f') return value(name, attached, v) && setFormat(cl, v);
    if (c == 'm') return value(name, attached, v) && setMap(cl, v);
    return usage("invalid option -- '" + std::string(1, c) + "'");
  }

  // An empty name is refused because runLinker would take it as a request for the default.
  bool setOutput(CommandLine& cl, const std::string& v) {
    if (v.empty()) return usage("empty output file name");
    cl.output = v;
    return true;
  }
  bool setFormat(CommandLine& cl, const std::string& v) {
    cl.format = formatNamed(v);
    if (!cl.format) return usage("unknown format '" + v + "' (ihex, bin or srec)");
    return true;
  }
  bool setMap(CommandLine& cl, const std::string& v) {
    if (v.empty()) return usage("empty map file name");
    cl.map = v;
    return true;
  }
  // The name must not be empty and the address must fit 16 bits: "CODE=4000H" is stored as CODE at
  // 16384, and "CODE=" fails as a bad address.
  bool addPlace(CommandLine& cl, const std::string& v) {
    const std::size_t eq = v.find('=');
    if (eq == std::string::npos || eq == 0)
      return usage("--place wants NAME=ADDR, not '" + v + "'");
    const std::optional<uint32_t> address = parseLinkNumber(v.substr(eq + 1), 0xFFFF);
    if (!address) return usage("bad address in --place " + v);
    cl.options.placements.push_back({v.substr(0, eq), *address});
    return true;
  }
  bool setFill(CommandLine& cl, const std::string& v) {
    // The limit of 0xFF makes the narrowing cast below lossless.
    const std::optional<uint32_t> fill = parseLinkNumber(v, 0xFF);
    if (!fill) return usage("bad fill byte '" + v + "'");
    cl.fill = static_cast<uint8_t>(*fill);
    return true;
  }
  bool setEntry(CommandLine& cl, const std::string& v) {
    if (v.empty()) return usage("empty entry symbol");
    cl.options.entry = v;
    return true;
  }

  std::span<const std::string> args_;
  Console& console_;
  // Index of the argument being read, shared by parse and value.
  std::size_t i_ = 0;
};

// 99 exceeds any base in use, so the caller's single test against the base rejects foreign
// characters as well as digits too large for it.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Builds a line of exactly 80 characters. Each section name appears once, with the base of its
// first piece in r.sections, as in " CODE=4000"; text past column 80 is cut off.
std::string linkLine(const std::string& output, const LinkResult& r) {
  std::string line = std::string(kLinkedInto) + output + ":";
  std::vector<std::string> seen;
  for (const PlacedSection& s : r.sections) {
    bool again = false;
    for (const std::string& n : seen) again = again || n == s.name;
    if (again) continue;
    seen.push_back(s.name);
    char buf[16];
    std::snprintf(buf, sizeof buf, "=%04X", s.base);
    line += " " + s.name + buf;
  }
  if (line.size() < 80) line.append(80 - line.size(), ' ');
  return line.substr(0, 80);
}

}  // namespace

std::optional<uint32_t> parseLinkNumber(const std::string& text, uint32_t limit) {
  if (text.empty()) return std::nullopt;
  std::string digits = text;
  int base = 10;
  // The prefix is tested before any suffix, so "0x1B" is hexadecimal 27, while "1B" is binary 1.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits = digits.substr(2);
    base = 16;
  } else {
    const char suffix = static_cast<char>(std::toupper(static_cast<unsigned char>(digits.back())));
    if (suffix == 'H') base = 16;
    if (suffix == 'O' || suffix == 'Q') base = 8;
    if (suffix == 'B') base = 2;
    if (suffix == 'D') base = 10;
    if (suffix == 'H' || suffix == 'O' || suffix == 'Q' || suffix == 'B' || suffix == 'D')
      digits.pop_back();
  }
  // A suffix alone, such as "H", has no digits left here.
  if (digits.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : digits) {
    const int d = digitValue(c);
    if (d >= base) return std::nullopt;
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    // Testing after each digit keeps v within 32 bits before the next multiplication, so the
    // 64-bit sum can't wrap. With limit 0xFFFF, "10000H" runs 1, 16, 256, 4096, 65536 and is
    // refused.
    if (v > limit) return std::nullopt;
  }
  return static_cast<uint32_t>(v);
}

int runLinker(std::span<const std::string> args, Platform& platform) {
  Console& console = platform.console;
  FileSystem& files = platform.files;
  auto fail = [&](const std::string& message) {
    console.writeError("ma85link: " + message + "\n");
    return 1;
  };
  CommandLine cl;
  if (!Parser(args, console).parse(cl)) return 2;
  if (cl.help || cl.version) {
    console.write(cl.help ? std::string(kUsage) : std::string("ma85link ") + MA85_VERSION + "\n");
    // Text the standard output could not take is a failure, not a help shown.
    const std::string failure = console.outputFailure();
    return failure.empty() ? 0 : fail("standard output: " + failure);
  }
  // Settled before the output name, because the default extension follows from it: "-f bin
  // prog.obj" writes prog.bin.
  const ImageFormat format = cl.format ? *cl.format : formatOfName(cl.output);
  if (cl.output.empty()) {
    const char* ext = format == ImageFormat::Binary     ? ".bin"
                      : format == ImageFormat::SRecords ? ".s19"
                                                        : ".hex";
    // A first input without an extension that is a character device names the image as it
    // is, and is then refused as an input written over; a FIFO takes the extension.
    cl.output = deviceOrDerived(files, cl.files.front(), withExtension(cl.files.front(), ext));
  }
  const bool toStandardOutput = cl.output == kStandardOutput;
  const bool mapToStandardOutput = cl.map == kStandardOutput;
  if (toStandardOutput && mapToStandardOutput)
    return fail("-: the map would be written over the image -");

  std::vector<LinkInput> inputs;
  for (const std::string& name : cl.files) {
    std::string bytes;
    if (!readWholeFile(files, name, bytes)) return fail(name + ": " + files.lastError());
    inputs.push_back({name, std::move(bytes)});
  }

  // No file is written over another that the link reads or writes, however it is named: the
  // image, the map and the inputs are checked before the link, the listings it completes
  // (named by the objects) after it.
  struct Named {
    // Used in messages, but clash also compares it with "the listing", so the wording must stay
    // the same in both places.
    const char* what;
    std::string name;
    bool written;
  };
  std::vector<Named> named;
  if (!toStandardOutput) named.push_back({"the image", cl.output, true});
  if (!cl.map.empty() && !mapToStandardOutput) named.push_back({"the map", cl.map, true});
  for (const std::string& name : cl.files) named.push_back({"the input", name, false});
  // Each name from `from` on against the ones before it.
  auto clash = [&](std::size_t from) {
    for (std::size_t j = from; j < named.size(); ++j) {
      for (std::size_t i = 0; i < j; ++i) {
        // Orders the pair so that b is a written file if either one is; a read-only b therefore
        // means both are inputs. For an image and an input of the same name, b is the image and a
        // the input.
        const Named& a = named[i].written ? named[j] : named[i];
        const Named& b = named[i].written ? named[i] : named[j];
        // Two inputs are only read; modules listed into one file complete it in turn.
        const bool listings =
            std::string_view(a.what) == "the listing" && std::string_view(b.what) == "the listing";
        if (!b.written || listings) continue;
        if (a.name == b.name || files.sameFile(a.name, b.name))
          return fail(b.name + ": " + b.what + " would be written over " + a.what + " " + a.name);
      }
    }
    return 0;
  };
  if (clash(0) != 0) return 1;

  // Holds the 64 KiB image array inside itself, so this local takes at least that much stack.
  LinkResult r;
  linkModules(inputs, cl.options, r);
  for (const std::string& w : r.warnings) console.writeError("ma85link: warning: " + w + "\n");
  if (!r.ok) {
    for (const std::string& e : r.errors) console.writeError("ma85link: " + e + "\n");
    return 1;
  }
  if (cl.options.completeListings) {
    // Taken before the listings are added, so the second check skips pairs already compared.
    const std::size_t first = named.size();
    for (const ListingJob& job : r.listings) named.push_back({"the listing", job.file, true});
    if (clash(first) != 0) return 1;
  }

  std::string image;
  switch (format) {
    case ImageFormat::IntelHex: image = intelHexImage(r); break;
    case ImageFormat::Binary: image = binaryImage(r, cl.fill.value_or(r.fillCharacter)); break;
    case ImageFormat::SRecords: image = sRecordImage(r); break;
  }
  // The map and the image replace the earlier files together, once both are complete.
  // One of them may go to the standard output instead, once the other is complete.
  OutputBatch batch(files);
  const std::string map = cl.map.empty() ? std::string() : linkMap(r, cl.output);
  if (!cl.map.empty() && !mapToStandardOutput) batch.add(cl.map, map);
  if (!toStandardOutput) batch.add(cl.output, image);
  if (!batch.write()) return fail(batch.failedName() + ": " + files.lastError());
  if (toStandardOutput || mapToStandardOutput) {
    // At most one of the two is set, since both together were refused above.
    console.write(toStandardOutput ? image : map);
    const std::string failure = console.outputFailure();
    // Leaving here skips commit, so a failed standard output doesn't put the other file in place.
    if (!failure.empty()) return fail("standard output: " + failure);
  }
  if (!batch.commit()) return fail(batch.failedName() + ": " + files.lastError());
  completeListings(r, platform, linkLine(cl.output, r));
  return 0;
}

}  // namespace ma85
