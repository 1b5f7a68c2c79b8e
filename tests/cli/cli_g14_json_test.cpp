// tolva-cli's JSON round trip for the G14 and the ASSV030 in firmware mode:
// a G14 read written back sends nothing, its changed line format sends only
// the programming it needs, and a file that cannot be written is refused
// before the port is opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/settings/default_profile.h"
#include "sim/assv030/assv030_firmware_device.h"
#include "sim/g14/g14_modem.h"
#include "tests/cli/cli_process.h"

namespace tolva::testing {
namespace {

// The longest a single tolva-cli run may take before Finish gives up on it.
constexpr int kRunMs = 90000;  // a whole read, with the line format search, on a loaded machine
// What a write prints on stderr when the modem already holds every value it would send.
constexpr const char* kNothingToWrite = "Нет изменений: модем уже настроен так";

// Each test builds its own simulated device into device_ on a pseudo-terminal whose tolva-cli end
// Run passes as --port; TearDown deletes the JSON file and stops any device still held.
class CliG14JsonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(CliPath())) GTEST_SKIP() << CliPath() << " is not built";
  }
  void TearDown() override {
    // Removing a file that was never written is not an error, so tests that write no file are
    // fine.
    std::filesystem::remove(file_);
    if (device_) device_->Stop();
  }

  CliEnd Run(std::vector<std::string> args) {
    args.insert(args.end(), {"--port", path_});
    // Every run uses ShortPauses(), so the waits are shortened throughout this suite.
    process_ = std::make_unique<CliProcess>(args, ShortPauses());
    EXPECT_TRUE(process_->Started());
    return process_->Finish(kRunMs);
  }

  // The commands that change the modem (the queries of the read aside).
  std::vector<std::string> Changes() const {
    std::vector<std::string> out;
    for (const std::string& command : device_->Commands()) {
      if (command.find('=') != std::string::npos || command == "AT&W" || command == "AT$RESET" ||
          command == "AT&F")
        out.push_back(command);
    }
    return out;
  }

  // trunc makes each write replace the text of the previous case or step.
  void WriteFile(const std::string& text) { std::ofstream(file_, std::ios::trunc) << text; }

  std::string path_;
  const std::filesystem::path file_ =
      std::filesystem::temp_directory_path() / ("tolva-cli-g14-" + std::to_string(getpid()) + ".json");
  std::unique_ptr<sim::SimDevice> device_;
  std::unique_ptr<CliProcess> process_;
};

TEST_F(CliG14JsonTest, AReadWrittenBackSendsNothingAndANewLineFormatSendsOnlyThat) {
  // The modem holds the profile tolva-cli programs, as after an earlier write.
  const DefaultProfileRecord profile = LoadDefaultProfile();
  // When both a login and a password are set, every write sends them, so a "nothing to send" check
  // could never pass.
  if (!profile.login.empty() && !profile.password.empty())
    GTEST_SKIP() << "this system's default profile has a PPP login, which every write sends";
  std::string error;
  auto line = sim::MakePtyLine(path_, error);
  ASSERT_NE(line, nullptr) << error;
  auto modem = std::make_unique<sim::SimG14Modem>(std::move(line), sim::ModemKind::G14);
  modem->SetLineFormat(LineFormat{9600, 8, 'N', 1});
  // The modem is given the default profile's APN, servers and TCP port, so a write that programs
  // that profile finds nothing to change.
  modem->SetNetwork(profile.apn, profile.server1, profile.server2, "0", profile.tcpPort);
  // Flow control "0,0" is what the write sets, as the next test shows; any other value would force
  // a change.
  modem->SetFlowControl("0,0");
  device_ = std::move(modem);
  device_->Start();

  CliEnd end = Run({"g14", "read", "--model", "g14"});
  ASSERT_TRUE(end.exited);
  ASSERT_EQ(end.code, 0) << process_->Err();
  nlohmann::ordered_json read = nlohmann::ordered_json::parse(process_->Out());
  // The read must report State 0 before its output is reused as the input of a write.
  ASSERT_EQ(read["State"], 0) << read.dump();

  // The read's own output goes back unchanged, so the write should find nothing that differs.
  WriteFile(read.dump(2));
  // Clearing the log makes Changes() see only what the write sends, not the read's commands.
  device_->ClearCommands();
  end = Run({"g14", "write", "--model", "g14", "--json", file_.string()});
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0) << process_->Err();
  EXPECT_NE(process_->Err().find(kNothingToWrite), std::string::npos) << process_->Err();
  EXPECT_TRUE(Changes().empty()) << ::testing::PrintToString(Changes());

  // Only the speed change may be sent, as AT+IPR=19200; the APN change must be named on stderr but
  // never sent.
  read["Port"]["Speed"] = 19200;
  read["Apn"] = "other.apn";  // comes from the default profile: named on stderr, not sent
  WriteFile(read.dump(2));
  device_->ClearCommands();
  end = Run({"g14", "write", "--model", "g14", "--json", file_.string()});
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0) << process_->Err();
  EXPECT_NE(process_->Err().find("Apn"), std::string::npos) << process_->Err();
  const std::vector<std::string> sent = Changes();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "AT+IPR=19200"), sent.end()) << ::testing::PrintToString(sent);
  // A factory reset would wipe the profile the modem already holds, which is why AT&F must be
  // absent.
  EXPECT_EQ(std::find(sent.begin(), sent.end(), "AT&F"), sent.end()) << "a modem holding the profile is not reset";
  for (const std::string& command : sent) EXPECT_EQ(command.find("other.apn"), std::string::npos) << command;
}

