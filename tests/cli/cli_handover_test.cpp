// tolva-cli hands a read over between the G27, G27X and T75 families where
// the window switches (a G27X read takes only the G27 family's banners): the
// banner heard decides which family's read runs (no second banner wait) and
// whose JSON is printed. A write never hands over: one line names the model
// that answered.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/g27/g27_device.h"
#include "sim/g27x/g27x_device.h"
#include "sim/t75/t75_device.h"
#include "tests/cli/cli_announce.h"
#include "tests/cli/cli_process.h"

namespace tolva::testing {
namespace {

constexpr int kRunMs = 60000;

using MakeDevice = std::function<std::unique_ptr<sim::SimDevice>(std::unique_ptr<sim::DeviceLine>)>;

MakeDevice G27() {
  return [](auto line) {
    auto modem = std::make_unique<sim::SimG27>(std::move(line), sim::G27Model::G27, "5.3.4724.30000");
    modem->SetConfigWindowMs(600000);
    return std::unique_ptr<sim::SimDevice>(std::move(modem));
  };
}
MakeDevice G27X() {
  return [](auto line) {
    auto modem = std::make_unique<sim::SimG27X>(std::move(line), 2, sim::G27XFirmware::kOlder);
    modem->SetConfigWindowMs(600000);
    return std::unique_ptr<sim::SimDevice>(std::move(modem));
  };
}
MakeDevice T75() {
  return [](auto line) {
    auto modem = std::make_unique<sim::SimT75>(std::move(line), sim::T75Model::T75);
    modem->SetConfigWindowMs(600000);
    return std::unique_ptr<sim::SimDevice>(std::move(modem));
  };
}

class CliHandoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(CliPath())) GTEST_SKIP() << CliPath() << " is not built";
  }
  void TearDown() override {
    if (device_) device_->Stop();
  }

  // Runs the command against the device, which announces its banner once tolva-cli waits for one.
  CliEnd Run(const MakeDevice& make, std::vector<std::string> args) {
    std::string path, error;
    auto line = sim::MakePtyLine(path, error);
    EXPECT_NE(line, nullptr) << error;
    if (device_) device_->Stop();
    device_ = make(std::move(line));
    device_->Start();
    args.insert(args.end(), {"--port", path});
    process_ = std::make_unique<CliProcess>(args, ShortPauses());
    EXPECT_TRUE(process_->Started());
    EXPECT_TRUE(process_->WaitForErr("Установка связи с устройством...", kRunMs)) << process_->Err();
    AnnounceUntilHeard(*process_, *device_);
    return process_->Finish(kRunMs);
  }

  std::unique_ptr<sim::SimDevice> device_;
  std::unique_ptr<CliProcess> process_;
};

TEST_F(CliHandoverTest, AReadMeetingAnotherFamilysBannerPrintsThatFamilysJson) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    MakeDevice device;
    const char* model;
    const char* familyKey;  // a key only that family's JSON has
  } cases[] = {
      {"t75 read, a G27 answers", {"t75", "read", "--model", "t75"}, G27(), "g27", "FirmwareState"},
      {"g27 read, a T75 answers", {"g27", "read", "--model", "g27"}, T75(), "t75", "NetKey"},
      {"t75 read, a G27X answers", {"t75", "read", "--model", "t75"}, G27X(), "g27x", "SimCount"},
      {"g27x read, a G27 answers", {"g27x", "read", "--model", "g27x"}, G27(), "g27", "FirmwareState"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CliEnd end = Run(c.device, c.args);
    ASSERT_TRUE(end.exited);
    ASSERT_EQ(end.code, 0) << process_->Err();
    const auto json = nlohmann::json::parse(process_->Out(), nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << process_->Out();
    EXPECT_EQ(json["Model"], c.model);
    EXPECT_TRUE(json.contains(c.familyKey)) << json.dump();
    EXPECT_EQ(process_->Err().find("некорректное"), std::string::npos) << process_->Err();
  }
}

TEST_F(CliHandoverTest, AWriteMeetingAnotherFamilysBannerNamesItAndSendsNothing) {
  const CliEnd end = Run(G27(), {"t75", "write", "--model", "t75", "Power=5"});
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 1) << process_->Err();
  EXPECT_NE(process_->Err().find("Ответило устройство: g27"), std::string::npos) << process_->Err();
  EXPECT_EQ(process_->Err().find("некорректное"), std::string::npos) << process_->Err();
  for (const std::string& command : device_->Commands()) EXPECT_EQ(command.find('='), std::string::npos) << command;
}

}  // namespace
}  // namespace tolva::testing
