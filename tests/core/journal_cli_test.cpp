// tolva-cli's writes keep the same journal as the window's: a switch write
// reads the switch first and records each port's line before and after; a
// firmware-mode ASSV030 write names the firmware only when the file it was
// given comes from a read of that adapter, and never shows a line it did not read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sim/assv030/assv030_firmware_device.h"
#include "sim/switch/switch_device.h"
#include "tests/cli/cli_process.h"
#include "tests/core/journal_file.h"

namespace tolva::testing {
namespace {

using tolva::test::ChangeText;
using tolva::test::Holds;

constexpr int kRunMs = 60000;  // a read and a write on a loaded machine

class JournalCli : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(CliPath())) GTEST_SKIP() << CliPath() << " is not built";
    const char* before = std::getenv("TOLVA_JOURNAL");
    if (before != nullptr) savedJournal_ = before;
  }
  void TearDown() override {
    std::filesystem::remove(file_);
    if (savedJournal_) setenv("TOLVA_JOURNAL", savedJournal_->c_str(), 1);
    else unsetenv("TOLVA_JOURNAL");
  }

  // Runs tolva-cli with its journal in the test's file.
  CliEnd Run(const tolva::test::TempJournal& journal, std::vector<std::string> args) {
    setenv("TOLVA_JOURNAL", journal.Path().c_str(), 1);
    args.insert(args.end(), {"--port", path_});
    process_ = std::make_unique<CliProcess>(args, ShortPauses());
    EXPECT_TRUE(process_->Started());
    return process_->Finish(kRunMs);
  }

  void WriteFile(const std::string& text) { std::ofstream(file_, std::ios::trunc) << text; }

  std::string path_;
  const std::filesystem::path file_ =
      std::filesystem::temp_directory_path() / ("tolva-journal-cli-" + std::to_string(getpid()) + ".json");
  std::optional<std::string> savedJournal_;
  std::unique_ptr<CliProcess> process_;
};

TEST_F(JournalCli, SwitchWriteRecordsThePortsLineAsReadAndAsSet) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    bool readFails;  // the switch reports port 4 with a speed code it has not
    const char* oldLine;
  } cases[] = {
      {"a port setting", {"s54", "write", "--model", "s54", "3:300:7:2:E"}, false, "38400,8,O,1"},
      {"a JSON file", {"s54", "write", "--model", "s54", "--json", file_.string()}, false, "38400,8,O,1"},
      // The port is still set; the journal does not make up the line it had.
      {"a port setting, the read failing", {"s54", "write", "--model", "s54", "3:300:7:2:E"}, true, ""},
  };
  WriteFile(R"({"Port3": {"Speed": 300, "DataBits": 7, "Parity": "E", "StopBits": 2}})");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tolva::test::TempJournal journal;
    std::string error;
    auto line = sim::MakePtyLine(path_, error);
    ASSERT_NE(line, nullptr) << error;
    sim::SimSwitch device(std::move(line));
    device.SetPort(3, {11, 8, 1, 'O'});  // 38400 8O1
    if (c.readFails) {
      sim::SwitchFaults faults;
      faults.corruptPort = 4;
      faults.corruptField = 1;
      faults.corruptValue = 15;
      device.SetSwitchFaults(faults);
    }
    device.Start();

    const CliEnd end = Run(journal, c.args);
    ASSERT_TRUE(end.exited);
    ASSERT_EQ(end.code, 0) << process_->Err();
    EXPECT_EQ(device.Ports()[2], (sim::SwitchPort{0, 7, 2, 'E'}));
    const auto lines = journal.Lines();
    ASSERT_EQ(lines.size(), 1u) << process_->Err();
    EXPECT_TRUE(Holds(lines[0], ChangeText("PORT3", c.oldLine, "300,7,E,2"))) << lines[0];
    EXPECT_FALSE(Holds(lines[0], "PORT1")) << lines[0];
    device.Stop();
  }
}

