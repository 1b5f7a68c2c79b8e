// The read against a simulated G27X: what it asks and in which order, what it
// makes of the answers, the one-SIM modem, the masked password, the meter of
// each port, the model check and the kept link.

#include "core/link/model_codes.h"
#include "g27x_fixture.h"

namespace tolva::g27x::test {
namespace {

using sim::G27XFirmware;

// Builds a reply in the modem's answer form; Answer("VERSION", "7.2.7.7001") gives "\r\nVERSION:
// 7.2.7.7001\r\n\r\nOK\r\n".
std::string Answer(const std::string& name, const std::string& value) {
  return "\r\n" + name + ": " + value + "\r\n\r\nOK\r\n";
}

TEST_F(G27XLink, ReadAsksEverythingInOrderFillsThePanelAndKeepsTheLink) {
  MakeDevice(2);
  StartRead();
  ASSERT_TRUE(panel.filled) << view.LastStatus();
  const TSettingsG27X& s = panel.current;
  EXPECT_EQ(s.Imei, "866104051234567");
  EXPECT_EQ(s.Version, "7.2.7.7001");
  EXPECT_EQ(s.Hw, "3");
  EXPECT_EQ(s.VersionNote, "G27X 2SIM");
  EXPECT_EQ(panel.firmware, (VersionNumbers{7, 2, 7, 7001}));
  EXPECT_EQ(s.DevMode, "TCPCLIENT");
  EXPECT_EQ(s.DevModeIndex, 1);
  EXPECT_EQ(s.TzData, "MSK-3");
  EXPECT_EQ(s.SimCount, 2);
  EXPECT_EQ(s.Sims[0].Apn, "internet.mts.ru");
  EXPECT_EQ(s.Sims[0].Password, "") << "the newer firmware shows only asterisks";
  EXPECT_EQ(s.Sims[1].SimPin, "ENABLED");
  EXPECT_EQ(s.Sims[1].Tcp1, "RS232@10.0.1.1:6000");
  EXPECT_EQ(s.Ports[1].TcpPort, "6503");
  EXPECT_EQ(s.Ports[1].Device, 8);
  EXPECT_EQ(view.LastStatus(), "Чтение конфигурации завершено успешно");

  // Seven general queries, ten per SIM for two SIMs and three per port for two ports make 7 + 20 +
  // 6 = 33 commands; only that prefix of what was sent is compared, because the kept link goes on
  // sending after the read.
  std::vector<std::string> expected = {"AT$MDMID?",   "AT$VERSION?", "AT$DEVMODE?", "AT$KEEPALIVE?",
                                       "AT$CTIMEOUT?", "AT$TZDATA?", "AT$SMSPIN?"};
  for (const char* sim : {"SIM1", "SIM2"}) {
    for (const char* key : {"PIN", "APN", "LOGIN", "PASSW", "TNET", "SNTP", "TCP1", "TCP2", "TCP3", "TCP4"}) {
      expected.push_back(std::string("AT$") + sim + key + "?");
    }
  }
  for (const char* n : {"1", "2"}) {
    for (const char* key : {"AT$PROFILE", "AT$PORT", "AT$TCPPORT"}) expected.push_back(std::string(key) + n + "?");
  }
  std::vector<std::string> sent = device->Commands();
  ASSERT_GE(sent.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + expected.size()), expected);

