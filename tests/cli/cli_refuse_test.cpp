// Input that can be judged without the device is refused with exit code 2
// before the port is opened (the port here does not exist: reaching it would
// be exit code 1), and a refused secret is never shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"

namespace tolva::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kRunMs = 30000;
constexpr const char* kMissingPort = "/nonexistent/tolva-port";

class CliRefuseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(CliPath())) GTEST_SKIP() << CliPath() << " is not built";
    root_ = fs::temp_directory_path() / ("tolva-cli-refuse-" + std::to_string(getpid()));
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string File(const std::string& name, const std::string& text) {
    const fs::path path = root_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // family write --model model --port <missing> extra...
  CliEnd Write(const std::string& family, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {family, "write", "--model", family, "--port", kMissingPort};
    args.insert(args.end(), extra.begin(), extra.end());
    process_ = std::make_unique<CliProcess>(args);
    EXPECT_TRUE(process_->Started());
    return process_->Finish(kRunMs);
  }

  fs::path root_;
  std::unique_ptr<CliProcess> process_;
};

struct Refusal {
  const char* what;
  const char* family;
  std::vector<std::string> args;  // "@name" stands for the file of that name below
  const char* named;              // what the message names
  const char* hidden;             // what it must not show ("" : nothing)
};

TEST_F(CliRefuseTest, BadInputIsRefusedBeforeThePortOpens) {
  const std::map<std::string, std::string> files = {
      {"g27.ini", "[Network setting G27]\nKeepalive=soon\n"},
      {"g27x.ini", "[Network setting G27X]\nSim1Password=pw\x01secret\n"},
      {"t75.ini", "[Network setting T75]\nPower=99999999999999999999\n"},
      {"g27.json", R"({"Apn": "ab\rAT&F"})"},
      {"g27x.json", R"({"Sim1Password": "Qq7\u0007secret"})"},
      {"t75.json", R"({"Port": "9600,8,N,1"})"},
      {"assv030.json", R"({"Foo": 1})"},
  };
  const std::string sixtyFive(65, 'a');
  const Refusal cases[] = {
      // Pairs: key names, syntax, control characters, lengths, filters, ranges, patterns.
      {"a password with DEL", "g27", {"Password=Jx9secretPW\x7f"}, "Password", "Jx9secretPW"},
      {"an unknown key", "g27", {"Foo=1"}, "Foo", ""},
      {"a CR in an APN", "g27", {"Apn=ab\rAT&F"}, "Apn", "\r"},
      {"a keep-alive with a letter", "g27", {"KeepAlive=12a"}, "KeepAlive", ""},
      {"a preset that does not exist", "g27", {"Profile1=999"}, "Profile1", ""},
      {"a port the lists do not hold", "g27", {"Port1=230400,8,N,1"}, "Port1", ""},
      {"a pair without '=' holding a secret", "g27x", {"Sim1PasswordQq7secret"}, "ключ=значение", "Qq7secret"},
      {"a keep-alive below 10", "g27x", {"KeepAlive=5"}, "KeepAlive", ""},
      {"a PIN too long", "g27x", {"Sim2Pin=98765"}, "Sim2Pin", "98765"},
      {"a TCP server of the wrong form", "g27x", {"Sim1Tcp1=host:80"}, "Sim1Tcp1", ""},
      {"a power out of range", "t75", {"Power=-100"}, "Power", ""},
      {"a network key with '_'", "t75", {"NetKey=Sec_ret9"}, "NetKey", "Sec_ret9"},
      {"a mode the modem lacks", "t75", {"Mode=BRIDGE"}, "Mode", ""},
      {"a nine-character serial number", "assv030", {"Imei=123456789"}, "Imei", ""},
      {"a 65-character APN", "assv030", {"Apn=" + sixtyFive}, "Apn", ""},
      {"a keep-alive the field cannot hold", "assv030", {"KeepAlive=-99999"}, "KeepAlive", ""},
      {"a five-character PIN", "assv030", {"SimPin=12345"}, "SimPin", "12345"},
      {"a dispatcher number typed in part", "assv030", {"Abonent=+7(912)345-6"}, "Abonent", ""},
      {"a dispatcher number with a letter", "assv030", {"Abonent=+7123456789x"}, "Abonent", ""},
      {"a call time out of range", "assv030", {"AbonTime=31"}, "AbonTime", ""},
      // Settings files: control characters and numbers that are none.
      {"a file's keep-alive that is no number", "g27", {"--file", "@g27.ini"}, "KeepAlive", ""},
      {"a file's password with a control character", "g27x", {"--file", "@g27x.ini"}, "Sim1Password", "secret"},
      {"a file's power too long for a number", "t75", {"--file", "@t75.ini"}, "Power", ""},
      // JSON files: shape, keys and control characters.
      {"a JSON APN with CR", "g27", {"--json", "@g27.json"}, "Apn", "\r"},
      {"a JSON password with BEL", "g27x", {"--json", "@g27x.json"}, "Sim1Password", "secret"},
      {"a JSON port given as text", "t75", {"--json", "@t75.json"}, "Port", ""},
      {"a JSON key the form lacks", "assv030", {"--json", "@assv030.json"}, "Foo", ""},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
      args.push_back(arg[0] == '@' ? File(arg.substr(1), files.at(arg.substr(1))) : arg);
    }
    const CliEnd end = Write(c.family, args);
    ASSERT_TRUE(end.exited) << "signal " << end.code;
    const std::string& err = process_->Err();
    EXPECT_EQ(end.code, 2) << err;
    EXPECT_EQ(err.find("COM порт"), std::string::npos) << err;
    EXPECT_NE(err.find(c.named), std::string::npos) << err;
    if (*c.hidden != '\0') {
      EXPECT_EQ(err.find(c.hidden), std::string::npos) << err;
    }
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

// What passes the checks goes on to the port: a masked secret keeps the value
// read, a complete dispatcher number and a negative keep-alive the panel takes.
TEST_F(CliRefuseTest, ValidInputReachesThePort) {
  const struct {
    const char* family;
    std::vector<std::string> args;
  } cases[] = {
      {"g27", {"Password=****", "Apn=internet"}},
      {"g27x", {"Sim1Password=****", "KeepAlive=600"}},
      {"t75", {"NetKey=****", "Power=-16"}},
      {"assv030", {"Abonent=+7(912)345-67-89", "KeepAlive=-9999", "SimPin=0", "Imei=12345678"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    const CliEnd end = Write(c.family, c.args);
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.code, 1) << process_->Err();
    EXPECT_NE(process_->Err().find("Соединение с COM портом не удалось"), std::string::npos) << process_->Err();
  }
}

// A settings file's power the panel's spin field would clamp is clamped, and said so.
TEST_F(CliRefuseTest, AFilesPowerOutOfRangeIsClampedAloud) {
  const std::string file = File("clamp.ini", "[Network setting T75]\nPower=-100\n");
  const CliEnd end = Write("t75", {"--file", file});
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 1) << process_->Err();  // on to the port, which does not exist
  EXPECT_NE(process_->Err().find("Power=-100 в файле: взято -16"), std::string::npos) << process_->Err();
}

}  // namespace
}  // namespace tolva::testing
