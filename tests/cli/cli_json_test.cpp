// tolva-cli's JSON round trip against simulated devices: what a family's read
// prints, written back with --json, sends no setting; one field changed in it
// sends that change; a file that is not the read's form is refused before the
// port is opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/assv030/assv030_core_device.h"
#include "sim/g27/g27_device.h"
#include "sim/g27x/g27x_device.h"
#include "sim/switch/switch_device.h"
#include "sim/t75/t75_device.h"
#include "tests/cli/cli_announce.h"
#include "tests/cli/cli_process.h"

namespace tolva::testing {
namespace {

constexpr int kRunMs = 60000;  // a whole read on a loaded machine
// The line a write prints on standard error when the JSON asks for nothing the device does not
// already hold; seeing it, with no setting command heard, shows the round trip sent nothing.
constexpr const char* kNothingToWrite = "Нет изменений: модем уже настроен так";

using MakeDevice = std::function<std::unique_ptr<sim::SimDevice>(std::unique_ptr<sim::DeviceLine>)>;

// One simulated family and its expected change: putting changedValue under changedKey in the
// read's JSON must make the write send exactly changeSent, in that order, with AT$SAVE left aside.
struct Family {
  const char* name;
  std::vector<std::string> options;  // after "read" or "write"
  bool announces;                    // the device announces its banner when tolva-cli waits for one
  MakeDevice device;
  const char* changedKey;
  nlohmann::ordered_json changedValue;
  std::vector<std::string> changeSent;  // the setting commands the change sends
};

// Each modem's factory sets a 600000 ms configuration window, well past the 3 × 60000 ms that one
// family's read and two writes may take. Only assv030 announces, so only its runs go without
// --no-wait and wait for the banner prompt.
std::vector<Family> Families() {
  return {
      {"g27", {"--model", "g27", "--no-wait"}, false,
       [](auto line) {
         auto modem = std::make_unique<sim::SimG27>(std::move(line), sim::G27Model::G27, "5.3.4724.30000");
         modem->SetConfigWindowMs(600000);
         return std::unique_ptr<sim::SimDevice>(std::move(modem));
       },
       // The modem takes a new APN together with the login and password it has.
       "Apn", "other.apn", {"AT$APN=other.apn", "AT$LOGIN=gdata", "AT$PASSW=gdata"}},
      {"g27x", {"--model", "g27x", "--no-wait"}, false,
       [](auto line) {
         auto modem = std::make_unique<sim::SimG27X>(std::move(line), 2, sim::G27XFirmware::kOlder);
         modem->SetConfigWindowMs(600000);
         return std::unique_ptr<sim::SimDevice>(std::move(modem));
       },
       "KeepAlive", 45, {"AT$KEEPALIVE=45"}},
      {"t75", {"--model", "t75", "--no-wait"}, false,
       [](auto line) {
         auto modem = std::make_unique<sim::SimT75>(std::move(line), sim::T75Model::T75);
         modem->SetConfigWindowMs(600000);
         return std::unique_ptr<sim::SimDevice>(std::move(modem));
       },
       "Power", 5, {"AT$POWER=5"}},
      {"assv030", {"--model", "assv030"}, true,
       [](auto line) { return std::unique_ptr<sim::SimDevice>(std::make_unique<sim::SimAssv030Core>(std::move(line))); },
       // The adapter, too, takes the server's connection with the login and password it has.
       "Server", "10.1.2.3:4000", {"AT$SERVER1=10.1.2.3:4000", "AT$LOGIN=mts", "AT$PASSW=mts"}},
  };
}

class CliJsonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(CliPath())) GTEST_SKIP() << CliPath() << " is not built";
  }
  void TearDown() override { std::filesystem::remove(file_); }

  // The arguments go in the order family name, operation, the family's options, the extras, then
  // --port path_. path_ and device_ must already come from the current pseudo-terminal.
  CliEnd Run(const Family& family, const char* operation, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {family.name, operation};
    args.insert(args.end(), family.options.begin(), family.options.end());
    args.insert(args.end(), more.begin(), more.end());
    args.insert(args.end(), {"--port", path_});
    process_ = std::make_unique<CliProcess>(args, ShortPauses());
    EXPECT_TRUE(process_->Started());
    // The banner is sent only after the connecting line shows on stderr, so it reaches a tolva-cli
    // that is already listening for it.
    if (family.announces) {
      EXPECT_TRUE(process_->WaitForErr("Установка связи с устройством...", kRunMs)) << process_->Err();
      AnnounceUntilHeard(*process_, *device_);
    }
    return process_->Finish(kRunMs);
  }

  // The commands that set a value or save (the queries of the read aside).
  std::vector<std::string> Settings() const {
    std::vector<std::string> out;
    for (const std::string& command : device_->Commands()) {
      if (command.find('=') != std::string::npos || command == "AT$SAVE") out.push_back(command);
    }
    return out;
  }

  // The trunc flag means a shorter second text leaves no tail of the first.
  void WriteFile(const std::string& text) { std::ofstream(file_, std::ios::trunc) << text; }

  std::string path_;
  // The process id in the name keeps test processes running at once from sharing one file;
  // TearDown removes it.
  const std::filesystem::path file_ = std::filesystem::temp_directory_path() /
                                      ("tolva-cli-json-" + std::to_string(getpid()) + ".json");
  std::unique_ptr<sim::SimDevice> device_;
  std::unique_ptr<CliProcess> process_;
};