  // Cleared so that the AT waited for below can only have been sent after the read, on the kept
  // link.
  device->ClearCommands();
  EXPECT_TRUE(loop_.RunUntil([this] { return Sent("AT"); }, 3000, 10));
  EXPECT_TRUE(cable_->PcOpen());
  // Ending the kept link closes the PC side of the cable and reports the break.
  EndRunning();
  EXPECT_FALSE(cable_->PcOpen());
  EXPECT_EQ(view.LastStatus(), "Соединение с устройством разорвано");
}

TEST_F(G27XLink, OneSimModemIsReadWithOneSimAndItsPortsStillRead) {
  MakeDevice(1);
  ReadToEnd();
  ASSERT_TRUE(panel.filled) << view.LastStatus();
  EXPECT_EQ(panel.current.SimCount, 1);
  // With one SIM the second SIM record stays default-built.
  EXPECT_EQ(panel.current.Sims[1], TSettingsSim{});
  for (const std::string& command : device->Commands()) {
    // rfind with position 0 only matches at the start, so this is a prefix test for SIM 2 queries.
    if (command.rfind("AT$SIM2", 0) == 0) {
      EXPECT_EQ(command, "AT$SIM2PIN?") << "nothing after the failed PIN query";
    }
  }
  EXPECT_TRUE(Sent("AT$TCPPORT2?"));
  EXPECT_EQ(view.LastStatus(), "Чтение конфигурации завершено успешно");
}

TEST_F(G27XLink, SecondSimPinQueryThatTimesOutMeansOneSim) {
  auto& modem = MakeDevice(2);
  modem.SetConfigWindowMs(60000);  // the unanswered query is longer than the modem's usual patience
  sim::Faults faults;
  // silentOn leaves the query unanswered; a timeout on SIM 2's PIN is read the same way as the
  // error a one-SIM modem gives.
  faults.silentOn = {"AT$SIM2PIN?"};
  modem.SetFaults(faults);
  ReadToEnd();
  ASSERT_TRUE(panel.filled) << view.LastStatus();
  EXPECT_EQ(panel.current.SimCount, 1);
}

TEST_F(G27XLink, FirstSimPinFailureEndsTheRead) {
  auto& modem = MakeDevice(2);
  sim::Faults faults;
  // Unlike SIM 2, a failure on SIM 1's PIN is not taken as a smaller modem: the read fails, names
  // the command, disables writing and closes the port.
  faults.errorOn = {"AT$SIM1PIN?"};
  modem.SetFaults(faults);
  ReadToEnd();
  EXPECT_FALSE(panel.filled);
  EXPECT_EQ(view.LastStatus(), "При чтении настроек произошла ошибка, команда: AT$SIM1PIN?");
  EXPECT_TRUE(panel.Did("DisableWrite"));
  EXPECT_FALSE(cable_->PcOpen());
}

struct PasswordCase {
  const char* version;
  const char* answer;
  const char* shown;
};

class PasswordMasking : public G27XLink, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordMasking, ShowsWhatTheFirmwareMeans) {
  const PasswordCase& c = GetParam();
  auto& modem = MakeDevice(2, c.version);
  sim::Faults faults;
  faults.answerWith["AT$SIM1PASSW?"] = Answer("SIM1PASSW", c.answer);
  modem.SetFaults(faults);
  ReadToEnd();
  ASSERT_TRUE(panel.filled) << view.LastStatus();
  EXPECT_EQ(panel.current.Sims[0].Password, c.shown);
}

// Two answers per firmware level: kOlder hides DISABLED but shows asterisks as they are, kMasking
// hides asterisks and keeps DISABLED, and kNewer hides se*cret, which holds an asterisk, while
// keeping secret.
INSTANTIATE_TEST_SUITE_P(
    BothSidesOfTheMaskingFirmware, PasswordMasking,
    ::testing::Values(PasswordCase{G27XFirmware::kOlder, "DISABLED", ""},
                      PasswordCase{G27XFirmware::kOlder, "****", "****"},
                      PasswordCase{G27XFirmware::kMasking, "****", ""},
                      PasswordCase{G27XFirmware::kMasking, "DISABLED", "DISABLED"},
                      PasswordCase{G27XFirmware::kNewer, "se*cret", ""},
                      PasswordCase{G27XFirmware::kNewer, "secret", "secret"}));

// The VERSION answer has no hardware part, so Version and Hw stay empty and the firmware from the
// panel's earlier read, 7.2.6.6434, is kept; the password is then judged by that older firmware's
// rule, which hides DISABLED.
TEST_F(G27XLink, VersionWithoutHardwareKeepsThePreviousModemsVersion) {
  panel.firmware = {7, 2, 6, 6434};
  auto& modem = MakeDevice(2, G27XFirmware::kNewer);
  sim::Faults faults;
  faults.answerWith["AT$VERSION?"] = Answer("VERSION", "7.2.7.7001");
  faults.answerWith["AT$SIM1PASSW?"] = Answer("SIM1PASSW", "DISABLED");
  modem.SetFaults(faults);
  ReadToEnd();
  ASSERT_TRUE(panel.filled) << view.LastStatus();
  EXPECT_EQ(panel.current.Version, "");
  EXPECT_EQ(panel.current.Hw, "");
  EXPECT_EQ(panel.firmware, (VersionNumbers{7, 2, 6, 6434}));
  EXPECT_EQ(panel.current.Sims[0].Password, "") << "masked by the older firmware's rule";
}

TEST_F(G27XLink, UnknownModeKeepsItsTextAndIndexZero) {
  auto& modem = MakeDevice(2);
  // A mode outside the known list keeps its text and gets index zero rather than failing the read.
  modem.SetValue("DEVMODE", "GPRS");
  ReadToEnd();
  ASSERT_TRUE(panel.filled);
  EXPECT_EQ(panel.current.DevMode, "GPRS");
  EXPECT_EQ(panel.current.DevModeIndex, 0);
}

