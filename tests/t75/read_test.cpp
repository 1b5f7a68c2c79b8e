// The read against simulated T75 and T75B modems: what it makes of the
// answers, the banners it accepts, hands over or refuses, and the kept link.

#include "core/link/model_codes.h"
#include "t75_fixture.h"

namespace tolva::t75::test {
namespace {

using sim::T75Model;

TEST_F(T75Link, ReadFillsThePanelAndKeepsTheLinkUntilEnded) {
  MakeDevice(T75Model::T75);
  // StartRead keeps the link by default, which the later checks on the open port rely on.
  StartRead();
  ASSERT_TRUE(panel.filled) << view.LastStatus();
  EXPECT_EQ(panel.current.Imei, "7500012345");
  EXPECT_EQ(panel.current.Version, "1.07");
  EXPECT_EQ(panel.current.Mode, "ROUTER");
  EXPECT_EQ(panel.current.Band, 2);
  EXPECT_EQ(panel.current.Power, 10);
  EXPECT_EQ(panel.current.NetKey, "tolva-net.01");
  EXPECT_EQ(panel.current.Speed, 9600);
  EXPECT_EQ(panel.current.DataBits, 8);
  EXPECT_EQ(panel.current.Parity, "N");
  EXPECT_EQ(panel.current.StopBits, 1);
  EXPECT_EQ(panel.current.DeviceIndex, ManualPresetIndex());  // shown as set by hand
  // The queries go in this order, so a failure hands over only what came before it.
  EXPECT_EQ(ReadCommands(), (std::vector<std::string>{"AT$MDMID?", "AT$VERSION?", "AT$PORT1?", "AT$MODE?",
                                                          "AT$BAND?", "AT$POWER?", "AT$NETKEY?"}));
  EXPECT_TRUE(panel.Did("ResetEditedSettings"));

  device->ClearCommands();
  // With the link kept, the program keeps sending plain AT on its own; clearing the log first
  // shows one arrives within 5000.
  EXPECT_TRUE(loop_.RunUntil([this] { return !device->Commands().empty(); }, 5000));
  EXPECT_EQ(device->Commands().front(), "AT");
  EXPECT_TRUE(cable_->PcOpen());

  // Ending the kept link closes the port, sets the disconnect status and disables both boxes.
  EndRunning();
  EXPECT_FALSE(cable_->PcOpen());
  EXPECT_EQ(view.LastStatus(), "Соединение с устройством разорвано");
  EXPECT_TRUE(panel.Did("DisablePortBox"));
  EXPECT_TRUE(panel.Did("DisableNetworkBox"));
}

TEST_F(T75Link, TheT75BIsReadLikeTheT75) {
  MakeDevice(T75Model::T75B);
  ReadToEnd();
  ASSERT_TRUE(panel.filled) << view.LastStatus();
  EXPECT_EQ(panel.current.Version, "2.03");
  // -1 in switchedTo means the read did not hand the modem over to another model.
  EXPECT_EQ(view.switchedTo, -1);
}

TEST_F(T75Link, AG27FamilyOrG27XBannerIsHandedOverWithoutAMessage) {
  // Banners of these other models hand the modem over: the view and shell are switched, the port
  // stays open and no query is sent.
  const std::pair<const char*, int> banners[] = {{"\r\nTOLVA-G27 READY\r\n", banner::kG27},
                                                 {"\r\nTOLVA-H48 READY\r\n", banner::kH48},
                                                 {"\r\nTOLVA-G27X READY\r\n", banner::kG27X}};
  MakeDevice();
  for (const auto& [text, code] : banners) {
    SCOPED_TRACE(text);
    device->SetBanner(text);
    // The status log and switchedTo are reset each time, so a banner is not judged by the previous
    // one's results.
    view.statuses.clear();
    view.switchedTo = -1;
    ReadToEnd();
    EXPECT_EQ(view.switchedTo, code);
    EXPECT_EQ(shell_.SwitchModel(), code);
    EXPECT_FALSE(panel.filled);
    EXPECT_TRUE(cable_->PcOpen()) << "the port stays open for the next panel's read";
    EXPECT_FALSE(view.Showed("Выбрано некорректное устройство"));
    EXPECT_TRUE(device->Commands().empty());
  }
}

TEST_F(T75Link, AnotherDevicesBannerIsTheWrongDevice) {
  MakeDevice();
  // Banners of unrelated devices end the read with the wrong-device status and no hand-over.
  for (const char* text : {"\r\nTOLVA-D246 READY\r\n", "\r\nTOLVA-VZLET_ASSV030 READY\r\n"}) {
    SCOPED_TRACE(text);
    device->SetBanner(text);
    ReadToEnd();
    EXPECT_EQ(view.LastStatus(), "Выбрано некорректное устройство");
    EXPECT_EQ(view.switchedTo, -1);
    EXPECT_FALSE(panel.filled);
  }
  // Also when the read was not started from the T75 item.
  device->SetBanner("\r\nTOLVA-D246 READY\r\n");
  // The read starts from the G14 item and keeps the link, so it is waited for here instead of
  // through ReadToEnd.
  StartRead(false, Model::G14);
  ASSERT_TRUE(loop_.RunUntil([this] { return done; }, 15000));
  running = nullptr;
  EXPECT_EQ(view.LastStatus(), "Выбрано некорректное устройство");
}

TEST_F(T75Link, AFailedQueryEndsTheReadWithItsCommand) {
  // The version query fails; it comes before PORT1, so nothing has been handed to the panel.
  MakeDevice().SetFaults([] {
    sim::Faults faults;
    faults.errorOn = {"AT$VERSION?"};
    return faults;
  }());
  ReadToEnd();
  EXPECT_FALSE(panel.filled);
  EXPECT_FALSE(panel.Did("TakePortSettings"));  // nothing handed over before the port
  EXPECT_EQ(view.LastStatus(), "При чтении настроек произошла ошибка, команда: AT$VERSION?");
}

}  // namespace
}  // namespace tolva::t75::test
