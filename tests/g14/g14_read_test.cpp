/*
 * End-to-end tests of the G14 and Enfora configuration read through the G14Test fixture. The
 * simulated modems sit on a virtual cable under virtual time, or, in two tests, on a
 * pseudo-terminal in real time. The tests check how the read finds the modem's line format by
 * sending AT+IPR? across speeds and character formats. They check how the serial number and the
 * network values decide the model check and the modem state, that flow control is asked for only
 * on request, and the single status line each failure ends with.
 */
#include "tests/g14/g14_fixture.h"

#include "devices/g14/g14_script.h"

namespace tolva::g14test {
namespace {

using sim::ModemKind;

// Answers AT+IPR? with a bare "OK" at 115200 8N1, and properly at its own format.
class BareOkBehaviour : public sim::G14Behaviour {
 public:
  using G14Behaviour::G14Behaviour;

 protected:
  // The modem also hears at 115200 8N1 and answers there with a bare OK, so a detection that took
  // any OK for an answer would stop at the first format tried.
  bool Hears() const override { return PcFormat() == kBareOkFormat || G14Behaviour::Hears(); }
  void OnCommand(const std::string& command) override {
    if (command == "AT+IPR?" && PcFormat() == kBareOkFormat) return ReplyOk();
    G14Behaviour::OnCommand(command);
  }
  static constexpr LineFormat kBareOkFormat{115200, 8, 'N', 1};
};
using BareOkModem = sim::Simulated<BareOkBehaviour>;

// The modem listens at 2400 7O1, so detection must pass every higher speed and land on speed 3,
// data bits 0, parity 1, stop 0.
TEST_F(G14Test, ReadFindsASlowFormatAfterAllHigherSpeeds) {
  auto modem = std::make_unique<BareOkModem>(sim::MakeVirtualLine(cable_), ModemKind::G14);
  modem->SetLineFormat(LineFormat{2400, 7, 'O', 1});
  modem->SetNetwork("TOLVA.DV", "010.000.005.077", "092.050.004.001", "0", "6502");
  Attach(std::move(modem));
  Read();

  const TReadSettingsG14& read = panel_.state.ReadSettings;
  EXPECT_EQ((std::vector<int>{read.SpeedIndex, read.DataBitsIndex, read.ParityIndex, read.StopBitsIndex}),
            (std::vector<int>{3, 0, 1, 0}));
  // Six higher speeds of twelve formats each, then 7N1 and 7O1 at 2400.
  EXPECT_TRUE(view_.Showed("Определение настроек порта... скорость: 115200"));
  EXPECT_TRUE(view_.Showed("Определение настроек порта... скорость: 4800"));
  EXPECT_TRUE(view_.Showed("Определение настроек порта... скорость: 2400"));
  EXPECT_FALSE(view_.Showed("Определение настроек порта... скорость: 1200"));
  const std::vector<std::string> heard = modem_->Commands();
  // Only the decoy format and the real one reach the modem, so exactly two probes are heard.
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "AT+IPR?"), 2)
      << "the bare OK at 115200 8N1 was taken for an answer";
  EXPECT_EQ(panel_.state.ModemState, g14state::kHoldsProfile);
  EXPECT_EQ(panel_.state.Imei, sim::kSimG14Serial);
  EXPECT_EQ(view_.LastStatus(), "Чтение конфигурации завершено успешно");
  EXPECT_EQ(panel_.steps, (std::vector<std::string>{"ShowImei", "ShowReadResult", "EndOperation"}));
}

// On a pseudo-terminal the modem hears only the speed and stop bits it listens
// at, so detection finds its own format rather than the first one tried (a
// pseudo-terminal carries 8 data bits without parity only).
TEST_F(G14Test, ModemOnAPseudoTerminalIsFoundAtItsOwnFormat) {
  // Real time must be chosen before the modem starts, since its thread polls a real descriptor.
  UseRealTime();
  std::string slavePath;
  std::string error;
  std::unique_ptr<sim::DeviceLine> line = sim::MakePtyLine(slavePath, error);
  ASSERT_NE(line, nullptr) << error;
  auto modem = std::make_unique<sim::SimG14Modem>(std::move(line), ModemKind::G14);
  // 2400 8N2 maps to speed 3, data bits 1, parity 0, stop 1.
  modem->SetLineFormat(LineFormat{2400, 8, 'N', 2});
  Attach(std::move(modem));
  // The read opens the pseudo-terminal's slave side, where the modem listens.
  shell_.Link().SetPortName(slavePath);
  Read();

  const TReadSettingsG14& read = panel_.state.ReadSettings;
  EXPECT_EQ((std::vector<int>{read.SpeedIndex, read.DataBitsIndex, read.ParityIndex, read.StopBitsIndex}),
            (std::vector<int>{3, 1, 0, 1}));
  EXPECT_EQ(panel_.state.Imei, sim::kSimG14Serial);
}

