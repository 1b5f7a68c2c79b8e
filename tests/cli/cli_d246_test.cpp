// tolva-cli and the D246 console: its administrator passwords stay masked,
// its parameter list cannot be smuggled into, its log reaches the terminal
// escaped, and an input file that is no driver is refused before the port.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/d246/console_device.h"
#include "tests/cli/cli_process.h"

namespace tolva::testing {
namespace {

// Upper bound in milliseconds that Run passes to Finish; it must cover the first test's read,
// which runs at the console's full pauses because it passes no ShortPauses().
constexpr int kRunMs = 60000;

// Each test gets a fresh simulated console on a new pseudo-terminal, holding two abonents whose
// parameter lists carry passwords, a system log full of control bytes, and a scratch folder for
// the test's files.
class CliConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the built tolva-cli binary there is nothing to run, so every test here is skipped
    // rather than failed.
    if (!std::filesystem::exists(CliPath())) GTEST_SKIP() << CliPath() << " is not built";
    std::string error;
    // MakePtyLine stores in path_ the terminal end that tolva-cli opens, and Run appends that end
    // as --port; the returned line is the console's own end.
    auto line = sim::MakePtyLine(path_, error);
    ASSERT_NE(line, nullptr) << error;
    console_ = std::make_unique<sim::ConsoleDevice>(std::move(line));
    // The three values come back in the read as ModemId, Version and FreeSpace, in that order, as
    // the second test confirms when it changes only the third.
    console_->SetIdentity("12-345-678901-2345", "2.1", "100");
    // Abonent 7 carries the password Adm1nPass, which no masked output may contain.
    console_->SetAbonent("7", {"Kotel", "m23x", "12", "9600,8,N,1,10,1000", "p=Adm1nPass;a=f;t=10"});
    // Here ";tail9Z" follows the password, so the expected masked form "p=****;a=f" shows that the
    // segment after the password is hidden along with it.
    console_->SetAbonent("8", {"Leak", "m23x", "13", "9600,8,N,1,10,1000", "p=123;tail9Z;a=f"});
    // The lines hold a clear-screen sequence with a bell, a window-title sequence and an embedded
    // NUL; the last one is built with an explicit length of 8, because the const char* constructor
    // would stop at the NUL.
    console_->SetSysLog({"boot ok", "\x1b[2Jcleared\x07", "\x1b]0;owned\x07title", std::string("nul\0here", 8)});
    console_->Start();
    // Including the process id keeps concurrent test processes from sharing or deleting each
    // other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("tolva-cli-d246-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    // console_ is null when SetUp skipped or stopped before creating it, hence the check.
    if (console_) console_->Stop();
    std::filesystem::remove_all(folder_);
  }

  // environment: NAME=value entries for tolva-cli (ShortPauses() where the timing is not the subject).
  CliEnd Run(std::vector<std::string> args, const std::vector<std::string>& environment = {}) {
    // Every run targets the d246 model on this fixture's port, so tests pass only the subcommand
    // and its own options.
    args.insert(args.end(), {"--model", "d246", "--port", path_});
    // The process is kept in a member so the test can read Out() and Err() after Run returns; each
    // call replaces the one before it.
    process_ = std::make_unique<CliProcess>(args, environment);
    EXPECT_TRUE(process_->Started());
    return process_->Finish(kRunMs);
  }

  std::string path_;
  std::filesystem::path folder_;
  std::unique_ptr<sim::ConsoleDevice> console_;
  std::unique_ptr<CliProcess> process_;
};

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(CliConsoleTest, ReadMasksTheAdministratorPasswordsUnlessAskedFor) {
  const std::string trace = (folder_ / "trace.txt").string();
  CliEnd end = Run({"--trace", trace, "d246", "read"});  // the console's read at its full pauses
  ASSERT_TRUE(end.exited && end.code == 0) << process_->Err();
  const auto printed = nlohmann::json::parse(process_->Out());
  EXPECT_EQ(printed["Abonents"][0]["Params"], "p=****;a=f;t=10");
  EXPECT_EQ(printed["Abonents"][1]["Params"], "p=****;a=f");  // the ';' in it hides its tail too
  EXPECT_EQ(printed["abonents"][0]["params"], "p=****;a=f;t=10");  // the former spelling, masked as well
  const std::string traced = FileText(trace);
  EXPECT_NE(traced.find("ABPARAMS: p=****"), std::string::npos) << traced;
  // Both streams together and the trace file are scanned, so a password leaking into any one of
  // them fails the test.
  for (const std::string& text : {process_->Out() + process_->Err(), traced}) {
    EXPECT_EQ(text.find("Adm1nPass"), std::string::npos) << text;
    EXPECT_EQ(text.find("tail9Z"), std::string::npos) << text;
  }

  // With --show-secrets the password is printed in clear; ShortPauses() is used because timing is
  // not under test here.
  end = Run({"d246", "read", "--show-secrets"}, ShortPauses());
  ASSERT_TRUE(end.exited && end.code == 0) << process_->Err();
  EXPECT_EQ(nlohmann::json::parse(process_->Out())["Abonents"][0]["Params"], "p=Adm1nPass;a=f;t=10");
}

