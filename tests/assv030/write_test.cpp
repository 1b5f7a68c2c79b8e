// What the write sends: the flagged items in the adapter's order, then
// "AT$SAVE" and ten seconds for the adapter to store them; nothing after a failure.

#include <chrono>

#include "assv030_fixture.h"

namespace tolva::assv030::test {
namespace {

// Builds a write input with all twelve flags set and every edited field filled, so a test can
// clear the flags it doesn't want. The current login and password differ from the edited ones,
// which lets a test tell a value that was read and resent from one that was edited.
WriteInput AllChanged() {
  WriteInput in;
  TSettingsASSV30& e = in.edited;
  e.Imei = "30054321";
  e.Apn = "internet.beeline.ru";
  e.KeepAlive = "120";
  e.Server = "10.20.30.40";
  e.Login = "beeline";
  e.Password = "secret1";
  e.CTimeout = "7";
  e.SimPinOut = "2580";
  e.Profile = "3";
  e.Abonent = "+7(916)765-43-21";
  e.AbonServer = "192.168.001.010";
  e.AbonTime = "15";
  in.current.Login = "mts";
  in.current.Password = "mts";
  in.flags = {true, true, true, true, true, true, true, true, true, true, true, true};
  // With these port fields and the edited profile "3", the port item builds
  // "AT$PORT1=57600,8,N,1,200,5000" followed by "AT$PROFILE1=3", as the cases below expect.
  in.port = {"57600", 1, 0, 0, 3, -1};
  return in;
}

// Pairs a pointer to one ChangeFlags member with the exact commands that flag alone must produce,
// so one loop can check all twelve flags.
struct FlagCase {
  bool ChangeFlags::*flag;
  std::vector<std::string> commands;
};

TEST(Assv030Commands, EachFlagSendsItsOwnItemsAndAllTwelveGoInOrder) {
  FillPresetTable();
  // The login and password read are sent again with every write.
  const std::vector<std::string> kept = {"AT$LOGIN=mts", "AT$PASSW=mts"};
  // Puts the resent login and password pair between the flag's own commands and any that come
  // after it. This matches where the pair falls in the full order: IMEI, APN, keep-alive and
  // server come before it, and the rest come after.
  auto with = [&kept](std::vector<std::string> before, std::vector<std::string> after = {}) {
    before.insert(before.end(), kept.begin(), kept.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
  };
  // The login and password entries skip with() because each sends the pair itself. The flagged
  // half carries the edited value and the other half the current one, so LoginChanged sends the
  // edited login with the current password.
  const FlagCase cases[] = {
      {&ChangeFlags::ImeiChanged, with({"AT$MDMID=30054321"})},
      {&ChangeFlags::ApnChanged, with({"AT$APN=internet.beeline.ru"})},
      {&ChangeFlags::KeepAliveChanged, with({"AT$KEEPALIVE=120"})},
      {&ChangeFlags::ServerChanged, with({"AT$SERVER1=10.20.30.40"})},
      {&ChangeFlags::LoginChanged, {"AT$LOGIN=beeline", "AT$PASSW=mts"}},
      {&ChangeFlags::PasswordChanged, {"AT$LOGIN=mts", "AT$PASSW=secret1"}},
      {&ChangeFlags::CTimeoutChanged, with({}, {"AT$CTIMEOUT=7"})},
      {&ChangeFlags::SimPinChanged, with({}, {"AT$SIMPIN=2580"})},
      {&ChangeFlags::PortChanged, with({}, {"AT$PORT1=57600,8,N,1,200,5000", "AT$PROFILE1=3"})},
      {&ChangeFlags::AbonentChanged, with({}, {"AT$ABONENT=+79167654321"})},
      {&ChangeFlags::AbonServerChanged, with({}, {"AT$ABONSERVER=192.168.001.010"})},
      {&ChangeFlags::AbonTimeChanged, with({}, {"AT$ABONTIME=15"})},
  };
  for (const FlagCase& c : cases) {
    WriteInput in = AllChanged();
    // Clearing every flag and then setting one through the member pointer isolates that flag. The
    // first expected command, streamed on failure, names the case.
    in.flags = {};
    in.flags.*(c.flag) = true;
    std::vector<std::string> sent;
    for (const WriteCommand& w : BuildWriteCommands(in)) sent.push_back(w.command);
    EXPECT_EQ(sent, c.commands) << c.commands.front();
  }
  std::vector<std::string> sent;
  std::vector<int> steps;
  // Runs the build with all flags set and collects each command's step next to its text.
  for (const WriteCommand& w : BuildWriteCommands(AllChanged())) {
    sent.push_back(w.command);
    steps.push_back(w.step);
  }
  EXPECT_EQ(sent, (std::vector<std::string>{
                      "AT$MDMID=30054321", "AT$APN=internet.beeline.ru", "AT$KEEPALIVE=120",
                      "AT$SERVER1=10.20.30.40", "AT$LOGIN=beeline", "AT$PASSW=secret1", "AT$CTIMEOUT=7",
                      "AT$SIMPIN=2580", "AT$PORT1=57600,8,N,1,200,5000", "AT$PROFILE1=3",
                      "AT$ABONENT=+79167654321", "AT$ABONSERVER=192.168.001.010", "AT$ABONTIME=15"}));
  // Steps 5 and 10 never appear, and PORT1 and PROFILE1 share step 11. A step therefore follows
  // the item rather than the command count: thirteen commands over twelve step values.
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9, 11, 11, 12, 13, 14}));
}

