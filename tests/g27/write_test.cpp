// The write against a simulated modem: exactly the changed items, then
// "AT$SAVE"; a failed command names itself without its secret.

#include "core/link/model_codes.h"
#include "g27_fixture.h"

namespace tolva::g27::test {
namespace {

using sim::G27Model;

// Builds a write's input from a real read of the simulated modem, the same way the panel would.
class G27Write : public G27Link {
 protected:
  // Reads (keeping the link, as the panel does), ends the read, returns what a panel would start the write with.
  WriteInput ReadForWrite(G27Model model, const std::string& version) {
    MakeDevice(model, version);
    StartRead(MenuModelFor(model));
    EXPECT_TRUE(panel.filled);
    // The read keeps its link; it is ended here so that the write starts on a closed port.
    EndRunning();
    WriteInput input;
    input.current = panel.current;
    // The fifth item is the port's profile: 1 and 8 here, and 3 in the port-2 change below, where
    // it matches Profile2.
    input.port1 = {"9600", 1, 0, 0, 1, false};
    input.port2 = {"2400", 1, 0, 0, 8, false};
    // Cleared so that the assertions see the write's commands only, not the read's.
    device->ClearCommands();
    return input;
  }
};

// Only flagged items are sent, in a fixed order, and AT$SAVE comes last. An APN change also
// resends the login and password read ("gdata"). A port change sends the line (8N1 with the
// 200,5000 tail) and then its profile. On success the marks are cleared and the port is closed.
TEST_F(G27Write, SendsExactlyTheChangedItemsThenSaves) {
  WriteInput input = ReadForWrite(G27Model::G27, "5.3.4724.30000");
  input.flags[kFlagApn] = true;
  input.edited.Apn = "internet.mts.ru";
  input.flags[kFlagTcpPort] = true;
  input.edited.TcpPort = "502";
  input.flags[kFlagPort2] = true;
  input.edited.Profile2 = 3;
  input.port2 = {"57600", 1, 0, 0, 3, false};
  RunWrite(input);

  EXPECT_EQ(device->Commands(),
            (std::vector<std::string>{"AT$APN=internet.mts.ru", "AT$LOGIN=gdata", "AT$PASSW=gdata",
                                      "AT$TCPPORT=502", "AT$PORT2=57600,8,N,1,200,5000", "AT$PROFILE2=3",
                                      "AT$SAVE"}));
  EXPECT_TRUE(device->Saved());
  EXPECT_EQ(device->Value("APN"), "internet.mts.ru");
  EXPECT_EQ(device->Value("PORT2"), "57600,8,N,1,200,5000");
  EXPECT_EQ(view.LastStatus(), "Запись настроек завершилась успешно");
  EXPECT_TRUE(panel.Did("ClearChangeMarks"));
  EXPECT_FALSE(cable_->PcOpen());
}

// A four-digit PIN out switches the modem's SIM PIN check on; "0" switches the SMS PIN check from
// ENABLED to DISABLED.
TEST_F(G27Write, PinsSwitchTheModemsCheckOnAndOff) {
  WriteInput input = ReadForWrite(G27Model::H48, "2.0.0.0");
  input.flags[kFlagSimPin] = true;
  input.edited.SimPinOut = "4711";
  input.flags[kFlagSmsPin] = true;
  input.edited.SmsPinOut = "0";
  device->SetValue("SMSPIN", "ENABLED");
  RunWrite(input);
  EXPECT_EQ(device->Value("SIMPIN"), "ENABLED");
  EXPECT_EQ(device->Value("SMSPIN"), "DISABLED");
  EXPECT_TRUE(device->Saved());
}

// AT$PASSW is made to fail. The status names the command with its value as four asterisks whatever
// its length ("topsecret" has nine), no status line contains the secret, nothing is saved, and the
// operation still ends.
TEST_F(G27Write, FailedSecretCommandIsNamedWithoutItsValueAndNothingIsSaved) {
  WriteInput input = ReadForWrite(G27Model::G27, "5.3.4724.30000");
  input.flags[kFlagPassword] = true;
  input.edited.Password = "topsecret";
  device->SetFaults(ErrorOn("AT$PASSW=*"));
  RunWrite(input);
  EXPECT_EQ(view.LastStatus(), "При записи настроек произошла ошибка, команда:AT$PASSW=****");
  for (const auto& line : view.statuses) EXPECT_EQ(line.find("topsecret"), std::string::npos) << line;
  EXPECT_FALSE(device->Saved());
  EXPECT_FALSE(cable_->PcOpen());
  EXPECT_TRUE(panel.Did("EndOperation"));
}

// A value that reached the write with a CR in it (nothing the panel or the
// command line lets through): the link sends neither it nor what would follow.
TEST_F(G27Write, AValueWithACarriageReturnIsNotSentAndNothingIsSaved) {
  // The control character is caught before sending. The status shows it escaped as \r, and the
  // modem receives nothing, not even the login and password that follow an APN change.
  WriteInput input = ReadForWrite(G27Model::G27, "5.3.4724.30000");
  input.flags[kFlagApn] = true;
  input.edited.Apn = "x\rAT&F";
  RunWrite(input);
  EXPECT_EQ(view.LastStatus(),
            "При записи настроек произошла ошибка, команда:AT$APN=x\\rAT&F (управляющий символ в значении, команда "
            "не отправлена)");
  // gtest evaluates the streamed message only on failure, so front() is read only when at least
  // one command was received.
  EXPECT_TRUE(device->Commands().empty()) << device->Commands().front();
  EXPECT_FALSE(device->Saved());
  EXPECT_FALSE(cable_->PcOpen());
}

// The Nano refuses AT$PORT2; the status quotes the whole command, and the write stops without
// saving.
TEST_F(G27Write, ModemWithoutThePortItsUserChoseRefusesAndTheWriteStops) {
  WriteInput input = ReadForWrite(G27Model::G27Nano, "1.6.0.0");
  input.flags[kFlagPort2] = true;  // a Nano has one port only
  input.edited.Profile2 = 1;
  RunWrite(input);
  EXPECT_EQ(view.LastStatus(), "При записи настроек произошла ошибка, команда:AT$PORT2=2400,8,N,1,200,5000");
  EXPECT_FALSE(device->Saved());
}

// With the detected model cleared, the write refuses before opening a command exchange: nothing is
// sent, nothing is saved and the port ends closed.
TEST_F(G27Write, WithNoModemIdentifiedSendsNothingAndFails) {
  WriteInput input = ReadForWrite(G27Model::G27, "5.3.4724.30000");
  shell_.Link().SetDetectedModel(banner::kNone);
  input.flags[kFlagApn] = true;
  input.edited.Apn = "internet.mts.ru";
  RunWrite(input);
  EXPECT_TRUE(device->Commands().empty());
  EXPECT_FALSE(device->Saved());
  EXPECT_EQ(view.LastStatus(), "Модель модема не определена: прочитайте настройки перед записью");
  EXPECT_FALSE(cable_->PcOpen());
}

}  // namespace
}  // namespace tolva::g27::test
