/*
 * Drives the G14 signal-check thread against a simulated modem and checks what the panel records
 * and which AT commands reach the modem. Each test sets up the modem through the fixture, gives it
 * answers or faults, and then runs the thread to its end with RunSignal. The results are the
 * panel's signal and step lists and the view's last status. The thread reads the serial once with
 * AT+CGSN, then repeats a cycle of operator, signal and IP queries until it is terminated or a
 * query fails.
 */
#include "tests/g14/g14_fixture.h"

namespace tolva::g14test {
namespace {

using sim::ModemKind;

// Panel list indices for 9600 8N1, the same format ModemAt9600 gives the modem, so the thread and
// the modem can talk.
constexpr G14PortChoice k9600_8N1{5, 1, 0, 0};

class G14SignalTest : public G14Test {
 protected:
  sim::SimG14Modem& ModemAt9600() {
    sim::SimG14Modem& modem = Connect(ModemKind::Enfora);
    modem.SetLineFormat(LineFormat{9600, 8, 'N', 1});
    return modem;
  }
  // Runs the test; terminates it after stopAfter cycles (0: let it end by itself).
  void RunSignal(int stopAfter) {
    auto* worker = new TTestSignalG14Thread(shell_, panel_, k9600_8N1);
    // The callback runs after each recorded cycle and compares the count already stored with
    // stopAfter. The worker is stopped exactly when the stopAfter-th answer arrives, so 2 yields
    // two full cycles.
    panel_.onSignal = [worker, stopAfter, this](const TTestSignalData&) {
      if (stopAfter > 0 && static_cast<int>(panel_.signals.size()) == stopAfter) worker->Terminate();
    };
    RunToEnd(worker, 30000);
  }
};

TEST_F(G14SignalTest, CyclesUntilStoppedAndParsesEachAnswer) {
  sim::SimG14Modem& modem = ModemAt9600();
  modem.SetSignal("MegaFon", "99,99", "000.000.000.000");
  RunSignal(2);

  ASSERT_EQ(panel_.signals.size(), 2u);
  const TTestSignalData& last = panel_.signals.back();
  EXPECT_EQ(last.OperatorName, "MegaFon");
  EXPECT_EQ(last.SignalLevel, 0);
  EXPECT_EQ(last.ErrorRate, 0);
  EXPECT_EQ(last.IpAddress, "000.000.000.000");
  EXPECT_EQ(panel_.state.Imei, sim::kSimEnforaSerial);
  EXPECT_EQ(view_.LastStatus(), "Проверка сигнала остановлена");
  EXPECT_EQ(panel_.steps.back(), "AfterSignalTest");
  // A stopped test ends through the AfterSignalTest step only, never through EndOperation.
  EXPECT_EQ(std::count(panel_.steps.begin(), panel_.steps.end(), "EndOperation"), 0);
  const std::vector<std::string> cycle = {"AT+COPS?", "AT+CSQ", "AT$NETIP?"};
  std::vector<std::string> expected = {"AT+CGSN"};
  // One serial read, then the three-query cycle twice, which makes seven commands in all.
  for (int i = 0; i < 2; ++i) expected.insert(expected.end(), cycle.begin(), cycle.end());
  EXPECT_EQ(modem.Commands(), expected);
}

TEST_F(G14SignalTest, EachFailingQueryEndsTheTestWithItsOwnLine) {
  struct Case {
    std::string failing;
    std::string status;
  };
  const Case cases[] = {
      {"AT+CGSN", "не удалось прочитать серийный номер"},
      {"AT+COPS?", "не удалось прочитать GSM оператора"},
      {"AT+CSQ", "не удалось прочитать уровень сигнала и ошибки"},
      {"AT$NETIP?", "не удалось прочитать Ip адрес"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    // The panel is shared across cases, so its lists are emptied before each run.
    panel_.signals.clear();
    panel_.steps.clear();
    sim::SimG14Modem& modem = ModemAt9600();
    sim::Faults faults;
    faults.errorOn = {c.failing};
    modem.SetFaults(faults);
    RunSignal(0);
    EXPECT_EQ(view_.LastStatus(), c.status);
    EXPECT_TRUE(panel_.signals.empty());
    EXPECT_EQ(panel_.steps.back(), "AfterSignalTest");
  }
}

TEST_F(G14SignalTest, LevelThatIsNotANumberIsAFailure) {
  ModemAt9600().SetSignal("MTS", "strong,1", "010.020.030.040");
  RunSignal(0);
  // rfind with position 0 is a starts-with check. The status ends with the failing command, which
  // the test leaves open.
  EXPECT_EQ(view_.LastStatus().rfind("При чтении сигнала произошла ошибка, команда: ", 0), 0u) << view_.LastStatus();
  EXPECT_TRUE(panel_.signals.empty());
}

TEST_F(G14SignalTest, ModemAtAnotherFormatIsNotHeard) {
  // The thread opens its port at 9600 8N1, so a modem at 2400 never answers and the first query,
  // the serial read, fails.
  Connect(ModemKind::Enfora).SetLineFormat(LineFormat{2400, 8, 'N', 1});
  RunSignal(0);
  EXPECT_EQ(view_.LastStatus(), "не удалось прочитать серийный номер");
}

}  // namespace
}  // namespace tolva::g14test
