// The read against simulated modems: what it asks for each model and
// firmware, what it makes of the answers, and how the kept link ends.

#include <set>

#include "core/link/model_codes.h"
#include "g27_fixture.h"

namespace tolva::g27::test {
namespace {

using sim::G27Firmware;
using sim::G27Model;

// The assertion right after StartRead relies on StartRead having run the read until the panel is
// filled; the expected values come from the simulated G27 at version 5.3.4724.30000, and this read
// keeps the link (keepLink defaults to true).
TEST_F(G27Link, ReadFillsThePanelAndKeepsTheLinkUntilEnded) {
  MakeDevice(G27Model::G27, "5.3.4724.30000");
  StartRead(Model::G27);
  ASSERT_TRUE(panel.filled);
  EXPECT_EQ(panel.current.Imei, "356938035643809");
  EXPECT_EQ(panel.current.Version, "5.3.4724.30000");
  EXPECT_EQ(panel.firmware, 1);
  EXPECT_EQ(panel.current.DevMode, "1");
  EXPECT_EQ(panel.current.Server, "195.012.034.056");
  EXPECT_EQ(panel.current.TcpPort, "6502");
  EXPECT_EQ(panel.current.SmsPin, "DISABLED");
  EXPECT_EQ(panel.current.ActPort, "1");
  EXPECT_EQ(panel.current.Login, "gdata");
  EXPECT_EQ(panel.current.Device2, 8);  // 2400 8N1 is the СПТ-941 of profile 8
  EXPECT_TRUE(panel.Did("LockPortLists 2"));
  EXPECT_EQ(view.LastStatus(), "Чтение конфигурации завершено успешно");

  // The link stays open: the modem keeps hearing "AT".
  device->ClearCommands();
  // The commands are cleared first, so only an "AT" sent after the read can satisfy this; the loop
  // polls every 10 ms for up to 3000 ms, and the cable must still be open on the PC side.
  EXPECT_TRUE(loop_.RunUntil([this] { return Sent("AT"); }, 3000, /*pollMs=*/10));
  EXPECT_TRUE(cable_->PcOpen());

  // Ending the kept link must close the port, disable both the port and network boxes, and leave
  // the disconnect status as the last one shown.
  EndRunning();
  EXPECT_FALSE(cable_->PcOpen());
  EXPECT_TRUE(panel.Did("DisablePortBox"));
  EXPECT_TRUE(panel.Did("DisableNetworkBox"));
  EXPECT_EQ(view.LastStatus(), "Соединение с устройством разорвано");
}

// A zero configuration window makes the simulated modem leave its configuration mode; the test
// only waits up to 15000 ms for done and expects the same disconnect status that EndRunning
// produces.
TEST_F(G27Link, ModemThatLeftItsConfigurationModeEndsTheKeptLink) {
  auto& modem = MakeDevice(G27Model::G27, "5.3.4724.30000");
  StartRead(Model::G27);
  ASSERT_TRUE(panel.filled);
  modem.SetConfigWindowMs(0);  // the window closes between two "AT"
  ASSERT_TRUE(loop_.RunUntil([this] { return done; }, 15000));
  EXPECT_EQ(view.LastStatus(), "Соединение с устройством разорвано");
}

// One firmware case: each command in asked must have been sent and each in notAsked must not; name
// labels the instantiation and the failure output.
struct FirmwareCase {
  const char* name;
  G27Model model;
  const char* version;
  std::set<std::string> asked;
  std::set<std::string> notAsked;
};

// Lets gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const FirmwareCase& c, std::ostream* os) { *os << c.name; }

class FirmwareCommandSets : public G27Link, public ::testing::WithParamInterface<FirmwareCase> {};

// ReadToEnd does not keep the link, so Sent covers the commands of this single read and no
// keep-alive traffic.
TEST_P(FirmwareCommandSets, AsksOnlyWhatTheFirmwareUnderstands) {
  const FirmwareCase& c = GetParam();
  MakeDevice(c.model, c.version);
  ReadToEnd(c.model);
  ASSERT_TRUE(panel.filled) << view.LastStatus();
  for (const auto& command : c.asked) EXPECT_TRUE(Sent(command)) << command;
  for (const auto& command : c.notAsked) EXPECT_FALSE(Sent(command)) << command;
}

// Commands expected only from G27 firmware above its threshold: G27Newer must send all six, while
// G27Threshold and G27Older must send none of them.
const std::set<std::string> kNewG27Only{"AT$DEVMODE?", "AT$TCPPORT?", "AT$CTIMEOUT?", "AT$SMSPIN?",
                                        "AT$SIMPIN?", "AT$ACTPORT?"};

INSTANTIATE_TEST_SUITE_P(
    G27, FirmwareCommandSets,
    ::testing::Values(
        FirmwareCase{"G27Threshold", G27Model::G27, G27Firmware::kG27,
                     {"AT$SERVER1?", "AT$PORT2?", "AT$LOGIN?"}, kNewG27Only},
        FirmwareCase{"G27Older", G27Model::G27, "5.3.4724.26033", {"AT$SERVER1?", "AT$PROFILE2?"}, kNewG27Only},
        FirmwareCase{"G27Newer", G27Model::G27, "5.3.4725.0", kNewG27Only,
                     {"AT$MONITOR?", "AT$WPWRUP?"}},
        FirmwareCase{"NanoThreshold", G27Model::G27Nano, G27Firmware::kG27Nano,
                     {"AT$DEVMODE?", "AT$TCPPORT?", "AT$CTIMEOUT?"},
                     {"AT$SMSPIN?", "AT$SIMPIN?", "AT$ACTPORT?", "AT$PORT2?"}},
        FirmwareCase{"NanoNewer", G27Model::G27Nano, "1.6.0.0", {"AT$SMSPIN?", "AT$SIMPIN?"}, {"AT$ACTPORT?"}},
        FirmwareCase{"NanoShortNewer", G27Model::G27NanoShort, "1.2.232.1222", {"AT$SMSPIN?", "AT$PROFILE1?"},
                     {"AT$DEVMODE?", "AT$TCPPORT?", "AT$PORT2?"}},
        FirmwareCase{"NanoShortOlder", G27Model::G27NanoShort, "1.2.100.0", {"AT$PROFILE1?", "AT$PORT1?"},
                     {"AT$SMSPIN?", "AT$DEVMODE?", "AT$TCPPORT?"}},
        FirmwareCase{"H48", G27Model::H48, "0.0.0.1",
                     {"AT$DEVMODE?", "AT$PORT2?", "AT$WPWRUP?", "AT$INITTIME?", "AT$PWRDNTIME?", "AT$MONITOR?",
                      "AT$SMSPIN?", "AT$ACTPORT?"},
                     {}}),
    [](const auto& info) { return std::string(info.param.name); });

// At the Nano threshold the firmware state is 0 and the SMS PIN is not asked, so the panel gets
// "UNKNOWN" instead of a read state.
TEST_F(G27Link, NanoAtItsThresholdShowsTheSmsPinStateUnknown) {
  MakeDevice(G27Model::G27Nano, G27Firmware::kG27Nano);
  ReadToEnd(G27Model::G27Nano);
  ASSERT_TRUE(panel.filled);
  EXPECT_EQ(panel.firmware, 0);
  EXPECT_EQ(panel.current.SmsPin, "UNKNOWN");
}

// For the short-banner Nano at its threshold, the simulator's PROFILE1 value 7001 must become the
// TCP port. Both Device1 and Profile1 fall to ManualPresetIndex, and the port-1 lists are
// unlocked. The link records banner::kG27NanoOldFirmware.
TEST_F(G27Link, ShortBannerNanoAtItsThresholdKeepsTheTcpPortUnderProfile1) {
  auto& modem = MakeDevice(G27Model::G27NanoShort, G27Firmware::kG27NanoShort);
  modem.SetValue("PROFILE1", "7001");
  ReadToEnd(G27Model::G27NanoShort);
  ASSERT_TRUE(panel.filled);
  EXPECT_EQ(shell_.Link().DetectedModel(), banner::kG27NanoOldFirmware);
  EXPECT_EQ(panel.current.TcpPort, "7001");
  EXPECT_EQ(panel.current.Device1, ManualPresetIndex());
  EXPECT_EQ(panel.current.Profile1, ManualPresetIndex());
  EXPECT_TRUE(panel.Did("UnlockPortLists 1"));
}

// The modem's PROFILE1 and PORT1 answers, and the Device1 index the read must give the panel for
// them.
struct MeterCase {
  const char* name;
  const char* profile;
  const char* port;
  int device;
};

void PrintTo(const MeterCase& c, std::ostream* os) { *os << c.name; }

class MeterDecision : public G27Link, public ::testing::WithParamInterface<MeterCase> {};

// The preset index comes through only when the profile's line parameters match PORT1. Profile 8 at
// 2400,8,N,1 gives 8, but at 9600 it gives 56. Profile 23 gives 23 with even parity and 56 with N.
// Profiles 57, 0 and 99 give 56.
TEST_P(MeterDecision, ShowsThePresetOnlyWhenTheLineParametersAgree) {
  auto& modem = MakeDevice(G27Model::G27Nano, "1.6.0.0");
  modem.SetValue("PROFILE1", GetParam().profile);
  modem.SetValue("PORT1", GetParam().port);
  ReadToEnd(G27Model::G27Nano);
  ASSERT_TRUE(panel.filled);
  EXPECT_EQ(panel.current.Device1, GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(G27, MeterDecision,
                         ::testing::Values(MeterCase{"Spt941", "8", "2400,8,N,1,200,5000", 8},
                                           MeterCase{"Profile8At9600", "8", "9600,8,N,1,200,5000", 56},
                                           MeterCase{"ParityDiffers", "23", "2400,8,N,1,200,5000", 56},
                                           MeterCase{"EvenParityPreset", "23", "2400,8,E,1,200,5000", 23},
                                           MeterCase{"Profile57", "57", "9600,8,N,1,200,5000", 56},
                                           MeterCase{"Profile0", "0", "9600,8,N,1,200,5000", 56},
                                           MeterCase{"SetByHand", "99", "9600,8,N,1,200,5000", 56}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each mode gets a fresh panel and a fresh device, stopped at the end of the iteration, so neither
// the filled flag nor the sent commands carry over. Mode 2 sends SERVER2, modes 0 and 3 send
// SERVER1, and mode 4 sends neither.
TEST_F(G27Link, ServerCommandFollowsTheMode) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"2", "AT$SERVER2?"}, {"0", "AT$SERVER1?"}, {"3", "AT$SERVER1?"}, {"4", ""}};
  for (const auto& [mode, expected] : cases) {
    SCOPED_TRACE(mode);
    panel = RecordingPanel{};
    auto& modem = MakeDevice(G27Model::G27Nano, "1.6.0.0");
    modem.SetValue("DEVMODE", mode);
    ReadToEnd(G27Model::G27Nano);
    ASSERT_TRUE(panel.filled);
    // Together these two checks require exactly the expected server command, or none when expected
    // is empty.
    EXPECT_EQ(Sent("AT$SERVER1?"), expected == "AT$SERVER1?");
    EXPECT_EQ(Sent("AT$SERVER2?"), expected == "AT$SERVER2?");
    device->Stop();
  }
}

// An "ERROR" to AT$APN? must stop the read before the panel is filled, name that command in the
// status, close the port and end the operation.
TEST_F(G27Link, MandatoryCommandAnsweringErrorEndsTheReadWithTheCommand) {
  auto& modem = MakeDevice(G27Model::G27, "5.3.4724.30000");
  modem.SetFaults(ErrorOn("AT$APN?"));
  ReadToEnd(G27Model::G27);
  EXPECT_FALSE(panel.filled);
  EXPECT_EQ(view.LastStatus(), "При чтении настроек произошла ошибка, команда: AT$APN?");
  EXPECT_FALSE(cable_->PcOpen());
  EXPECT_TRUE(panel.Did("EndOperation"));
}

// Answers long enough to overflow the worker's stack in a recursive matcher
// end the read with a status line, not the program.
TEST_F(G27Link, AnOverlongAnswerEndsTheReadWithItsCommand) {
  // Each case sets one simulator value to thousands of characters: an IMEI of 14000 digits, or a
  // PORT1 speed of 20000 digits. The status must name the command, and the detail must mention the
  // 4096-byte limit.
  const struct {
    const char* name;
    std::string value;
    const char* command;
  } cases[] = {
      {"MDMID", std::string(14000, '3'), "AT$MDMID?"},
      {"PORT1", std::string(20000, '9') + ",8,N,1,200,5000", "AT$PORT1?"},
  };
  // The device is stopped after each case, so the next MakeDevice starts one with default values
  // plus only that case's override.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto& modem = MakeDevice(G27Model::G27, "5.3.4724.30000");
    modem.SetValue(c.name, c.value);
    ReadToEnd(G27Model::G27);
    EXPECT_FALSE(panel.filled);
    EXPECT_EQ(view.LastStatus(), std::string("При чтении настроек произошла ошибка, команда: ") + c.command);
    EXPECT_NE(shell_.StatusDetail().find("longer than 4096 bytes"), std::string::npos) << shell_.StatusDetail();
    EXPECT_FALSE(cable_->PcOpen());
    device->Stop();
  }
}

// A version with a letter must stop the read before any profile is asked.
TEST_F(G27Link, VersionWithALetterStopsTheRead) {
  MakeDevice(G27Model::G27, "5.3.x.1");
  ReadToEnd(G27Model::G27);
  EXPECT_FALSE(panel.filled);
  EXPECT_EQ(view.LastStatus(), "Некорректная версия ПО");
  EXPECT_FALSE(Sent("AT$PROFILE1?"));
}

// A modem whose version answer lacks "VERSION: " counts as older firmware,
// whatever the modem read before it had.
TEST_F(G27Link, ReadWithoutAVersionAnswerTakesTheOlderCommandSet) {
  MakeDevice(G27Model::G27, "5.3.4724.30000");
  ReadToEnd(G27Model::G27);
  ASSERT_TRUE(panel.filled) << view.LastStatus();
  ASSERT_EQ(panel.firmware, 1);
  ASSERT_TRUE(Sent("AT$DEVMODE?"));

  // The first read proves that the same device takes the newer command set. answerWith then
  // replaces the version answer with a bare OK, and the commands and panel are cleared, so the
  // second read's checks see only its own commands. It must give firmware -1 and an empty version.
  sim::Faults faults;
  faults.answerWith = {{"AT$VERSION?", "\r\nOK\r\n"}};
  device->SetFaults(faults);
  device->ClearCommands();
  panel = RecordingPanel();
  ReadToEnd(G27Model::G27);
  ASSERT_TRUE(panel.filled) << view.LastStatus();
  EXPECT_EQ(panel.firmware, -1);
  EXPECT_EQ(panel.current.Version, "");
  EXPECT_TRUE(Sent("AT$VERSION?"));
  for (const char* command : {"AT$DEVMODE?", "AT$TCPPORT?", "AT$SMSPIN?", "AT$ACTPORT?"}) {
    EXPECT_FALSE(Sent(command)) << command;
  }
}

// A Nano banner while G27 is selected must make switchedTo the Nano banner code with no status.
// RunPending lets queued work run first, and no command may reach the modem.
TEST_F(G27Link, BannerOfAnotherMenuItemRequestsTheSwitchSilently) {
  MakeDevice(G27Model::G27Nano, "1.6.0.0");
  StartRead(Model::G27, false);
  ASSERT_TRUE(loop_.RunUntil([this] { return done; }, 15000));
  loop_.RunPending();
  EXPECT_EQ(view.switchedTo, banner::kG27Nano);
  EXPECT_FALSE(panel.filled);
  EXPECT_TRUE(device->Commands().empty());
}

// A banner that no menu item serves gives the wrong-device status, and switchedTo stays at -1,
// meaning no switch was requested.
TEST_F(G27Link, BannerTheSelectionDoesNotServeIsTheWrongDevice) {
  MakeDevice(G27Model::G27, "5.3.4724.30000");
  device->SetBanner("\r\nTOLVA-D246 READY\r\n");
  StartRead(Model::G27, false);
  ASSERT_TRUE(loop_.RunUntil([this] { return done; }, 15000));
  EXPECT_EQ(view.LastStatus(), "Выбрано некорректное устройство");
  EXPECT_EQ(view.switchedTo, -1);
}

}  // namespace
}  // namespace tolva::g27::test
