// The simulator must take any image file cleanly: a faulty one refused with a message, a
// sound one run (any code at all, on either processor, with or without the CP/M calls) until
// it stops, within a T-state limit, without a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/run_sim.h"

namespace {

class FuzzHost : public ma85::SimHost {
 public:
  explicit FuzzHost(std::string file) : file_(std::move(file)) {}
  std::optional<std::string> readFile(const std::string&, std::string&) override { return file_; }
  void terminalOut(std::string_view) override {}
  int terminalIn() override { return input_ < 64 ? 'a' + input_++ % 26 : -1; }
  bool terminalInputReady() override { return true; }
  bool terminalEchoes() override { return false; }
  void err(std::string_view text) override { errors += text; }
  std::string errors;

 private:
  std::string file_;
  int input_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the image kind and the machine; the rest is the file.
  const uint8_t pick = data[0];
  const char* const kNames[] = {"p.hex", "p.s19", "p.bin", "p"};
  std::vector<std::string> args = {"--max-cycles=20000", "--in",   "10H=stdin", "--out",
                                   "10H=stdout",         "--trace"};
  if (pick & 0x04) args.push_back("--cpm");
  if (pick & 0x08) args.push_back("--cpu=8080");
  if (pick & 0x10) args.push_back("--strict-io");
  if ((pick & 0x28) == 0x20) {
    args.push_back("--rst7.5=100");
    args.push_back("--trap=3000");
    args.push_back("--intr=50=0FFH");
  }
  args.push_back(kNames[pick & 0x03]);
  FuzzHost host(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  const int status = ma85::runSimulator(args, host);
  // Every failure says why.
  if ((status == 1 || status == 3) && host.errors.find("ma85sim: ") == std::string::npos)
    __builtin_trap();
  return 0;
}
