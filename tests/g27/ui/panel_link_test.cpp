// TFrameG27 with a simulated modem: the read, the write of what was edited,
// the lost link, and the automatic switch to the model that announced itself.

#include <QTimer>
#include <algorithm>

#include "app/main_window.h"
#include "panel_fixture.h"

namespace tolva::g27::test {
namespace {

using sim::G27Model;

class G27PanelLink : public G27Panel {
 protected:
  // The read as the automatic switch starts it (no banner wait, so no dialog).
  void ReadFrom(G27Model device, const std::string& version, Model model, int bannerCode) {
    Connect(device, version);
    Choose(model);
    host.GetShell().Link().SetDetectedModel(bannerCode);
    panel->bReadSetAsyncClick();
    ASSERT_TRUE(WaitForStatus("Чтение конфигурации завершено успешно")) << host.LastStatus();
    // The window is unlocked (and writing disabled) right after the success line.
    ASSERT_TRUE(WaitFor([this] { return !host.locked; }, 5000));
  }
};

TEST_F(G27PanelLink, ReadFillsThePanelAndKeepsTheLink) {
  ReadFrom(G27Model::H48, "2.0.0.0", Model::H48, banner::kH48);
  EXPECT_EQ(panel->eImeiG27->text(), "356938035643809");
  EXPECT_EQ(panel->eWpwrupG27->text(), "3000");
  EXPECT_TRUE(panel->eWpwrupG27->isEnabled());
  EXPECT_EQ(panel->port2.device->currentText(), U("СПТ-941"));
  EXPECT_EQ(panel->port1.speed->currentText(), "9600");
  EXPECT_TRUE(panel->pG27->isEnabled());
  EXPECT_FALSE(host.locked);
  EXPECT_TRUE(panel->HasWorker());
  device->ClearCommands();
  EXPECT_TRUE(WaitFor([this] { return !device->Commands().empty(); }, 3000));
  EXPECT_EQ(device->Commands().front(), "AT");
}

TEST_F(G27PanelLink, EditThenWriteSendsOnlyTheChangesThenSaves) {
  ReadFrom(G27Model::G27, "5.3.4724.30000", Model::G27, banner::kG27);
  panel->eApnG27->setText("internet.mts.ru");
  panel->port1.device->setCurrentIndex(8);  // СПТ-941: 2400 8N1
  panel->sDevice1G27Change();
  ASSERT_TRUE(panel->bWriteSetG27->isEnabled());
  device->ClearCommands();

  panel->bWriteSetG27Click();
  ASSERT_TRUE(WaitForStatus("Запись настроек завершилась успешно")) << host.LastStatus();
  ASSERT_TRUE(WaitFor([this] { return !panel->HasWorker(); }, 5000));
  std::vector<std::string> sent = device->Commands();
  sent.erase(std::remove(sent.begin(), sent.end(), "AT"), sent.end());  // the read's last keep-alives
  EXPECT_EQ(sent, (std::vector<std::string>{"AT$APN=internet.mts.ru", "AT$LOGIN=gdata", "AT$PASSW=gdata",
                                            "AT$PORT1=2400,8,N,1,200,5000", "AT$PROFILE1=8", "AT$SAVE"}));
  EXPECT_TRUE(device->Saved());
  EXPECT_FALSE(Marked(panel->lApnG27));
  EXPECT_FALSE(panel->bWriteSetG27->isEnabled());
  EXPECT_FALSE(host.locked);
}

TEST_F(G27PanelLink, LostLinkDisablesBothBoxes) {
  ReadFrom(G27Model::G27Nano, "1.6.0.0", Model::G27Nano, banner::kG27Nano);
  ASSERT_TRUE(panel->pNetworkSetG27->isEnabled());
  VirtualPortRegistry::Find(kPort)->HangUp();
  ASSERT_TRUE(WaitForStatus("Соединение с устройством разорвано"));
  EXPECT_TRUE(WaitFor([this] { return !panel->HasWorker(); }, 5000));
  EXPECT_FALSE(panel->pNetworkSetG27->isEnabled());
  EXPECT_FALSE(panel->pSetAllPortsG27->isEnabled());
  EXPECT_TRUE(panel->pG27->isEnabled());
}

TEST_F(G27PanelLink, SecondReadEndsTheKeptLinkFirstThenStartsByItself) {
  ReadFrom(G27Model::G27, "5.3.4724.30000", Model::G27, banner::kG27);
  host.statuses.clear();
  device->SetValue("APN", "second.read");
  // The user restarts the modem while the wait dialog is shown, again should the
  // program miss its banner; the kept link's keep-alives are not the read.
  const size_t heardBefore = device->Commands().size();
  const auto heard = [this, heardBefore] {
    const std::vector<std::string> sent = device->Commands();
    return std::any_of(sent.begin() + static_cast<std::ptrdiff_t>(std::min(heardBefore, sent.size())), sent.end(),
                       [](const std::string& command) { return command != "AT"; });
  };
  {
    tolva::testing::SwitchOnWhileUnheard restart(*device, heard, 800);
    QTimer::singleShot(0, panel.get(), [this] { panel->bReadSetG27Click(); });
    ASSERT_TRUE(WaitFor([this] { return panel->eApnG27->text() == "second.read"; }, 20000)) << host.LastStatus();
  }
  const auto& s = host.statuses;
  const auto lost = std::find(s.begin(), s.end(), "Соединение с устройством разорвано");
  ASSERT_NE(lost, s.end());
  EXPECT_NE(std::find(lost, s.end(), "Установка связи с устройством..."), s.end());
  EXPECT_TRUE(panel->HasWorker());  // the second read keeps its link in turn
}

// The real main window: a G27Nano announcing itself while "ТОЛВА G27" is chosen.
TEST(G27AutoSwitch, NanoBannerSwitchesThePanelAndReadsWithoutASecondBannerWait) {
  tolva::testing::QtManualClock manualClock;  // virtual time, for everything the test starts
  SetPauseScalePercent(5);
  const char* port = "virtual:test-g27-switch";
  auto cable = VirtualPortRegistry::Create(port);
  sim::SimG27 modem(sim::MakeVirtualLine(cable), G27Model::G27Nano, "1.6.0.0");
  modem.Start();
  {
    TForm1 window;
    window.ChoosePort(port);
    window.ChooseModel(window.findChild<QAction*>("miG27"));
    auto* g27 = static_cast<TFrameG27*>(window.PanelG27());
    ASSERT_EQ(window.SelectedModel(), Model::G27);

    {
      tolva::testing::SwitchOnWhileUnheard restart(modem, [&modem] { return !modem.Commands().empty(); }, 500);
      QTimer::singleShot(0, g27, [g27] { g27->bReadSetG27Click(); });  // returns when the wait dialog closes
      ASSERT_TRUE(WaitFor([&] { return window.SelectedModel() == Model::G27Nano; }, 20000));
    }
    ASSERT_TRUE(WaitFor([&] { return !g27->eImeiG27->text().isEmpty(); }, 20000));
    EXPECT_TRUE(g27->port2.box->isHidden());
    EXPECT_EQ(g27->port1.caption->text(), U("Настройки порта:"));
    EXPECT_EQ(g27->eVersionG27->text(), "1.6.0.0");
    EXPECT_EQ(window.findChild<QAction*>("miG27Nano")->isChecked(), true);
    window.close();
    WaitFor([&] { return !g27->HasWorker(); }, 10000);
  }
  modem.Stop();
  VirtualPortRegistry::Remove(port);
  SetPauseScalePercent(100);
}

}  // namespace
}  // namespace tolva::g27::test
