/*
 * Tests how the default connection profile is chosen. ReadProfileFile turns a settings file into
 * an optional map from names to values, and ProfileFromValues turns that map into a
 * DefaultProfileRecord. ProfileFromValues falls back to BuiltInProfile when there is no map or the
 * map names no custom word. NormaliseServerAddress pads dotted numeric addresses, and both servers
 * of a custom profile pass through it. The file tests write one temporary file per test through
 * ProfileFileTest, then check both the raw map and the record built from it.
 */
#include "core/settings/default_profile.h"
#include "core/settings/input_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>

namespace tolva {
namespace {

using Values = std::map<std::string, std::string>;

// Compares every field, adding `what` so that a failure inside a table loop names its case.
void ExpectSameProfile(const DefaultProfileRecord& actual, const DefaultProfileRecord& expected,
                       const std::string& what) {
  EXPECT_EQ(actual.word, expected.word) << what;
  EXPECT_EQ(actual.apn, expected.apn) << what;
  EXPECT_EQ(actual.keepAlive, expected.keepAlive) << what;
  EXPECT_EQ(actual.server1, expected.server1) << what;
  EXPECT_EQ(actual.server2, expected.server2) << what;
  EXPECT_EQ(actual.login, expected.login) << what;
  // The password goes through == inside EXPECT_TRUE, so a failure says only "password differs" and
  // prints neither value.
  EXPECT_TRUE(actual.password == expected.password) << what << ": password differs";
  EXPECT_EQ(actual.tcpPort, expected.tcpPort) << what;
}

TEST(DefaultProfile, BuiltInProfileIsTheMakersWithServersOfFourThreeDigitOctets) {
  const DefaultProfileRecord profile = BuiltInProfile();
  EXPECT_EQ(profile.word, "tolva");
  EXPECT_EQ(profile.apn, "TOLVA.DV");
  EXPECT_EQ(profile.keepAlive, "30");
  EXPECT_EQ(profile.tcpPort, "6502");
  EXPECT_TRUE(profile.login.empty());
  EXPECT_TRUE(profile.password.empty());
  // Each server must have exactly three digits in each of its four parts, so the built-in
  // addresses must already be in the padded form NormaliseServerAddress produces.
  const std::regex normalised(R"(\d{3}\.\d{3}\.\d{3}\.\d{3})");
  EXPECT_TRUE(std::regex_match(profile.server1, normalised)) << profile.server1;
  EXPECT_TRUE(std::regex_match(profile.server2, normalised)) << profile.server2;
  EXPECT_NE(profile.server1, profile.server2);
}

TEST(DefaultProfile, ServerAddressesArePaddedOnlyWhenTheyAreFourNumericParts) {
  const struct {
    const char* address;
    const char* expected;
  } cases[] = {
      {"10.0.5.77", "010.000.005.077"},
      {"1.2.30.4", "001.002.030.004"},
      {"192.168.100.200", "192.168.100.200"},
      {"010.000.005.077", "010.000.005.077"},
      {"83.69.00.52", "083.069.000.052"},
      {"server.example.com", "server.example.com"},
      {"10.0.5", "10.0.5"},
      {"10.0.5.77.1", "10.0.5.77.1"},
      {"10..5.77", "10..5.77"},
      {"10.0.5.", "10.0.5."},
      {"10.0.5.x7", "10.0.5.x7"},
      {"a.b.c.d", "a.b.c.d"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormaliseServerAddress(c.address), c.expected) << '"' << c.address << '"';
  }
}

TEST(DefaultProfile, KeyWithoutACustomWordGivesTheBuiltInProfile) {
  const Values otherValues = {{"APN", "OTHER.APN"}, {"Server1", "10.0.5.77"}};
  const struct {
    const char* what;
    std::optional<Values> values;
  } cases[] = {
      {"key not opened", std::nullopt},
      {"key without values", Values{}},
      {"empty default value", Values{{"", ""}, {"APN", "OTHER.APN"}}},
      {"default value tolva", Values{{"", "tolva"}, {"APN", "OTHER.APN"}, {"Server1", "1.1.1.1"}}},
      {"no default value but other values", otherValues},
  };
  for (const auto& c : cases) {
    // The custom word sits under the empty name. If there is no map, no empty name, an empty
    // value, or the built-in profile's own word, the whole built-in record comes back and values
    // such as APN or Server1 are ignored.
    ExpectSameProfile(ProfileFromValues(c.values), BuiltInProfile(), c.what);
  }
}

TEST(DefaultProfile, CustomWordTakesTheSevenValuesAndNormalisesBothServers) {
  const Values values = {{"", "mycompany"},     {"APN", "internet.example"},
                         {"Keep_Alive", "60"},  {"Server1", "10.0.5.77"},
                         {"Server2", "host.example"}, {"Login", "user"},
                         {"Password", "s3cret"}, {"TcpPort", "7000"}};
  DefaultProfileRecord expected;
  expected.word = "custom";
  expected.apn = "internet.example";
  expected.keepAlive = "60";
  expected.server1 = "010.000.005.077";
  expected.server2 = "host.example";
  expected.login = "user";
  expected.password = "s3cret";
  expected.tcpPort = "7000";
  ExpectSameProfile(ProfileFromValues(values), expected, "all values");

  // Missing values read as empty, not as the built-in ones.
  DefaultProfileRecord sparse;
  // Only word and Server1 are set, so every other field stays at its default empty value; a
  // missing value is not filled from the built-in profile.
  sparse.word = "custom";
  sparse.server1 = "001.002.003.004";
  ExpectSameProfile(ProfileFromValues(Values{{"", "other"}, {"Server1", "1.2.3.4"}}), sparse,
                    "only Server1");
}

class ProfileFileTest : public ::testing::Test {
 protected:
  // Each test gets its own file name, built from the test's name in the temporary directory; SetUp
  // only forms the path and creates no file.
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            (std::string("tolva-profile-") + test->name() + ".conf");
  }
  // Removing a file that was never written is not an error for std::filesystem::remove, so tests
  // that never call Write need no special handling.
  void TearDown() override { std::filesystem::remove(path_); }

