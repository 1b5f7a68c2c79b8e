// The editing rules the panel and the command line share, and the settings file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/settings/presets.h"
#include "devices/t75/edits_t75.h"
#include "devices/t75/settings_file_t75.h"

namespace tolva::t75::test {
namespace {

namespace fs = std::filesystem;

// A record as a read would return it; DeviceIndex is the manual preset, so no meter preset fixes
// the port.
TSettingsT75 ReadRecord() {
  TSettingsT75 r;
  r.Mode = "ROUTER";
  r.Band = 2;
  r.Power = 5;
  r.NetKey = "tolva-net.01";
  r.Speed = 9600;
  r.DataBits = 8;
  r.Parity = "N";
  r.StopBits = 1;
  r.DeviceIndex = ManualPresetIndex();
  return r;
}

class T75Edit : public ::testing::Test {
 protected:
  void SetUp() override {
    // The preset table is filled before any test asks for ManualPresetIndex or passes an index to
    // CanWrite.
    FillPresetTable();
    edits.CurrentSettings = ReadRecord();
  }
  T75Edits edits;
};

TEST_F(T75Edit, AValueBackAtWhatWasReadIsNoChangeAnyMore) {
  // An edit sets its flag and EditedSettings and enables the write; setting power back to 5, the
  // value read, clears the flag and puts 0 in EditedSettings.Power.
  edits.ChangePower(7);
  EXPECT_TRUE(edits.PowerChanged);
  EXPECT_EQ(edits.EditedSettings.Power, 7);
  EXPECT_TRUE(edits.CanWrite(ManualPresetIndex()));
  edits.ChangePower(5);
  EXPECT_FALSE(edits.PowerChanged);
  EXPECT_EQ(edits.EditedSettings.Power, 0);
  EXPECT_FALSE(edits.CanWrite(ManualPresetIndex()));
}

TEST_F(T75Edit, AnEmptyOrUnusableKeyAndAMissingBandBlockTheWrite) {
  edits.ChangePower(7);
  // An empty key, a non-ASCII key, one with a semicolon and one with a blank are each marked
  // invalid and each block the write.
  for (const char* key : {"", "ключ", "a;b", "with blank"}) {
    edits.ChangeKey(key);
    EXPECT_TRUE(edits.KeyInvalid) << key;
    EXPECT_FALSE(edits.CanWrite(ManualPresetIndex())) << key;
  }
  // 60 characters is the longest key accepted; 61 is refused.
  edits.ChangeKey(std::string(61, 'k'));
  EXPECT_TRUE(edits.KeyInvalid);
  edits.ChangeKey(std::string(60, 'k'));
  EXPECT_FALSE(edits.KeyInvalid);
  EXPECT_TRUE(edits.CanWrite(ManualPresetIndex()));
  // Index 0 means no meter is chosen, and that blocks the write even when every edit is valid.
  EXPECT_FALSE(edits.CanWrite(0)) << "no meter chosen";

  // ChangeBand takes a list index: -1 means no selection and sets both flags, and index 1 is band
  // 2, the value read, so both flags clear.
  edits.ChangeBand(-1);
  EXPECT_TRUE(edits.BandChanged);
  EXPECT_TRUE(edits.BandInvalid);
  EXPECT_FALSE(edits.CanWrite(ManualPresetIndex()));
  edits.ChangeBand(1);  // band 2, as read
  EXPECT_FALSE(edits.BandChanged);
  EXPECT_FALSE(edits.BandInvalid);
}

TEST_F(T75Edit, TheModeIsOnlyTakenWhenTheReadGaveOne) {
  edits.ChangeMode("RS485");
  EXPECT_TRUE(edits.ModeChanged);
  EXPECT_EQ(edits.EditedSettings.Mode, "RS485");
  edits.CurrentSettings.Mode = "";
  // The mode is taken only when the read gave one; ClearFlags resets the earlier change, so the
  // second ChangeMode is judged alone.
  edits.ClearFlags();
  edits.ChangeMode("RS485");
  EXPECT_FALSE(edits.ModeChanged);
}

TEST_F(T75Edit, LoadingAFileSetsTheControlsAsTypingWould) {
  struct Case {
    NetworkFileValues file;
    ChangeFlags flags;
    bool bandInvalid;
    bool keyInvalid;
  };
  // Flags run mode, band, power, key, port. In the last case the band text "2" is not a list
  // entry, so it is invalid. Power 99 is clamped to 14, which differs from the 5 that was read.
  const Case cases[] = {
      {{"ROUTER", "2) 866-868МГц", "5", "tolva-net.01"}, {}, false, false},
      {{"MONITOR", "3) 868.7-869.2МГц", "-16", "other"}, {true, true, true, true, false}, false, false},
      {{"", "", "", ""}, {false, true, false, true, false}, true, true},          // missing keys
      {{"BRIDGE", "4) 870МГц", "abc", "tolva-net.01"}, {false, true, false, false, false}, true, false},
      {{"ROUTER", "2", "99", "tolva-net.01"}, {false, true, true, false, false}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.mode + "/" + c.file.band + "/" + c.file.power);
    T75Edits e;
    e.CurrentSettings = ReadRecord();
    ApplyFile(e, c.file);
    EXPECT_EQ(e.Flags(), c.flags);
    EXPECT_EQ(e.BandInvalid, c.bandInvalid);
    EXPECT_EQ(e.KeyInvalid, c.keyInvalid);
  }
  // Out-of-range power is clamped to the spin field's limits, 14 and -16; text that is not a
  // number gives no value.
  EXPECT_EQ(ControlsFromFile({"", "", "99", ""}).power, 14) << "clamped as the spin field does";
  EXPECT_EQ(ControlsFromFile({"", "", "-99", ""}).power, -16);
  EXPECT_FALSE(ControlsFromFile({"", "", "abc", ""}).power.has_value());
}

TEST_F(T75Edit, TextSettingsFlagOnlyWhatDiffersAndRefuseWhatIsInvalid) {
  const TSettingsT75 read = ReadRecord();
  const int last = ManualPresetIndex();
  // Power 5 and mode ROUTER match the read, so only the band is flagged; here the band is given as
  // its number, 3.
  EditResult r = ApplyTextSettings(read, last, nullptr, {{"Power", "5"}, {"Band", "3"}, {"Mode", "ROUTER"}});
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.input.flags, (ChangeFlags{false, true, false, false, false}));
  EXPECT_EQ(r.input.edited.Band, 3);

