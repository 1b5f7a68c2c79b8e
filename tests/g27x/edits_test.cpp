// The field rules and change tracking the panel and tolva-cli share, and
// settings given as text applied to a fresh read.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "core/settings/presets.h"
#include "devices/g27x/commands_g27x.h"
#include "devices/g27x/edits_g27x.h"

namespace tolva::g27x::test {
namespace {

// One rule check: which field, the text entered and the expected verdict.
struct RuleCase {
  int flag;
  const char* value;
  bool valid;
};

// The pairs fix the ranges: keep-alive 10..600, connection timeout 1..4320, TCP port 65535 taken
// and 0 refused. APN and Tnet server are required; SNTP, login and TCP targets may be empty.
// Cyrillic in a login or password is refused. A TCP target needs uppercase RS232 or RS485, exactly
// one '@', a ":port", and a port shorter than "123456".
TEST(G27XRules, ValidityOfChangedValues) {
  const RuleCase cases[] = {
      {kFlagKeepAlive, "10", true},   {kFlagKeepAlive, "600", true},  {kFlagKeepAlive, "9", false},
      {kFlagKeepAlive, "601", false}, {kFlagKeepAlive, "", false},    {kFlagKeepAlive, "3a", false},
      {kFlagCTimeout, "1", true},     {kFlagCTimeout, "4320", true},  {kFlagCTimeout, "0", false},
      {kFlagCTimeout, "4321", false}, {kFlagTcpPort1, "65535", true}, {kFlagTcpPort2, "0", false},
      {SimFlag(1, kSimApn), "", false},           {SimFlag(2, kSimApn), "internet", true},
      {SimFlag(1, kSimTnet), "", false},          {SimFlag(1, kSimSntp), "", true},
      {SimFlag(1, kSimLogin), "", true},          {SimFlag(1, kSimLogin), "user", true},
      {SimFlag(2, kSimLogin), "пользователь", false}, {SimFlag(1, kSimPassword), "пароль", false},
      {SimFlag(1, kSimTcp1), "RS232@10.0.0.1:5000", true}, {SimFlag(1, kSimTcp2), "RS485@host.ru:1", true},
      {SimFlag(1, kSimTcp1), "", true},           {SimFlag(1, kSimTcp1), "rs232@host:5000", false},
      {SimFlag(1, kSimTcp1), "RS232@host", false}, {SimFlag(1, kSimTcp1), "RS232@a@b:1", false},
      {SimFlag(2, kSimTcp4), "RS232@host:123456", false}, {SimFlag(2, kSimTcp4), "RS422@host:1", false},
      // A line ending would start a second command on the modem's line.
      {SimFlag(1, kSimApn), "apn\rAT$SIM1PIN=0", false}, {SimFlag(1, kSimTcp1), "RS232@a\nb:1", false},
  };
  for (const RuleCase& c : cases) {
    EXPECT_EQ(TextIsValid(c.flag, c.value), c.valid) << c.flag << " " << c.value;
  }
  // A PIN is taken only with four digits that are not all zeros.
  EXPECT_TRUE(IsValidPin("1234"));
  EXPECT_FALSE(IsValidPin("0000"));
  EXPECT_FALSE(IsValidPin("123"));
  EXPECT_FALSE(IsValidPin("12345"));
}

// A read with both SIMs filled, used as the current settings. SIM 1's PIN is DISABLED, SIM 2's is
// ENABLED, and the SMS PIN is UNKNOWN. In each port, the first item is the meter shown and the
// second the profile: port 1 is 1/1 at 9600, port 2 is 8/8 at 2400.
TSettingsG27X Read() {
  TSettingsG27X r;
  r.DevMode = "TCPCLIENT";
  r.DevModeIndex = 1;
  r.KeepAlive = "30";
  r.CTimeout = "15";
  r.TzData = "MSK-3";
  r.SmsPin = "UNKNOWN";
  r.Sims[0].Apn = "internet.mts.ru";
  r.Sims[0].TnetServer = "tnet";
  r.Sims[0].SimPin = "DISABLED";
  r.Sims[1].Apn = "internet.beeline.ru";
  r.Sims[1].TnetServer = "tnet";
  r.Sims[1].SimPin = "ENABLED";
  r.Ports[0] = {1, 1, 9600, 8, 1, 200, 5000, "N", "6502"};
  r.Ports[1] = {8, 8, 2400, 8, 1, 200, 5000, "N", "6503"};
  return r;
}

class G27XEdits : public ::testing::Test {
 protected:
  // The preset table must be filled before any meter or the manual index is used. -1 in
  // DevModeIndex means no mode edited, the value a mode takes again when it returns to the one
  // read.
  void SetUp() override {
    FillPresetTable();
    state.CurrentSettings = Read();
    state.EditedSettings.DevModeIndex = -1;
  }
  g27x::G27XEdits state;
};

// The flag follows the difference from the read. "31" is marked and stored. "30" equals the read,
// so the flag clears and the edited value empties. "5" is out of range, so it is invalid and
// blocks writing.
TEST_F(G27XEdits, KeepAliveMarksOnlyWhileItDiffers) {
  state.ChangeText(kFlagKeepAlive, "31");
  EXPECT_TRUE(state.ChangeFlags[kFlagKeepAlive]);
  EXPECT_EQ(state.EditedSettings.KeepAlive, "31");
  EXPECT_TRUE(state.CanWrite());
  state.ChangeText(kFlagKeepAlive, "30");
  EXPECT_FALSE(state.ChangeFlags[kFlagKeepAlive]);
  EXPECT_EQ(state.EditedSettings.KeepAlive, "");
  EXPECT_FALSE(state.CanWrite());
  state.ChangeText(kFlagKeepAlive, "5");
  EXPECT_TRUE(state.InvalidFlags[kFlagKeepAlive]);
  EXPECT_FALSE(state.CanWrite());
}

// Unchecking SIM 2 (read ENABLED) is a change whose out value is "0", and SIM 1 stays untouched.
// For the SMS PIN, checking from UNKNOWN is a change, and "", "0000" and "123" are invalid until
// "1234". Unchecking then returns to no change.
TEST_F(G27XEdits, PinRulesPerSimAndForSms) {
  state.ChangeSimPin(2, false, "");
  EXPECT_TRUE(state.ChangeFlags[SimFlag(2, kSimPin)]);
  EXPECT_EQ(state.EditedSettings.Sims[1].SimPinOut, "0");
  EXPECT_FALSE(state.ChangeFlags[SimFlag(1, kSimPin)]);
  EXPECT_EQ(state.EditedSettings.Sims[0].SimPinOut, "");

  state.ChangeSmsPin(true, "");
  EXPECT_TRUE(state.ChangeFlags[kFlagSmsPin]) << "switching on from UNKNOWN is a change";
  EXPECT_TRUE(state.InvalidFlags[kFlagSmsPin]);
  state.ChangeSmsPin(true, "0000");
  EXPECT_TRUE(state.InvalidFlags[kFlagSmsPin]);
  state.ChangeSmsPin(true, "123");
  EXPECT_TRUE(state.InvalidFlags[kFlagSmsPin]);
  state.ChangeSmsPin(true, "1234");
  EXPECT_FALSE(state.InvalidFlags[kFlagSmsPin]);
  EXPECT_EQ(state.EditedSettings.SmsPinOut, "1234");
  state.ChangeSmsPin(false, "1234");
  EXPECT_FALSE(state.ChangeFlags[kFlagSmsPin]) << "off while the modem reported no PIN";

  // SIM 1's PIN is off: switching it on counts only with UNKNOWN for the SMS PIN.
  state.CurrentSettings.Sims[0].SimPin = "UNKNOWN";
  // Checked with no PIN, SIM 1 read as UNKNOWN is not flagged, where the same step on the SMS PIN
  // above was.
  state.ChangeSimPin(1, true, "");
  EXPECT_FALSE(state.ChangeFlags[SimFlag(1, kSimPin)]);
}

// A fresh G27XEdits has no mode read, so changing the mode flags nothing. With index 1 read, 2 is
// a change; going back to 1 clears the flag and resets the index to -1.
TEST_F(G27XEdits, ModeIsTrackedOnlyOnceAModeWasRead) {
  g27x::G27XEdits before;
  before.ChangeDevMode(2);
  EXPECT_FALSE(before.ChangeFlags[kFlagDevMode]);
  state.ChangeDevMode(2);
  EXPECT_TRUE(state.ChangeFlags[kFlagDevMode]);
  EXPECT_EQ(state.EditedSettings.DevModeIndex, 2);
  state.ChangeDevMode(1);
  EXPECT_FALSE(state.ChangeFlags[kFlagDevMode]);
  EXPECT_EQ(state.EditedSettings.DevModeIndex, -1);
}

// Clearing a listed zone after a change is invalid. When the zone read is "UTC0", an empty choice
// means the zone was left alone, so it is neither changed nor invalid.
TEST_F(G27XEdits, TimeZoneClearedIsInvalidButAnUnlistedReadZoneLeftAloneIsNoChange) {
  state.ChangeTimeZone("SAMT-4");
  EXPECT_TRUE(state.ChangeFlags[kFlagTzData]);
  state.ChangeTimeZone("");
  EXPECT_TRUE(state.InvalidFlags[kFlagTzData]);
  state.CurrentSettings.TzData = "UTC0";
  state.ChangeTimeZone("");
  EXPECT_FALSE(state.ChangeFlags[kFlagTzData]);
  EXPECT_FALSE(state.InvalidFlags[kFlagTzData]);
}

// Port 1 read with meter 1: meter 8 flags it with profile 8, and 1 clears the flag. Meter 0 is
// invalid and blocks writing. Port 2 read as manual with profile 8 at 9600: meter 8 is a change,
// the manual item is not, and a new speed from the lists is a change whose profile is the manual
// index.
TEST_F(G27XEdits, PortChoicesAreComparedWithTheMeterShown) {
  const int last = ManualPresetIndex();
  state.ChangeMeter(1, 8, true);
  EXPECT_TRUE(state.ChangeFlags[kFlagPort1]);
  EXPECT_EQ(state.EditedSettings.Ports[0].Profile, 8);
  state.ChangeMeter(1, 1, true);
  EXPECT_FALSE(state.ChangeFlags[kFlagPort1]);
  state.ChangeMeter(1, 0, false);
  EXPECT_TRUE(state.InvalidFlags[kFlagPort1]);
  EXPECT_FALSE(state.CanWrite());
  // Profile 8 read with 9600 bit/s was shown as set by hand: choosing СПТ-941 changes the port.
  state.CurrentSettings.Ports[1] = {last, 8, 9600, 8, 1, 200, 5000, "N", "6503"};
  state.ChangeMeter(2, 8, true);
  EXPECT_TRUE(state.ChangeFlags[kFlagPort2]);
  state.ChangeMeter(2, last, true);
  EXPECT_FALSE(state.ChangeFlags[kFlagPort2]);
  state.ChangePortLists(2, 6, 1, 0, 0, last);  // 19200
  EXPECT_TRUE(state.ChangeFlags[kFlagPort2]);
  EXPECT_EQ(state.EditedSettings.Ports[1].Profile, last);
}

// Values equal to the read give no error and no commands. The mixed set shows the output order is
// fixed whatever the input order: mode, time zone, SMS PIN, SIM items, then each port followed by
// its profile. Every refused pair yields a non-empty error: an out-of-range number, a lowercase
// interface, an empty APN, an all-zero PIN, the zone "UTC0", an unknown mode, profile 0, nine data
// bits, an unknown key, a Cyrillic login, or port 70000.
TEST(G27XTextSettings, OnlyWhatDiffersIsWrittenAndWhatThePanelRefusesIsRefused) {
  FillPresetTable();
  const TSettingsG27X read = Read();
  EditResult same = ApplyTextSettings(read, std::nullopt, {{"KeepAlive", "30"}, {"Sim1Apn", "internet.mts.ru"}});
  EXPECT_EQ(same.error, "");
  EXPECT_EQ(BuildWriteCommands(same.input).commands, std::vector<std::string>{});

  EditResult some = ApplyTextSettings(read, std::nullopt,
                                      {{"Sim2Tcp3", "RS485@h:7"}, {"DevMode", "MODEM"}, {"Port2", "19200,7,E,2"},
                                       {"TzData", "SAMT-4"}, {"SmsPin", "2468"}});
  ASSERT_EQ(some.error, "");
  EXPECT_EQ(BuildWriteCommands(some.input).commands,
            (std::vector<std::string>{"AT$DEVMODE=MODEM", "AT$TZDATA=SAMT-4", "AT$SMSPIN=2468",
                                      "AT$SIM2TCP3=RS485@h:7", "AT$PORT2=19200,7,E,2,200,5000",
                                      "AT$PROFILE2=99"}));

  for (const TextSettings& refused :
       std::vector<TextSettings>{{{"KeepAlive", "5"}}, {{"Sim1Tcp1", "rs232@h:1"}}, {{"Sim1Apn", ""}},
                                 {{"SmsPin", "0000"}}, {{"TzData", "UTC0"}}, {{"DevMode", "GPRS"}},
                                 {{"Profile1", "0"}}, {{"Port1", "9600,9,N,1"}}, {{"Nonsense", "1"}},
                                 {{"Sim1Login", "логин"}}, {{"TcpPort1", "70000"}}}) {
    EXPECT_NE(ApplyTextSettings(read, std::nullopt, refused).error, "") << refused.begin()->first;
  }
  // With one SIM, any Sim2 key is refused.
  TSettingsG27X oneSim = read;
  oneSim.SimCount = 1;
  oneSim.Sims[1] = TSettingsSim{};
  EXPECT_NE(ApplyTextSettings(oneSim, std::nullopt, {{"Sim2Apn", "x"}}).error, "");
}

// A two-SIM read takes 11 common keys plus ten per SIM, 31 in all. Each key given "x" may fail on
// its value but never as unknown. A one-SIM read lists 21 keys, and every Sim2 key fails with the
// second-SIM error.
TEST(G27XTextSettings, EveryWritableKeyIsTakenAndAOneSimModemHasNoSecondSimKeys) {
  FillPresetTable();
  const TSettingsG27X read = Read();
  std::set<std::string> all = {"DevMode", "KeepAlive", "CTimeout", "TzData", "SmsPin", "TcpPort1", "TcpPort2",
                               "Profile1", "Profile2", "Port1", "Port2"};
  std::set<std::string> secondSim;
  for (const char* item : {"Apn", "Login", "Password", "Tnet", "Sntp", "Tcp1", "Tcp2", "Tcp3", "Tcp4", "Pin"}) {
    all.insert(std::string("Sim1") + item);
    secondSim.insert(std::string("Sim2") + item);
  }
  all.insert(secondSim.begin(), secondSim.end());
  EXPECT_EQ(WritableKeys(read), all);
  for (const std::string& key : all) {
    const std::string error = ApplyTextSettings(read, std::nullopt, {{key, "x"}}).error;
    EXPECT_EQ(error.find("неизвестный параметр"), std::string::npos) << key;
  }

  TSettingsG27X oneSim = read;
  oneSim.SimCount = 1;
  oneSim.Sims[1] = TSettingsSim{};
  std::set<std::string> firstOnly;
  std::set_difference(all.begin(), all.end(), secondSim.begin(), secondSim.end(),
                      std::inserter(firstOnly, firstOnly.begin()));
  EXPECT_EQ(WritableKeys(oneSim), firstOnly);
  for (const std::string& key : secondSim) {
    const std::string error = ApplyTextSettings(oneSim, std::nullopt, {{key, "1234"}}).error;
    EXPECT_NE(error.find("второй SIM"), std::string::npos) << key << ": " << error;
  }
}

// A file applied to a one-SIM read skips the second SIM's values without error. Of the rest, only
// the time zone differs from the read: "Клиент" matches the TCPCLIENT read, and the other values
// equal the read.
TEST(G27XTextSettings, AFileAppliesLikeThePanelAndSkipsTheMissingSecondSim) {
  FillPresetTable();
  TSettingsG27X read = Read();
  read.SimCount = 1;
  read.Sims[1] = TSettingsSim{};
  NetworkFileValues file;
  file.devMode = "Клиент";
  file.keepAlive = "30";
  file.ctimeout = "15";
  file.tzData = "SAMT-4";
  file.tcpPort1 = "6502";
  file.tcpPort2 = "6503";
  file.sims[0].apn = "internet.mts.ru";
  file.sims[0].tnet = "tnet";
  file.sims[1].apn = "other.apn";
  file.sims[1].tnet = "tnet";
  EditResult result = ApplyTextSettings(read, file, {});
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(BuildWriteCommands(result.input).commands, (std::vector<std::string>{"AT$TZDATA=SAMT-4"}));
}

}  // namespace
}  // namespace tolva::g27x::test