TEST_F(JournalCli, FirmwareModeWriteNamesTheFirmwareOfTheAdapterItsFileWasReadFrom) {
  const std::string port = R"("Port": {"Speed": 38400, "DataBits": 7, "Parity": "O", "StopBits": 2})";
  const struct {
    const char* what;
    std::string file;  // "" for --format
    const char* firmware;
  } cases[] = {
      {"a file read from this adapter", "{\"Imei\": \"8104123456, ПО: 2.17\", " + port + "}", "2.17"},
      {"a file read from another adapter", "{\"Imei\": \"8999999999, ПО: 1.01\", " + port + "}", ""},
      {"a format given", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tolva::test::TempJournal journal;
    std::string error;
    auto line = sim::MakePtyLine(path_, error);
    ASSERT_NE(line, nullptr) << error;
    sim::SimAssv030Firmware device(std::move(line));
    device.Start();
    std::vector<std::string> args = {"assv030fw", "write", "--model", "assv030fw"};
    if (c.file.empty()) {
      args.insert(args.end(), {"--format", "38400:7:2:O"});
    } else {
      WriteFile(c.file);
      args.insert(args.end(), {"--json", file_.string()});
    }

    const CliEnd end = Run(journal, args);
    ASSERT_TRUE(end.exited);
    ASSERT_EQ(end.code, 0) << process_->Err();
    const auto lines = journal.Lines();
    ASSERT_EQ(lines.size(), 1u) << process_->Err();
    EXPECT_TRUE(Holds(lines[0], std::string("\"serial\":\"") + sim::kSimAssv030FwSerial + "\",\"firmware\":\"" +
                                    c.firmware + "\""))
        << lines[0];
    // Nothing read the adapter's line before: the journal does not make one up.
    EXPECT_TRUE(Holds(lines[0], ChangeText("PORT", "", "38400,7,O,2"))) << lines[0];
    device.Stop();
  }
}

}  // namespace
}  // namespace tolva::testing

namespace tolva::testing {
namespace {

// What a device answered reaches the terminal escaped, in the text form and
// in --json alike; a record with bytes that are not UTF-8 is listed, not skipped.
TEST(JournalListing, DeviceBytesReachTheTerminalEscaped) {
  if (!std::filesystem::exists(CliPath())) GTEST_SKIP() << CliPath() << " is not built";
  tolva::test::TempJournal journal;
  JournalRecord record;
  record.time = "2026-12-17T01:02:03Z";
  record.port = "/dev/ttyUSB0";
  record.model = "G27";
  record.serial = "35693\x1b[2J";
  record.firmware = "5.3\x1b]0;owned\x07";
  record.changes = {{"APN", "\xCF\xF0\xE8\x9B", std::string("in\0ternet\x7F", 10)}};
  std::string error;
  ASSERT_TRUE(AppendJournal(record, error)) << error;
  const char* before = std::getenv("TOLVA_JOURNAL");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  setenv("TOLVA_JOURNAL", journal.Path().c_str(), 1);
  for (const bool json : {false, true}) {
    std::vector<std::string> args = {"journal"};
    if (json) args.push_back("--json");
    CliProcess process(args);
    const CliEnd end = process.Finish(kRunMs);
    ASSERT_TRUE(end.exited && end.code == 0) << process.Err();
    const std::string out = process.Out();
    EXPECT_EQ(process.Err(), "") << "the record was skipped as damaged";
    for (const char control : {'\x1b', '\x07', '\0', '\x7f'}) EXPECT_EQ(out.find(control), std::string::npos) << json;
    EXPECT_EQ(out.find("\xC2\x9B"), std::string::npos) << json;
    if (!json) {
      EXPECT_NE(out.find("35693\\x1B[2J"), std::string::npos) << out;
      EXPECT_NE(out.find("5.3\\x1B]0;owned\\x07"), std::string::npos) << out;
      EXPECT_NE(out.find("APN: \\xCF\\xF0\\xE8\\x9B -> in\\x00ternet\\x7F"), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find(R"("serial":"35693\u001b[2J")"), std::string::npos) << out;
    }
  }
  if (saved) setenv("TOLVA_JOURNAL", saved->c_str(), 1);
  else unsetenv("TOLVA_JOURNAL");
}

}  // namespace
}  // namespace tolva::testing
