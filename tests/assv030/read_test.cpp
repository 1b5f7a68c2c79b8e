// The read against a simulated ASSV030 in its core mode: what it makes of the
// answers, the banners it refuses, the failures it reports and the kept link.

#include "assv030_fixture.h"
#include "core/link/model_codes.h"

namespace tolva::assv030::test {
namespace {

// The full read queries fourteen settings in a fixed order. It shows profile 3 with the port
// locked and calls ResetRecords.
TEST_F(Assv030Link, ReadFillsThePanelAndKeepsTheLinkUntilEnded) {
  MakeDevice();
  StartRead();
  ASSERT_TRUE(panel.filled) << view.LastStatus();
  const TSettingsASSV30& s = panel.current;
  EXPECT_EQ(s.Imei, "30012345");
  EXPECT_EQ(s.Version, "ASSV030 v1.4.07");
  EXPECT_EQ(s.Profile, "3");
  EXPECT_EQ(s.Speed, "57600");
  EXPECT_EQ(s.DataBits, "8");
  EXPECT_EQ(s.Parity, "N");
  EXPECT_EQ(s.StopBits, "1");
  EXPECT_EQ(s.DeviceIndex, 3);  // the kept profile, its port unchanged
  EXPECT_TRUE(panel.portLocked);
  EXPECT_EQ(s.Apn, "internet.mts.ru");
  EXPECT_EQ(s.KeepAlive, "60");
  EXPECT_EQ(s.Server, "194.67.10.5");
  EXPECT_EQ(s.CTimeout, "5");
  EXPECT_EQ(s.SimPin, "DISABLED");
  EXPECT_EQ(s.Login, "mts");
  EXPECT_EQ(s.Password, "mts");
  EXPECT_EQ(s.Abonent, "+7(916)123-45-67");
  EXPECT_EQ(s.AbonServer, "010.000.005.001");
  EXPECT_EQ(s.AbonTime, "10");
  EXPECT_EQ(ReadCommands(),
            (std::vector<std::string>{"AT$MDMID?", "AT$VERSION?", "AT$PROFILE1?", "AT$PORT1?", "AT$APN?",
                                      "AT$KEEPALIVE?", "AT$SERVER1?", "AT$CTIMEOUT?", "AT$SIMPIN?", "AT$LOGIN?",
                                      "AT$PASSW?", "AT$ABONENT?", "AT$ABONSERVER?", "AT$ABONTIME?"}));
  EXPECT_TRUE(panel.Did("ResetRecords"));
  EXPECT_EQ(view.LastStatus(), "Чтение конфигурации завершено успешно");

  // Commands are cleared so that the next one seen proves the kept link sends its "AT" keep-alive
  // within five seconds, with the cable still open.
  device->ClearCommands();
  EXPECT_TRUE(loop_.RunUntil([this] { return !device->Commands().empty(); }, 5000));
  EXPECT_EQ(device->Commands().front(), "AT");
  EXPECT_TRUE(cable_->PcOpen());

  // Ending the run closes the cable, reports the broken link and disables both boxes.
  EndRunning();
  EXPECT_FALSE(cable_->PcOpen());
  EXPECT_EQ(view.LastStatus(), "Соединение с устройством разорвано");
  EXPECT_TRUE(panel.Did("DisablePortBox"));
  EXPECT_TRUE(panel.Did("DisableNetworkBox"));
}

// A hand-set port gives the manual entry with the port unlocked. A short version gives the error
// text. An empty or malformed subscriber value is stored empty. The SIMPIN answer yields its last
// field, and an empty quoted login is kept empty.
TEST_F(Assv030Link, OddAnswersAreReadAsTheAdapterMeansThem) {
  MakeDevice();
  device->SetValue("PORT1", "9600,8,N,1,200,5000");  // profile 3 kept, port set by hand
  device->SetValue("VERSION", "1.4");
  device->SetValue("ABONENT", "");
  device->SetValue("ABONSERVER", "10..5.1");
  device->SetValue("SIMPIN", "1 ENABLED");
  device->SetValue("LOGIN", "");
  ReadToEnd();
  ASSERT_TRUE(panel.filled) << view.LastStatus();
  EXPECT_EQ(panel.current.DeviceIndex, ManualPresetIndex());
  EXPECT_FALSE(panel.portLocked);
  EXPECT_EQ(panel.current.Speed, "9600");
  EXPECT_EQ(panel.current.Version, "Ошибка");
  EXPECT_EQ(panel.current.Abonent, "");
  EXPECT_EQ(panel.current.AbonServer, "");
  EXPECT_EQ(panel.current.SimPin, "ENABLED");
  EXPECT_EQ(panel.current.Login, "");
}

// Each foreign banner ends the attempt before any command is sent. The status names a wrong
// device, no model switch is offered (switchedTo stays -1) and the cable is closed.
TEST_F(Assv030Link, AnyOtherBannerIsTheWrongDeviceWithoutASwitch) {
  MakeDevice();
  for (const char* text : {"\r\nTOLVA-G27 READY\r\n", "\r\nTOLVA-T75 READY\r\n", "\r\nTOLVA-D246 READY\r\n"}) {
    SCOPED_TRACE(text);
    device->SetBanner(text);
    ReadToEnd();
    EXPECT_EQ(view.LastStatus(), "Выбрано некорректное устройство");
    EXPECT_EQ(view.switchedTo, -1);
    EXPECT_FALSE(panel.filled);
    EXPECT_TRUE(device->Commands().empty());
    EXPECT_FALSE(cable_->PcOpen());
  }
}

// The status names the failing command, and for a value that is not a number it adds the offending
// text. The port settings reach the panel only when PROFILE1 and PORT1 were both parsed, so an APN
// failure still shows them.
TEST_F(Assv030Link, FailedQueriesAndUnreadableValuesEndTheReadWithTheirCommand) {
  struct Case {
    const char* name;
    const char* errorOn;   // a command answered "ERROR"
    const char* key;       // or a value the adapter gives
    const char* value;
    const char* status;
    bool portShown;
  };
  const Case cases[] = {
      {"failed query", "AT$APN?", "", "", "При чтении настроек произошла ошибка, команда: AT$APN?", true},
      {"no profile number", "", "PROFILE1", "x",
       "При чтении настроек произошла ошибка, команда: AT$PROFILE1?: не число: \"x\"", false},
      {"port not a number", "", "PORT1", "fast,8,N,1,200,5000",
       "При чтении настроек произошла ошибка, команда: AT$PORT1?: не число: \"fast\"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh device and panel per case, with Stop at the end, keep one case's faults from
    // reaching the next.
    MakeDevice();
    if (*c.errorOn != '\0') {
      sim::Faults faults;
      faults.errorOn = {c.errorOn};
      device->SetFaults(faults);
    } else {
      device->SetValue(c.key, c.value);
    }
    panel = RecordingPanel{};
    ReadToEnd();
    EXPECT_FALSE(panel.filled);
    EXPECT_EQ(panel.Did("TakePortSettings"), c.portShown);
    EXPECT_EQ(view.LastStatus(), c.status);
    EXPECT_TRUE(panel.Did("EndOperation"));
    EXPECT_FALSE(cable_->PcOpen());
    device->Stop();
  }
}

// SIMPIN with only two fields makes the field lookup fail. The status starts with the command
// followed by a parenthesised detail.
TEST_F(Assv030Link, AnAnswerWithoutItsFieldEndsTheRead) {
  MakeDevice();
  device->SetValue("SIMPIN", "DISABLED");  // no third field
  ReadToEnd();
  EXPECT_FALSE(panel.filled);
  EXPECT_EQ(view.LastStatus().rfind("При чтении настроек произошла ошибка, команда: AT$SIMPIN? (", 0), 0u)
      << view.LastStatus();
}

}  // namespace
}  // namespace tolva::assv030::test
