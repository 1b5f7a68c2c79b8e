// tolva-devsim --replay as support runs it: a read of each family's simulated
// device recorded with tolva-cli --trace, replayed, and read again; a command
// the log never saw; files it cannot use.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/serial/serial_port.h"
#include "tests/cli/cli_process.h"

namespace tolva::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kRunMs = 60000;  // a whole read on a loaded machine
constexpr const char* kWaitingForBanner = "Установка связи с устройством...";
constexpr const char* kReading = "Чтение конфигурации";

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(CliPath()) || !fs::exists(DevsimPath())) GTEST_SKIP() << "tolva-cli or tolva-devsim is not built";
    folder_ = fs::path(::testing::TempDir()) / ("tolva-replay-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // tolva-devsim serving on a pseudo-terminal; path receives its path.
  std::unique_ptr<CliProcess> Devsim(std::vector<std::string> args, std::string& path) {
    auto devsim = std::make_unique<CliProcess>(DevsimPath(), std::move(args));
    EXPECT_TRUE(devsim->WaitForErr("serving", kRunMs)) << devsim->Err();
    path = devsim->Out().substr(0, devsim->Out().find('\n'));
    return devsim;
  }

  // A read by tolva-cli; a device with a banner is switched off and on
  // (SIGUSR1) once tolva-cli waits for it, and again every few seconds
  // until the read begins, as a technician does when the banner was missed.
  nlohmann::json Read(CliProcess& devsim, const std::string& port, std::vector<std::string> args, bool banner) {
    args.insert(args.end(), {"--port", port});
    CliProcess cli(args, ShortPauses());  // what is read, not when, is compared
    EXPECT_TRUE(cli.Started());
    if (banner) {
      EXPECT_TRUE(cli.WaitForErr(kWaitingForBanner, kRunMs)) << cli.Err();
      for (int time = 0; time < 10; ++time) {
        devsim.Signal(SIGUSR1);
        if (cli.WaitForErr(kReading, 3000)) break;
      }
    }
    const CliEnd end = cli.Finish(kRunMs);
    EXPECT_TRUE(end.exited && end.code == 0) << end.code << "\n" << cli.Err();
    try {
      return nlohmann::json::parse(cli.Out());
    } catch (const nlohmann::json::exception&) {
      ADD_FAILURE() << "no JSON: " << cli.Out() << "\n" << cli.Err();
      return {};
    }
  }

  void End(CliProcess& devsim) {
    devsim.Signal(SIGTERM);
    const CliEnd end = devsim.Finish(kRunMs);
    EXPECT_TRUE(end.exited && end.code == 0) << devsim.Err();
  }

  fs::path folder_;
};

TEST_F(ReplayTest, AReplayedReadOfEachFamilyGivesTheSameJson) {
  const struct {
    const char* model;
    std::vector<std::string> read;
    bool banner;
    const char* secret;  // a key the read prints masked; nullptr: none to look at
  } families[] = {
      {"g27", {"g27", "read", "--model", "g27"}, true, "Password"},
      {"g27x", {"g27x", "read", "--model", "g27x"}, true, nullptr},
      {"g14", {"g14", "read", "--model", "g14"}, false, nullptr},
      {"s54", {"s54", "read", "--model", "s54"}, false, nullptr},
      {"t75", {"t75", "read", "--model", "t75"}, true, "NetKey"},
      {"assv030", {"assv030", "read", "--model", "assv030"}, true, "Password"},
      {"d246", {"d246", "read", "--model", "d246"}, true, nullptr},
  };
  for (const auto& family : families) {
    SCOPED_TRACE(family.model);
    const std::string trace = (folder_ / (std::string(family.model) + ".log")).string();
    std::string port;
    auto device = Devsim({family.model}, port);
    std::vector<std::string> traced = {"--trace", trace};
    traced.insert(traced.end(), family.read.begin(), family.read.end());
    const nlohmann::json recorded = Read(*device, port, traced, family.banner);
    End(*device);

    auto replay = Devsim({"--replay", trace}, port);
    const nlohmann::json replayed = Read(*replay, port, family.read, family.banner);
    End(*replay);
    EXPECT_NE(replay->Err().find("serving"), std::string::npos);
    EXPECT_EQ(replay->Err().find("not in the log"), std::string::npos) << replay->Err();

    ASSERT_TRUE(recorded.is_object() && !recorded.empty()) << recorded;
    EXPECT_EQ(replayed, recorded);
    if (family.secret != nullptr) {
      EXPECT_EQ(replayed.value(family.secret, ""), "****");
    }
  }
}