// The write sets flow control off; a modem holding the profile at the chosen
// format is left alone only when it already has flow control off.
TEST_F(CliG14JsonTest, AWriteAtTheFormatReadIsSkippedOnlyWhenFlowControlIsOff) {
  const DefaultProfileRecord profile = LoadDefaultProfile();
  if (!profile.login.empty() && !profile.password.empty())
    GTEST_SKIP() << "this system's default profile has a PPP login, which every write sends";
  const struct {
    const char* flowControl;
    bool skipped;
  } cases[] = {{"0,0", true}, {"2,2", false}, {"0,1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flowControl);
    std::string error;
    auto line = sim::MakePtyLine(path_, error);
    ASSERT_NE(line, nullptr) << error;
    auto owned = std::make_unique<sim::SimG14Modem>(std::move(line), sim::ModemKind::G14);
    // The reference is taken before ownership moves into device_, so FlowControl() can still be
    // checked after the run; device_ keeps the object alive until the reset at the end of the
    // case.
    sim::SimG14Modem& modem = *owned;
    modem.SetLineFormat(LineFormat{9600, 8, 'N', 1});
    modem.SetNetwork(profile.apn, profile.server1, profile.server2, "0", profile.tcpPort);
    modem.SetFlowControl(c.flowControl);
    device_ = std::move(owned);
    device_->Start();

    const CliEnd end = Run({"g14", "write", "--model", "g14", "--format", "9600,8,N,1"});
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0) << process_->Err();
    EXPECT_EQ(process_->Err().find(kNothingToWrite) != std::string::npos, c.skipped) << process_->Err();
    const std::vector<std::string> sent = Changes();
    if (c.skipped) {
      EXPECT_TRUE(sent.empty()) << ::testing::PrintToString(sent);
    } else {
      EXPECT_NE(std::find(sent.begin(), sent.end(), "AT+IFC=0,0"), sent.end()) << ::testing::PrintToString(sent);
      EXPECT_EQ(std::find(sent.begin(), sent.end(), "AT&F"), sent.end()) << "a modem holding the profile is not reset";
    }
    // Whether or not the write was skipped, the modem ends with flow control off.
    EXPECT_EQ(modem.FlowControl(), "0,0");
    EXPECT_NE(process_->Out().find("\"State\""), std::string::npos) << "a write prints what the modem holds";
    // Stopping and releasing the device before the next case frees the pseudo-terminal, since the
    // next case makes a new line that overwrites path_.
    device_->Stop();
    device_.reset();
  }
}