// Nothing answers at any format: the reason told is the search's, not that
// of the last format the pseudo-terminal refused.
TEST_F(G14Test, AFailedFormatSearchTellsWhyItFailed) {
  UseRealTime();
  std::string slavePath;
  std::string error;
  // The line is held open with nothing behind it, so the port opens but no probe is ever answered.
  std::unique_ptr<sim::DeviceLine> silentLine = sim::MakePtyLine(slavePath, error);
  ASSERT_NE(silentLine, nullptr) << error;
  shell_.Link().SetPortName(slavePath);
  Read();
  EXPECT_EQ(view_.LastStatus(), "Не удалось определить настройки");
  const PortError reason = shell_.Link().LastPortError();
  // The port error comes from the whole search timing out, not from the last format the
  // pseudo-terminal could not carry.
  EXPECT_EQ(reason.code, ETIMEDOUT);
  EXPECT_EQ(reason.text.rfind("No answer to AT+IPR? at any of the ", 0), 0u) << reason.text;
  EXPECT_NE(reason.text.find("more the port cannot carry"), std::string::npos) << reason.text;
}

// A factory Enfora answers the probes at 115200 8N1 (indices 9,1,0,0), but only the serial is read
// after detection, and the panel is told the modem is not configured.
TEST_F(G14Test, ReadOfAFactoryModemReportsNotConfigured) {
  Connect(ModemKind::Enfora);
  shell_.SetSelectedModel(Model::Enfora1318);
  Read();

  EXPECT_TRUE(view_.Showed("Модем не настроен"));
  const TReadSettingsG14& read = panel_.state.ReadSettings;
  EXPECT_EQ((std::vector<int>{read.SpeedIndex, read.DataBitsIndex, read.ParityIndex, read.StopBitsIndex}),
            (std::vector<int>{9, 1, 0, 0}));
  EXPECT_EQ(panel_.state.ModemState, g14state::kFactory);
  EXPECT_EQ(panel_.steps, (std::vector<std::string>{"ShowImei", "ShowNotConfigured", "EndOperation"}));
  EXPECT_EQ(ScriptCommands(), (std::vector<std::string>{"AT+CGSN"}));
  EXPECT_EQ(view_.progressMax, 1);
  EXPECT_EQ(view_.progressPosition, 1);
}

TEST_F(G14Test, ReadDecidesTheStateFromWhatTheModemHolds) {
  struct Case {
    const char* what;
    const char* apn;
    const char* server1;
    const char* server2;
    const char* pppAuth;
    int state;
  };
  const Case cases[] = {
      {"profile in small letters, servers swapped", "tolva.dv", "092.050.004.001", "010.000.005.077", "0", 0},
      {"ppp authentication on", "TOLVA.DV", "010.000.005.077", "092.050.004.001", "1", 2},
      {"no context", "", "010.000.005.077", "092.050.004.001", "0", 2},
  };
  // Each case connects a fresh modem, so the network values from one case cannot leak into the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::SimG14Modem& modem = Connect(ModemKind::G14);
    modem.SetLineFormat(LineFormat{9600, 8, 'N', 1});  // 38 ms probes: room for a slow machine
    modem.SetNetwork(c.apn, c.server1, c.server2, c.pppAuth, "6502");
    Read();
    EXPECT_EQ(panel_.state.ModemState, c.state);
    EXPECT_EQ(panel_.state.ReadSettings.Apn, c.apn);
    EXPECT_EQ(panel_.state.ReadSettings.Server1, c.server1);
    EXPECT_EQ(panel_.state.ReadSettings.Server2, c.server2);
    EXPECT_EQ(panel_.state.ReadSettings.TcpPort, "6502");
  }
}