TEST(Assv030Commands, LoginAndPasswordRules) {
  struct Case {
    const char* name;
    std::string currentLogin, currentPassword, login, password;
    bool loginChanged, passwordChanged;
    std::vector<std::string> commands;
  };
  // If no login was read, a changed password is preceded by AT$PPPCLR rather than a login command.
  // Emptying the login also sends AT$PPPCLR and resends the current password. With nothing read
  // and nothing changed, no command is built at all.
  const Case cases[] = {
      {"new password, no login read", "", "", "", "pw", false, true, {"AT$PPPCLR", "AT$PASSW=pw"}},
      {"login emptied", "mts", "mts", "", "", true, false, {"AT$PPPCLR", "AT$PASSW=mts"}},
      {"both new", "mts", "mts", "a", "b", true, true, {"AT$LOGIN=a", "AT$PASSW=b"}},
      {"nothing read, nothing changed", "", "", "", "", false, false, {}},
  };
  for (const Case& c : cases) {
    WriteInput in;
    in.current.Login = c.currentLogin;
    in.current.Password = c.currentPassword;
    in.edited.Login = c.login;
    in.edited.Password = c.password;
    in.flags.LoginChanged = c.loginChanged;
    in.flags.PasswordChanged = c.passwordChanged;
    std::vector<std::string> sent;
    for (const WriteCommand& w : BuildWriteCommands(in)) sent.push_back(w.command);
    EXPECT_EQ(sent, c.commands) << c.name;
  }
}

TEST(Assv030Commands, PortProfileAndSubscriberValueTexts) {
  FillPresetTable();
  const int last = ManualPresetIndex();
  WriteInput in;
  in.flags.PortChanged = true;
  // Both port fields and the edited profile take the manual preset index. The profile command then
  // carries 99, and the port line keeps the same 8,N,1,200,5000 tail as the 57600 case.
  in.port = {"9600", 1, 0, 0, last, last};
  in.edited.Profile = std::to_string(last);
  std::vector<std::string> sent;
  for (const WriteCommand& w : BuildWriteCommands(in)) sent.push_back(w.command);
  EXPECT_EQ(sent, (std::vector<std::string>{"AT$PORT1=9600,8,N,1,200,5000", "AT$PROFILE1=99"}));

  // The subscriber number loses its mask punctuation, and a mask with no digits gives an empty
  // value. In the server address, spaces inside each three-wide group become zeros instead of
  // being dropped: "10 " gives "100" and "0  " gives "000".
  EXPECT_EQ(AbonentForDevice("+7(916)123-45-67"), "+79161234567");
  EXPECT_EQ(AbonentForDevice("+7(   )   -  -  "), "");
  EXPECT_EQ(AbonServerForDevice("   .   .   .   "), "");
  EXPECT_EQ(AbonServerForDevice("10 .0  .5  .1  "), "100.000.500.100");
}