TEST_F(CliJsonTest, WhatAReadPrintsWritesBackWithNothingSentAndOneChangeSendsOnlyThat) {
  for (const Family& family : Families()) {
    SCOPED_TRACE(family.name);
    std::string error;
    auto line = sim::MakePtyLine(path_, error);
    ASSERT_NE(line, nullptr) << error;
    device_ = family.device(std::move(line));
    device_->Start();

    CliEnd end = Run(family, "read");
    ASSERT_TRUE(end.exited);
    ASSERT_EQ(end.code, 0) << process_->Err();
    // ordered_json keeps the printed key order, so the file written back has the read's layout.
    // parse throws on output that is not JSON, and that fails the test.
    nlohmann::ordered_json read = nlohmann::ordered_json::parse(process_->Out());

    WriteFile(read.dump(2));
    // Cleared before each write, so Settings() sees only that run's commands, including the
    // queries the write's own read sends.
    device_->ClearCommands();
    end = Run(family, "write", {"--json", file_.string()});
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0) << process_->Err();
    EXPECT_NE(process_->Err().find(kNothingToWrite), std::string::npos) << process_->Err();
    EXPECT_TRUE(Settings().empty()) << ::testing::PrintToString(Settings());

    ASSERT_TRUE(read.contains(family.changedKey));
    read[family.changedKey] = family.changedValue;
    // Version is expected to be named on stderr (checked below) but never sent, so it does not
    // show up in the compared commands.
    read["Version"] = "0.0";  // read-only: named on stderr, not sent
    WriteFile(read.dump(2));
    device_->ClearCommands();
    end = Run(family, "write", {"--json", file_.string()});
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0) << process_->Err();
    std::vector<std::string> sent = Settings();
    // changeSent lists only setting commands; the order of the rest must still match exactly.
    std::erase(sent, "AT$SAVE");
    EXPECT_EQ(sent, family.changeSent) << process_->Err();
    EXPECT_NE(process_->Err().find("Version"), std::string::npos) << process_->Err();
    EXPECT_EQ(process_->Out(), "") << "a write tells its result by the exit code and on standard error";
    // Stopped before the next family's device replaces it on a new pseudo-terminal.
    device_->Stop();
  }
}

