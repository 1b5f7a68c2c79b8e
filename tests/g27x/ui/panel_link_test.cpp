// TFrameG27X with a simulated G27X: the read of one and two SIMs, the write
// of what was edited, the lost link, and the automatic switch through the
// real main window in both directions.

#include <QTimer>
#include <algorithm>

#include "app/main_window.h"
#include "core/link/model_codes.h"
#include "core/serial/exchange_trace.h"
#include "core/settings/port_codes.h"
#include "devices/g27/ui/frame_g27.h"
#include "panel_fixture.h"

namespace tolva::g27x::test {
namespace {

std::vector<std::string> WithoutKeepAlive(std::vector<std::string> sent) {
  sent.erase(std::remove(sent.begin(), sent.end(), "AT"), sent.end());
  return sent;
}

TEST_F(G27XPanel, ReadFillsThePanelAndKeepsTheLink) {
  ReadFrom(2);
  EXPECT_EQ(panel->eSerialNum->text(), "866104051234567");
  EXPECT_EQ(panel->eVersion->text(), "7.2.7.7001 (G27X 2SIM), HW: 3");
  EXPECT_EQ(panel->sDevMode->currentText(), U("Клиент"));
  EXPECT_EQ(panel->sTzdata->currentText(), U("Москва (-3)"));
  EXPECT_EQ(panel->eTcpPort2->value(), 6503);
  EXPECT_EQ(panel->sim2.edits[kSimApn]->text(), "internet.beeline.ru");
  EXPECT_TRUE(panel->sim2.pinSwitch->isChecked());
  EXPECT_EQ(panel->port2.device->currentText(), U("СПТ-941"));
  EXPECT_FALSE(panel->port2.speed->isEnabled());
  EXPECT_TRUE(panel->sim2.box->isEnabled());
  EXPECT_FALSE(panel->bWriteSet->isEnabled());
  for (int flag = 0; flag < kChangeFlagCount; ++flag) EXPECT_FALSE(panel->ChangeFlags[flag]) << flag;
  EXPECT_TRUE(panel->HasWorker());
  device->ClearCommands();
  EXPECT_TRUE(WaitFor([this] { return !device->Commands().empty(); }, 3000));
  EXPECT_EQ(device->Commands().front(), "AT");
}

// The exchange log of a read: what a PIN's answer reports (asked for or not)
// is no secret and shows; the passwords do not.
TEST_F(G27XPanel, ExchangeLogShowsThePinStatesAndHidesThePasswords) {
  const uint64_t before = ProcessTrace().LastSequence();
  ReadFrom(2);
  std::string log;
  for (const TraceEntry& entry : ProcessTrace().Since(before)) log += TraceText(entry.bytes);
  for (const char* shown : {"SMSPIN: DISABLED", "SIM1PIN: DISABLED", "SIM2PIN: ENABLED", "SIM1PASSW: ****"}) {
    EXPECT_NE(log.find(shown), std::string::npos) << shown;
  }
  EXPECT_EQ(log.find("SIM1PASSW: mts"), std::string::npos);
}

// A version answer without its numbers leaves the masking to the firmware of
// the panel's previous read: here the newer one, which shows asterisks for a
// set password (the unknown firmware would show them as they are).
TEST_F(G27XPanel, NextReadMasksByThePreviousReadsFirmwareWhenItsVersionIsUnreadable) {
  ReadFrom(2);
  ASSERT_EQ(panel->LastFirmware, (VersionNumbers{7, 2, 7, 7001}));
  sim::Faults faults;
  faults.answerWith["AT$VERSION?"] = "\r\nVERSION: 7.2.7.7001\r\n\r\nOK\r\n";
  faults.answerWith["AT$SIM1PASSW?"] = "\r\nSIM1PASSW: ****\r\n\r\nOK\r\n";
  device->SetFaults(faults);
  const size_t shown = host.statuses.size();
  panel->bReadSetAsyncClick();
  ASSERT_TRUE(WaitFor([&] {
    return host.statuses.size() > shown && host.LastStatus() == "Чтение конфигурации завершено успешно";
  }, 20000)) << host.LastStatus();
  EXPECT_EQ(panel->CurrentSettings.Version, "");
  EXPECT_EQ(panel->sim1.edits[kSimPassword]->text(), "");
  EXPECT_EQ(panel->LastFirmware, (VersionNumbers{7, 2, 7, 7001}));
}

TEST_F(G27XPanel, OneSimModemReadDisablesTheSecondSimBox) {
  ReadFrom(1);
  EXPECT_FALSE(panel->sim2.box->isEnabled());
  EXPECT_EQ(panel->CurrentSettings.SimCount, 1);
}

TEST_F(G27XPanel, ChangedSecondSimTcpServerAndManualPortAreAllThatIsWritten) {
  ReadFrom(2);
  panel->sim2.edits[kSimTcp3]->setText("RS485@meters.example.org:7000");
  G27XPortControls& p = panel->port2;
  p.device->setCurrentIndex(p.device->count() - 1);
  panel->sDevice2Change();
  p.speed->setCurrentIndex(SpeedToIndex(9600));
  panel->advancedSettingsPort2Change();
  ASSERT_TRUE(panel->bWriteSet->isEnabled());
  device->ClearCommands();

  panel->bWriteSetClick();
  ASSERT_TRUE(WaitForStatus("Запись настроек завершилась успешно")) << host.LastStatus();
  ASSERT_TRUE(WaitFor([this] { return !panel->HasWorker(); }, 5000));
  EXPECT_EQ(WithoutKeepAlive(device->Commands()),
            (std::vector<std::string>{"AT$SIM2TCP3=RS485@meters.example.org:7000", "AT$PORT2=9600,8,N,1,200,5000",
                                      "AT$PROFILE2=99"}));
  EXPECT_FALSE(Marked(panel->sim2.labels[kSimTcp3]));
  EXPECT_FALSE(Marked(panel->port2.caption));
  EXPECT_FALSE(panel->bWriteSet->isEnabled());
  EXPECT_TRUE(panel->ChangeFlags[SimFlag(2, kSimTcp3)]) << "the flags stay as they were";
  EXPECT_FALSE(host.locked);
}

TEST_F(G27XPanel, FailedWriteKeepsWritingPossibleAndHidesThePassword) {
  ReadFrom(2);
  panel->sim1.edits[kSimPassword]->setText("Sup3rSecret");
  sim::Faults faults;
  faults.errorOn = {"AT$SIM1PASSW=*"};
  device->SetFaults(faults);
  panel->bWriteSetClick();
  ASSERT_TRUE(WaitFor([this] { return !panel->HasWorker(); }, 20000));
  EXPECT_EQ(host.LastStatus(), "При записи настроек произошла ошибка, команда:AT$SIM1PASSW=****");
  EXPECT_TRUE(panel->bWriteSet->isEnabled());
  EXPECT_TRUE(Marked(panel->sim1.labels[kSimPassword]));
}

TEST_F(G27XPanel, LostLinkDisablesThePortAndNetworkBoxes) {
  ReadFrom(2);
  VirtualPortRegistry::Find(kPort)->HangUp();
  ASSERT_TRUE(WaitFor([this] { return !panel->HasWorker(); }, 15000));
  EXPECT_EQ(host.LastStatus().rfind("Соединение с устройством разорвано", 0), 0u) << host.LastStatus();
  EXPECT_FALSE(panel->pNetworkSet->isEnabled());
  EXPECT_FALSE(panel->pSetAllPorts->isEnabled());
  EXPECT_FALSE(panel->sim1.box->isEnabled());
  EXPECT_FALSE(panel->sim2.box->isEnabled());
  EXPECT_TRUE(panel->pMain->isEnabled());
}

// The real main window: a G27X announcing itself to a G27 read switches to the
// hidden G27X item; a G27 banner met by the G27X panel's read switches back.
TEST(G27XAutoSwitch, G27XBannerReachesTheHiddenPanelAndAG27BannerLeavesIt) {
  tolva::testing::QtManualClock manualClock;  // virtual time, for everything the test starts
  SetPauseScalePercent(5);
  const char* port = "virtual:test-g27x-switch";
  auto cable = VirtualPortRegistry::Create(port);
  sim::SimG27X modem(sim::MakeVirtualLine(cable), 2, sim::G27XFirmware::kNewer);
  modem.Start();
  {
    TForm1 window;
    window.ChoosePort(port);
    window.ChooseModel(window.findChild<QAction*>("miG27"));
    auto* g27 = static_cast<TFrameG27*>(window.PanelG27());
    auto* g27x = dynamic_cast<TFrameG27X*>(window.PanelG27X());
    ASSERT_NE(g27x, nullptr);

    // The technician switches the modem on again until the program hears its
    // banner (on a loaded machine one may fall before the wait has begun).
    // Heard: a command after the first heardBefore that is no keep-alive of the kept link.
    size_t heardBefore = 0;
    const auto heard = [&modem, &heardBefore] {
      const std::vector<std::string> sent = modem.Commands();
      return std::any_of(sent.begin() + static_cast<std::ptrdiff_t>(std::min(heardBefore, sent.size())), sent.end(),
                         [](const std::string& command) { return command != "AT"; });
    };
    {
      tolva::testing::SwitchOnWhileUnheard again(modem, heard, 500);
      QTimer::singleShot(0, g27, [g27] { g27->bReadSetG27Click(); });  // returns when the wait dialog closes
      ASSERT_TRUE(WaitFor([&] { return window.SelectedModel() == Model::G27X; }, 60000));
    }
    ASSERT_TRUE(WaitFor([&] { return !g27x->eSerialNum->text().isEmpty(); }, 30000));
    EXPECT_EQ(g27x->sim2.edits[kSimApn]->text(), "internet.beeline.ru");
    EXPECT_TRUE(window.findChild<QAction*>("miG27X")->isChecked());
    EXPECT_FALSE(window.findChild<QAction*>("miG27X")->isVisible());
    EXPECT_TRUE(g27x->isVisible() || !window.isVisible());
    EXPECT_TRUE(g27x->HasWorker()) << "the read keeps its link";

    // The technician reads again; this time a G27 answers.
    ASSERT_TRUE(WaitFor([&] { return g27x->bReadSet->isEnabled(); }, 30000)) << "the window is unlocked";
    modem.SetBanner("TOLVA-G27 READY");
    heardBefore = modem.Commands().size();
    {
      tolva::testing::SwitchOnWhileUnheard again(modem, heard, 800);
      g27x->bReadSet->click();
      ASSERT_TRUE(WaitFor([&] { return window.SelectedModel() == Model::G27; }, 60000));
    }
    EXPECT_TRUE(window.findChild<QAction*>("miG27")->isChecked());
    window.close();
    WaitFor([&] { return !g27->HasWorker() && !g27x->HasWorker(); }, 15000);
  }
  modem.Stop();
  VirtualPortRegistry::Remove(port);
  SetPauseScalePercent(100);
}

}  // namespace
}  // namespace tolva::g27x::test
