// tolva-cli g27x against a simulated G27X on a pseudo-terminal: the read's
// JSON, a write from key=value pairs and from a settings file (only what
// differs), and the panel's rules refusing a value before anything is sent.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "sim/g27x/g27x_device.h"
#include "tests/cli/cli_process.h"

namespace tolva::testing {
namespace {

// Limit in milliseconds that Finish waits for one tolva-cli run.
constexpr int kRunMs = 60000;

class G27XCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing binary skips the test instead of failing it.
    if (!std::filesystem::exists(CliPath())) GTEST_SKIP() << CliPath() << " is not built";
  }
  void TearDown() override {
    // modem is null when SetUp skipped or Modem was never called.
    if (modem) modem->Stop();
  }

  // path_ is handed to MakePtyLine and later given to tolva-cli as --port. sims is the SIM count
  // of the simulated modem. The 600000 ms configuration window keeps the runs within the modem's
  // configuration mode, which --no-wait relies on.
  sim::SimG27X& Modem(int sims) {
    std::string error;
    auto line = sim::MakePtyLine(path_, error);
    EXPECT_NE(line, nullptr) << error;
    modem = std::make_unique<sim::SimG27X>(std::move(line), sims, sim::G27XFirmware::kOlder);
    modem->SetConfigWindowMs(600000);
    modem->Start();
    return *modem;
  }

  // Runs tolva-cli without a banner wait (the modem is in its configuration mode).
  CliEnd Run(std::vector<std::string> args) {
    // The fixed options go after the test's own arguments.
    args.insert(args.end(), {"--port", path_, "--model", "g27x", "--no-wait"});
    process_ = std::make_unique<CliProcess>(args, ShortPauses());
    EXPECT_TRUE(process_->Started());
    return process_->Finish(kRunMs);
  }

  // Keeps only commands with '=', the settings written, and drops bare ones such as the keep-alive
  // "AT".
  std::vector<std::string> Settings() const {
    std::vector<std::string> out;
    for (const std::string& command : modem->Commands()) {
      if (command.find('=') != std::string::npos) out.push_back(command);
    }
    return out;
  }

  std::string path_;
  std::unique_ptr<sim::SimG27X> modem;
  std::unique_ptr<CliProcess> process_;
};

// The read prints JSON, with the password as "****" unless --show-password is given. A one-SIM
// modem's second-SIM items are null. The secret appears in neither output stream.
TEST_F(G27XCli, ReadPrintsJsonWithThePasswordHiddenUnlessAskedFor) {
  Modem(1).SetValue("SIM1PASSW", "Sup3rSecret");
  CliEnd end = Run({"g27x", "read"});
  ASSERT_TRUE(end.exited);
  ASSERT_EQ(end.code, 0) << process_->Err();
  const auto json = nlohmann::json::parse(process_->Out());
  EXPECT_EQ(json["SimCount"], 1);
  EXPECT_EQ(json["Sim1Password"], "****");
  EXPECT_TRUE(json["Sim2Apn"].is_null());  // a one-SIM modem's second SIM: not given
  EXPECT_EQ(json["Device2"], 8);
  EXPECT_EQ((process_->Out() + process_->Err()).find("Sup3rSecret"), std::string::npos);

  end = Run({"g27x", "read", "--show-password"});
  ASSERT_EQ(end.code, 0) << process_->Err();
  EXPECT_EQ(nlohmann::json::parse(process_->Out())["Sim1Password"], "Sup3rSecret");
}

