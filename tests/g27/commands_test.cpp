// The pure parts of the command set: firmware thresholds, the write's command
// list, the port-settings text, field rules and the masking of secrets.

#include <gtest/gtest.h>

#include "core/link/model_codes.h"
#include "core/settings/presets.h"
#include "devices/g27/commands_g27.h"
#include "devices/g27/read_g27.h"
#include "devices/g27/settings_g27.h"

namespace tolva::g27 {
namespace {

TEST(G27FirmwareState, ComparesNumberByNumberWithTheModelsThreshold) {
  struct Case {
    VersionNumbers version;
    int banner;
    int expected;
  };
  const Case cases[] = {
      {{5, 3, 4724, 26034}, banner::kG27, 0},       {{5, 3, 4724, 26035}, banner::kG27, 1},
      {{5, 3, 4723, 99999}, banner::kG27, -1},      {{6, 0, 0, 0}, banner::kG27, 1},
      {{1, 5, 552, 2922}, banner::kG27Nano, 0},     {{1, 5, 552, 2921}, banner::kG27Nano, -1},
      {{1, 2, 232, 1221}, banner::kG27NanoShort, 0}, {{1, 10, 0, 0}, banner::kG27NanoShort, 1},
      {{1, 2, 232, 1221}, banner::kG27NanoOldFirmware, 0}, {{0, 0, 0, 0}, banner::kH48, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirmwareState(c.version, c.banner), c.expected)
        << c.banner << " " << c.version[0] << "." << c.version[1] << "." << c.version[2] << "." << c.version[3];
  }
}

// A leading blank is accepted. The fewer flag is set only when fewer than four numbers came, so a
// letter among them leaves it false.
TEST(G27Version, ParsesFourWholeNumbersOnly) {
  bool fewer = false;
  EXPECT_EQ(ParseVersionNumbers(" 5.3.4724.26034", fewer), (VersionNumbers{5, 3, 4724, 26034}));
  EXPECT_FALSE(ParseVersionNumbers("5.3.a.1", fewer).has_value());
  EXPECT_FALSE(fewer);
  EXPECT_FALSE(ParseVersionNumbers("5.3.4724", fewer).has_value());
  EXPECT_TRUE(fewer);
  EXPECT_FALSE(ParseVersionNumbers("5.3.4724.1.2", fewer).has_value());
}

// Both validators are checked on the same texts. Keep-alive accepts 0 and negative numbers up to
// 65535, while the non-zero check rejects 0. An empty text, letters, a leading blank, 65536 and an
// overflowing number fail both.
TEST(G27FieldRules, NumbersAreSignedAndBounded) {
  struct Case {
    const char* text;
    bool keepAlive;
    bool nonZero;
  };
  const Case cases[] = {{"", false, false},       {"0", true, false},     {"502", true, true},
                        {"65535", true, true},    {"65536", false, false}, {"-5", true, true},
                        {"12a", false, false},    {" 5", false, false},   {"99999999999", false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidKeepAlive(c.text), c.keepAlive) << c.text;
    EXPECT_EQ(IsValidNonZeroNumber(c.text), c.nonZero) << c.text;
  }
  // A PIN needs exactly four characters, and 0000 is refused.
  EXPECT_TRUE(IsValidPin("1234"));
  EXPECT_FALSE(IsValidPin("0000"));
  EXPECT_FALSE(IsValidPin("123"));
  EXPECT_FALSE(IsValidPin(""));
  EXPECT_TRUE(IsValidPin("абвг"));  // four characters, not four bytes
}

// Only the values after PASSW=, SIMPIN= and SMSPIN= become four stars. LOGIN values and queries
// ending in ? are left as they are.
TEST(G27Secrets, AreMaskedInStatusLines) {
  EXPECT_EQ(MaskSecrets("AT$PASSW=s3cret"), "AT$PASSW=****");
  EXPECT_EQ(MaskSecrets("AT$SIMPIN=1234"), "AT$SIMPIN=****");
  EXPECT_EQ(MaskSecrets("AT$SMSPIN=4321"), "AT$SMSPIN=****");
  EXPECT_EQ(MaskSecrets("AT$LOGIN=gdata"), "AT$LOGIN=gdata");
  EXPECT_EQ(MaskSecrets("AT$PASSW?"), "AT$PASSW?");
}

// Each test starts from a read record with login, password, mode 1 and two ports, sets flags and
// edited values, and then inspects the commands that BuildWriteCommands returns.
class G27WritePlan : public ::testing::Test {
 protected:
  void SetUp() override {
    FillPresetTable();
    in.current.Login = "user";
    in.current.Password = "pass";
    in.current.DevMode = "1";
    in.port1 = {"9600", 1, 0, 0, 1, false};
    in.port2 = {"2400", 1, 0, 0, 8, false};
  }
  std::vector<std::string> Commands(int bannerCode = banner::kG27) const {
    std::vector<std::string> out;
    for (const auto& step : BuildWriteCommands(in, bannerCode)) out.push_back(step.command);
    return out;
  }
  WriteInput in;
};

using Strings = std::vector<std::string>;

// With no flag set, the login and password are still sent before AT$SAVE.
TEST_F(G27WritePlan, NothingChangedStillSaves) { EXPECT_EQ(Commands(), (Strings{"AT$LOGIN=user", "AT$PASSW=pass", "AT$SAVE"})); }

// An emptied password sends AT$PPPCLR in place of the pair, followed by the login again.
TEST_F(G27WritePlan, EmptiedPasswordClearsThePairAndResendsTheLogin) {
  in.flags[kFlagPassword] = true;
  in.edited.Password = "";
  EXPECT_EQ(Commands(), (Strings{"AT$PPPCLR", "AT$LOGIN=user", "AT$SAVE"}));
}

// Flags set in any order come out in the table's fixed order. Port 1, set by hand, sends
// PROFILE1=99, and port 2 sends its edited profile 8.
TEST_F(G27WritePlan, ChangedItemsGoInTheTablesOrder) {
  in.flags[kFlagMonitor] = true;
  in.edited.Monitor = "1";
  in.flags[kFlagApn] = true;
  in.edited.Apn = "internet";
  in.flags[kFlagServer] = true;
  in.edited.Server = "10.0.0.1";
  in.flags[kFlagDevMode] = true;
  in.edited.DevMode = "2";
  in.flags[kFlagSimPin] = true;
  in.edited.SimPinOut = "1234";
  in.flags[kFlagPort2] = true;
  in.edited.Profile2 = 8;
  in.flags[kFlagPort1] = true;
  in.port1.manual = true;
  EXPECT_EQ(Commands(), (Strings{"AT$APN=internet", "AT$SERVER2=10.0.0.1", "AT$LOGIN=user", "AT$PASSW=pass",
                                 "AT$DEVMODE=2", "AT$SIMPIN=1234", "AT$MONITOR=1",
                                 "AT$PORT1=9600,8,N,1,200,5000", "AT$PROFILE1=99",
                                 "AT$PORT2=2400,8,N,1,200,5000", "AT$PROFILE2=8", "AT$SAVE"}));
}

// With kG27NanoOldFirmware the TCP port goes out as AT$PROFILE1 and port 1 sends no profile of its
// own. With kG27Nano the third command is AT$TCPPORT.
TEST_F(G27WritePlan, OlderNanoWritesTheTcpPortUnderProfile1AndNoProfileForItsPort) {
  in.flags[kFlagTcpPort] = true;
  in.edited.TcpPort = "7001";
  in.flags[kFlagPort1] = true;
  const Strings older = Commands(banner::kG27NanoOldFirmware);
  EXPECT_EQ(older, (Strings{"AT$LOGIN=user", "AT$PASSW=pass", "AT$PROFILE1=7001",
                            "AT$PORT1=9600,8,N,1,200,5000", "AT$SAVE"}));
  EXPECT_EQ(Commands(banner::kG27Nano)[2], "AT$TCPPORT=7001");
}

// AT$SAVE comes last and carries step number 20.
TEST_F(G27WritePlan, SaveIsLastInItsOwnGroup) {
  auto steps = BuildWriteCommands(in, banner::kG27);
  EXPECT_EQ(steps.back().command, "AT$SAVE");
  EXPECT_EQ(steps.back().step, 20);
}


}  // namespace
}  // namespace tolva::g27
