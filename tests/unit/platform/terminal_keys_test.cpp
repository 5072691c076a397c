// The host keyboard on a pseudo-terminal: key mode is held for the whole run and the terminal
// comes back as it was found on every way out. Each case runs in a child process whose
// controlling terminal is a fresh pseudo-terminal; the test holds the terminal's other side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/host_platform.h"
#include "support/host_folder.h"

namespace ma85 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool keyMode(const termios& t) {
  return (t.c_lflag & (ICANON | ECHO)) == 0;
}
bool lineMode(const termios& t) {
  return (t.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
}
bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

termios modesOf(int fd) {
  termios t{};
  ::tcgetattr(fd, &t);
  return t;
}

/// Waits up to two seconds for the terminal's modes to satisfy the test.
bool waitForModes(int fd, const std::function<bool(const termios&)>& test) {
  for (auto end = std::chrono::steady_clock::now() + 2s; std::chrono::steady_clock::now() < end;) {
    if (test(modesOf(fd))) return true;
    std::this_thread::sleep_for(1ms);
  }
  return test(modesOf(fd));
}

/// Waits up to five seconds for one byte on the descriptor.
bool waitForByte(int fd) {
  pollfd p{fd, POLLIN, 0};
  char c;
  return ::poll(&p, 1, 5000) == 1 && ::read(fd, &c, 1) == 1;
}

void signalReady(int fd) {
  [[maybe_unused]] ssize_t n = ::write(fd, "r", 1);
}

/// A child process on its own pseudo-terminal. The body runs in the child with the terminal as
/// its standard input, output and error, and a pipe to say "ready"; its result is the exit status.
class TerminalChild {
 public:
  explicit TerminalChild(const std::function<int(int ready)>& body) {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    found_ = modesOf(slave_);
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(master_);
      ::close(ready[0]);
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      ::dup2(slave_, STDIN_FILENO);
      ::dup2(slave_, STDOUT_FILENO);
      ::dup2(slave_, STDERR_FILENO);
      if (slave_ > STDERR_FILENO) ::close(slave_);
      rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::_exit(body(ready[1]));
    }
    ::close(ready[1]);
    ready_ = ready[0];
  }
  ~TerminalChild() {
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {master_, slave_, ready_}) {
      if (fd >= 0) ::close(fd);
    }
  }
  TerminalChild(const TerminalChild&) = delete;
  TerminalChild& operator=(const TerminalChild&) = delete;

  bool started() const { return pid_ > 0; }
  bool ready() { return waitForByte(ready_); }
  void type(std::string_view keys) {
    [[maybe_unused]] ssize_t n = ::write(master_, keys.data(), keys.size());
  }
  /// Waits up to five seconds for the child to write the text to the terminal.
  bool shows(std::string_view text) {
    for (auto end = std::chrono::steady_clock::now() + 5s;
         output_.find(text) == std::string::npos && std::chrono::steady_clock::now() < end;) {
      drain(10);
    }
    return output_.find(text) != std::string::npos;
  }
  /// Waits for the child's end (killing it after ten seconds); everything it wrote to the
  /// terminal is in output().
  int wait() {
    int status = 0;
    for (auto end = std::chrono::steady_clock::now() + 10s;;) {
      drain(10);
      if (::waitpid(pid_, &status, WNOHANG) == pid_) break;
      if (std::chrono::steady_clock::now() > end) ::kill(pid_, SIGKILL);
    }
    waited_ = true;
    drain(0);
    return status;
  }
  const std::string& output() const { return output_; }
  int terminal() const { return slave_; }
  const termios& found() const { return found_; }
  pid_t pid() const { return pid_; }

 private:
  void drain(int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    char buffer[256];
    while (::poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN)) {
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      output_.append(buffer, static_cast<std::size_t>(n));
      timeoutMs = 0;
    }
  }

  int master_ = -1;
  int slave_ = -1;
  int ready_ = -1;
  pid_t pid_ = -1;
  bool waited_ = false;
  termios found_{};
  std::string output_;
};

int exitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TerminalKeys, KeyModeHoldsBetweenPollsSoKeysAreNeitherEchoedNorLost) {
  TerminalChild child([](int ready) {
    HostConsole console;
    if (console.keyWaiting()) return 2;
    if (!keyMode(modesOf(STDIN_FILENO))) return 3;  // still in force after the poll
    signalReady(ready);
    for (int key : {0x1B, int{'x'}}) {
      while (!console.keyWaiting()) std::this_thread::sleep_for(1ms);
      if (console.readKeyNoEcho() != key) return 4;
    }
    return 0;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.ready());
  EXPECT_TRUE(keyMode(modesOf(child.terminal())));
  child.type("\x1Bx");
  EXPECT_EQ(exitCode(child.wait()), 0);
  EXPECT_EQ(child.output(), "");  // neither "^[" nor the x
  EXPECT_TRUE(sameModes(modesOf(child.terminal()), child.found()));
}

TEST(TerminalKeys, ALineReadIsEchoedAndKeyModeComesBackAfterIt) {
  TerminalChild child([](int ready) {
    HostConsole console;
    console.keyWaiting();
    signalReady(ready);
    std::optional<std::string> line = console.readLine();
    if (line != "C") return 2;
    if (!keyMode(modesOf(STDIN_FILENO))) return 3;
    return 0;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.ready());
  ASSERT_TRUE(waitForModes(child.terminal(), lineMode));
  child.type("C\n");
  EXPECT_EQ(exitCode(child.wait()), 0);
  EXPECT_NE(child.output().find('C'), std::string::npos);  // echoed
  EXPECT_TRUE(sameModes(modesOf(child.terminal()), child.found()));
}

TEST(TerminalKeys, PipedInputIsNeverTakenAsKeysAndTheTerminalIsLeftAlone) {
  TerminalChild child([](int ready) {
    int input[2];
    if (::pipe(input) != 0) return 2;
    [[maybe_unused]] ssize_t n = ::write(input[1],
                                         "\x1B"
                                         "answer\n",
                                         8);
    ::dup2(input[0], STDIN_FILENO);
    HostConsole console;
    if (console.keyWaiting() || console.readKeyNoEcho() != -1) return 3;
    if (console.readLine() !=
        "\x1B"
        "answer")
      return 4;
    signalReady(ready);
    return 0;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.ready());
  EXPECT_EQ(exitCode(child.wait()), 0);
  EXPECT_TRUE(sameModes(modesOf(child.terminal()), child.found()));
}

class TerminalKeysSignal : public testing::TestWithParam<int> {};

TEST_P(TerminalKeysSignal, EndsTheRunWithTheTerminalAsFound) {
  for (bool inLineRead : {false, true}) {
    SCOPED_TRACE(inLineRead ? "during a line read" : "between polls");
    TerminalChild child([inLineRead](int ready) {
      HostConsole console;
      console.keyWaiting();
      signalReady(ready);
      if (inLineRead) console.readLine();
      while (true) ::pause();
      return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.ready());
    ASSERT_TRUE(waitForModes(child.terminal(), inLineRead ? lineMode : keyMode));
    ::kill(child.pid(), GetParam());
    int status = child.wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), GetParam());
    EXPECT_TRUE(sameModes(modesOf(child.terminal()), child.found()));
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalKeysSignal,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT));

// A signal that ends a run with a temporary output open on the terminal: both handlers take
// their turn, whichever was set up first. The terminal is as found, the temporary file gone.
TEST_P(TerminalKeysSignal, RemovesTheTemporaryOutputsAndGivesTheTerminalBack) {
  for (bool outputFirst : {true, false}) {
    SCOPED_TRACE(outputFirst ? "output created first" : "keys taken first");
    char pattern[] = "/tmp/ma85-signal-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const std::string target = (folder / "prog.obj").string();
    TerminalChild child([&](int ready) {
      HostConsole console;
      HostFileSystem files;
      std::string temporary;
      if (outputFirst && files.createOutput(target, temporary) == kNoFile) return 3;
      console.keyWaiting();
      if (!outputFirst && files.createOutput(target, temporary) == kNoFile) return 3;
      signalReady(ready);
      while (true) ::pause();
      return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.ready());
    ASSERT_TRUE(waitForModes(child.terminal(), keyMode));
    EXPECT_FALSE(fs::is_empty(folder)) << "the temporary file is there";
    ::kill(child.pid(), GetParam());
    int status = child.wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), GetParam());
    EXPECT_TRUE(sameModes(modesOf(child.terminal()), child.found()));
    EXPECT_TRUE(fs::is_empty(folder)) << "no temporary file is left";
    fs::remove_all(folder);
  }
}

// A stop needs a process group that is not orphaned: the child on the terminal starts the run
// in a group of its own and acts as its shell, moving it between foreground and background.
TEST(TerminalKeys, AStoppedOrBackgroundRunGivesTheTerminalBackAndTakesItAgainInTheForeground) {
  TerminalChild shell([](int) {
    ::signal(SIGTTOU, SIG_IGN);
    const termios found = modesOf(STDIN_FILENO);
    int ready[2];
    if (::pipe(ready) != 0) return 2;
    pid_t run = ::fork();
    if (run == 0) {
      ::setpgid(0, 0);
      while (::tcgetpgrp(STDIN_FILENO) != ::getpgrp()) std::this_thread::sleep_for(1ms);
      HostConsole console;
      console.keyWaiting();
      signalReady(ready[1]);
      while (true) ::pause();
    }
    ::setpgid(run, run);
    ::tcsetpgrp(STDIN_FILENO, run);
    if (!waitForByte(ready[0])) return 10;
    if (!keyMode(modesOf(STDIN_FILENO))) return 11;
    auto stop = [run] {
      int status = 0;
      ::kill(run, SIGTSTP);
      return ::waitpid(run, &status, WUNTRACED) == run && WIFSTOPPED(status);
    };
    auto asFound = [&found](const termios& t) { return sameModes(t, found); };
    if (!stop()) return 12;
    if (!asFound(modesOf(STDIN_FILENO))) return 13;
    ::kill(run, SIGCONT);
    if (!waitForModes(STDIN_FILENO, keyMode)) return 14;
    // Stopped again and continued in the background: the terminal stays as found.
    if (!stop()) return 15;
    ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    ::kill(run, SIGCONT);
    std::this_thread::sleep_for(100ms);
    if (!asFound(modesOf(STDIN_FILENO))) return 16;
    // Back to the foreground.
    ::tcsetpgrp(STDIN_FILENO, run);
    ::kill(run, SIGCONT);
    if (!waitForModes(STDIN_FILENO, keyMode)) return 17;
    ::kill(run, SIGTERM);
    int status = 0;
    if (::waitpid(run, &status, 0) != run || !WIFSIGNALED(status)) return 18;
    if (!asFound(modesOf(STDIN_FILENO))) return 19;
    return 0;
  });
  ASSERT_TRUE(shell.started());
  EXPECT_EQ(exitCode(shell.wait()), 0);
  EXPECT_TRUE(sameModes(modesOf(shell.terminal()), shell.found()));
}

/// The program itself on the terminal, in a folder of its own holding prog.asm.
struct ProgramCase {
  const char* name;
  const char* source;  // nullptr: there is no prog.asm
  const char* prompt;  // the program then waits for a line; "" when it never does
  const char* typed;   // the line typed
  int exit;
  friend void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }
};

