// tolva-devsim as a user runs it: a device on a pseudo-terminal whose path it
// prints, a banner, answers, a restart on SIGUSR1 and a clean end on SIGTERM;
// several devices from one process, each on its own path with its own restart.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/serial/serial_port.h"
#include "tests/support/device_line.h"

extern char** environ;

namespace tolva {
namespace {

namespace fs = std::filesystem;

// Built beside the tests: <build>/tests/test_core and <build>/sim/tolva-devsim.
fs::path DevsimPath() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "sim" / "tolva-devsim"; }

class DevsimProcess {
 public:
  explicit DevsimProcess(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string program = DevsimPath().string();
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = out[0];
  }
  ~DevsimProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  bool Started() const { return pid_ > 0; }

  // Standard output up to its end or a quiet spell of timeoutMs.
  std::string ReadOutput(int timeoutMs, bool firstLineOnly) {
    std::string text;
    char buffer[256];
    for (;;) {
      if (firstLineOnly && text.find('\n') != std::string::npos) return text.substr(0, text.find('\n'));
      pollfd pfd{out_, POLLIN, 0};
      if (poll(&pfd, 1, timeoutMs) <= 0) return text;
      const ssize_t n = read(out_, buffer, sizeof(buffer));
      if (n <= 0) return text;
      text.append(buffer, static_cast<size_t>(n));
    }
  }

  // The first count lines of standard output (fewer when it ends or falls
  // quiet for timeoutMs).
  std::vector<std::string> ReadLines(size_t count, int timeoutMs) {
    std::string text;
    char buffer[256];
    while (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) < count) {
      pollfd pfd{out_, POLLIN, 0};
      if (poll(&pfd, 1, timeoutMs) <= 0) break;
      const ssize_t n = read(out_, buffer, sizeof(buffer));
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    std::vector<std::string> lines;
    for (size_t from = 0, end; lines.size() < count && (end = text.find('\n', from)) != std::string::npos;
         from = end + 1) {
      lines.push_back(text.substr(from, end - from));
    }
    return lines;
  }

  void Signal(int signal) { kill(pid_, signal); }

  // The exit status, or -1 when it has not ended within timeoutMs.
  int WaitForExit(int timeoutMs) {
    testing::Stopwatch watch;
    int status = 0;
    while (watch.ElapsedMs() < timeoutMs) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool exited_ = false;
};

std::string Receive(BlockSerial& port, int timeoutMs) {
  uint8_t buffer[128] = {};
  const int n = port.RecvBuffer(buffer, sizeof(buffer), timeoutMs);
  return std::string(buffer, buffer + std::max(n, 0));
}

class DevsimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(DevsimPath())) GTEST_SKIP() << DevsimPath() << " is not built";
  }
};

TEST_F(DevsimTest, ServesTheGenericModelOnAPseudoTerminal) {
  DevsimProcess devsim({"generic", "--banner-delay", "200"});
  ASSERT_TRUE(devsim.Started());
  const std::string path = devsim.ReadOutput(5000, true);
  ASSERT_FALSE(path.empty());

  BlockSerial port;
  port.Connect(path);
  ASSERT_EQ(port.LastError(), 0) << port.LastErrorText();
  EXPECT_EQ(Receive(port, 500), "\r\nTOLVA-G27 READY\r\n");
  port.SetAtTimeout(1000);
  bool ok = false;
  EXPECT_EQ(port.ATCommand("AT$VERSION?", ok), "\r\nVERSION: 1.0.0.0\r\n\r\nOK\r\n");
  EXPECT_TRUE(ok);

  // Switched off and on again: it announces itself once more.
  port.Purge();
  devsim.Signal(SIGUSR1);
  EXPECT_EQ(Receive(port, 500), "\r\nTOLVA-G27 READY\r\n");

  devsim.Signal(SIGTERM);
  EXPECT_EQ(devsim.WaitForExit(3000), 0);
}

