// The settings file: round trip, what a save keeps, a file without the
// section, and saves and loads that fail.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "devices/g27/settings_file_g27.h"

namespace tolva::g27 {
namespace {

namespace fs = std::filesystem;

// Each test gets its own directory named from the process id and the test name, wiped and
// recreated in SetUp so that leftovers of an earlier run cannot affect the directory-count checks.
class G27SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("g27-ini-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Adds the owner's permissions back before removal, so that a directory left without them can
    // still be emptied.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // The password holds '=', ';' and '#', and the login and mode are Cyrillic, so the round trip
  // covers characters an INI line could split on or treat as a comment, plus multibyte UTF-8.
  static NetworkFileValues Sample() {
    NetworkFileValues v;
    v.apn = "TOLVA.DV";
    v.tcpPort = "6502";
    v.server = "195.012.034.056";
    v.password = "p=ss;#x";
    v.login = "логин";
    v.keepAlive = "30";
    v.timeout = "10";
    v.initTime = "5000";
    v.wPwrUp = "3000";
    v.pwrDnTime = "2000";
    v.devMode = "клиент";
    v.activePort = "RS485";
    v.sms = true;
    v.smsPin = "1234";
    v.sim = false;
    v.simPin = "";
    v.monitor = true;
    return v;
  }
  fs::path dir_;
};

// An empty string from SaveNetworkSettings means success. The file must start with the section
// header at offset 0, write the boxes as 1 and 0, and keep Apn before TCPPort and SIMPin before
// Monitor. Loading must give back values equal to Sample().
TEST_F(G27SettingsFile, RoundTripsAsPlainUtf8Ini) {
  const fs::path file = dir_ / "net.ini";
  ASSERT_EQ(SaveNetworkSettings(file.string(), Sample()), "");
  const std::string text = Read(file);
  EXPECT_EQ(text.rfind("[Network setting G27]", 0), 0u) << text;  // no byte-order mark
  EXPECT_NE(text.find("\nDevMode=клиент\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nSMS=1\n"), std::string::npos);
  EXPECT_NE(text.find("\nSIM=0\n"), std::string::npos);
  EXPECT_LT(text.find("Apn="), text.find("TCPPort="));
  EXPECT_LT(text.find("SIMPin="), text.find("Monitor="));

  LoadResult back = LoadNetworkSettings(file.string());
  ASSERT_EQ(back.status, LoadStatus::Loaded);
  EXPECT_EQ(back.values, Sample());
}

// The save replaces only the section's known keys: the comment line, the T75 section and the
// unknown Extra key survive, and the old Apn line is gone. The directory must hold just the one
// file afterwards.
TEST_F(G27SettingsFile, SaveKeepsOtherSectionsKeysAndComments) {
  const fs::path file = dir_ / "shared.ini";
  Write(file, "; site notes\n[Network setting T75]\nKey=значение\n\n[Network setting G27]\nApn=old\nExtra=kept\n");
  ASSERT_EQ(SaveNetworkSettings(file.string(), Sample()), "");
  const std::string text = Read(file);
  EXPECT_NE(text.find("; site notes"), std::string::npos) << text;
  EXPECT_NE(text.find("[Network setting T75]\nKey=значение"), std::string::npos) << text;
  EXPECT_NE(text.find("Extra=kept"), std::string::npos);
  EXPECT_NE(text.find("Apn=TOLVA.DV"), std::string::npos);
  EXPECT_EQ(text.find("Apn=old"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no temporary left
}

// The section name must match whole, so "Network setting G27X" is not taken as the G27 section.
TEST_F(G27SettingsFile, FileWithoutTheSectionIsReportedAsSuch) {
  const fs::path file = dir_ / "other.ini";
  Write(file, "[Network setting G27X]\nApn=x\n");
  EXPECT_EQ(LoadNetworkSettings(file.string()).status, LoadStatus::NoSection);
}

// Boxes are read by their first character: "yes" is true, "0x" is false, and an empty value is
// false. A key absent from the file, here DevMode, reads as an empty string.
TEST_F(G27SettingsFile, MissingKeysReadEmptyAndBoxesReadByTheirFirstCharacter) {
  const fs::path file = dir_ / "hand.ini";
  Write(file, "[Network setting G27]\nSMS=yes\nSIM=0x\nMonitor=\nApn=a\n");
  LoadResult r = LoadNetworkSettings(file.string());
  ASSERT_EQ(r.status, LoadStatus::Loaded);
  EXPECT_TRUE(r.values.sms);
  EXPECT_FALSE(r.values.sim);
  EXPECT_FALSE(r.values.monitor);
  EXPECT_EQ(r.values.apn, "a");
  EXPECT_EQ(r.values.devMode, "");
}

// A 16-byte file-size limit makes the save fail partway through writing. The error must name the
// file, the old text must be unchanged byte for byte, and no temporary may remain.
TEST_F(G27SettingsFile, FailedSaveLeavesTheOldFileWholeAndNoTemporary) {
  const fs::path file = dir_ / "full.ini";
  const std::string old = "[Network setting G27]\nApn=old\n[Other]\nA=1\n";
  Write(file, old);
  // A disk that fills up mid-write: a file-size limit binds root too.
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // Without ignoring SIGXFSZ, exceeding the limit would kill the test process instead of making
  // the write fail; the old handler is kept for restoring.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = saved;
  tiny.rlim_cur = 16;
  ::setrlimit(RLIMIT_FSIZE, &tiny);
  const std::string error = SaveNetworkSettings(file.string(), Sample());
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The limit is restored on the line above and the handler here, both before any assertion, so a
  // failing check cannot leave the process limited.
  std::signal(SIGXFSZ, previous);

  EXPECT_NE(error.find("full.ini"), std::string::npos) << error;
  EXPECT_EQ(Read(file), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A missing file loads as Failed with a non-empty error, and a save into a folder that does not
// exist returns a non-empty error string.
TEST_F(G27SettingsFile, UnreadableFileIsAnError) {
  LoadResult r = LoadNetworkSettings((dir_ / "missing.ini").string());
  EXPECT_EQ(r.status, LoadStatus::Failed);
  EXPECT_NE(r.error, "");
  // A save into a folder that does not exist fails too.
  EXPECT_NE(SaveNetworkSettings((dir_ / "no" / "such.ini").string(), Sample()), "");
}

}  // namespace
}  // namespace tolva::g27
