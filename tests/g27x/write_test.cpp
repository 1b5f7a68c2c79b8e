// The write against a simulated G27X: exactly the changed items in the order
// of the flags, no save command, the unknown mode, and a failed command that
// names itself without its secret.

#include "core/settings/presets.h"
#include "g27x_fixture.h"

namespace tolva::g27x::test {
namespace {

// Write tests that start from a completed read against the simulated device; each test fills the
// flags and edited values for the items it means to write.
class G27XWrite : public G27XLink {
 protected:
  // Reads (keeping the link, as the panel does), ends the read; what a write starts from.
  WriteInput ReadForWrite(int sims = 2) {
    MakeDevice(sims);
    StartRead();
    EXPECT_TRUE(panel.filled);
    EndRunning();
    WriteInput input;
    // Mode index -1 matters only when the mode flag is set; the unknown-mode test below sets it to
    // make the write fail.
    input.edited.DevModeIndex = -1;
    // Port entries: speed text, data-bits index, parity index, stop-bits index, profile, manual.
    // As the manual test shows, {"19200", 0, 2, 1, ...} writes 7,E,2 and {"2400", 1, 0, 0, ...}
    // writes 8,N,1.
    input.ports[0] = {"9600", 1, 0, 0, 1, false};
    input.ports[1] = {"2400", 1, 0, 0, 8, false};
    // Dropping the read's commands and panel steps leaves the checks below seeing only what the
    // write does.
    device->ClearCommands();
    panel.steps.clear();
    return input;
  }
};

// One flag gives exactly one command; the simulated device keeps the value, the panel clears its
// marks and disables writing, and the PC side of the cable is closed afterwards.
TEST_F(G27XWrite, OneChangedSecondSimTcpServerSendsExactlyOneCommand) {
  WriteInput input = ReadForWrite();
  input.flags[SimFlag(2, kSimTcp3)] = true;
  input.edited.Sims[1].Tcp3 = "RS485@meters.example.org:7000";
  RunWrite(input);
  EXPECT_EQ(device->Commands(), (std::vector<std::string>{"AT$SIM2TCP3=RS485@meters.example.org:7000"}));
  EXPECT_EQ(device->Value("SIM2TCP3"), "RS485@meters.example.org:7000");
  EXPECT_EQ(view.LastStatus(), "Запись настроек завершилась успешно");
  EXPECT_TRUE(panel.Did("ClearChangeMarks"));
  EXPECT_TRUE(panel.Did("DisableWrite"));
  EXPECT_FALSE(cable_->PcOpen());
}

TEST_F(G27XWrite, ManualSecondPortSendsItsLinesThenProfile99) {
  WriteInput input = ReadForWrite();
  input.flags[kFlagPort2] = true;
  input.edited.Ports[1].Profile = ManualPresetIndex();
  input.ports[1] = {"19200", 0, 2, 1, ManualPresetIndex(), true};
  RunWrite(input);
  // The six-field port line comes before the profile command; 99 is the manual profile.
  EXPECT_EQ(device->Commands(), (std::vector<std::string>{"AT$PORT2=19200,7,E,2,200,5000", "AT$PROFILE2=99"}));
  EXPECT_EQ(device->Value("PROFILE2"), "99");
}

// With every flag set, the commands follow the flags: main settings, SIM 1 fields, SIM 2 fields,
// then each port's line, profile and TCP port. The exact match leaves no room for a save command
// or any extra.
TEST_F(G27XWrite, EverythingChangedGoesInTheOrderOfTheFlagsWithoutSave) {
  WriteInput input = ReadForWrite();
  input.flags.fill(true);
  TSettingsG27X& e = input.edited;
  // Mode index 2 writes TCPSERVER; an empty Tcp2 is still sent, as "TCP2=".
  e.DevModeIndex = 2;
  e.KeepAlive = "60";
  e.CTimeout = "20";
  e.TzData = "SAMT-4";
  e.SmsPinOut = "4321";
  for (int sim : {1, 2}) {
    TSettingsSim& card = e.Sims[sim - 1];
    const std::string n = std::to_string(sim);
    card.Apn = "apn" + n;
    card.Login = "login" + n;
    card.Password = "pw" + n;
    card.TnetServer = "tnet" + n;
    card.SntpServer = "sntp" + n;
    card.Tcp1 = "RS232@h" + n + ":1";
    card.Tcp2 = "";
    card.Tcp3 = "RS485@h" + n + ":3";
    card.Tcp4 = "RS485@h" + n + ":4";
    card.SimPinOut = sim == 1 ? "1111" : "0";
  }
  e.Ports[0].Profile = 8;
  input.ports[0] = {"2400", 1, 0, 0, 8, false};
  e.Ports[0].TcpPort = "7001";
  e.Ports[1].Profile = 3;
  input.ports[1] = {"57600", 1, 0, 0, 3, false};
  e.Ports[1].TcpPort = "7002";
  RunWrite(input);
  std::vector<std::string> expected = {"AT$DEVMODE=TCPSERVER", "AT$KEEPALIVE=60", "AT$CTIMEOUT=20",
                                       "AT$TZDATA=SAMT-4", "AT$SMSPIN=4321"};
  for (const std::string n : {"1", "2"}) {
    for (const std::string& tail : {"APN=apn" + n, "LOGIN=login" + n, "PASSW=pw" + n, "TNET=tnet" + n,
                                    "SNTP=sntp" + n, "TCP1=RS232@h" + n + ":1", std::string("TCP2="),
                                    "TCP3=RS485@h" + n + ":3", "TCP4=RS485@h" + n + ":4",
                                    std::string("PIN=") + (n == "1" ? "1111" : "0")}) {
      expected.push_back("AT$SIM" + n + tail);
    }
  }
  for (const char* command :
       {"AT$PORT1=2400,8,N,1,200,5000", "AT$PROFILE1=8", "AT$TCPPORT1=7001", "AT$PORT2=57600,8,N,1,200,5000",
        "AT$PROFILE2=3", "AT$TCPPORT2=7002"}) {
    expected.push_back(command);
  }
  EXPECT_EQ(device->Commands(), expected);
  // SimPinOut "1111" leaves the device's SIM 1 PIN enabled and "0" leaves SIM 2's disabled.
  EXPECT_EQ(device->Value("SIM1PIN"), "ENABLED");
  EXPECT_EQ(device->Value("SIM2PIN"), "DISABLED");
  EXPECT_EQ(view.LastStatus(), "Запись настроек завершилась успешно");
}

// Mode index -1 with its flag set stops the write before any command, even the valid keep-alive,
// and the change marks are kept.
TEST_F(G27XWrite, UnknownModeSendsNothingAndSaysSo) {
  WriteInput input = ReadForWrite();
  input.flags[kFlagDevMode] = true;
  input.edited.DevModeIndex = -1;
  input.flags[kFlagKeepAlive] = true;
  input.edited.KeepAlive = "60";
  RunWrite(input);
  EXPECT_TRUE(device->Commands().empty());
  EXPECT_EQ(view.LastStatus(), "Неизвестный режим работы");
  EXPECT_FALSE(panel.Did("ClearChangeMarks"));
}

// The write stops at the first error: the APN goes, the password fails, TNET is never sent. The
// status names the failed command with its value as "****" and no status line holds the password;
// writing stays enabled.
TEST_F(G27XWrite, FailedCommandNamesItselfWithoutItsSecretAndKeepsWritingPossible) {
  WriteInput input = ReadForWrite();
  input.flags[SimFlag(1, kSimApn)] = true;
  input.edited.Sims[0].Apn = "new.apn";
  input.flags[SimFlag(1, kSimPassword)] = true;
  input.edited.Sims[0].Password = "Sup3rSecret";
  input.flags[SimFlag(1, kSimTnet)] = true;
  input.edited.Sims[0].TnetServer = "t";
  sim::Faults faults;
  faults.errorOn = {"AT$SIM1PASSW=*"};
  device->SetFaults(faults);
  RunWrite(input);
  EXPECT_EQ(device->Commands(), (std::vector<std::string>{"AT$SIM1APN=new.apn", "AT$SIM1PASSW=Sup3rSecret"}));
  EXPECT_EQ(view.LastStatus(), "При записи настроек произошла ошибка, команда:AT$SIM1PASSW=****");
  for (const std::string& line : view.statuses) EXPECT_EQ(line.find("Sup3rSecret"), std::string::npos) << line;
  EXPECT_TRUE(panel.Did("EndOperation"));
  EXPECT_FALSE(panel.Did("DisableWrite"));
  EXPECT_TRUE(panel.Did("EnableWrite"));
  EXPECT_FALSE(cable_->PcOpen());
}

// A command left unanswered fails the write too; the status starts with the masked command (rfind
// at 0 checks the prefix), the SMS PIN masked like a password.
TEST_F(G27XWrite, CommandThatTimesOutFailsTheWrite) {
  WriteInput input = ReadForWrite();
  input.flags[kFlagSmsPin] = true;
  input.edited.SmsPinOut = "9876";
  sim::Faults faults;
  faults.silentOn = {"AT$SMSPIN=*"};
  device->SetFaults(faults);
  RunWrite(input);
  EXPECT_EQ(view.LastStatus().rfind("При записи настроек произошла ошибка, команда:AT$SMSPIN=****", 0), 0u)
      << view.LastStatus();
}

}  // namespace
}  // namespace tolva::g27x::test
