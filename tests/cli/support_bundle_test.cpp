// The support bundle: its tar read back, its parts, and no secret in clear
// after a write that sent every secret a G27 takes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/bundle/support_bundle.h"
#include "core/bundle/tar_archive.h"
#include "core/settings/input_file.h"
#include "sim/g27/g27_device.h"
#include "tests/cli/cli_process.h"

namespace tolva::testing {
namespace {

namespace fs = std::filesystem;

// Milliseconds a whole CLI run may take before Finish gives up.
constexpr int kRunMs = 60000;

// Maps each member name to its bytes, a later member of the same name replacing an earlier one; an
// archive that cannot be read fails the test and gives an empty map, so a later at() throws.
std::map<std::string, std::string> Members(const std::string& bytes) {
  std::map<std::string, std::string> out;
  const auto members = ReadTarArchive(bytes);
  EXPECT_TRUE(members.has_value());
  if (members) {
    for (const TarMember& member : *members) out[member.name] = member.bytes;
  }
  return out;
}

TEST(TarArchive, ReadsBackWhatItWroteAndRefusesWhatIsNoArchive) {
  std::string binary;
  // Every byte value from 0 to 255 once, NUL and high bytes included.
  for (int code = 0; code < 256; ++code) binary += static_cast<char>(code);
  // Sizes at the edges of tar's 512-byte blocks: none, exactly one block, and 256 bytes that do
  // not fill one.
  const std::vector<TarMember> members = {{"empty.txt", ""}, {"block.bin", std::string(512, 'x')}, {"bytes.bin", binary}};
  const std::string archive = TarArchive(members, 1'800'000'000);
  EXPECT_EQ(archive.size() % 512, 0u);
  const auto back = ReadTarArchive(archive);
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->size(), members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ((*back)[i].name, members[i].name);
    EXPECT_EQ((*back)[i].bytes, members[i].bytes);
  }
  std::string damaged = archive;
  // Byte 10 lies in the first header's 100-byte name field, so the stored checksum no longer
  // matches.
  damaged[10] ^= 1;  // the name, under the checksum
  std::string oversized = TarArchive({members[2]}, 0);
  // 600 bytes keep the 512-byte header and only 88 of the 256 bytes it declares.
  oversized.resize(600);  // a member running past the end
  // Refused: nothing, a bare log line, the two damaged archives, and two zero blocks holding no
  // member.
  for (const std::string& bytes : {std::string(), std::string("  0.000 ms  ->  AT<CR>\n"), damaged, oversized,
                                   std::string(1024, '\0')}) {
    EXPECT_FALSE(ReadTarArchive(bytes).has_value()) << bytes.size();
  }
}

TEST(SupportBundle, HoldsTheLogTheDeviceAndThePortsJournalOfTheLastDay) {
  const long long now = 1'800'000'000;  // 2027-01-15T08:00:00Z
  const std::string log =
      "Журнал обмена, сохранён 15.01.2027 11:00:00\n"
      "     0.000 ms  --  opened /dev/ttyS0 9600 8N1\n"
      "     0.000 ms  --  opened COM 3 115200 8E1  [15.01.2027 10:59:58.000]\n"
      "     5.000 ms  ->  AT<CR>\n";
  // Records a day and one second older than now, on another port, or not JSON are dropped; only
  // the first record stays.
  const std::string journal =
      R"({"time":"2027-01-15T07:00:00Z","port":"COM 3","model":"G27","serial":"356","firmware":"5.3","changes":[]})" "\n"
      R"({"time":"2027-01-14T07:59:59Z","port":"COM 3","model":"old","serial":"","firmware":"","changes":[]})" "\n"
      R"({"time":"2027-01-15T07:30:00Z","port":"/dev/ttyS0","model":"T75","serial":"","firmware":"","changes":[]})" "\n"
      "not json\n";
  // With an empty info, model, firmware and serial come from the kept journal record, while port
  // and line format come from the last opened line of the log.
  const auto members = Members(SupportBundle(log, {}, journal, now));
  EXPECT_EQ(members.at(kBundleLogName), log);
  const std::string& about = members.at(kBundleAboutName);
  for (const char* line : {"program: tolva-setup ", "port: COM 3\n", "line format: 115200 8E1\n", "model: G27\n",
                           "firmware: 5.3\n", "serial: 356\n", "saved: 2027-01-15T08:00:00Z\n"}) {
    EXPECT_NE(about.find(line), std::string::npos) << line << "\n" << about;
  }
  const std::string& kept = members.at(kBundleJournalName);
  EXPECT_NE(kept.find("\"G27\""), std::string::npos) << kept;
  EXPECT_EQ(kept.find("\"old\""), std::string::npos) << "older than a day";
  EXPECT_EQ(kept.find("\"T75\""), std::string::npos) << "another port";
  EXPECT_EQ(kept.find("not json"), std::string::npos);

  // What a read told wins over the journal.
  SupportBundleInfo read;
  // Only model is set, yet the firmware line is empty, so the journal's firmware is not used once
  // a read gave its info.
  read.model = "g27nano";
  EXPECT_NE(Members(SupportBundle(log, read, journal, now)).at(kBundleAboutName).find("model: g27nano\nfirmware: \n"),
            std::string::npos);
}

TEST(SupportBundle, ReplayTakesABundleOrABareLog) {
  std::string log, reason;
  const std::string bare = "     5.000 ms  ->  AT<CR>\n";
  // A bundle yields its log member unchanged, and a bare log is taken as it is; an archive without
  // the log member fails, and its reason names that member.
  ASSERT_TRUE(ExchangeLogOf(SupportBundle(bare, {}, "", 0), log, reason));
  EXPECT_EQ(log, bare);
  ASSERT_TRUE(ExchangeLogOf(bare, log, reason));
  EXPECT_EQ(log, bare);
  EXPECT_FALSE(ExchangeLogOf(TarArchive({{"other.txt", "x"}}, 0), log, reason));
  EXPECT_NE(reason.find(kBundleLogName), std::string::npos);
}

TEST(SupportBundle, AWritesBundleHoldsNoSecretInClear) {
  if (!fs::exists(CliPath())) GTEST_SKIP() << CliPath() << " is not built";
  const fs::path folder = fs::path(::testing::TempDir()) / ("tolva-bundle-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path bundle = folder / "support.tar";
  const fs::path journal = folder / "journal.jsonl";
  // The journal the bundle draws on is kept in the test's folder, and the variable is cleared once
  // the CLI has finished.
  ASSERT_EQ(setenv("TOLVA_JOURNAL", journal.c_str(), 1), 0);

  std::string path, error;
  auto line = sim::MakePtyLine(path, error);
  ASSERT_NE(line, nullptr) << error;
  sim::SimG27 modem(std::move(line), sim::G27Model::G27, "5.3.4724.30000");
  // Secrets the device holds, and those the write gives it.
  const std::vector<std::string> secrets = {"OldPassw0rd", "NewPassw0rd", "4711", "8642"};
  modem.SetValue("PASSW", secrets[0]);
  modem.Start();
  CliProcess cli({"--support-bundle", bundle.string(), "g27", "write", "--port", path, "--model", "g27", "--no-wait",
                  "Password=" + secrets[1], "SimPin=" + secrets[2], "SmsPin=" + secrets[3], "Apn=inet.example"},
                 ShortPauses());
  const CliEnd end = cli.Finish(kRunMs);
  unsetenv("TOLVA_JOURNAL");
  ASSERT_TRUE(end.exited && end.code == 0) << end.code << "\n" << cli.Err();
  // Shows the write took effect, so the secrets missing from the bundle were masked rather than
  // never sent.
  EXPECT_EQ(modem.Value("PASSW"), secrets[1]) << "the write did reach the device";

  const InputFile file = ReadInputFile(bundle.string(), kExchangeLogFileLimit);
  ASSERT_TRUE(file.bytes.has_value()) << file.reason;
  // Searched in the raw archive bytes, so headers and every member are covered.
  for (const std::string& secret : secrets) EXPECT_EQ(file.bytes->find(secret), std::string::npos) << secret;
  const auto members = Members(*file.bytes);
  EXPECT_NE(members.at(kBundleLogName).find("AT$PASSW=****<CR>"), std::string::npos);
  EXPECT_NE(members.at(kBundleJournalName).find("inet.example"), std::string::npos) << "the write's record";
  EXPECT_NE(members.at(kBundleAboutName).find("firmware: 5.3.4724.30000\n"), std::string::npos);
  EXPECT_NE(members.at(kBundleAboutName).find("port: " + path + "\n"), std::string::npos);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

TEST(SupportBundle, APathThatCannotBeWrittenIsRefusedBeforeThePortIsOpened) {
  if (!fs::exists(CliPath())) GTEST_SKIP() << CliPath() << " is not built";
  // The bundle's folder does not exist; /dev/null stands as the port.
  CliProcess cli({"--support-bundle", "/nonexistent-folder/b.tar", "g27", "read", "--port", "/dev/null", "--model",
                  "g27"});
  const CliEnd end = cli.Finish(kRunMs);
  EXPECT_TRUE(end.exited && end.code == 2) << end.code << "\n" << cli.Err();
  EXPECT_NE(cli.Err().find("/nonexistent-folder/b.tar"), std::string::npos) << cli.Err();
  // No connection wait on standard error shows the refusal came before the port was opened.
  EXPECT_EQ(cli.Err().find("Ожидание соединения"), std::string::npos) << cli.Err();
}

}  // namespace
}  // namespace tolva::testing
