// TOLVA_PAUSE_PERCENT: only a whole number from 1 to 100 shortens the pauses
// between commands; anything else leaves them at full length, and either way
// tolva-cli says so on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/pause_percent.h"
#include "sim/g27/g27_device.h"
#include "tests/cli/cli_process.h"

namespace tolva::testing {
namespace {

constexpr int kRunMs = 60000;
constexpr long long kG27PauseMs = 100;  // after every command of a G27 read

TEST(PausePercent, OnlyAWholeNumberFromOneToAHundredIsTaken) {
  const struct {
    const char* text;
    std::optional<int> percent;
  } cases[] = {
      {"1", 1},          {"10", 10},          {"100", 100},         {"0", std::nullopt},
      {"101", std::nullopt}, {"-5", std::nullopt}, {"10%", std::nullopt}, {" 10", std::nullopt},
      {"", std::nullopt},    {"0010", std::nullopt}, {"1e2", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(cli::ParsePausePercent(c.text), c.percent) << "'" << c.text << "'";
}

// A read against a G27 on a pseudo-terminal: the gaps between the commands it hears.
TEST(PausePercent, AValueNotTakenKeepsEveryPauseAtFullLength) {
  if (!std::filesystem::exists(CliPath())) GTEST_SKIP() << CliPath() << " is not built";
  const struct {
    const char* value;  // nullptr: the variable is not set
    const char* said;   // on standard error; nullptr: nothing about it
    bool fullPauses;
  } cases[] = {
      {nullptr, nullptr, true},
      {"0", "TOLVA_PAUSE_PERCENT=0 ignored", true},
      {"ten\x1b[2J", "TOLVA_PAUSE_PERCENT=ten\\x1B[2J ignored", true},
      {"100", nullptr, true},
      {"10", "pauses between commands at 10%", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(not set)");
    std::string path, error;
    auto line = sim::MakePtyLine(path, error);
    ASSERT_NE(line, nullptr) << error;
    sim::SimG27 modem(std::move(line), sim::G27Model::G27, "5.3.4724.30000");
    modem.SetConfigWindowMs(600000);
    modem.Start();
    std::vector<std::string> environment;
    if (c.value) environment.push_back(std::string(cli::kPausePercentVariable) + "=" + c.value);
    CliProcess cli({"g27", "read", "--model", "g27", "--no-wait", "--port", path}, environment);
    ASSERT_TRUE(cli.Started());
    const CliEnd end = cli.Finish(kRunMs);
    modem.Stop();
    ASSERT_TRUE(end.exited);
    ASSERT_EQ(end.code, 0) << cli.Err();
    if (c.said) {
      EXPECT_NE(cli.Err().find(c.said), std::string::npos) << cli.Err();
    } else {
      EXPECT_EQ(cli.Err().find(cli::kPausePercentVariable), std::string::npos) << cli.Err();
    }
    if (!c.fullPauses) continue;
    const auto timed = modem.TimedCommands();
    ASSERT_GE(timed.size(), 3u);
    for (size_t i = 1; i < timed.size(); ++i)
      EXPECT_GE(timed[i].first - timed[i - 1].first, kG27PauseMs) << "before " << timed[i].second;
  }
}

}  // namespace
}  // namespace tolva::testing
