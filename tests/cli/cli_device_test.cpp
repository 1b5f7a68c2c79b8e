// tolva-cli against a simulated device on a pseudo-terminal: what it prints,
// and that it ends by its exit code whatever the device sends.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/generic_device.h"
#include "sim/g27/g27_device.h"
#include "tests/cli/cli_process.h"

namespace tolva::testing {
namespace {

constexpr int kRunMs = 60000;         // a whole read on a loaded machine
constexpr const char* kWaitingForBanner = "Установка связи с устройством...";

// Whether text would be refused by a strict UTF-8 reader.
bool IsUtf8(const std::string& text) {
  try {
    (void)nlohmann::json(text).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

class CliDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(CliPath())) GTEST_SKIP() << CliPath() << " is not built";
  }

  // The device's end of a new pseudo-terminal; path_ is the end tolva-cli opens.
  std::unique_ptr<sim::DeviceLine> Line() {
    std::string error;
    auto line = sim::MakePtyLine(path_, error);
    EXPECT_NE(line, nullptr) << error;
    return line;
  }

  // Runs tolva-cli; with announce, the device announces its banner once
  // tolva-cli has started waiting for one.
  CliEnd Run(std::vector<std::string> args, sim::SimDevice* announce) {
    args.insert(args.end(), {"--port", path_});
    process_ = std::make_unique<CliProcess>(args, ShortPauses());
    EXPECT_TRUE(process_->Started());
    if (announce != nullptr) {
      EXPECT_TRUE(process_->WaitForErr(kWaitingForBanner, kRunMs)) << process_->Err();
      announce->PowerOn();
    }
    const CliEnd end = process_->Finish(kRunMs);
    EXPECT_TRUE(IsUtf8(process_->Err())) << process_->Err();
    return end;
  }

