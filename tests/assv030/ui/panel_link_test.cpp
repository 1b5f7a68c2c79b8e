// TFrameAssv030 with a simulated ASSV030: the read with its wait dialog, the
// write of what was edited after the read has been ended, and the lost link.

#include <algorithm>

#include "panel_fixture.h"

namespace tolva::assv030::test {
namespace {

TEST_F(Assv030Panel, ReadEditWrite) {
  Connect();
  PressRead();
  ASSERT_TRUE(WaitForStatus("Чтение конфигурации завершено успешно")) << host.LastStatus();
  ASSERT_TRUE(WaitFor([this] { return !host.locked; }, 5000));
  EXPECT_EQ(panel->eImeiAssv30->text(), "30012345");
  EXPECT_EQ(panel->eVersionAssv30->text(), "ASSV030 v1.4.07");
  EXPECT_EQ(panel->sDevice1Assv30->currentIndex(), 3);
  EXPECT_TRUE(panel->pNetworkSetAssv30->isEnabled());
  EXPECT_FALSE(panel->bWriteSetAssv30->isEnabled());
  EXPECT_TRUE(panel->HasWorker()) << "the link is kept";

  panel->eAbonentTimeAssv30->setText("20");
  panel->ePasswordAssv30->setText("new-pass");
  ASSERT_TRUE(panel->bWriteSetAssv30->isEnabled());
  device->ClearCommands();
  panel->bWriteSetAssv30->click();
  ASSERT_TRUE(WaitForStatus("Запись настроек завершилась успешно")) << host.LastStatus();
  ASSERT_TRUE(WaitFor([this] { return !panel->HasWorker(); }, 5000));
  std::vector<std::string> sent = device->Commands();
  sent.erase(std::remove(sent.begin(), sent.end(), "AT"), sent.end());  // the read's last keep-alives
  // The login was not edited: the pair is cleared and the login read goes again.
  EXPECT_EQ(sent, (std::vector<std::string>{"AT$PPPCLR", "AT$LOGIN=mts", "AT$PASSW=new-pass", "AT$ABONTIME=20",
                                            "AT$SAVE"}));
  EXPECT_TRUE(device->Saved());
  EXPECT_EQ(device->Value("ABONTIME"), "20");
  // The read that was ended disabled both boxes; the marks stay until a new read.
  EXPECT_FALSE(panel->pNetworkSetAssv30->isEnabled());
  EXPECT_FALSE(panel->pSetAllPortsAssv30->isEnabled());
  EXPECT_TRUE(Marked(panel->lAbonentTimeAssv30));
  EXPECT_FALSE(host.locked);
  for (const std::string& line : host.statuses) EXPECT_EQ(line.find("new-pass"), std::string::npos) << line;
}

TEST_F(Assv030Panel, ALostKeepAliveDisablesBothBoxes) {
  Connect();
  PressRead();
  ASSERT_TRUE(WaitForStatus("Чтение конфигурации завершено успешно")) << host.LastStatus();
  sim::Faults faults;
  faults.silent = true;
  device->SetFaults(faults);
  ASSERT_TRUE(WaitForStatus("Соединение с устройством разорвано"));
  ASSERT_TRUE(WaitFor([this] { return !panel->HasWorker(); }, 10000));
  EXPECT_FALSE(panel->pNetworkSetAssv30->isEnabled());
  EXPECT_FALSE(panel->pSetAllPortsAssv30->isEnabled());
  EXPECT_FALSE(host.locked);
}

}  // namespace
}  // namespace tolva::assv030::test
