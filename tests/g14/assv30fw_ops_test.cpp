/*
 * Runs the Assv30Fw read, write and signal-test workers end to end against a simulated device,
 * using the Assv30FwTest fixture. Each test checks four things: the status lines shown, the
 * commands the device heard, the steps the panel recorded, and the state left in the panel. A
 * worker runs until its end notification, and the checks wait until the shell has no live workers.
 * The fixture's panel and view persist across table-driven cases, so each loop clears the steps,
 * warnings or state it checks before running the next case.
 */
#include "devices/g14/assv30fw_text.h"
#include "tests/g14/assv30fw_fixture.h"

namespace tolva::g14test {
namespace {

// A failed read is reported as this prefix followed by the exact text of the failing command, so
// tests compare against prefix plus command.
constexpr const char* kReadPrefix = "При чтении настроек произошла ошибка, команда: ";
constexpr const char* kWritePrefix = "При записи настроек произошла ошибка, команда: ";
// The indices pick 38400, 7 data bits, odd parity and 2 stop bits from the adapter's lists (speed
// 7, data bits 0, parity 1, stop 1).
constexpr G14PortChoice k38400_7O2{7, 0, 1, 1};

// Collects the four list indices in speed, data bits, parity, stop order so one comparison covers
// the whole port choice.
std::vector<int> IndicesOf(const TReadSettingsG14& s) {
  return {s.SpeedIndex, s.DataBitsIndex, s.ParityIndex, s.StopBitsIndex};
}

// A successful read sends exactly three commands in order and ends with the progress bar at 1 of 1
// and the wait dialog closed once.
TEST_F(Assv30FwTest, ReadOfAnAdapterFillsThePanel) {
  Connect().SetSettingsLine(
      "apn=internet,login=,password=,server1=10.0.0.1:5000,baudrate=19200,charsize=8,parity=e,stop=1");
  Read();

  EXPECT_EQ(view_.LastStatus(), "Чтение конфигурации завершено успешно");
  EXPECT_TRUE(view_.Showed("Установка связи с устройством..."));
  EXPECT_EQ(device_->Commands(), (std::vector<std::string>{"AT$MDMID?", "AT$VZLVERSION", "AT$VZLREAD"}));
  // The shown identity joins the serial with the firmware version text in one field.
  EXPECT_EQ(panel_.state.Imei, "8104123456, ПО: 2.17");
  EXPECT_EQ(panel_.state.ModemState, g14state::kHoldsProfile);
  const TReadSettingsG14& read = panel_.state.ReadSettings;
  // From the settings line: 19200 is speed index 6, charsize 8 is index 1, parity e is index 2,
  // stop 1 is index 0.
  EXPECT_EQ(IndicesOf(read), (std::vector<int>{6, 1, 2, 0}));
  EXPECT_EQ(read.Apn, "internet");
  EXPECT_EQ(read.Server1, "10.0.0.1:5000");
  EXPECT_EQ(panel_.steps, (std::vector<std::string>{"ShowImei", "ShowReadResult", "EndOperation"}));
  EXPECT_EQ(view_.waitDialogCloses, 1);
  EXPECT_EQ(view_.progressMax, 1);
  EXPECT_EQ(view_.progressPosition, 1);
}

// A serial the adapter check refuses stops the read after the first command and resets the panel,
// wiping a profile state left by an earlier read.
TEST_F(Assv30FwTest, SerialNotBeginningWithEightIsRefusedAndThePanelReset) {
  Connect(sim::kSimAssv030FwForeignSerial);
  panel_.state.ModemState = g14state::kHoldsProfile;  // what an earlier read left
  Read();

  EXPECT_EQ(view_.LastStatus(), "Ошибка чтения настроек: подключенное устройство не соответствует выбранному");
  EXPECT_EQ(device_->Commands(), (std::vector<std::string>{"AT$MDMID?"}));
  EXPECT_EQ(panel_.steps, (std::vector<std::string>{"ResetPanel", "ShowWarning", "EndOperation"}));
  EXPECT_EQ(panel_.warnings, (std::vector<std::string>{"Попробуйте перезагрузить устройство."}));
  EXPECT_EQ(panel_.state.ModemState, g14state::kNothingRead);
  EXPECT_TRUE(panel_.state.Imei.empty());
}

// Only a ready banner of no known model is the adapter in this mode.
TEST_F(Assv30FwTest, KnownModelsBannerIsTheWrongDevice) {
  // The worker is started by hand rather than through RunToEnd so the device can be switched on
  // while the loop waits for the end notification. The second wait lets the worker thread leave
  // the shell's live list before the checks.
  Connect().SetBanner("\r\nTOLVA-G27 READY\r\n");
  bool done = false;
  auto* worker = new TReadConfAssv30FwThread(shell_, panel_, panel_);
  worker->onDone = [&] { done = true; };
  worker->Start();
  tolva::testing::SwitchOnUntil(*device_, loop_, [&] { return done; }, 300);
  ASSERT_TRUE(loop_.RunUntil([&] { return !shell_.HasWorkers(); }, 5000, 10));

  EXPECT_EQ(view_.LastStatus(), "Выбрано некорректное устройство");
  // No command is sent, so the wrong-device decision rests on the banner alone.
  EXPECT_TRUE(device_->Commands().empty());
  EXPECT_EQ(panel_.state.ModemState, g14state::kNothingRead);
  EXPECT_EQ(panel_.steps, (std::vector<std::string>{"EndOperation"}));
}

TEST_F(Assv30FwTest, NoBannerEndsTheWaitAndClosesTheDialog) {
  Connect();
  auto* worker = new TReadConfAssv30FwThread(shell_, panel_, panel_);
  // Three attempts bound the wait; with no banner the worker gives up with the connect-failure
  // status and closes the wait dialog exactly once.
  worker->bannerAttempts = 3;  // the device is never switched on
  RunToEnd(worker);
  EXPECT_EQ(view_.LastStatus(), "Не удалось подключиться к устройству");
  EXPECT_EQ(view_.waitDialogCloses, 1);
  EXPECT_TRUE(device_->Commands().empty());
}

// Terminating during the banner wait still runs the end notification, shows the interrupted status
// and records only EndOperation.
TEST_F(Assv30FwTest, StopDuringTheBannerWaitEndsTheRead) {
  Connect();
  bool done = false;
  auto* worker = new TReadConfAssv30FwThread(shell_, panel_, panel_);
  worker->onDone = [&] { done = true; };
  worker->Start();
  // Waiting for the connecting status makes Terminate land inside the banner wait rather than
  // before the worker has begun it.
  ASSERT_TRUE(loop_.RunUntil([&] { return view_.Showed("Установка связи с устройством..."); }, 10000));
  worker->Terminate();  // what closing the reboot-wait dialog does
  ASSERT_TRUE(loop_.RunUntil([&] { return done; }, 10000));
  ASSERT_TRUE(loop_.RunUntil([&] { return !shell_.HasWorkers(); }, 5000, 10));
  EXPECT_EQ(view_.LastStatus(), "Ожидание прервано");
  EXPECT_EQ(panel_.steps, (std::vector<std::string>{"EndOperation"}));
}

// Each read command fails in turn; an ERROR answer and silence are both reported as the prefix
// plus that command, no read result is shown, and the modem state returns to nothing read.
TEST_F(Assv30FwTest, FailedReadCommandIsReportedByItsText) {
  const struct {
    const char* command;
    bool silent;
  } cases[] = {{"AT$MDMID?", false}, {"AT$VZLVERSION", false}, {"AT$VZLREAD", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    panel_.steps.clear();
    sim::Faults faults;
    (c.silent ? faults.silentOn : faults.errorOn) = {c.command};
    Connect().SetFaults(faults);
    Read();
    EXPECT_EQ(view_.LastStatus(), std::string(kReadPrefix) + c.command);
    EXPECT_EQ(panel_.state.ModemState, g14state::kNothingRead);
    EXPECT_EQ(panel_.steps.back(), "EndOperation");
    EXPECT_EQ(std::count(panel_.steps.begin(), panel_.steps.end(), "ShowReadResult"), 0);
  }
}

// A write checks the serial, then sends the chosen port values with the parity letter in upper
// case. It refills the panel's record from the choice and the profile rather than from what the
// panel held before.
TEST_F(Assv30FwTest, WriteSendsTheListsAndKeepsTheProfile) {
  sim::SimAssv030Firmware& device = Connect();
  panel_.state.ReadSettings = ParseVzlRead("apn=old,server1=1.2.3.4:1,baudrate=9600,charsize=8,parity=n,stop=1");
  panel_.state.ReadSettings.Server2 = "5.6.7.8";
  Write(k38400_7O2);

  EXPECT_EQ(device.Commands(),
            (std::vector<std::string>{"AT$MDMID?", "AT$VZLWRITE=baudrate=38400,charsize=7,parity=O,stop=2"}));
  // The device stores the parity letter in lower case, so the stored line is searched for the
  // lower-case form.
  EXPECT_EQ(device.SettingsLine().find("baudrate=38400,charsize=7,parity=o,stop=2") != std::string::npos, true)
      << device.SettingsLine();
  EXPECT_EQ(view_.LastStatus(), "Запись настроек завершилась успешно");
  EXPECT_EQ(panel_.warnings, (std::vector<std::string>{"Не забудьте установить переключатель П1:1 в положение ON"}));
  EXPECT_EQ(panel_.steps, (std::vector<std::string>{"ShowImei", "ShowWarning", "EndOperation"}));
  EXPECT_EQ(panel_.state.Imei, sim::kSimAssv030FwSerial);
  EXPECT_EQ(panel_.state.ModemState, g14state::kHoldsProfile);
  const TReadSettingsG14& after = panel_.state.ReadSettings;
  const DefaultProfileRecord profile = TestProfile();
  EXPECT_EQ(IndicesOf(after), (std::vector<int>{7, 0, 1, 1}));
  EXPECT_EQ(after.Apn, profile.apn);
  EXPECT_EQ(after.Server1, profile.server1);
  // The Server2 value set by hand before the write is not kept.
  EXPECT_EQ(after.Server2, "");
  EXPECT_EQ(after.TcpPort, profile.tcpPort);
}

// Three ways a write does not go through: a refused serial, an ERROR to the write command, or an
// invalid choice. In each case the panel's record must equal the copy taken before, and no warning
// may be given.
TEST_F(Assv30FwTest, WriteThatCannotGoThroughLeavesTheRecord) {
  struct Case {
    std::string name;
    std::string serial;
    G14PortChoice choice;
    std::string errorOn;
    std::string status;
    std::vector<std::string> heard;
  };
  const std::string command = "AT$VZLWRITE=baudrate=38400,charsize=7,parity=O,stop=2";
  const Case cases[] = {
      {"foreign serial", sim::kSimAssv030FwForeignSerial, k38400_7O2, "",
       "Ошибка записи настроек: подключенное устройство не соответствует выбранному.", {"AT$MDMID?"}},
      {"write refused", sim::kSimAssv030FwSerial, k38400_7O2, command, kWritePrefix + command,
       {"AT$MDMID?", command}},
      {"no speed chosen", sim::kSimAssv030FwSerial, {-1, 0, 1, 1}, "", "Выявлены недопустимые настройки", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel_.steps.clear();
    panel_.warnings.clear();
    // Each case restores the state and record itself because the panel carries them over from the
    // previous case.
    panel_.state.ModemState = g14state::kHoldsProfile;
    panel_.state.ReadSettings = ParseVzlRead("apn=old,baudrate=9600,charsize=8,parity=n,stop=1");
    const TReadSettingsG14 before = panel_.state.ReadSettings;
    sim::Faults faults;
    if (!c.errorOn.empty()) faults.errorOn = {c.errorOn};
    Connect(c.serial).SetFaults(faults);
    Write(c.choice);
    EXPECT_EQ(view_.LastStatus(), c.status);
    EXPECT_EQ(device_->Commands(), c.heard);
    EXPECT_EQ(panel_.state.ReadSettings, before);
    EXPECT_TRUE(panel_.warnings.empty());
    EXPECT_EQ(panel_.steps.back(), "EndOperation");
  }
}

// Adds a helper that lets a signal test stop itself after a given number of reported signals.
class Assv30FwSignalTest : public Assv30FwTest {
 protected:
  // Runs the test; terminates it after stopAfter cycles (0: let it end by itself).
  void RunSignal(int stopAfter) {
    auto* worker = new TTestSignalAssv30FwThread(shell_, panel_, panel_);
    // The callback runs per reported signal; the raw worker pointer stays usable because the
    // worker is freed only after its end notification, which RunToEnd waits for.
    panel_.onSignal = [worker, stopAfter, this](const TTestSignalData&) {
      if (stopAfter > 0 && static_cast<int>(panel_.signals.size()) == stopAfter) worker->Terminate();
    };
    RunToEnd(worker);
  }
};

// One serial query is followed by an operator and a signal query per cycle, so two cycles give
// five commands. The CSQ answer 18,99 becomes level 18 and error rate 0.
TEST_F(Assv30FwSignalTest, CyclesUntilStopped) {
  Connect().SetSignal("Beeline", "18,99");
  RunSignal(2);

  ASSERT_EQ(panel_.signals.size(), 2u);
  EXPECT_EQ(panel_.signals.back(), (TTestSignalData{"Beeline", 18, 0, ""}));
  EXPECT_EQ(panel_.state.Imei, sim::kSimAssv030FwSerial);
  EXPECT_EQ(device_->Commands(),
            (std::vector<std::string>{"AT$MDMID?", "AT+COPS?", "AT+CSQ", "AT+COPS?", "AT+CSQ"}));
  EXPECT_EQ(view_.LastStatus(), "Проверка сигнала остановлена");
  // A signal test ends with AfterSignalTest instead of EndOperation.
  EXPECT_EQ(panel_.steps.back(), "AfterSignalTest");
  EXPECT_EQ(std::count(panel_.steps.begin(), panel_.steps.end(), "EndOperation"), 0);
}

// Every failure, including a refused serial and an unparsable CSQ answer, ends the test before any
// signal is recorded.
TEST_F(Assv30FwSignalTest, EachFailureEndsTheTestWithItsOwnLine) {
  struct Case {
    std::string serial;
    std::string failing;
    std::string csq;
    std::string status;
  };
  const Case cases[] = {
      {sim::kSimAssv030FwSerial, "AT$MDMID?", "18,99", "не удалось прочитать серийный номер"},
      {sim::kSimAssv030FwForeignSerial, "", "18,99",
       "Ошибка проверки сигнала: подключенное устройство не соответствует выбранному"},
      {sim::kSimAssv030FwSerial, "AT+COPS?", "18,99", "не удалось прочитать GSM оператора"},
      {sim::kSimAssv030FwSerial, "AT+CSQ", "18,99", "не удалось прочитать уровень сигнала и ошибки"},
      {sim::kSimAssv030FwSerial, "", "strong,1", "При чтении сигнала произошла ошибка, команда: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    panel_.signals.clear();
    panel_.steps.clear();
    sim::SimAssv030Firmware& device = Connect(c.serial);
    device.SetSignal("MTS", c.csq);
    sim::Faults faults;
    if (!c.failing.empty()) faults.errorOn = {c.failing};
    device.SetFaults(faults);
    RunSignal(0);
    // rfind at position 0 is a starts-with check, so the last case matches whatever command text
    // follows its prefix.
    EXPECT_EQ(view_.LastStatus().rfind(c.status, 0), 0u) << view_.LastStatus();
    EXPECT_TRUE(panel_.signals.empty());
    EXPECT_EQ(panel_.steps.back(), "AfterSignalTest");
  }
}

}  // namespace
}  // namespace tolva::g14test
