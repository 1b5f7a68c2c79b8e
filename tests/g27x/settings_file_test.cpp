// The settings file: every key round trip, other sections kept, a failed save
// leaves the old file whole, and a file without the section.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "devices/g27x/settings_file_g27x.h"

namespace tolva::g27x::test {
namespace {

namespace fs = std::filesystem;

// Each test works in its own temporary folder, made in SetUp and removed in TearDown.
class G27XSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and test name keep runs and tests apart; remove_all clears anything left by
    // an earlier run with the same seed.
    dir = fs::temp_directory_path() / ("g27x-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ignored;
    // Rights are given back before removal, since a test may have left the folder read-only;
    // errors are ignored so teardown itself cannot fail.
    fs::permissions(dir, fs::perms::owner_all, ignored);
    fs::remove_all(dir, ignored);
  }
  static std::string Read(const fs::path& path) {
    // Binary mode keeps line endings as the save wrote them.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Distinct values in every field, including a password that holds = and ;, so a key read back
  // from the wrong place cannot go unnoticed.
  static NetworkFileValues Sample() {
    NetworkFileValues v;
    v.devMode = "Сервер";
    v.keepAlive = "45";
    v.ctimeout = "20";
    v.tzData = "YEKT-5";
    v.tcpPort1 = "7001";
    v.tcpPort2 = "7002";
    v.smsPinOn = true;
    v.smsPin = "1357";
    v.sims[0] = {"internet.mts.ru", "mts", "p=w;d", "tnet.tolva.ru", "pool.ntp.org",
                 {"RS232@10.0.0.1:5000", "", "RS485@h:3", ""}, true, "2468"};
    v.sims[1] = {"internet.beeline.ru", "", "", "tnet2", "", {"", "", "", "RS232@x:9"}, false, ""};
    return v;
  }
  fs::path dir;
};

TEST_F(G27XSettingsFile, EveryKeyComesBackAndOtherSectionsStay) {
  const fs::path path = dir / "settings.ini";
  {
    std::ofstream out(path);
    // The G27 section and an unknown key inside the G27X section must both survive the save.
    out << "[Network setting G27]\nApn=keep.me\n\n[Network setting G27X]\nOld=stays\n";
  }
  // An empty string means the save succeeded; any other text is its error.
  ASSERT_EQ(SaveNetworkSettings(path.string(), Sample()), "");
  const LoadResult loaded = LoadNetworkSettings(path.string());
  ASSERT_EQ(loaded.status, LoadStatus::Loaded) << loaded.error;
  EXPECT_EQ(loaded.values, Sample());
  const std::string text = Read(path);
  EXPECT_NE(text.find("Apn=keep.me"), std::string::npos);
  EXPECT_NE(text.find("Old=stays"), std::string::npos);
  // Keys as another reader expects them.
  for (const char* line : {"DevMode=Сервер", "Keepalive=45", "Ctimeout=20", "TzData=YEKT-5", "TCPPort1=7001",
                           "SMSPinFlag=1", "SMSPin=1357", "Sim1Apn=internet.mts.ru", "Sim1SNTP=pool.ntp.org",
                           "Sim1TCP1=RS232@10.0.0.1:5000", "Sim1PinFlag=1", "Sim2PinFlag=0", "Sim2TCP4=RS232@x:9"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

TEST_F(G27XSettingsFile, MissingKeysReadEmptyAndOff) {
  const fs::path path = dir / "short.ini";
  // Keys that are absent load as empty strings and false flags, the default-built values.
  std::ofstream(path) << "[Network setting G27X]\nKeepalive=30\n";
  const LoadResult loaded = LoadNetworkSettings(path.string());
  ASSERT_EQ(loaded.status, LoadStatus::Loaded);
  NetworkFileValues expected;
  expected.keepAlive = "30";
  EXPECT_EQ(loaded.values, expected);
}

TEST_F(G27XSettingsFile, FileWithoutTheSectionSaysSo) {
  const fs::path path = dir / "g27.ini";
  std::ofstream(path) << "[Network setting G27]\nApn=x\n";
  EXPECT_EQ(LoadNetworkSettings(path.string()).status, LoadStatus::NoSection);
  // A file that does not exist may report any status except Loaded.
  const LoadResult missing = LoadNetworkSettings((dir / "none.ini").string());
  EXPECT_NE(missing.status, LoadStatus::Loaded);
}

TEST_F(G27XSettingsFile, FailedSaveReportsItsErrorAndLeavesWhatWasThereWhole) {
  // The chosen name is a folder holding a file: the save cannot replace it.
  const fs::path taken = dir / "taken.ini";
  fs::create_directories(taken);
  std::ofstream(taken / "inside.txt") << "precious";
  EXPECT_NE(SaveNetworkSettings(taken.string(), Sample()), "");
  EXPECT_EQ(Read(taken / "inside.txt"), "precious");
  // A path whose parent folder does not exist must fail as well.
  EXPECT_NE(SaveNetworkSettings((dir / "no-such-dir" / "x.ini").string(), Sample()), "");

  // A folder that refuses new files (where the rights are honoured) keeps the old file.
  const fs::path path = dir / "settings.ini";
  ASSERT_EQ(SaveNetworkSettings(path.string(), Sample()), "");
  const std::string before = Read(path);
  // Read and search only: no new file, such as a temporary copy, can be created in the folder.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  // The probe shows whether the rights are enforced; where they are not, as for a root user, the
  // check is skipped.
  if (!std::ofstream(dir / "probe.tmp")) {
    NetworkFileValues other = Sample();
    other.keepAlive = "99";
    EXPECT_NE(SaveNetworkSettings(path.string(), other), "");
    EXPECT_EQ(Read(path), before);
  }
  fs::permissions(dir, fs::perms::owner_all);
}

}  // namespace
}  // namespace tolva::g27x::test