class TerminalKeysProgram : public testing::TestWithParam<ProgramCase> {};

TEST_P(TerminalKeysProgram, LeavesTheTerminalAsFound) {
  const ProgramCase& c = GetParam();
  test::Folder folder;
  const fs::path dir = folder.path;
  if (c.source) std::ofstream(dir / "prog.asm") << c.source;
  TerminalChild child([&dir](int) {
    if (::chdir(dir.c_str()) != 0) return 2;
    ::execl(MA85_PROGRAM_PATH, "ma85", "-Q", "prog.asm", "-N", static_cast<char*>(nullptr));
    return 3;
  });
  ASSERT_TRUE(child.started());
  if (*c.prompt) {
    // Key mode is in force from the first line until the read begins.
    ASSERT_TRUE(child.shows(c.prompt));
    ASSERT_TRUE(waitForModes(child.terminal(), lineMode));
    child.type(c.typed);
  }
  EXPECT_EQ(exitCode(child.wait()), c.exit) << child.output();
  if (*c.prompt) {  // the answer was echoed after the prompt
    const std::string answer(c.typed, std::strlen(c.typed) - 1);
    EXPECT_NE(child.output().find(answer, child.output().find(c.prompt)), std::string::npos);
  }
  EXPECT_TRUE(sameModes(modesOf(child.terminal()), child.found()));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, TerminalKeysProgram,
    testing::Values(
        ProgramCase{"normal", "        DB      1\n        DB      2\n", "", "", 0},
        ProgramCase{"ask", "        NOP\nANS     ASK     Enter 1 or 2\n        DB      ANS\n",
                    "Enter 1 or 2", "1\n", 0},
        ProgramCase{"exit", "        DB      1\n        EXIT    \"Stopped here\"\n", "", "", 1},
        ProgramCase{"fatal", "        NOP\n        ENDMOD\n        NOP\n", "", "", 1},
        ProgramCase{"missing", nullptr, "", "", 1}),
    [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ma85