  std::string Write(const std::string& text) {
    // The temporary stream flushes and closes at the end of the statement, so the file is complete
    // before its path is returned. Binary mode keeps "\r\n" exactly as written.
    std::ofstream(path_, std::ios::binary) << text;
    return path_.string();
  }

  std::filesystem::path path_;
};

TEST_F(ProfileFileTest, MissingFileReadsAsKeyNotOpened) {
  // A missing file gives no map at all, which ProfileFromValues treats like an unopened key.
  EXPECT_FALSE(ReadProfileFile(path_.string()).has_value());
  ExpectSameProfile(ProfileFromValues(ReadProfileFile(path_.string())), BuiltInProfile(),
                    "missing file");
}

TEST_F(ProfileFileTest, ReadsValuesPastCommentsHeaderAndBlankLines) {
  // The text mixes several cases in one file: bytes before the first name, '#' and ';' comment
  // lines, a section header, a blank line, and spaces around '='. It also has "Profile" standing
  // for the empty name, a name in other case, a value holding '=', ';' and '#', an unknown name, a
  // line without '=', and a last line with no line ending.
  const std::string path = Write(
      "\xEF\xBB\xBF" "APN=internet.example\r\n"
      "# written by the installer\r\n"
      "[Software\\TolvaTech\\System]\r\n"
      "\r\n"
      "; the profile word\r\n"
      "Profile = custom\r\n"
      "keep_alive=45\r\n"
      "Server1=10.0.5.77\r\n"
      "Server2 = 83.69.00.52 \r\n"
      "Password=a=b;c#d\r\n"
      "Unknown=ignored\r\n"
      "a line without an equals sign\r\n"
      "TcpPort=7000");
  const auto values = ReadProfileFile(path);
  ASSERT_TRUE(values.has_value());
  const Values expected = {{"", "custom"},          {"APN", "internet.example"},
                           {"Keep_Alive", "45"},    {"Server1", "10.0.5.77"},
                           {"Server2", "83.69.00.52"}, {"Password", "a=b;c#d"},
                           {"TcpPort", "7000"}};
  // The size check catches extra entries, such as Unknown, that the lookup loop below would miss.
  EXPECT_EQ(values->size(), expected.size());
  for (const auto& [name, value] : expected) {
    const auto it = values->find(name);
    ASSERT_NE(it, values->end()) << name;
    // == is used so that a wrong Password value is never printed.
    EXPECT_TRUE(it->second == value) << name << " differs";
  }

  // The map then yields a custom record with both servers padded; Login, absent from the file,
  // stays empty.
  const DefaultProfileRecord profile = ProfileFromValues(values);
  EXPECT_EQ(profile.word, "custom");
  EXPECT_EQ(profile.server1, "010.000.005.077");
  EXPECT_EQ(profile.server2, "083.069.000.052");
  EXPECT_TRUE(profile.login.empty());
}

// The file may be edited by hand: a name given twice, in another section or in
// another case, counts as written last.
TEST_F(ProfileFileTest, TheLastOccurrenceOfANameWinsWhateverItsSectionAndCase) {
  const struct {
    const char* what;
    const char* text;
    const char* apn;
  } cases[] = {
      {"twice in one section", "APN=first\nAPN=second\n", "second"},
      {"other spelling later", "APN=first\napn=second\n", "second"},
      {"outside, then inside a section", "APN=first\n[System]\nApn=second\n", "second"},
      {"inside a section, then in another", "[B]\nAPN=first\n[A]\nAPN=second\n", "second"},
      {"back in an earlier section", "[A]\nAPN=first\n[B]\nAPN=second\n[A]\nAPN=third\n", "third"},
      {"a value holding '=' and spaces", "APN = a = b \n", "a = b"},
      {"an empty value last", "APN=first\nAPN=\n", ""},
  };
  // Each case rewrites the same file and reads it afresh. APN must hold the value written last,
  // whatever its section or case. It is trimmed only at its ends, and an empty last value replaces
  // an earlier one.
  for (const auto& c : cases) {
    const auto values = ReadProfileFile(Write(c.text));
    ASSERT_TRUE(values.has_value()) << c.what;
    const auto apn = values->find("APN");
    ASSERT_NE(apn, values->end()) << c.what;
    EXPECT_EQ(apn->second, c.apn) << c.what;
  }
}

// Refused before it is read: a pipe would block the start, a device or a huge
// file would fill the memory.
TEST_F(ProfileFileTest, AFileThatCannotBeReadGivesTheBuiltInProfile) {
  const struct {
    const char* what;
    std::function<std::string(const std::filesystem::path&)> arrange;
  } cases[] = {
      {"a directory",
       [](const std::filesystem::path& path) {
         // An existing directory at the path cannot be read as a file.
         std::filesystem::create_directory(path);
         return path.string();
       }},
#ifndef _WIN32
      {"a pipe nobody writes to",
       [](const std::filesystem::path& path) {
         // A FIFO with no writer: ReadProfileFile must report nothing instead of waiting on it.
         EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
         return path.string();
       }},
      {"an endless device", [](const std::filesystem::path&) { return std::string("/dev/zero"); }},
#endif
      {"past the limit",
       [](const std::filesystem::path& path) {
         std::ofstream(path, std::ios::binary) << "Profile=custom\nAPN=big\n";
         // Grows the file to one byte past kSettingsFileLimit, so the valid lines at its start
         // must still not be used; only the size can cause the refusal.
         std::filesystem::resize_file(path, kSettingsFileLimit + 1);
         return path.string();
       }},
  };
  for (const auto& c : cases) {
    // Each case starts with nothing at path_, since the case before may have left a directory, a
    // FIFO or a large file there.
    std::filesystem::remove_all(path_);
    const std::string path = c.arrange(path_);
    EXPECT_FALSE(ReadProfileFile(path).has_value()) << c.what;
    ExpectSameProfile(ProfileFromValues(ReadProfileFile(path)), BuiltInProfile(), c.what);
  }
  // Clears the last case's leftovers, which may be a directory, before TearDown runs.
  std::filesystem::remove_all(path_);
}

TEST_F(ProfileFileTest, FileNamingTheMakersProfileGivesTheBuiltInOne) {
  // The file names the built-in word, so its APN and Server1 are ignored just as they are for
  // values given directly.
  const std::string path = Write("Profile=tolva\nAPN=ignored.apn\nServer1=1.1.1.1\n");
  ExpectSameProfile(ProfileFromValues(ReadProfileFile(path)), BuiltInProfile(), "tolva file");
}

}  // namespace
}  // namespace tolva