TEST_F(ReplayTest, ACommandTheLogNeverSawIsAnsweredErrorAndNamed) {
  const fs::path log = folder_ / "small.log";
  std::ofstream(log) << "     0.000 ms  --  opened /dev/ttyUSB0 115200 8N1\n"
                        "     1.000 ms  <-  <CR><LF>TOLVA-T75 READY<CR><LF>\n"
                        "     2.000 ms  ->  AT$BAND?<CR>\n"
                        "     3.000 ms  <-  AT$BAND?<CR><CR><LF>BAND: 3<CR><LF><CR><LF>OK<CR><LF>\n";
  std::string path;
  auto replay = Devsim({"--replay", log.string()}, path);
  BlockSerial port;
  port.Connect(path);
  ASSERT_EQ(port.LastError(), 0) << port.LastErrorText();
  port.SetAtTimeout(5000);
  // The banner the replay sends as it starts may come before or after the
  // port is opened; switched on once more, it is read to its end and past it
  // before the first command, so no answer holds a piece of it.
  replay->Signal(SIGUSR1);
  std::string heard;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunMs);
  for (bool quiet = false; !quiet && std::chrono::steady_clock::now() < until;) {
    uint8_t buffer[64];
    const int got = port.RecvBuffer(buffer, sizeof buffer, 300);
    if (got > 0) heard.append(reinterpret_cast<const char*>(buffer), got);
    quiet = got <= 0 && heard.find("READY\r\n") != std::string::npos;
  }
  ASSERT_NE(heard.find("TOLVA-T75 READY"), std::string::npos) << heard;
  const struct {
    const char* command;
    const char* answer;
    bool ok;
    const char* named;  // on standard error; nullptr: nothing said
  } cases[] = {
      {"AT$BAND?", "\r\nBAND: 3\r\n\r\nOK\r\n", true, nullptr},
      {"AT$POWER?", "\r\nERROR\r\n", false, "not in the log, answered ERROR: AT$POWER?\n"},
      {"AT$X=\x1B]0;t\x07", "\r\nERROR\r\n", false, "not in the log, answered ERROR: AT$X=\\x1B]0;t\\x07\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    port.Purge();
    bool ok = !c.ok;
    EXPECT_EQ(port.ATCommand(c.command, ok), c.answer);
    EXPECT_EQ(ok, c.ok);
    if (c.named != nullptr) {
      EXPECT_TRUE(replay->WaitForErr(c.named, kRunMs)) << replay->Err();
    }
  }
  port.Close();
  End(*replay);
  EXPECT_EQ(replay->Err().find("BAND"), std::string::npos) << "a recorded command is not named";
}

TEST_F(ReplayTest, AFileItCannotUseEndsWithOneLineAndCode2) {
  const fs::path empty = folder_ / "empty.log";
  std::ofstream(empty) << "Журнал обмена, сохранён 01.12.2026 10:00:00\n";
  const struct {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{"--replay", folder_.string()}, "это папка, а не файл"},
      {{"--replay", (folder_ / "none.log").string()}, "No such file"},
      {{"--replay", "/dev/zero"}, "не обычный файл"},
      {{"--replay", empty.string()}, "no exchange in the log"},
      {{"--replay", empty.string(), "g27"}, "takes no model"},
      {{"--replay-timing", "g27"}, "needs --replay"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    CliProcess devsim(DevsimPath(), c.args);
    const CliEnd end = devsim.Finish(kRunMs);
    EXPECT_TRUE(end.exited && end.code == 2) << end.code;
    EXPECT_NE(devsim.Err().find(c.said), std::string::npos) << devsim.Err();
    EXPECT_EQ(devsim.Err().find('\n'), devsim.Err().size() - 1) << "one line: " << devsim.Err();
    EXPECT_EQ(devsim.Out(), "");
  }
}

}  // namespace
}  // namespace tolva::testing