// The read prints the families' form (upper camel case, whole numbers as
// numbers, nothing given as null) and, after it, the former keys with their
// former values until the next release.
TEST_F(CliConsoleTest, ReadPrintsTheOneFormAndTheFormerKeysAfterIt) {
  console_->SetDrivers({{"m23x.bin", "1234"}, {"broken.bin", "??"}});
  const struct {
    const char* freeSpace;
    nlohmann::json printed;
  } cases[] = {{"100", 100}, {"n/a", "n/a"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.freeSpace);
    console_->SetIdentity("12-345-678901-2345", "2.1", c.freeSpace);
    const CliEnd end = Run({"d246", "read"}, ShortPauses());
    ASSERT_TRUE(end.exited && end.code == 0) << process_->Err();
    // ordered_json keeps the keys in printed order, which the key list below compares.
    const auto printed = nlohmann::ordered_json::parse(process_->Out());
    std::vector<std::string> keys;
    for (const auto& item : printed.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"ModemId", "SerialNumber", "Version", "FreeSpace", "Drivers", "Abonents",
                                              "modemId", "serialNumber", "version", "freeSpace", "drivers",
                                              "abonents"}));
    EXPECT_EQ(printed["ModemId"], "12-345-678901-2345");
    EXPECT_EQ(printed["Version"], "2.1");
    EXPECT_EQ(printed["FreeSpace"], c.printed);
    EXPECT_EQ(printed["freeSpace"], c.freeSpace);
    EXPECT_EQ(printed["Drivers"], nlohmann::ordered_json::parse(
                                      R"([{"Name": "m23x.bin", "Size": 1234}, {"Name": "broken.bin", "Size": null}])"));
    EXPECT_EQ(printed["drivers"], nlohmann::ordered_json::parse(
                                      R"([{"name": "m23x.bin", "size": 1234}, {"name": "broken.bin", "size": null}])"));
    const auto& abonent = printed["Abonents"][0];
    EXPECT_EQ(abonent, nlohmann::ordered_json::parse(R"({"Key": "7", "Name": "Kotel", "Driver": "m23x", "DevId": "12",
        "Port": "9600,8,N,1,10,1000", "Params": "p=****;a=f;t=10"})"));
    EXPECT_EQ(printed["abonents"][0]["devId"], "12");
    EXPECT_EQ(printed["modemId"], printed["ModemId"]);
    EXPECT_EQ(printed["serialNumber"], printed["SerialNumber"]);
  }
}

// A ';' or '=' in a field would let it add or override entries in the abonent's parameter list;
// for example, "5;p=evil;t=600" would slip in a second p= and a t=. Each case must exit with code
// 2, name the field in the message, and leave abonent 9 absent from the console.
TEST_F(CliConsoleTest, APartOfTheParameterListCannotBeSmuggledIn) {
  const struct {
    const char* option;
    const char* value;
    const char* told;
  } cases[] = {
      {"--address", "5;p=evil;t=600", "Символы «;» и «=» недопустимы в поле «Сетевой адрес»"},
      {"--password", "12;a=t", "Символы «;» и «=» недопустимы в поле «Пароль администратора»"},
  };
  for (const auto& c : cases) {
    const CliEnd end = Run({"d246", "abonent-add", "--key", "9", "--dev-id", "1", "--driver", "other", "--speed",
                            "9600", "--data-bits", "8", "--parity", "None", "--stop-bits", "1", c.option, c.value});
    ASSERT_TRUE(end.exited) << c.option;
    EXPECT_EQ(end.code, 2) << process_->Err();
    EXPECT_NE(process_->Err().find(c.told), std::string::npos) << process_->Err();
    EXPECT_EQ(console_->Abonents().count("9"), 0u) << c.option;
  }
}

TEST_F(CliConsoleTest, TheLogReachesTheTerminalWithItsControlsEscaped) {
  const CliEnd end = Run({"d246", "syslog"});
  ASSERT_TRUE(end.exited && end.code == 0) << process_->Err();
  const std::string out = process_->Out();
  EXPECT_NE(out.find("boot ok\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\\x1B[2Jcleared\\x07"), std::string::npos) << out;
  EXPECT_NE(out.find("\\x1B]0;owned\\x07title"), std::string::npos) << out;
  EXPECT_NE(out.find("nul\\x00here"), std::string::npos) << out;
  // Besides the escaped forms, none of the raw ESC, BEL, NUL or CR bytes may reach stdout.
  for (const char control : {'\x1b', '\x07', '\0', '\r'}) EXPECT_EQ(out.find(control), std::string::npos);
}

TEST_F(CliConsoleTest, AFileThatIsNoDriverIsRefusedBeforeThePortIsOpened) {
  const std::filesystem::path fifo = folder_ / "pipe.bin";
  // This FIFO has no writer, so a reader that opened and read it would block.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path huge = folder_ / "huge.bin";
  std::ofstream(huge).close();
  // The file becomes exactly one byte over 4 MiB, just past the size limit.
  std::filesystem::resize_file(huge, 4 * 1024 * 1024 + 1);
  const struct {
    std::string file;
    const char* reason;
  } cases[] = {
      {"/dev/zero", "не обычный файл"},
      {folder_.string(), "это папка, а не файл"},
      {fifo.string(), "не обычный файл"},
      {huge.string(), "файл больше 4 МиБ"},
  };
  for (const auto& c : cases) {
    const CliEnd end = Run({"d246", "upload", c.file, "--name", "M23X"});
    ASSERT_TRUE(end.exited) << c.file;
    EXPECT_EQ(end.code, 2) << process_->Err();
    // All of stderr must be exactly this one line, naming the file and the reason.
    EXPECT_EQ(process_->Err(), "Не удалось открыть файл драйвера " + c.file + ": " + c.reason + "\n");
    // An empty name means the console never received an upload.
    EXPECT_EQ(console_->LastUpload().name, "") << c.file;
  }
}

}  // namespace
}  // namespace tolva::testing
