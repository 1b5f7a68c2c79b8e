// What a script relies on: tolva-cli's exit codes, the port list, and a write
// that sends nothing when the device already has every value.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/g27/g27_device.h"
#include "tests/cli/cli_process.h"

namespace tolva::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kRunMs = 60000;  // a whole read and write on a loaded machine
constexpr const char* kNothingToWrite = "Нет изменений: модем уже настроен так";

class CliContractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(CliPath())) GTEST_SKIP() << CliPath() << " is not built";
    root_ = fs::temp_directory_path() / ("tolva-cli-contract-" + std::to_string(getpid()));
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // environment: ShortPauses() where the timing is not the subject.
  CliEnd Run(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
    process_ = std::make_unique<CliProcess>(args, environment);
    EXPECT_TRUE(process_->Started());
    return process_->Finish(kRunMs);
  }

  fs::path root_;
  std::unique_ptr<CliProcess> process_;
};

// A wrong command line or input file is 2 and nothing is opened; a port that
// cannot be opened is 1. (A device that answers ERROR is 1: cli_device_test.)
TEST_F(CliContractTest, ExitCodesTellUsageFromFailure) {
  const std::string missingPort = "/nonexistent/tolva-port";
  const std::string noSection = (root_ / "other.ini").string();
  std::ofstream(noSection) << "[Something else]\nApn=x\n";
  const struct {
    const char* what;
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {"no command", {}, 2},
      {"an option no command has", {"g27", "read", "--model", "g27", "--port", missingPort, "--bogus"}, 2},
      {"a required option missing", {"g27", "read", "--port", missingPort}, 2},
      {"a model the command does not serve", {"s54", "read", "--model", "g27", "--port", missingPort}, 2},
      {"a pair without '='", {"g27", "write", "--model", "g27", "--port", missingPort, "Apn"}, 2},
      {"a settings file that is not there",
       {"g27", "write", "--model", "g27", "--port", missingPort, "--file", (root_ / "none.ini").string()}, 2},
      {"a settings file without the section", {"g27", "write", "--model", "g27", "--port", missingPort, "--file", noSection}, 2},
      {"a switch setting that does not parse", {"s54", "write", "--model", "s54", "--port", missingPort, "9:9600"}, 2},
      {"a banner wait of no time", {"g27", "read", "--model", "g27", "--port", missingPort, "--banner-wait", "0"}, 2},
      {"a banner wait past ten minutes", {"t75", "write", "--model", "t75", "--port", missingPort, "--banner-wait", "601", "Power=5"}, 2},
      {"a banner wait that is no number", {"g14", "write", "--model", "g14", "--port", missingPort, "--banner-wait", "5s"}, 2},
      {"a banner wait for the switch, which sends none", {"s54", "read", "--model", "s54", "--port", missingPort, "--banner-wait", "5"}, 2},
      {"a port that cannot be opened", {"g27", "read", "--model", "g27", "--no-wait", "--port", missingPort}, 1},
      {"the same, quiet", {"g27", "read", "--model", "g27", "--no-wait", "--port", missingPort, "--quiet"}, 1},
      {"help", {"g27", "write", "--help"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CliEnd end = Run(c.args);
    ASSERT_TRUE(end.exited) << "signal " << end.code;
    EXPECT_EQ(end.code, c.code) << process_->Err();
    const std::string& err = process_->Err();
    if (c.code == 2) {
      // One line saying what is wrong; the port was never reached.
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_EQ(err.find("COM порт"), std::string::npos) << err;
    }
    if (c.code == 1) {
      EXPECT_NE(err.find("Соединение с COM портом не удалось"), std::string::npos) << err;
    }
    if (c.code == 0) {
      EXPECT_NE(process_->Out().find("Exit codes: 0 done; 1"), std::string::npos) << process_->Out();
    }
  }
}

// The port list from a made-up sysfs tree: a USB adapter, a CDC modem, an
// on-board UART, and a UART the 8250 driver made up that is left out.
TEST_F(CliContractTest, PortsListsWhatSysfsKnowsOfEachPort) {
  const fs::path sys = root_ / "sys", dev = root_ / "dev", devices = sys / "devices";
  fs::create_directories(sys / "class" / "tty");
  fs::create_directories(dev);
  const auto attributes = [](const fs::path& dir, std::vector<std::pair<std::string, std::string>> files) {
    fs::create_directories(dir);
    for (const auto& [name, text] : files) std::ofstream(dir / name) << text << "\n";
  };
  const auto tty = [&](const std::string& name, const fs::path& device, const std::string& driver) {
    fs::create_directories(device);
    fs::create_directories(sys / "bus" / "drivers" / driver);
    fs::create_directory_symlink(sys / "bus" / "drivers" / driver, device / "driver");
    fs::create_directories(sys / "class" / "tty" / name);
    fs::create_directory_symlink(device, sys / "class" / "tty" / name / "device");
    std::ofstream(dev / name) << "";
  };
  const fs::path ftdi = devices / "pci0000:00" / "usb1" / "1-1";
  attributes(ftdi, {{"idVendor", "0403"}, {"idProduct", "6001"}, {"manufacturer", "FTDI"},
                    {"product", "FT232R USB UART"}, {"serial", "A50285BI"}});
  tty("ttyUSB0", ftdi / "1-1:1.0" / "ttyUSB0", "ftdi_sio");
  const fs::path acm = devices / "pci0000:00" / "usb1" / "1-2";
  attributes(acm, {{"idVendor", "1546"}, {"idProduct", "01a7"}});
  tty("ttyACM0", acm / "1-2:1.0", "cdc_acm");
  // Newer kernels: the tty hangs off the serial core's port and controller devices.
  const fs::path uart = devices / "platform" / "serial8250";
  tty("ttyS0", uart / "serial8250:0" / "serial8250:0.0", "port");
  fs::create_directories(sys / "bus" / "drivers" / "ctrl");
  fs::create_directory_symlink(sys / "bus" / "drivers" / "ctrl", uart / "serial8250:0" / "driver");
  fs::create_directory_symlink(sys / "bus" / "drivers" / "serial8250", uart / "driver");
  std::ofstream(sys / "class" / "tty" / "ttyS0" / "type") << "4\n";
  tty("ttyS1", uart / "tty" / "ttyS1", "serial8250");
  std::ofstream(sys / "class" / "tty" / "ttyS1" / "type") << "0\n";
  // This test holds the modem's node open, as another program would.
  std::ifstream held(dev / "ttyACM0");
  ASSERT_TRUE(held.is_open());

  const CliEnd end = Run({"ports", "--json", "--sys-class-tty", (sys / "class" / "tty").string(), "--dev-dir",
                          dev.string()});
  ASSERT_TRUE(end.exited);
  ASSERT_EQ(end.code, 0) << process_->Err();
  nlohmann::json ports;
  ASSERT_NO_THROW(ports = nlohmann::json::parse(process_->Out())) << process_->Out();
  ASSERT_EQ(ports.size(), 3u) << ports.dump(2);
  const std::string d = dev.string();
  EXPECT_EQ(ports[0], nlohmann::json({{"Port", d + "/ttyS0"}, {"Driver", "serial8250"}, {"VendorId", nullptr},
                                      {"ProductId", nullptr}, {"Manufacturer", nullptr}, {"Product", nullptr},
                                      {"SerialNumber", nullptr}, {"HeldBy", nullptr}}));
  EXPECT_EQ(ports[1], nlohmann::json({{"Port", d + "/ttyUSB0"}, {"Driver", "ftdi_sio"}, {"VendorId", "0403"},
                                      {"ProductId", "6001"}, {"Manufacturer", "FTDI"},
                                      {"Product", "FT232R USB UART"}, {"SerialNumber", "A50285BI"},
                                      {"HeldBy", nullptr}}));
  EXPECT_EQ(ports[2].value("Port", ""), d + "/ttyACM0");
  EXPECT_EQ(ports[2].value("Driver", ""), "cdc_acm");
  EXPECT_EQ(ports[2].value("VendorId", ""), "1546");
  EXPECT_TRUE(ports[2]["Manufacturer"].is_null());
  const std::string heldBy = ports[2]["HeldBy"].is_string() ? ports[2]["HeldBy"].get<std::string>() : "";
  EXPECT_NE(heldBy.find("(pid " + std::to_string(getpid()) + ")"), std::string::npos) << heldBy;

  // The same as text: one line a port.
  Run({"ports", "--sys-class-tty", (sys / "class" / "tty").string(), "--dev-dir", dev.string()});
  EXPECT_EQ(std::count(process_->Out().begin(), process_->Out().end(), '\n'), 3) << process_->Out();
  EXPECT_NE(process_->Out().find("ttyUSB0  ftdi_sio  USB 0403:6001  FTDI  FT232R USB UART  S/N A50285BI"),
            std::string::npos)
      << process_->Out();
}

bool Sent(const std::vector<std::string>& commands, const std::string& prefix) {
  return std::any_of(commands.begin(), commands.end(),
                     [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

// A write sends only what differs; where nothing does, nothing at all, not
// even the PPP pair or AT$SAVE, and that is not a failure.
TEST_F(CliContractTest, AG27WriteSendsOnlyWhatDiffers) {
  const struct {
    const char* what;
    std::vector<std::string> pairs;
    std::vector<std::string> sent;     // command prefixes the modem must get
    std::vector<std::string> notSent;  // and must not
  } cases[] = {
      {"every value as read", {"Apn=TOLVA.DV", "KeepAlive=30", "SimPin=0"}, {},
       {"AT$APN=", "AT$KEEPALIVE=", "AT$LOGIN=", "AT$PASSW=", "AT$SIMPIN=", "AT$SAVE"}},
      {"one value changed", {"Apn=internet", "KeepAlive=30"}, {"AT$APN=internet", "AT$SAVE"},
       {"AT$KEEPALIVE="}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path, error;
    auto line = sim::MakePtyLine(path, error);
    ASSERT_NE(line, nullptr) << error;
    sim::SimG27 modem(std::move(line), sim::G27Model::G27, "5.3.4724.30000");
    modem.Start();
    std::vector<std::string> args = {"g27", "write", "--model", "g27", "--no-wait", "--port", path};
    args.insert(args.end(), c.pairs.begin(), c.pairs.end());
    const CliEnd end = Run(args, ShortPauses());
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0) << process_->Err();
    const std::vector<std::string> commands = modem.Commands();
    for (const std::string& prefix : c.sent) EXPECT_TRUE(Sent(commands, prefix)) << prefix;
    for (const std::string& prefix : c.notSent) EXPECT_FALSE(Sent(commands, prefix)) << prefix;
    EXPECT_EQ(process_->Err().find(kNothingToWrite) != std::string::npos, c.sent.empty()) << process_->Err();
    // Standard error is a pipe: status lines one per line, no step lines, no redraw.
    EXPECT_NE(process_->Err().find("\n"), std::string::npos);
    EXPECT_EQ(process_->Err().find('\r'), std::string::npos) << process_->Err();
    EXPECT_EQ(process_->Err().find("/21]"), std::string::npos) << process_->Err();
  }
}

}  // namespace
}  // namespace tolva::testing