// Pairs equal to the modem's values (KeepAlive=30) send nothing. The others are sent in the
// command builder's order, not the argument order. A port given as speed,bits,parity,stop gains
// the 200,5000 tail and is followed by AT$PROFILE2=99. The PIN is never echoed on stderr. Of the
// file, only the mode ("Сервер" becomes TCPSERVER) and the time zone differ from what the modem
// now holds.
TEST_F(G27XCli, WriteSendsOnlyWhatDiffersFromPairsAndFromAFile) {
  Modem(2);
  CliEnd end = Run({"g27x", "write", "KeepAlive=30", "Sim2Tcp3=RS485@h:7", "Port2=19200,8,N,1", "Sim1Pin=1234"});
  ASSERT_EQ(end.code, 0) << process_->Err();
  EXPECT_EQ(Settings(), (std::vector<std::string>{"AT$SIM1PIN=1234", "AT$SIM2TCP3=RS485@h:7",
                                                  "AT$PORT2=19200,8,N,1,200,5000", "AT$PROFILE2=99"}));
  EXPECT_EQ(process_->Err().find("1234"), std::string::npos) << process_->Err();

  const std::filesystem::path file = std::filesystem::temp_directory_path() / "g27x-cli-test.ini";
  std::ofstream(file) << "[Network setting G27X]\nDevMode=Сервер\nKeepalive=30\nCtimeout=15\nTzData=SAMT-4\n"
                         "TCPPort1=6502\nTCPPort2=6503\nSim1Apn=internet.mts.ru\nSim1Tnet=tnet.tolva.ru\n"
                         "Sim1Login=mts\nSim1Password=mts\nSim1SNTP=pool.ntp.org\nSim1TCP1=RS232@10.0.0.1:5000\n"
                         "Sim1TCP2=RS485@10.0.0.2:5001\nSim1PinFlag=1\nSim2Apn=internet.beeline.ru\n"
                         "Sim2Login=beeline\nSim2Tnet=tnet.tolva.ru\nSim2SNTP=pool.ntp.org\n"
                         "Sim2TCP1=RS232@10.0.1.1:6000\nSim2TCP3=RS485@h:7\nSim2PinFlag=1\n";
  modem->ClearCommands();
  end = Run({"g27x", "write", "--file", file.string()});
  // Removed before the assertions, so a failing ASSERT leaves no file behind.
  std::filesystem::remove(file);
  ASSERT_EQ(end.code, 0) << process_->Err();
  EXPECT_EQ(Settings(), (std::vector<std::string>{"AT$DEVMODE=TCPSERVER", "AT$TZDATA=SAMT-4"}));
}

// The same JSON goes to a two-SIM and a one-SIM modem. The one-SIM run drops Sim2Apn, names it on
// stderr and still exits with 0.
TEST_F(G27XCli, AJsonWriteTakesOnlyTheItemsTheModemHas) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "g27x-cli-test.json";
  std::ofstream(file) << R"({"KeepAlive": 45, "Sim2Apn": "other.apn"})";
  struct Case {
    int sims;
    std::vector<std::string> sends;
    bool secondSimNamedAsNotWritten;
  };
  for (const Case& c : {Case{2, {"AT$KEEPALIVE=45", "AT$SIM2APN=other.apn"}, false},
                        Case{1, {"AT$KEEPALIVE=45"}, true}}) {
    SCOPED_TRACE(c.sims);
    Modem(c.sims);
    const CliEnd end = Run({"g27x", "write", "--json", file.string()});
    ASSERT_EQ(end.code, 0) << process_->Err();
    EXPECT_EQ(Settings(), c.sends);
    EXPECT_EQ(process_->Err().find("Sim2Apn") != std::string::npos, c.secondSimNamedAsNotWritten) << process_->Err();
    // Stopped here because the next pass's Modem replaces this simulator with a new one on a new
    // pseudo-terminal.
    modem->Stop();
  }
  std::filesystem::remove(file);
}

// Each value fails a panel rule and ends the run with code 2 before any setting is sent: a
// keep-alive below 10, a lowercase interface, a second SIM on a one-SIM modem, an all-zero PIN,
// and a CR inside a value.
TEST_F(G27XCli, WhatThePanelRefusesIsRefusedBeforeAnythingIsSent) {
  Modem(1);
  for (const char* refused : {"KeepAlive=5", "Sim1Tcp1=rs232@h:1", "Sim2Apn=internet", "SmsPin=0000",
                              "Sim1Apn=a\rAT$SIM1PIN=0"}) {
    modem->ClearCommands();
    const CliEnd end = Run({"g27x", "write", refused});
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 2) << refused;
    EXPECT_TRUE(Settings().empty()) << refused;
  }
}

}  // namespace
}  // namespace tolva::testing