// A write may be skipped only when the modem's flow control is known to be
// off; the window's read does not ask.
TEST_F(G14Test, AReadBeforeAWriteLearnsTheFlowControl) {
  const struct {
    const char* what;
    bool ask;
    const char* setting;
    bool refused;  // the modem answers ERROR
    bool off;
  } cases[] = {
      {"off", true, "0,0", false, true},
      {"RTS/CTS", true, "2,2", false, false},
      {"one way only", true, "0,2", false, false},
      {"the query refused", true, "0,0", true, false},
      {"not asked", false, "0,0", false, false},
  };
  // The read finds flow control off only when it asks and the modem answers 0,0. The other values
  // match the profile and the chosen port, so the skip test is true exactly then.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::SimG14Modem& modem = Connect(ModemKind::G14);
    modem.SetLineFormat(LineFormat{9600, 8, 'N', 1});
    modem.SetNetwork("TOLVA.DV", "010.000.005.077", "092.050.004.001", "0", "6502");
    modem.SetFlowControl(c.setting);
    if (c.refused) {
      sim::Faults faults;
      faults.errorOn = {"AT+IFC?"};
      modem.SetFaults(faults);
    }
    auto* read = new TReadConfG14Thread(shell_, panel_);
    read->AskFlowControl = c.ask;
    RunToEnd(read);
    EXPECT_EQ(view_.LastStatus(), "Чтение конфигурации завершено успешно");
    EXPECT_EQ(panel_.state.ModemState, g14state::kHoldsProfile);
    EXPECT_EQ(panel_.state.ReadSettings.FlowControlOff, c.off);
    const std::vector<std::string> heard = ScriptCommands();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "AT+IFC?"), c.ask ? 1 : 0);
    const G14PortChoice asRead{5, 1, 0, 0};  // 9600,8,N,1
    EXPECT_EQ(G14WriteChangesNothing(panel_.state, TestProfile(), asRead), c.off);
  }
}

// Only a G14 serial with Enfora 1318 selected is refused; a refused read leaves the identity
// empty, so the status and identity are cleared per case.
TEST_F(G14Test, SerialNumberDecidesWhichModelMayBeRead) {
  struct Case {
    ModemKind kind;
    Model selected;
    bool refused;
  };
  const Case cases[] = {
      {ModemKind::G14, Model::Enfora1318, true},
      {ModemKind::G14, Model::G14, false},
      {ModemKind::Enfora, Model::Enfora1318, false},
      {ModemKind::Enfora, Model::G14, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind == ModemKind::G14 ? "G14" : "Enfora") + " with model " +
                 std::to_string(static_cast<int>(c.selected)));
    view_.statuses.clear();
    panel_.state.Imei.clear();
    Connect(c.kind);
    shell_.SetSelectedModel(c.selected);
    Read();
    EXPECT_EQ(view_.Showed("Ошибка чтения настроек: подключенное устройство не соответствует выбранному"),
              c.refused);
    EXPECT_EQ(panel_.state.Imei.empty(), c.refused);
  }
}

// A mandatory command answered with ERROR and a serial query left unanswered both report the
// command by its text. The modem state moves from nothing read to factory, not to the profile
// state.
TEST_F(G14Test, ReadFailuresEndWithOneStatusLine) {
  struct Case {
    const char* what;
    sim::Faults faults;
    std::string status;
  };
  sim::Faults padsrcError;
  padsrcError.errorOn = {"AT$PADSRC?"};
  sim::Faults serialSilent;
  serialSilent.silentOn = {"AT+CGSN"};
  const Case cases[] = {
      {"mandatory command refused", padsrcError, "При чтении настроек произошла ошибка, команда: AT$PADSRC?"},
      {"serial number unanswered", serialSilent, "При чтении настроек произошла ошибка, команда: AT+CGSN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    panel_.state.ModemState = g14state::kNothingRead;
    sim::SimG14Modem& modem = Connect(ModemKind::G14);
    modem.SetLineFormat(LineFormat{9600, 8, 'N', 1});  // 38 ms probes: room for a slow machine
    modem.SetNetwork("TOLVA.DV", "010.000.005.077", "092.050.004.001", "0", "6502");
    modem.SetFaults(c.faults);
    Read();
    EXPECT_EQ(view_.LastStatus(), c.status);
    EXPECT_EQ(panel_.state.ModemState, g14state::kFactory) << "a failed read leaves the state at 1";
    EXPECT_EQ(panel_.steps.back(), "EndOperation");
  }
}

// No cable is registered under this name, so the read fails at opening the port.
TEST_F(G14Test, ReadWithoutPortReportsIt) {
  shell_.Link().SetPortName("virtual:g14-nobody-here");
  Read();
  EXPECT_EQ(view_.LastStatus(), "Соединение с COM портом не удалось");
}

}  // namespace
}  // namespace tolva::g14test
