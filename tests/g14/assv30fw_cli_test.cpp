// tolva-cli assv030fw against a simulated adapter on a pseudo-terminal: the
// JSON it prints, what reaches the adapter, and its exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/assv030/assv030_firmware_device.h"
#include "tests/cli/cli_process.h"

namespace tolva::testing {
namespace {

constexpr int kRunMs = 90000;  // the read's banner wait allows a minute

// Runs the built tolva-cli as a child process. Every test is skipped when that binary is absent.
class Assv30FwCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CliPath is checked before any pseudo-terminal or process is created.
    if (!std::filesystem::exists(CliPath())) GTEST_SKIP() << CliPath() << " is not built";
  }
  sim::SimAssv030Firmware& Device(const std::string& serial = sim::kSimAssv030FwSerial) {
    std::string error;
    // path_ is handed to MakePtyLine and later passed to the CLI as --port, so Device must run
    // before Run.
    auto line = sim::MakePtyLine(path_, error);
    EXPECT_NE(line, nullptr) << error;
    // Each call replaces any earlier device, so every loop pass in BadFormatSendsNothing starts
    // with an empty command list.
    device_ = std::make_unique<sim::SimAssv030Firmware>(std::move(line), serial);
    device_->Start();
    return *device_;
  }
  // Runs tolva-cli; with announce, the adapter announces itself once the read
  // waits for it. environment: ShortPauses() where the timing is not the subject.
  CliEnd Run(std::vector<std::string> args, bool announce = false, const std::vector<std::string>& environment = {}) {
    // The subcommand goes first. Model and port go last, after the test's own arguments.
    args.insert(args.begin(), "assv030fw");
    args.insert(args.end(), {"--model", "assv030fw", "--port", path_});
    process_ = std::make_unique<CliProcess>(args, environment);
    EXPECT_TRUE(process_->Started());
    if (announce) {
      // PowerOn waits until the CLI reports that it is establishing the link, so the banner
      // arrives while the read is listening for it.
      EXPECT_TRUE(process_->WaitForErr("Установка связи с устройством...", kRunMs)) << process_->Err();
      device_->PowerOn();
    }
    return process_->Finish(kRunMs);
  }

  std::string path_;
  std::unique_ptr<sim::SimAssv030Firmware> device_;
  std::unique_ptr<CliProcess> process_;
};

TEST_F(Assv30FwCliTest, ReadPrintsTheRecordWithThePasswordMasked) {
  Device().SetSettingsLine("apn=internet,login=user,password=secret,server1=10.0.0.1:5000,baudrate=14400,"
                           "charsize=8,parity=e,stop=1");
  const CliEnd end = Run({"read"}, true);
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0) << process_->Err();
  nlohmann::json printed;
  ASSERT_NO_THROW(printed = nlohmann::json::parse(process_->Out())) << process_->Out();
  EXPECT_EQ(printed["State"], 0);
  // The identity field carries the serial together with the firmware version in one string.
  EXPECT_EQ(printed["Imei"], "8104123456, ПО: 2.17");
  EXPECT_TRUE(printed["Port"]["Speed"].is_null()) << "14400 is not in the speed list";
  EXPECT_EQ(printed["Port"]["DataBits"], 8);
  EXPECT_EQ(printed["Port"]["Parity"], "E");
  EXPECT_EQ(printed["Server1"], "10.0.0.1:5000");
  EXPECT_TRUE(printed["Server2"].is_null());
  EXPECT_EQ(printed["Password"], "****");
  // The password appears on neither stream, not just masked in the JSON.
  EXPECT_EQ(process_->Out().find("secret"), std::string::npos);
  EXPECT_EQ(process_->Err().find("secret"), std::string::npos);
}

TEST_F(Assv30FwCliTest, ReadOfAnotherDeviceFailsWithTheHint) {
  Device(sim::kSimAssv030FwForeignSerial);
  const CliEnd end = Run({"read"}, true, ShortPauses());
  ASSERT_TRUE(end.exited);
  // Exit code 1 with an empty stdout: a refused device prints no record. The hint goes to stderr.
  EXPECT_EQ(end.code, 1);
  EXPECT_TRUE(process_->Out().empty()) << process_->Out();
  EXPECT_NE(process_->Err().find("подключенное устройство не соответствует выбранному"), std::string::npos);
  EXPECT_NE(process_->Err().find("Попробуйте перезагрузить устройство."), std::string::npos) << process_->Err();
}

TEST_F(Assv30FwCliTest, WriteSetsThePortAndRemindsOfTheSwitch) {
  sim::SimAssv030Firmware& device = Device();
  const CliEnd end = Run({"write", "--format", "38400:7:2:O"}, false, ShortPauses());
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0) << process_->Err();
  // Exactly two commands: the identification query, then a single write with the port fields in
  // that order.
  EXPECT_EQ(device.Commands(),
            (std::vector<std::string>{"AT$MDMID?", "AT$VZLWRITE=baudrate=38400,charsize=7,parity=O,stop=2"}));
  EXPECT_NE(process_->Err().find("Не забудьте установить переключатель П1:1 в положение ON"), std::string::npos);
  EXPECT_NE(process_->Out().find("\"Port\""), std::string::npos) << "a write prints what the adapter holds";
}

TEST_F(Assv30FwCliTest, BadFormatSendsNothing) {
  // The formats cover a speed outside the list, nine data bits, a missing field and an unknown
  // parity. Each must exit with code 2 and send no command.
  for (const char* format : {"14400:8:1:N", "9600:9:1:N", "9600:8:1", "9600:8:1:X"}) {
    SCOPED_TRACE(format);
    sim::SimAssv030Firmware& device = Device();
    // No announce and no short pauses; the format is rejected before anything reaches the adapter.
    const CliEnd end = Run({"write", "--format", format});
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.code, 2) << process_->Err();
    EXPECT_TRUE(device.Commands().empty());
  }
}

TEST_F(Assv30FwCliTest, SignalPrintsOneLinePerCycle) {
  Device().SetSignal("Beeline", "18,99");
  const CliEnd end = Run({"signal", "--cycles", "2"}, false, ShortPauses());
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0) << process_->Err();
  std::vector<nlohmann::json> lines;
  std::istringstream out(process_->Out());
  // Each cycle is one JSON object on its own line, parsed separately.
  for (std::string line; std::getline(out, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u) << process_->Out();
  EXPECT_EQ(lines[1]["Cycle"], 2);
  EXPECT_EQ(lines[1]["Operator"], "Beeline");
  EXPECT_EQ(lines[1]["SignalLevel"], 18);
  // Signal "18,99" yields SignalLevel 18 and ErrorRate 0.
  EXPECT_EQ(lines[1]["ErrorRate"], 0);
  EXPECT_FALSE(lines[1].contains("IpAddress")) << "the adapter tells no IP address";
  // The former spellings, until the next release.
  EXPECT_EQ(lines[1]["cycle"], 2);
  EXPECT_EQ(lines[1]["signalLevel"], 18);
}

}  // namespace
}  // namespace tolva::testing