TEST_F(Assv030Link, WriteSendsTheChangedItemThenSavesAndWaitsForTheAdapter) {
  MakeDevice();
  // At the real timing on the manual clock: ten seconds after "AT$SAVE".
  WriteInput in;
  in.edited.AbonTime = "20";
  in.flags.AbonTimeChanged = true;
  // Time is read on the fixture's clock around RunWrite. The ten seconds after AT$SAVE therefore
  // show up in elapsed, even though the clock is virtual.
  const auto start = TheClock().Now();
  RunWrite(in);
  const auto elapsed = TheClock().Now() - start;
  EXPECT_EQ(device->Commands(), (std::vector<std::string>{"AT$ABONTIME=20", "AT$SAVE"}));
  EXPECT_TRUE(device->Saved());
  EXPECT_EQ(device->Value("ABONTIME"), "20");
  EXPECT_GE(elapsed, std::chrono::seconds(10));
  // Besides the success status, the panel must have recorded EndOperation and DisableWrite, and
  // the PC side of the cable must be closed once the write ends.
  EXPECT_EQ(view.LastStatus(), "Запись настроек завершилась успешно");
  EXPECT_TRUE(panel.Did("EndOperation"));
  EXPECT_TRUE(panel.Did("DisableWrite"));
  EXPECT_FALSE(cable_->PcOpen());

  device->ClearCommands();
  // A second write on the same device sends thirteen item commands plus AT$SAVE, 14 in all.
  RunWrite(AllChanged());
  EXPECT_EQ(device->Commands().size(), 14u);
  EXPECT_EQ(device->Commands().back(), "AT$SAVE");
  EXPECT_EQ(device->Value("ABONENT"), "+79167654321");
  // The device reports the PIN item as "1 ENABLED" instead of echoing the PIN that was sent.
  EXPECT_EQ(device->Value("SIMPIN"), "1 ENABLED");
}

TEST_F(Assv030Link, AFailureInTheMiddleStopsTheWriteBeforeTheRestAndTheSave) {
  MakeDevice().SetFaults([] {
    sim::Faults faults;
    // Any SERVER1 command fails. It is the fourth command, so only four are sent, and neither the
    // later items nor AT$SAVE follow.
    faults.errorOn = {"AT$SERVER1=*"};
    return faults;
  }());
  RunWrite(AllChanged());
  EXPECT_EQ(device->Commands(), (std::vector<std::string>{"AT$MDMID=30054321", "AT$APN=internet.beeline.ru",
                                                          "AT$KEEPALIVE=120", "AT$SERVER1=10.20.30.40"}));
  EXPECT_FALSE(device->Saved());
  // The server command holds no secret, so the status quotes it in full.
  EXPECT_EQ(view.LastStatus(), "При записи настроек произошла ошибка, команда: AT$SERVER1=10.20.30.40");
  EXPECT_TRUE(panel.Did("EndOperation"));
  EXPECT_FALSE(cable_->PcOpen());
}

TEST_F(Assv030Link, SecretsOfAFailedCommandAreNotShown) {
  // Each round makes one secret-bearing command fail. The status must show its value masked as
  // "=****", and no status line may carry the password or the PIN.
  for (const char* rule : {"AT$PASSW=*", "AT$SIMPIN=*"}) {
    MakeDevice().SetFaults([rule] {
      sim::Faults faults;
      faults.errorOn = {rule};
      return faults;
    }());
    // Statuses are cleared so each round checks only its own lines.
    view.statuses.clear();
    RunWrite(AllChanged());
    EXPECT_NE(view.LastStatus().find("=****"), std::string::npos) << view.LastStatus();
    for (const std::string& line : view.statuses) {
      EXPECT_EQ(line.find("secret1"), std::string::npos) << line;
      EXPECT_EQ(line.find("2580"), std::string::npos) << line;
    }
    // The device is stopped before the next round's MakeDevice builds another.
    device->Stop();
  }
}

}  // namespace
}  // namespace tolva::assv030::test