  // Device 8 brings in that preset's port settings, which differ from the 9600,8,N,1 read; the
  // last two fields are kept as they appear in both results.
  r = ApplyTextSettings(read, last, nullptr, {{"Device", "8"}});
  EXPECT_TRUE(r.input.flags.PortChanged);
  EXPECT_EQ(PortSettingsString(r.input.port), "2400,8,N,1,200,5000");
  // A port equal to the one read is not a change.
  r = ApplyTextSettings(read, last, nullptr, {{"Port", "9600,8,N,1"}});
  EXPECT_FALSE(r.input.flags.PortChanged) << "the port as read";
  r = ApplyTextSettings(read, last, nullptr, {{"Port", "19200,7,E,2"}});
  EXPECT_TRUE(r.input.flags.PortChanged);
  EXPECT_EQ(PortSettingsString(r.input.port), "19200,7,E,2,200,5000");

  // Each pair must give a non-empty error, including device 0, which is no meter, the manual index
  // itself, and an unknown key.
  const TextSettings refused[] = {{{"Power", "15"}},   {{"Power", "x"}},          {{"Band", "4"}},
                                  {{"Mode", "modem"}}, {{"NetKey", ""}},          {{"NetKey", "a\rAT$SAVE"}},
                                  {{"Device", "0"}},   {{"Device", std::to_string(last)}}, {{"Port", "230400,8,N,1"}},
                                  {{"Colour", "red"}}};
  for (const TextSettings& values : refused) {
    EXPECT_NE(ApplyTextSettings(read, last, nullptr, values).error, "") << values.begin()->first << "="
                                                                        << values.begin()->second;
  }