// The signal lines take the reads' form; the former keys follow for one release.
TEST_F(CliG14JsonTest, TheSignalLinesPrintTheOneFormAndTheFormerKeysAfterIt) {
  std::string error;
  auto line = sim::MakePtyLine(path_, error);
  ASSERT_NE(line, nullptr) << error;
  auto modem = std::make_unique<sim::SimG14Modem>(std::move(line), sim::ModemKind::G14);
  modem->SetLineFormat(LineFormat{9600, 8, 'N', 1});
  // The quality "17,99" is printed as SignalLevel 17 and ErrorRate 0, because 99 means the rate is
  // not known.
  modem->SetSignal("MTS RUS", "17,99", "010.020.030.040");
  device_ = std::move(modem);
  device_->Start();

  const CliEnd end = Run({"g14", "signal", "--model", "g14", "--format", "9600,8,N,1"});
  ASSERT_TRUE(end.exited);
  ASSERT_EQ(end.code, 0) << process_->Err();
  const auto printed = nlohmann::ordered_json::parse(process_->Out());
  std::vector<std::string> keys;
  for (const auto& item : printed.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"Cycle", "Operator", "SignalLevel", "ErrorRate", "IpAddress", "Registered",
                                            "LevelText", "ErrorsText", "cycle", "operator", "signalLevel", "errorRate",
                                            "ipAddress", "registered", "levelText", "errorsText"}));
  // A single signal run prints cycle 1.
  EXPECT_EQ(printed["Cycle"], 1);
  EXPECT_EQ(printed["Operator"], "MTS RUS");
  EXPECT_EQ(printed["SignalLevel"], 17);
  EXPECT_EQ(printed["ErrorRate"], 0);  // 99: not known
  EXPECT_EQ(printed["IpAddress"], "010.020.030.040");
  EXPECT_EQ(printed["Registered"], true);
  for (const char* key : {"Cycle", "Operator", "SignalLevel", "ErrorRate", "IpAddress", "Registered", "LevelText",
                          "ErrorsText"}) {
    std::string former = key;
    // The former key is the new key with its first letter shifted to lower case, for example
    // "SignalLevel" to "signalLevel"; this works only because every key starts with a capital A–Z.
    former[0] = static_cast<char>(former[0] - 'A' + 'a');
    EXPECT_EQ(printed[former], printed[key]) << key;
  }
}

// Each file below is refused: the write exits with code 2, names --json on stderr and sends the
// device nothing at all.
TEST_F(CliG14JsonTest, AFileThatCannotBeWrittenExitsTwoWithNothingSent) {
  const struct {
    const char* family;
    const char* text;
    const char* what;
  } cases[] = {
      {"g14", "{\"Port\": {\"Speed\": 230400, \"DataBits\": 8, \"Parity\": \"N\", \"StopBits\": 1}}",
       "a speed the write cannot set"},
      {"g14", "{\"Port\": {\"Speed\": 9600, \"DataBits\": 8, \"Parity\": \"E\", \"StopBits\": 2}}",
       "no character format of the modem carries 8E2"},
      {"g14", "{\"Password\": \"x\"}", "a key the g14 read never prints"},
      {"g14", "{\"Port\": \"9600,8,N,1\"}", "a line format as text"},
      {"assv030fw", "{\"Apn\": \"internet\"}", "no Port: the write does not read what to keep"},
      {"assv030fw", "{\"Port\": {\"Speed\": 14400, \"DataBits\": 8, \"Parity\": \"E\", \"StopBits\": 1}}",
       "a speed the adapter's list lacks"},
      {"assv030fw", "{\"Port\": null}", "the Port as a read that found none"},
      {"assv030fw", "[]", "not an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family) + ": " + c.what);
    std::string error;
    auto line = sim::MakePtyLine(path_, error);
    ASSERT_NE(line, nullptr) << error;
    // The family string chooses the simulator; any other family gets the ASSV030 in firmware mode.
    if (std::string(c.family) == "g14")
      device_ = std::make_unique<sim::SimG14Modem>(std::move(line), sim::ModemKind::G14);
    else
      device_ = std::make_unique<sim::SimAssv030Firmware>(std::move(line), sim::kSimAssv030FwSerial);
    device_->Start();
    WriteFile(c.text);
    const CliEnd end = Run({c.family, "write", "--model", c.family, "--json", file_.string()});
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.code, 2) << process_->Err();
    EXPECT_NE(process_->Err().find("--json"), std::string::npos) << process_->Err();
    // Unlike Changes(), the full command log must be empty, so even a query would fail the check.
    EXPECT_TRUE(device_->Commands().empty()) << ::testing::PrintToString(device_->Commands());
    // The device is released before the next case, which makes a new pseudo-terminal line into the
    // same path_.
    device_->Stop();
    device_.reset();
  }
}

}  // namespace
}  // namespace tolva::testing