// A bench from one process: each device has its own path, its own state and
// serial number, and its own restart beside the restart of all.
TEST_F(DevsimTest, ServesSeveralDevicesEachOnItsOwnPath) {
  DevsimProcess devsim({"g27x", "--count", "2"});
  ASSERT_TRUE(devsim.Started());
  const std::vector<std::string> paths = devsim.ReadLines(2, 5000);
  ASSERT_EQ(paths.size(), 2u);
  ASSERT_NE(paths[0], paths[1]);

  BlockSerial ports[2];
  for (int i : {0, 1}) {
    ports[i].Connect(paths[i]);
    ASSERT_EQ(ports[i].LastError(), 0) << paths[i] << ": " << ports[i].LastErrorText();
    ports[i].SetAtTimeout(1000);
    ports[i].Purge();
  }
  bool ok = false;
  EXPECT_NE(ports[0].ATCommand("AT$MDMID?", ok).find("MDMID: 866104051234567"), std::string::npos);
  EXPECT_NE(ports[1].ATCommand("AT$MDMID?", ok).find("MDMID: 866104051234002"), std::string::npos)
      << "the second device has a serial number of its own";

  ports[0].ATCommand("AT$SIM1APN=bench.one", ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(ports[0].ATCommand("AT$SIM1APN?", ok).find("bench.one"), std::string::npos);
  EXPECT_EQ(ports[1].ATCommand("AT$SIM1APN?", ok).find("bench.one"), std::string::npos);

  // Device 2 alone, then all: device 1 announces itself once, for the restart of all.
  const std::string banner = "\r\nTOLVA-G27X READY\r\n";
  for (BlockSerial& port : ports) port.Purge();
  devsim.Signal(SIGRTMIN + 2);
  EXPECT_EQ(Receive(ports[1], 500), banner);
  devsim.Signal(SIGUSR1);
  EXPECT_EQ(Receive(ports[0], 500), banner);
  EXPECT_EQ(Receive(ports[1], 500), banner);

  devsim.Signal(SIGTERM);
  EXPECT_EQ(devsim.WaitForExit(3000), 0);
}

TEST_F(DevsimTest, ListsItsModelsAndRefusesAnUnknownOne) {
  DevsimProcess list({"--list"});
  ASSERT_TRUE(list.Started());
  EXPECT_NE(list.ReadOutput(5000, false).find("generic\t"), std::string::npos);
  EXPECT_EQ(list.WaitForExit(3000), 0);

  DevsimProcess unknown({"no-such-model"});
  ASSERT_TRUE(unknown.Started());
  EXPECT_EQ(unknown.ReadOutput(5000, false), "");
  EXPECT_EQ(unknown.WaitForExit(3000), 2);
}

TEST_F(DevsimTest, ExplainsItselfAndRefusesACommandLineItCannotUse) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* shown;  // on standard output; "" for nothing
  } cases[] = {
      {{"--help"}, 0, "--banner-delay"},
      {{}, 2, ""},
      {{"generic", "--banner-delay"}, 2, ""},
      {{"generic", "--banner-delay", "soon"}, 2, ""},
      {{"generic", "g27"}, 2, ""},
      {{"generic", "--no-such-option"}, 2, ""},
      {{"generic", "--count", "0"}, 2, ""},
      {{"generic", "--count", "2", "--virtual"}, 2, ""},
      {{"generic", "--count", "2", "--trace", "-"}, 2, ""},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& arg : c.args) line += arg + " ";
    DevsimProcess devsim(c.args);
    ASSERT_TRUE(devsim.Started()) << line;
    const std::string output = devsim.ReadOutput(5000, false);
    EXPECT_EQ(devsim.WaitForExit(3000), c.exitCode) << line;
    if (*c.shown == '\0') {
      EXPECT_EQ(output, "") << line;
    } else {
      EXPECT_NE(output.find(c.shown), std::string::npos) << line << output;
    }
  }
}

}  // namespace
}  // namespace tolva