  // A file first, then the pairs over it; a file's missing band is refused as the panel refuses it.
  const NetworkFileValues file{"MONITOR", "1) 864-865МГц", "0", "tolva-net.01"};
  // The file's mode and band differ from the read. The pair sets power back to 5 over the file's
  // 0, so only mode and band are flagged.
  r = ApplyTextSettings(read, last, &file, {{"Power", "5"}});
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.input.flags, (ChangeFlags{true, true, false, false, false}));
  const NetworkFileValues noBand{"ROUTER", "", "5", "tolva-net.01"};
  EXPECT_NE(ApplyTextSettings(read, last, &noBand, {}).error, "");
}

class T75SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own directory named after it, so tests do not share files; TearDown
    // removes it.
    dir = fs::temp_directory_path() /
          ("t75-file-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path dir;
};

TEST_F(T75SettingsFile, SavedValuesLoadBackAndOtherSectionsStay) {
  const fs::path file = dir / "site.ini";
  // A section for another device is written first, so the save must add its own section and keep
  // the other.
  std::ofstream(file) << "[Network setting G27]\nApn=kept\n";
  const NetworkFileValues values{"CANPROXY", "3) 868.7-869.2МГц", "-7", "ключ-key"};
  // An empty string from SaveNetworkSettings means success.
  ASSERT_EQ(SaveNetworkSettings(file.string(), values), "");
  const std::string text = Read(file);
  EXPECT_NE(text.find("[Network setting T75]"), std::string::npos) << text;
  EXPECT_NE(text.find("Band=3) 868.7-869.2МГц"), std::string::npos) << text;
  EXPECT_NE(text.find("Apn=kept"), std::string::npos) << text;

  const LoadResult loaded = LoadNetworkSettings(file.string());
  ASSERT_EQ(loaded.status, LoadStatus::Loaded) << loaded.error;
  EXPECT_EQ(loaded.values, values);
}

TEST_F(T75SettingsFile, MissingSectionAndMissingKeys) {
  const fs::path file = dir / "other.ini";
  std::ofstream(file) << "[Network setting G27]\nApn=x\n";
  EXPECT_EQ(LoadNetworkSettings(file.string()).status, LoadStatus::NoSection);
  // The stream truncates the file, so only this section remains; the keys it lacks load as empty
  // strings.
  std::ofstream(file) << "[Network setting T75]\nPower=3\n";
  const LoadResult loaded = LoadNetworkSettings(file.string());
  ASSERT_EQ(loaded.status, LoadStatus::Loaded);
  EXPECT_EQ(loaded.values, (NetworkFileValues{"", "", "3", ""}));
}

TEST_F(T75SettingsFile, AFailedSaveSaysWhyAndLeavesTheOldFileWhole) {
  const fs::path missing = dir / "no-such-dir" / "site.ini";
  // Saving into a directory that does not exist returns an error and creates no file, and loading
  // that path reports Failed.
  const std::string error = SaveNetworkSettings(missing.string(), {"ROUTER", "1) 864-865МГц", "0", "k"});
  EXPECT_NE(error, "");
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(LoadNetworkSettings(missing.string()).status, LoadStatus::Failed);

  const fs::path file = dir / "site.ini";
  std::ofstream(file) << "[Network setting T75]\nMode=ROUTER\n";
  // With the directory made read-only the save may still succeed on some systems, so the file is
  // checked only when the save was refused; permissions are restored first so TearDown can remove
  // the directory.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  const bool readOnly = SaveNetworkSettings(file.string(), {"RS485", "", "", ""}) != "";
  fs::permissions(dir, fs::perms::owner_all);
  if (readOnly) {
    EXPECT_EQ(Read(file), "[Network setting T75]\nMode=ROUTER\n");
  }
}

}  // namespace
}  // namespace tolva::t75::test
