// A device name takes no extension: an object, a listing or a library named by a character
// device is used as given, and outputs may share a device. A FIFO takes the extension as a file
// does, and the source name keeps the extension whatever it stands for.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "support/fake_platform.h"

namespace ma85 {
namespace {

using test::FakePlatform;

TEST(DeviceNames, OnlyACharacterDeviceOutputTakesNoExtension) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string source;           // prog.asm
    std::set<std::string> fifos;  // of the devices nul, pipe and src
    int status;
    std::vector<std::string> files;  // every name after the run
    std::string console;             // the end of the console text
  };
  const std::string one = " NOP\n END\n";
  const std::string modules = " MODULE A\n NOP\n ENDMOD\n MODULE B\n RET\n ENDMOD\n END\n";
  const std::vector<std::string> none = {"nul", "pipe", "prog.asm", "src", "src.asm"};
  const Case cases[] = {
      {"object on a device", {"-Q", "prog", "nul", "-N"}, one, {}, 0, none, ""},
      // Any number of outputs share a device: they replace nothing there.
      {"object and listing on a device", {"-Q", "prog", "nul", "-D"}, one, {}, 0, none, ""},
      {"library on a device", {"-Q", "prog", "nul", "-D"}, modules, {}, 0, none, ""},
      // In a listing folder the listing is a file: "lst/nul" is no device.
      {"listing in a folder",
       {"-Q", "prog", "nul", "-D,lst"},
       one,
       {},
       0,
       {"lst/nul.lst", "nul", "pipe", "prog.asm", "src", "src.asm"},
       ""},
      // A FIFO is no device name: the object and the listing are files beside it.
      {"object named as a FIFO",
       {"-Q", "prog", "pipe", "-D"},
       one,
       {"pipe"},
       0,
       {"nul", "pipe", "pipe.lst", "pipe.obj", "prog.asm", "src", "src.asm"},
       ""},
      {"library named after a FIFO",
       {"-Q", "prog", "pipe", "-N"},
       modules,
       {"pipe"},
       0,
       {"nul", "pipe", "pipe.pak", "prog.asm", "src", "src.asm"},
       ""},
      // The source name keeps its extension, a device or a FIFO of that name or not.
      {"source named as a FIFO",
       {"-Q", "src", "out", "-N"},
       one,
       {"src"},
       0,
       {"nul", "out.obj", "pipe", "prog.asm", "src", "src.asm"},
       ""},
      {"source named as a device",
       {"-Q", "src", "-N"},
       one,
       {},
       0,
       {"nul", "pipe", "prog.asm", "src", "src.asm", "src.obj"},
       ""},
      // A name with an extension is a file's, device beside it or not.
      {"a file beside a device",
       {"-Q", "prog", "nul.obj", "-N"},
       one,
       {},
       0,
       {"nul", "nul.obj", "pipe", "prog.asm", "src", "src.asm"},
       ""},
      {"a missing name",
       {"-Q", "prog", "other", "-D"},
       one,
       {},
       0,
       {"nul", "other.lst", "other.obj", "pipe", "prog.asm", "src", "src.asm"},
       ""},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    fake.files.files["prog.asm"] = c.source;
    fake.files.files["src"] = " HLT\n END\n";
    fake.files.files["src.asm"] = " RET\n END\n";
    fake.files.files["nul"];
    fake.files.files["pipe"];
    fake.files.devices = {"nul", "pipe", "src"};
    fake.files.fifos = c.fifos;
    EXPECT_EQ(runAssembler(c.args, fake.platform), c.status) << c.what;
    std::vector<std::string> names;
    for (const auto& [name, text] : fake.files.files) names.push_back(name);
    EXPECT_EQ(names, c.files) << c.what;
    EXPECT_TRUE(fake.console.output.ends_with(c.console)) << c.what << ": " << fake.console.output;
    if (c.args[2] == "nul" && c.args[3] == "-N") {
      EXPECT_EQ(fake.files.text("nul").substr(0, 1), "Z") << c.what << ": the object is there";
    }
    if (c.args[1] == "src") {
      const std::string object = fake.files.text(c.args[2] == "out" ? "out.obj" : "src.obj");
      EXPECT_NE(object.find('\xC9'), std::string::npos) << c.what << ": RET from src.asm";
      EXPECT_EQ(object.find('\x76'), std::string::npos) << c.what << ": no HLT from src";
    }
  }
}

}  // namespace
}  // namespace ma85
