// tolva-cli fed what no one here wrote: overlong device answers, values with
// control characters, numbers past an int, values past a field's limits, a
// folder given as a settings file. Each ends by its exit code (1 a failed
// operation, 2 refused input) with a readable line, never by a signal, and
// sends nothing it was not asked to send.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sim/g27/g27_device.h"
#include "tests/cli/cli_process.h"

namespace tolva::testing {
namespace {

constexpr int kRunMs = 60000;

class CliHostileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(CliPath())) GTEST_SKIP() << CliPath() << " is not built";
  }

  // A G27 still in its configuration mode on a new pseudo-terminal.
  std::unique_ptr<sim::SimG27> Modem() {
    std::string error;
    auto line = sim::MakePtyLine(path_, error);
    EXPECT_NE(line, nullptr) << error;
    return std::make_unique<sim::SimG27>(std::move(line), sim::G27Model::G27, "5.3.4724.30000");
  }

  CliEnd Run(std::vector<std::string> args, const std::string& port) {
    args.insert(args.end(), {"--port", port});
    process_ = std::make_unique<CliProcess>(args);
    EXPECT_TRUE(process_->Started());
    return process_->Finish(kRunMs);
  }

  std::string path_;
  std::unique_ptr<CliProcess> process_;
};

// Answers long enough to overflow a worker's stack in a recursive matcher.
TEST_F(CliHostileTest, AnOverlongAnswerFailsTheCommandItAnswered) {
  const struct {
    const char* name;
    std::string value;
    const char* command;
  } cases[] = {
      {"MDMID", std::string(14000, '7'), "AT$MDMID?"},
      {"PORT1", std::string(20000, '9') + ",8,N,1,200,5000", "AT$PORT1?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto modem = Modem();
    modem->SetValue(c.name, c.value);
    modem->Start();
    const CliEnd end = Run({"g27", "read", "--model", "g27", "--no-wait"}, path_);
    ASSERT_TRUE(end.exited) << "signal " << end.code << "\n" << process_->Err();
    EXPECT_EQ(end.code, 1);
    EXPECT_NE(process_->Err().find(std::string("При чтении настроек произошла ошибка, команда: ") + c.command),
              std::string::npos)
        << process_->Err();
    EXPECT_NE(process_->Err().find("longer than 4096 bytes"), std::string::npos) << process_->Err();
    EXPECT_EQ(process_->Out(), "");
  }
}

// The values are refused after the read and before the write: the modem hears
// no setting command and no AT$SAVE.
TEST_F(CliHostileTest, AWriteValueThePanelWouldRefuseSendsNothing) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tolva-hostile-folder.ini";
  std::filesystem::create_directories(folder);
  const struct {
    std::vector<std::string> values;
    const char* told;
  } cases[] = {
      {{"Apn=x\rAT&F"}, "управляющий символ"},
      {{"Server=10.0.0.1\nAT&F"}, "управляющий символ"},
      {{"Password=se\x7F" "cret"}, "управляющий символ"},
      {{"Port1=" + std::string(30000, '9') + ",8,N,1"}, "Port1="},
      {{"Port1=2147483648,8,N,1"}, "Port1=2147483648"},
      {{"Apn=" + std::string(200, 'a')}, "длиннее 128"},
      {{"Apn=интернет"}, "недопустимый символ"},
      {{"KeepAlive=1e3"}, "недопустимый символ"},
      {{"Login=" + std::string(33, 'l')}, "длиннее 32"},
      {{"--file", folder.string()}, "это каталог"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    auto modem = Modem();
    modem->Start();
    std::vector<std::string> args = {"g27", "write", "--model", "g27", "--no-wait"};
    args.insert(args.end(), c.values.begin(), c.values.end());
    const CliEnd end = Run(args, path_);
    ASSERT_TRUE(end.exited) << "signal " << end.code << "\n" << process_->Err();
    EXPECT_EQ(end.code, 2);
    EXPECT_NE(process_->Err().find(c.told), std::string::npos) << process_->Err();
    for (const std::string& command : modem->Commands()) {
      EXPECT_EQ(command.find('='), std::string::npos) << "sent " << command;
      EXPECT_NE(command, "AT$SAVE");
      EXPECT_NE(command, "AT&F");
    }
  }
  std::filesystem::remove(folder);
}

// The console's values are checked before the port is opened.
TEST_F(CliHostileTest, ConsoleValuesWithControlCharactersOrPastTheEditorsLimitsAreRefused) {
  const struct {
    std::vector<std::string> args;
    const char* told;
  } cases[] = {
      {{"abonent-add", "--key", "5", "--name", "x\rAT$ABDEL=2"}, "Недопустимый символ в поле «Название»"},
      {{"abonent-add", "--key", "5", "--name", std::string(17, 'n')}, "«Название» длиннее 16"},
      {{"abonent-add", "--key", "5", "--dev-id", "1\nAT&F"}, "Недопустимый символ в поле «№ прибора»"},
      {{"abonent-add", "--key", "5", "--dev-id", "1", "--driver", "m23x\rAT&F"}, "«Драйвер»"},
      {{"abonent-add", "--key", "5", "--dev-id", "1", "--driver", "d", "--address", "1\x1b"}, "«Сетевой адрес»"},
      {{"abonent-add", "--key", "99999999999999999999"}, "--key"},
      {{"abonent-delete", "--key", "2\rAT$ABDEL=3"}, "--key"},
      {{"abonent-delete", "--key", "2147483648"}, "--key"},
      {{"driver-delete", "--name", "m23x.bin\rAT&F"}, "control character"},
      {{"upload", "/dev/null", "--name", "a\rb"}, "control character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    std::vector<std::string> args = {"d246"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--model", "d246"});
    const CliEnd end = Run(args, "/nonexistent/tolva-port");
    ASSERT_TRUE(end.exited) << "signal " << end.code;
    EXPECT_NE(end.code, 0);
    EXPECT_NE(process_->Err().find(c.told), std::string::npos) << process_->Err();
    EXPECT_EQ(process_->Err().find("Соединение с COM портом не удалось"), std::string::npos) << process_->Err();
  }
}

}  // namespace
}  // namespace tolva::testing