struct PortCase {
  const char* name;
  const char* profile;
  const char* port;
  int device;       // -1: the last item
  bool locked;
};
// Lets gtest print the case by its name instead of its raw bytes.
void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }

class PortMeter : public G27XLink, public ::testing::WithParamInterface<PortCase> {};

// Only profile 8 with a port line of 2400,8,N,1,200,5000 shows preset 8 and locks the port's
// lists; another speed, an unknown or out-of-range profile, or a port answer that cannot be split
// shows the last item with the lists unlocked.
TEST_P(PortMeter, ShowsThePresetOnlyWhenTheLinesMatch) {
  const PortCase& c = GetParam();
  auto& modem = MakeDevice(2);
  modem.SetValue("PROFILE1", c.profile);
  modem.SetValue("PORT1", c.port);
  ReadToEnd();
  ASSERT_TRUE(panel.filled) << view.LastStatus();
  // The expected item for the cases with device -1.
  const int last = ManualPresetIndex();
  EXPECT_EQ(panel.current.Ports[0].Device, c.device < 0 ? last : c.device);
  EXPECT_TRUE(panel.Did(c.locked ? "LockPortLists 1" : "UnlockPortLists 1"));
  EXPECT_TRUE(panel.Did("ShowPortSettings 1"));
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, PortMeter,
    ::testing::Values(PortCase{"Profile8At2400", "8", "2400,8,N,1,200,5000", 8, true},
                      PortCase{"Profile8At9600", "8", "9600,8,N,1,200,5000", -1, false},
                      PortCase{"Profile99", "99", "9600,8,N,1,200,5000", -1, false},
                      PortCase{"ProfileBeyondTheList", "98", "9600,8,N,1,200,5000", -1, false},
                      PortCase{"PortAnswerUnreadable", "8", "2400;8;N;1", -1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A profile that is not a number fails the read, and the status names the setting PROFILE1 rather
// than the query.
TEST_F(G27XLink, ProfileThatIsNoNumberEndsTheReadNamingIt) {
  auto& modem = MakeDevice(2);
  modem.SetValue("PROFILE1", "abc");
  ReadToEnd();
  EXPECT_FALSE(panel.filled);
  EXPECT_EQ(view.LastStatus(), "При чтении настроек произошла ошибка, команда: PROFILE1");
}

// A G27 banner hands over to the G27 read without a status of its own and before any G27X query is
// sent; a T75 banner is refused with no switch.
TEST_F(G27XLink, G27BannerSwitchesSilentlyAndT75BannerIsRefused) {
  auto& modem = MakeDevice(2);
  modem.SetBanner("TOLVA-G27 READY");
  ReadToEnd();
  EXPECT_EQ(view.switchedTo, banner::kG27);
  EXPECT_EQ(view.LastStatus(), "Установка связи с устройством...") << "no message of its own";
  EXPECT_FALSE(Sent("AT$MDMID?"));
  EXPECT_TRUE(cable_->PcOpen()) << "the switched-to read takes the open port over";

  // Reset so switchedTo and the statuses show only the second read; -1 means no switch happened.
  view = RecordingView{};
  modem.SetBanner("TOLVA-T75 READY");
  modem.ClearCommands();
  ReadToEnd();
  EXPECT_EQ(view.switchedTo, -1);
  EXPECT_EQ(view.LastStatus(), "Выбрано некорректное устройство");
  EXPECT_FALSE(Sent("AT$MDMID?"));
}

TEST_F(G27XLink, ModemThatLeftItsConfigurationModeEndsTheKeptLink) {
  auto& modem = MakeDevice(2);
  StartRead();
  ASSERT_TRUE(panel.filled);
  // A window of zero makes the simulated modem leave configuration mode, and the kept link ends on
  // its own.
  modem.SetConfigWindowMs(0);
  ASSERT_TRUE(loop_.RunUntil([this] { return done; }, 20000));
  running = nullptr;
  EXPECT_EQ(view.LastStatus(), "Соединение с устройством разорвано");
}

TEST_F(G27XLink, ForcedStopEndsSilentlyLeavingThePortOpen) {
  MakeDevice(2);
  StartRead();
  ASSERT_TRUE(panel.filled);
  const size_t shown = view.statuses.size();
  // A stop set by hand before ending adds no status and leaves the port open.
  running->Stopped = true;
  EndRunning();
  EXPECT_EQ(view.statuses.size(), shown);
  EXPECT_TRUE(cable_->PcOpen());
}

}  // namespace
}  // namespace tolva::g27x::test
