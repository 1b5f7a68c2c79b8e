// TFrameT75 with a simulated T75 or T75B: the read, the write of what was
// edited, and the lost link.

#include <algorithm>

#include "core/link/model_codes.h"
#include "panel_fixture.h"

namespace tolva::t75::test {
namespace {

using sim::T75Model;

// Each TEST_P runs once with a simulated T75 and once with a T75B; both are announced under the
// same T75 banner code.
class T75PanelLink : public T75Panel, public ::testing::WithParamInterface<T75Model> {
 protected:
  // The read as the automatic switch starts it (no banner wait, so no dialog).
  void ReadFrom(T75Model model) {
    Connect(model);
    // Records the T75 banner as already seen, as the automatic switch would before it starts this
    // read.
    host.GetShell().Link().SetDetectedModel(banner::kT75);
    panel->bReadSetAsyncClick();
    // Only the status line tells that the read succeeded; on a timeout the last status is printed
    // to show where the read stopped.
    ASSERT_TRUE(WaitForStatus("Чтение конфигурации завершено успешно")) << host.LastStatus();
    // The success status can come before the host unlocks, so the test also waits for host.locked
    // to clear before any edit.
    ASSERT_TRUE(WaitFor([this] { return !host.locked; }, 5000));
  }

  // Runs one write through the panel and returns the commands the simulator received during it.
  std::vector<std::string> WriteAndCollect() {
    // Clearing first keeps the read's commands out of the returned list.
    device->ClearCommands();
    panel->bWriteSetT75Click();
    EXPECT_TRUE(WaitForStatus("Запись настроек завершилась успешно")) << host.LastStatus();
    EXPECT_TRUE(WaitFor([this] { return !panel->HasWorker(); }, 5000));
    std::vector<std::string> sent = device->Commands();
    // Erase-remove drops every "AT" wherever it falls, so the expected lists hold only the write's
    // own commands.
    sent.erase(std::remove(sent.begin(), sent.end(), "AT"), sent.end());  // the read's last keep-alives
    return sent;
  }
};

TEST_P(T75PanelLink, ReadEditWriteAndWriteAgain) {
  ReadFrom(GetParam());
  // The two simulated models report different IMEIs, so the expected text depends on the
  // parameter.
  EXPECT_EQ(panel->eImeiT75->text(), GetParam() == T75Model::T75 ? "7500012345" : "7510067890");
  EXPECT_EQ(panel->cbModeT75->currentText(), "ROUTER");
  EXPECT_EQ(panel->cbChannelT75->currentIndex(), 1);
  EXPECT_EQ(panel->ePowerT75->value(), 10);
  EXPECT_EQ(panel->eAccessKeyT75->text(), "tolva-net.01");
  EXPECT_EQ(panel->sDeviceT75->currentIndex(), panel->sDeviceT75->count() - 1);
  EXPECT_EQ(panel->sSpeedT75->currentText(), "9600");
  EXPECT_TRUE(panel->sSpeedT75->isEnabled());
  EXPECT_TRUE(panel->pNetworkSetT75->isEnabled());
  // Straight after a read nothing differs from what was read, so there is nothing to write yet.
  EXPECT_FALSE(panel->bWriteSetT75->isEnabled());
  // The later writes in this test go through this same worker, without a new Connect.
  EXPECT_TRUE(panel->HasWorker()) << "the link is kept";

  panel->ePowerT75->setValue(-5);
  ASSERT_TRUE(panel->bWriteSetT75->isEnabled());
  // Only the power was edited: one setting command, then the save.
  EXPECT_EQ(WriteAndCollect(), (std::vector<std::string>{"AT$POWER=-5", "AT$SAVE"}));
  EXPECT_TRUE(device->Saved());
  // A successful write clears the mark, so the edited value becomes the new reference and the
  // button goes off again.
  EXPECT_FALSE(Marked(panel->lPowerT75));
  EXPECT_FALSE(panel->bWriteSetT75->isEnabled());
  EXPECT_FALSE(host.locked);

  // What was changed before the first write goes again with the new edit.
  panel->cbModeT75->setCurrentIndex(1);
  panel->cbModeT75Change();
  // Commands follow the modem's order (mode before power), not the order of the edits.
  EXPECT_EQ(WriteAndCollect(), (std::vector<std::string>{"AT$MODE=CANPROXY", "AT$POWER=-5", "AT$SAVE"}));
  // Checks that the simulator stored the new mode, not only that it received the command.
  EXPECT_EQ(device->Value("MODE"), "CANPROXY");
}

INSTANTIATE_TEST_SUITE_P(BothModels, T75PanelLink, ::testing::Values(T75Model::T75, T75Model::T75B),
                         [](const ::testing::TestParamInfo<T75Model>& info) {
                           // Gives each instance a readable suffix, e.g. ".../T75B" for the second
                           // model.
                           return std::string(info.param == T75Model::T75 ? "T75" : "T75B");
                         });

TEST_F(T75Panel, LostLinkDisablesBothBoxesUntilTheNextRead) {
  Connect();
  host.GetShell().Link().SetDetectedModel(banner::kT75);
  panel->bReadSetAsyncClick();
  ASSERT_TRUE(WaitForStatus("Чтение конфигурации завершено успешно")) << host.LastStatus();
  // The status can come before the panel enables the box; hanging up only after that makes the
  // later "disabled" check meaningful.
  ASSERT_TRUE(WaitFor([this] { return panel->pNetworkSetT75->isEnabled(); }, 5000));
  // HangUp breaks the virtual line from the port's side, as a pulled cable would.
  VirtualPortRegistry::Find(kPort)->HangUp();
  ASSERT_TRUE(WaitForStatus("Соединение с устройством разорвано"));
  EXPECT_TRUE(WaitFor([this] { return !panel->HasWorker(); }, 5000));
  EXPECT_FALSE(panel->pNetworkSetT75->isEnabled());
  EXPECT_FALSE(panel->pSetPortT75->isEnabled());
  // The outer box stays enabled, so a new read can still be started.
  EXPECT_TRUE(panel->pT75->isEnabled());
  EXPECT_FALSE(host.locked);
}

}  // namespace
}  // namespace tolva::t75::test