// The switch speaks frames, not commands: what it holds and how many requests it had tell what was sent.
TEST_F(CliJsonTest, TheSwitchsReadWritesBackWithNothingSentAndAChangedPortSetsOnlyThatPort) {
  std::string error;
  auto line = sim::MakePtyLine(path_, error);
  ASSERT_NE(line, nullptr) << error;
  auto unit = std::make_unique<sim::SimSwitch>(std::move(line));
  // A typed reference is kept before ownership moves into device_, so Requests() and Ports() stay
  // reachable while TearDown-free cleanup follows device_.
  sim::SimSwitch& device = *unit;
  device_ = std::move(unit);
  device.Start();
  // No factory and no change: Run uses only the name, the options and announces.
  const Family s54{"s54", {"--model", "s54"}, false, nullptr, "", nullptr, {}};

  CliEnd end = Run(s54, "read");
  ASSERT_TRUE(end.exited);
  ASSERT_EQ(end.code, 0) << process_->Err();
  nlohmann::ordered_json read = nlohmann::ordered_json::parse(process_->Out());
  // Requests accumulate across runs and are never cleared here, so this count is the baseline for
  // the write's check.
  const size_t readRequests = device.Requests().size();
  const auto before = device.Ports();

  WriteFile(read.dump());
  end = Run(s54, "write", {"--json", file_.string()});
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0) << process_->Err();
  EXPECT_NE(process_->Err().find(kNothingToWrite), std::string::npos) << process_->Err();
  // A write with no change still reads first. If the read took N requests, the total is 2N, and
  // any write frame would push it past that.
  EXPECT_EQ(device.Requests().size(), 2 * readRequests) << "only the read";

  // Toggling between 19200 and 38400 makes the new speed differ from whatever the read showed.
  read["Port3"]["Speed"] = read["Port3"]["Speed"] == 19200 ? 38400 : 19200;
  WriteFile(read.dump());
  end = Run(s54, "write", {"--json", file_.string()});
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0) << process_->Err();
  const auto after = device.Ports();
  // Ports() is indexed from 0, so Port3 is index 2 and the others are 0, 1 and 3.
  for (int port : {0, 1, 3}) EXPECT_EQ(after[port], before[port]) << "port " << port + 1;
  EXPECT_NE(after[2].speedCode, before[2].speedCode);
  EXPECT_EQ(after[2].dataBits, before[2].dataBits);
}

TEST_F(CliJsonTest, AFileNotInTheReadsFormIsRefusedBeforeThePortIsOpened) {
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"not JSON", "{\"Apn\": "},
      {"not an object", "[1, 2]"},
      {"a key the read never prints", "{\"Apm\": \"internet\"}"},
      {"a nested value for a plain field", "{\"Apn\": {\"x\": 1}}"},
      {"a line format missing a part", "{\"Port1\": {\"Speed\": 9600, \"DataBits\": 8, \"Parity\": \"N\"}}"},
      {"a line format as text", "{\"Port1\": \"9600,8,N,1\"}"},
  };
  const Family g27 = Families()[0];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(c.text);
    // The port does not exist. A refusal that came only after trying it would name COM on stderr,
    // which is checked below.
    std::vector<std::string> args = {"g27", "write", "--model", "g27", "--json", file_.string(), "--port",
                                     "/nonexistent/tolva-port"};
    CliProcess cli(args);
    ASSERT_TRUE(cli.Started());
    const CliEnd end = cli.Finish(kRunMs);
    ASSERT_TRUE(end.exited);
    // Exit code 2 means refused input, where 1 would be a failed operation.
    EXPECT_EQ(end.code, 2) << cli.Err();
    EXPECT_NE(cli.Err().find("--json"), std::string::npos) << cli.Err();
    EXPECT_EQ(cli.Err().find("COM"), std::string::npos) << "the port was opened: " << cli.Err();
  }
}

// A file that is no JSON form at all is refused before a byte of it is
// read: a device, a pipe or a huge file must not fill the memory.
TEST_F(CliJsonTest, AnInputThatIsNoRegularFileOrTooLargeIsRefusedBeforeItIsRead) {
  // The folder sits beside file_, which TearDown removes alone, so the folder is removed at the
  // end with remove_all.
  const std::filesystem::path folder = file_.string() + ".d";
  std::filesystem::create_directories(folder);
  const std::filesystem::path fifo = folder / "pipe.json";
  // A pipe with no writer has no end to read up to, so it must be refused by its kind, not by its
  // contents.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path huge = folder / "huge.json";
  std::ofstream(huge).close();
  // 256 × 1024 + 1 = 262145 bytes, one past the 256 KiB named in the message; the file is all zero
  // bytes.
  std::filesystem::resize_file(huge, 256 * 1024 + 1);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {"/dev/zero", "не обычный файл"},
      {"/dev/urandom", "не обычный файл"},
      {fifo.string(), "не обычный файл"},
      {folder.string(), "это папка, а не файл"},
      {huge.string(), "файл больше 256 КиБ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    CliProcess cli({"g27", "write", "--model", "g27", "--json", c.path, "--port", "/nonexistent/tolva-port"});
    ASSERT_TRUE(cli.Started());
    const CliEnd end = cli.Finish(kRunMs);
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.code, 2) << cli.Err();
    // The whole of stderr is compared, so the refusal must be that single line and nothing more.
    EXPECT_EQ(cli.Err(), "--json: не удалось открыть файл " + c.path + ": " + c.reason + "\n");
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tolva::testing