  std::string path_;
  std::unique_ptr<CliProcess> process_;
};

TEST_F(CliDeviceTest, DeviceValuesThatAreNotUtf8AreEscapedAndTheExitCodeFollowsTheRead) {
  const struct {
    const char* what;
    const char* imei;
    const char* apn;
    const char* failingCommand;  // answered ERROR; nullptr: none
    int exitCode;
    const char* printedImei;
    const char* printedApn;
  } cases[] = {
      {"stray bytes", "35693\xFF\xFE" "03", "inter\x80net", nullptr, 0, "35693\\xFF\\xFE03", "inter\\x80net"},
      {"overlong form and a cut-off sequence", "\xC0\xAF" "1", "apn\xD0", nullptr, 0, "\\xC0\\xAF1", "apn\\xD0"},
      {"Cyrillic UTF-8 stays as it is", "356938035643809", "интернет", nullptr, 0, "356938035643809", "интернет"},
      {"read fails after bytes that are not UTF-8", "35693\xFF", "inter\x80net", "AT$APN?", 1, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::SimG27 modem(Line(), sim::G27Model::G27, "5.3.4724.30000");
    modem.SetValue("MDMID", c.imei);
    modem.SetValue("APN", c.apn);
    if (c.failingCommand != nullptr) {
      sim::Faults faults;
      faults.errorOn = {c.failingCommand};
      modem.SetFaults(faults);
    }
    modem.Start();
    // The modem is still in its configuration mode: no banner wait.
    const CliEnd end = Run({"g27", "read", "--model", "g27", "--no-wait"}, nullptr);
    ASSERT_TRUE(end.exited) << "signal " << end.code << "\n" << process_->Err();
    EXPECT_EQ(end.code, c.exitCode) << process_->Err();
    if (c.printedImei == nullptr) {
      EXPECT_EQ(process_->Out(), "");
      continue;
    }
    nlohmann::json printed;
    ASSERT_NO_THROW(printed = nlohmann::json::parse(process_->Out())) << process_->Out();
    EXPECT_EQ(printed.value("Imei", ""), c.printedImei);
    EXPECT_EQ(printed.value("Apn", ""), c.printedApn);
  }
}

// Which model a banner of another model announces, and where the window would
// switch to a model the same command serves, the read of that model (another
// family's reads: cli_handover_test).
TEST_F(CliDeviceTest, ABannerOfAnotherModelIsNamedOrSwitchedTo) {
  const auto g27 = [](std::unique_ptr<sim::DeviceLine> line, sim::G27Model model, const char* version) {
    return std::unique_ptr<sim::SimDevice>(std::make_unique<sim::SimG27>(std::move(line), model, version));
  };
  const struct {
    const char* what;
    std::function<std::unique_ptr<sim::SimDevice>(std::unique_ptr<sim::DeviceLine>)> device;
    std::vector<std::string> args;
    int exitCode;
    const char* told;         // on stderr
    const char* modelRead;    // "Model" of the printed JSON; nullptr: nothing printed
  } cases[] = {
      {"G27 read, G27Nano answers: switched, read as a G27Nano",
       [&](auto line) { return g27(std::move(line), sim::G27Model::G27Nano, "1.5.600.3000"); },
       {"g27", "read", "--model", "g27"}, 0, "Ответило устройство: g27nano", "g27nano"},
      {"G27 write, G27X answers: a write does not hand over to another family",
       [](auto line) {
         auto device = std::make_unique<sim::GenericDevice>(std::move(line));
         device->SetBanner("\r\nTOLVA-G27X READY\r\n");
         return std::unique_ptr<sim::SimDevice>(std::move(device));
       },
       {"g27", "write", "--model", "g27", "Apn=internet"}, 1, "Ответило устройство: g27x", nullptr},
      {"console read, G27 answers",
       [&](auto line) { return g27(std::move(line), sim::G27Model::G27, "5.3.4724.30000"); },
       {"d246", "read", "--model", "d246"}, 1, "Ответило устройство: g27", nullptr},
      {"wait for an H48, G27 answers",
       [&](auto line) { return g27(std::move(line), sim::G27Model::G27, "5.3.4724.30000"); },
       {"wait", "--model", "h48"}, 1, "Ответило устройство: g27", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto device = c.device(Line());
    device->Start();
    const CliEnd end = Run(c.args, device.get());
    ASSERT_TRUE(end.exited) << "signal " << end.code;
    EXPECT_EQ(end.code, c.exitCode) << process_->Err();
    EXPECT_NE(process_->Err().find(c.told), std::string::npos) << process_->Err();
    if (c.modelRead == nullptr) {
      EXPECT_EQ(process_->Out(), "");
      continue;
    }
    nlohmann::json printed;
    ASSERT_NO_THROW(printed = nlohmann::json::parse(process_->Out())) << process_->Out();
    EXPECT_EQ(printed.value("Model", ""), c.modelRead);
    EXPECT_EQ(printed.value("Imei", ""), "356938035643809");
  }
}

// Each command takes only the models it serves; the check comes before the port is opened.
TEST_F(CliDeviceTest, ACommandRefusesAModelItDoesNotServe) {
  const struct {
    std::vector<std::string> command;
    const char* model;
    bool served;
  } cases[] = {
      {{"s54", "read"}, "g27", false},          {{"s54", "read"}, "s54", true},
      {{"s54", "write", "1:9600:8:1:N"}, "d246", false},
      {{"d246", "read"}, "g27", false},         {{"d246", "syslog"}, "s54", false},
      {{"d246", "read"}, "d246", true},
      {{"g14", "read"}, "g27", false},          {{"g14", "read"}, "assv030fw", false},
      {{"g14", "signal"}, "enfora", true},
      {{"g27", "read"}, "g27x", false},         {{"g27", "write"}, "d246", false},
      {{"g27", "read"}, "h48", true},
      {{"wait"}, "t75", true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.command;
    args.insert(args.end(), {"--model", c.model, "--port", "/nonexistent/tolva-port"});
    SCOPED_TRACE(args[0] + " " + c.model);
    CliProcess cli(args);
    ASSERT_TRUE(cli.Started());
    const CliEnd end = cli.Finish(kRunMs);
    ASSERT_TRUE(end.exited);
    EXPECT_NE(end.code, 0);
    const bool refused = cli.Err().find("--model") != std::string::npos;
    EXPECT_EQ(refused, !c.served) << cli.Err();
    // A served model gets as far as the port, which does not exist.
    EXPECT_EQ(cli.Err().find("Соединение с COM портом не удалось") != std::string::npos, c.served) << cli.Err();
  }
}

}  // namespace
}  // namespace tolva::testing
