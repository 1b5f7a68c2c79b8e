// Settings given as text applied to a read: only differences are flagged,
// with the panel's rules and the modem's features.

#include <gtest/gtest.h>

#include "core/link/model_codes.h"
#include "core/settings/presets.h"
#include "devices/g27/edits_g27.h"

namespace tolva::g27 {
namespace {

// Every case starts from this record: mode 1, SIM PIN enabled, SMS PIN disabled, and meter and
// profile 1 on port 1.
TSettingsG27 ReadRecord() {
  TSettingsG27 r;
  r.Apn = "TOLVA.DV";
  r.TcpPort = "6502";
  r.DevMode = "1";
  r.SimPin = "ENABLED";
  r.SmsPin = "DISABLED";
  r.Device1 = 1;
  r.Profile1 = 1;
  return r;
}

// Each value is compared with the read record: an equal value flags nothing and a different one
// sets its flag. A value that is unknown, unsupported by the banner's model, fails a field rule,
// holds a control character or runs past its length limit gives an error. In every error case here
// no flag is set. A mode given as list text, as in Same, is compared with the read's number.
// SimPin 0 is flagged because the read had it enabled, while SmsPin 0 is not because it was
// already disabled.
TEST(G27TextSettings, FlagsOnlyWhatDiffersAndRefusesWhatTheModemCannotTake) {
  FillPresetTable();
  struct Case {
    const char* name;
    int banner;
    TextSettings values;
    std::string error;  // part of the expected error, "" for none
    std::vector<ChangeFlag> flagged;
  };
  const Case cases[] = {
      {"Same", banner::kG27, {{"Apn", "TOLVA.DV"}, {"TcpPort", "6502"}, {"DevMode", "клиент"}}, "", {}},
      {"Changed", banner::kG27, {{"Apn", "internet"}, {"DevMode", "2"}}, "", {kFlagApn, kFlagDevMode}},
      {"Invalid", banner::kG27, {{"TcpPort", "0"}}, "TcpPort=0", {}},
      {"Unknown", banner::kG27, {{"Colour", "red"}}, "Colour", {}},
      {"Unsupported", banner::kG27, {{"Monitor", "1"}}, "Monitor", {}},
      {"PinOffWhereOn", banner::kG27, {{"SimPin", "0"}}, "", {kFlagSimPin}},
      {"PinOffWhereOff", banner::kG27, {{"SmsPin", "0"}}, "", {}},
      {"ShortPin", banner::kG27, {{"SmsPin", "123"}}, "SmsPin", {}},
      {"SamePreset", banner::kG27, {{"Profile1", "1"}}, "", {}},
      {"OtherPreset", banner::kG27, {{"Profile1", "8"}}, "", {kFlagPort1}},
      {"ManualPort", banner::kG27, {{"Port2", "19200,8,E,1"}}, "", {kFlagPort2}},
      {"BadPort", banner::kG27, {{"Port2", "14400,8,N,1"}}, "Port2", {}},
      {"H48HasNoModemMode", banner::kH48, {{"DevMode", "модем"}}, "DevMode", {}},
      {"H48Times", banner::kH48, {{"WPwrUp", "100"}, {"ActPort", "RS485"}}, "", {kFlagWPwrUp, kFlagActPort}},
      // Values a person or a file could give that the panel never lets through.
      {"CrStartsAnotherCommand", banner::kG27, {{"Apn", "x\rAT&F"}}, "управляющий символ в значении Apn=x\\rAT&F", {}},
      {"LfInTheServer", banner::kG27, {{"Server", "a\nAT&F"}}, "управляющий символ", {}},
      {"NulInThePassword", banner::kG27, {{"Password", std::string("a\0b", 3)}}, "управляющий символ", {}},
      {"DelInTheLogin", banner::kG27, {{"Login", "a\x7F"}}, "управляющий символ", {}},
      {"CrInAPin", banner::kG27, {{"SmsPin", "12\r4"}}, "управляющий символ", {}},
      {"ApnAtItsLimit", banner::kG27, {{"Apn", std::string(128, 'a')}}, "", {kFlagApn}},
      {"ApnPastItsLimit", banner::kG27, {{"Apn", std::string(200, 'a')}}, "длиннее 128", {}},
      {"ApnOutsideTheKeyFilter", banner::kG27, {{"Apn", "интернет"}}, "недопустимый символ", {}},
      {"ApnWithABlank", banner::kG27, {{"Apn", "inter net"}}, "недопустимый символ", {}},
      {"KeepAliveOutsideTheKeyFilter", banner::kG27, {{"KeepAlive", "+30"}}, "недопустимый символ", {}},
      {"ServerPastItsLimit", banner::kG27, {{"Server", std::string(33, 's')}}, "длиннее 32", {}},
      {"CyrillicPasswordWithinItsLimit", banner::kG27, {{"Password", std::string(16, 'x') + "пароль"}}, "",
       {kFlagPassword}},
      {"PortSpeedPastAnInt", banner::kG27, {{"Port1", "2147483648,8,N,1"}}, "Port1", {}},
      {"PortSpeedOfThirtyThousandDigits", banner::kG27, {{"Port1", std::string(30000, '9') + ",8,N,1"}}, "Port1", {}},
      {"LowerCaseParity", banner::kG27, {{"Port1", "9600,7,o,2"}}, "", {kFlagPort1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditResult r = ApplyTextSettings(ReadRecord(), c.banner, 1, c.values);
    if (c.error.empty()) {
      EXPECT_EQ(r.error, "");
    } else {
      // Only a part of the error is matched, so the message may carry more text around it.
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
    // Builds the expected flags from the listed ones; every other flag must be false.
    ChangeFlags expected{};
    for (ChangeFlag f : c.flagged) expected[f] = true;
    EXPECT_EQ(r.input.flags, expected);
  }
}

// Profile1 8 becomes PORT1=2400,8,N,1 with PROFILE1=8. The manual port 2 sends PROFILE2=99, the
// mode text becomes DEVMODE=2, and SIMPIN=0 turns the PIN off.
TEST(G27TextSettings, EditedValuesFeedTheWrite) {
  FillPresetTable();
  EditResult r = ApplyTextSettings(ReadRecord(), banner::kG27, 1,
                                   {{"SimPin", "0"}, {"Profile1", "8"}, {"Port2", "19200,8,E,2"}, {"DevMode", "сервер"}});
  ASSERT_EQ(r.error, "");
  std::vector<std::string> sent;
  for (const auto& step : BuildWriteCommands(r.input, banner::kG27)) sent.push_back(step.command);
  EXPECT_EQ(sent, (std::vector<std::string>{"AT$DEVMODE=2", "AT$SIMPIN=0", "AT$PORT1=2400,8,N,1,200,5000",
                                            "AT$PROFILE1=8", "AT$PORT2=19200,8,E,2,200,5000", "AT$PROFILE2=99",
                                            "AT$SAVE"}));
}

// Values that the G27 lacks, WPwrUp and Monitor, are dropped, while the H48 keeps them, with a
// monitor set to true written as "1".
TEST(G27TextSettings, FileValuesSkipWhatTheModemLacks) {
  NetworkFileValues file;
  file.apn = "internet";
  file.wPwrUp = "100";
  file.monitor = true;
  file.sim = true;
  file.simPin = "4711";
  TextSettings g27 = TextSettingsFromFile(file, banner::kG27, 1);
  EXPECT_EQ(g27.count("WPwrUp"), 0u);
  EXPECT_EQ(g27.count("Monitor"), 0u);
  EXPECT_EQ(g27.at("SimPin"), "4711");
  EXPECT_EQ(g27.at("Server"), "");  // a missing key reads as empty text, as in the panel
  TextSettings h48 = TextSettingsFromFile(file, banner::kH48, 1);
  EXPECT_EQ(h48.at("WPwrUp"), "100");
  EXPECT_EQ(h48.at("Monitor"), "1");
}

// As in the panel, the file's mode comes first and the later values it
// disables are not taken; a mode the list lacks leaves the read's in force.
TEST(G27TextSettings, TheFilesModeDecidesWhichLaterValuesAreTaken) {
  NetworkFileValues file;
  file.apn = "internet";
  file.activePort = "RS485";
  file.tcpPort = "6502";
  // An empty fileMode leaves the read's mode in force. Modem mode drops the APN, the SIM PIN and
  // the active port, while tolvaNet and the G27Nano drop only the active port.
  const struct {
    const char* what;
    const char* fileMode;
    const char* readMode;
    int bannerCode;
    bool apnTaken, activePortTaken;
  } cases[] = {
      {"modem mode from the file", "модем", "1", banner::kG27, false, false},
      {"modem mode as read, the file names none", "", "3", banner::kG27, false, false},
      {"the file's client mode enables what the read's modem mode disabled", "клиент", "3", banner::kG27, true, true},
      {"tolvaNet: no active port", "tolvaNet", "1", banner::kG27, true, false},
      {"a mode the list lacks keeps the read's server mode", "Сервер", "2", banner::kG27, true, true},
      {"the H48 has no modem mode", "модем", "1", banner::kH48, true, true},
      {"a G27Nano has no active port", "клиент", "1", banner::kG27Nano, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    file.devMode = c.fileMode;
    // The active port is always a valid item of the model's own list, so only the mode decides
    // whether it is taken.
    file.activePort = c.bannerCode == banner::kH48 ? "RS485" : "2";  // an item of the model's own list
    const TextSettings taken = TextSettingsFromFile(file, c.bannerCode, 1, c.readMode);
    EXPECT_EQ(taken.count("Apn"), c.apnTaken ? 1u : 0u);
    EXPECT_EQ(taken.count("SimPin"), c.apnTaken ? 1u : 0u);
    EXPECT_EQ(taken.count("ActPort"), c.activePortTaken ? 1u : 0u);
  }
}

// The panel's port handlers through the edits object: what counts as a change
// of a port and which profile the write then sends.
TEST(G27Edits, APortsMeterAndListsAgainstTheRead) {
  // kLast is the list's last index, the item that stands for a port set by hand.
  constexpr int kLast = 9;
  struct Case {
    const char* what;
    int profileRead;
    int chosen;
    bool keepsProfile;
    bool changed;
    int profileSent;
  };
  // Choosing the meter that was read flags nothing and leaves the profile at -1. Another meter
  // flags the port and sends its index as the profile. A read profile of 0 shows as kLast, so
  // choosing kLast is no change. keepsProfile flags the port but sends no profile.
  const Case cases[] = {
      {"the meter read", 1, 1, false, false, -1},
      {"another meter", 1, 3, false, true, 3},
      {"profile 0 shows as set by hand", 0, kLast, false, false, -1},
      {"the older Nano keeps its TCP port under the profile", 1, 3, true, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    G27Edits edits;
    edits.CurrentSettings = ReadRecord();
    edits.CurrentSettings.Profile1 = c.profileRead;
    edits.ChangeMeter(1, c.chosen, kLast, c.keepsProfile);
    EXPECT_EQ(edits.ChangeFlags[kFlagPort1], c.changed);
    EXPECT_EQ(edits.EditedSettings.Profile1, c.profileSent);
  }

  G27Edits nothingRead;
  // Without a read record there is nothing to compare with, so no flag is set.
  nothingRead.ChangeMeter(2, 3, kLast, false);
  EXPECT_FALSE(nothingRead.ChangeFlags[kFlagPort2]) << "no profile was read";

  G27Edits lists;
  lists.CurrentSettings = ReadRecord();
  TSettingsG27& read = lists.CurrentSettings;
  read.Speed1 = 9600;
  read.DataBits1 = 8;
  read.StopBits1 = 1;
  read.Parity1 = "N";
  // These list indexes match the read's 9600,8,N,1, so nothing is flagged. Speed index 6 differs
  // and sets the flag, and profile 1 is kept for the write.
  lists.ChangePortLists(1, 5, 1, 0, 0, 1, false);
  EXPECT_FALSE(lists.ChangeFlags[kFlagPort1]) << "9600,8,N,1 on meter 1 as read";
  lists.ChangePortLists(1, 6, 1, 0, 0, 1, false);
  EXPECT_TRUE(lists.ChangeFlags[kFlagPort1]);
  EXPECT_EQ(lists.EditedSettings.Profile1, 1);
}

// Before a read, mode and active-port changes are ignored. After a read, mode 2 flags and stores
// "2". Going back to the read's mode 1 clears both the flag and the edited value. Active port 0,
// tolvaNet, flags nothing, while 2 does.
TEST(G27Edits, ModeAndActivePortCountOnlyOnceRead) {
  G27Edits edits;
  edits.ChangeMode(2);
  edits.ChangeActivePort(1, 1);
  EXPECT_FALSE(edits.AnyChanged()) << "nothing read yet";

  edits.CurrentSettings = ReadRecord();
  edits.CurrentSettings.ActPort = "1";
  edits.ChangeMode(2);
  EXPECT_TRUE(edits.ChangeFlags[kFlagDevMode]);
  EXPECT_EQ(edits.EditedSettings.DevMode, "2");
  edits.ChangeMode(1);
  EXPECT_FALSE(edits.ChangeFlags[kFlagDevMode]);
  EXPECT_EQ(edits.EditedSettings.DevMode, "");

  edits.ChangeActivePort(0, 1);
  EXPECT_FALSE(edits.ChangeFlags[kFlagActPort]) << "tolvaNet writes no active port";
  edits.ChangeActivePort(2, 1);
  EXPECT_TRUE(edits.ChangeFlags[kFlagActPort]);
  EXPECT_EQ(edits.EditedSettings.ActPort, "2");
}

// An emptied APN or a two-digit PIN sets its invalid flag, and CanWrite stays false until both are
// put right. For Model::G27 it stays false even then, because port 2 has no meter. ChangePin
// stores the accepted PIN as SmsPinOut.
TEST(G27Edits, InvalidValuesBlockTheWriteUntilPutRight) {
  G27Edits edits;
  edits.CurrentSettings = ReadRecord();
  edits.ChangeText(kFlagApn, "");
  EXPECT_TRUE(edits.InvalidFlags[kFlagApn]) << "an emptied APN";
  EXPECT_FALSE(edits.CanWrite(Model::H48, 1, 0));
  edits.ChangePin(kFlagSmsPin, true, "12");
  EXPECT_TRUE(edits.InvalidFlags[kFlagSmsPin]);
  edits.ChangeText(kFlagApn, "internet");
  edits.ChangePin(kFlagSmsPin, true, "1234");
  EXPECT_TRUE(edits.CanWrite(Model::H48, 1, 0));
  EXPECT_FALSE(edits.CanWrite(Model::G27, 1, 0)) << "the G27's port 2 needs a meter";
  EXPECT_EQ(edits.EditedSettings.SmsPinOut, "1234");
}

}  // namespace
}  // namespace tolva::g27
