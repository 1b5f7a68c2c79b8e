// The link's AT exchange, banner recognition and frame exchange against a
// simulated device.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "core/serial/clock.h"
#include "core/link/answer_text.h"
#include "core/link/model_codes.h"
#include "core/link/serial_link.h"
#include "tests/core/link_fixture.h"

namespace tolva {
namespace {

using testing::LinkFixture;

// Chooses the line each parameterised case runs over; LinkFixture reads it through UsePty below.
enum class Transport { Pty, Virtual };

// Each exchange case runs over a real pseudo-terminal and over the virtual cable.
class SerialLinkTest : public LinkFixture, public ::testing::WithParamInterface<Transport> {
 protected:
  // LinkFixture asks this to decide between a pseudo-terminal and the virtual cable, so one test
  // body covers both transports.
  bool UsePty() const override { return GetParam() == Transport::Pty; }
  void SetUp() override {
    LinkFixture::SetUp();
    // ASSERT in SetUp makes gtest skip the test body, so no exchange runs on a port that failed to
    // open or configure.
    ASSERT_TRUE(shell.Link().OpenPort());
    // Every parameterised case starts at 115200 bit/s, 8 data bits, 1 stop bit, no parity; the
    // streamed text shows the link's reason if the port refuses it.
    ASSERT_TRUE(shell.Link().ConfigurePort(115200, 8, 1, 'N')) << shell.Link().LastPortError().text;
  }
};

// The name generator yields readable test names such as
// SerialLinkTest.SettingCommandGivesOkAtLineOne/Pty instead of a numeric index.
INSTANTIATE_TEST_SUITE_P(Transports, SerialLinkTest, ::testing::Values(Transport::Pty, Transport::Virtual),
                         [](const ::testing::TestParamInfo<Transport>& info) {
                           return info.param == Transport::Pty ? std::string("Pty") : std::string("Virtual");
                         });

// Unparameterised: it opens the port but leaves the line format unconfigured, for tests that only
// check which port is open.
class SerialLinkOnCable : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    ASSERT_TRUE(shell.Link().OpenPort());
  }
};

TEST_P(SerialLinkTest, LineIndexPicksTheDataLineOfTheMakersLayout) {
  device->SetValue("NAME", "G27 modem");
  struct Case {
    int lineIndex;
    bool ok;
    std::string answer;
  };
  // The device answers "\r\nNAME: G27 modem\r\n\r\nOK\r\n". Indexes 0 and 1 are both expected to
  // give the data line. Index -1 gives the raw text. Index 4 lies past the last of the four lines,
  // so the exchange fails and the answer is empty.
  const Case cases[] = {
      {0, true, "NAME: G27 modem"},
      {1, true, "NAME: G27 modem"},
      {-1, true, "\r\nNAME: G27 modem\r\n\r\nOK\r\n"},
      {4, false, ""},
  };
  for (const Case& c : cases) {
    std::string answer;
    EXPECT_EQ(shell.Link().ExchangeCommand("AT$NAME?", c.lineIndex, answer, 1000), c.ok) << c.lineIndex;
    EXPECT_EQ(answer, c.answer) << c.lineIndex;
  }
  // SplitLines of that answer gives "", "NAME: G27 modem", "", "OK", and the link keeps those four
  // lines after the loop.
  EXPECT_EQ(shell.Link().AnswerLines().size(), 4u);
}

TEST_P(SerialLinkTest, SettingCommandGivesOkAtLineOne) {
  std::string answer;
  EXPECT_TRUE(shell.Link().ExchangeCommand("AT$APN=internet", 1, answer, 1000));
  EXPECT_EQ(answer, "OK");
  EXPECT_EQ(device->Value("APN"), "internet");
}

// A CR or LF inside a value would end the command there and make the rest a
// command of its own; NUL and DEL are no text a device takes either.
TEST_P(SerialLinkTest, ACommandHoldingAControlCharacterIsNotSent) {
  // The explicit length 11 keeps the embedded NUL, and the literal's final one, in the string; the
  // C-string constructor would stop at the NUL and leave the valid command "AT$APN=x".
  const std::string commands[] = {"AT$APN=x\rAT&F", "AT$APN=x\nAT&F", std::string("AT$APN=x\0y", 11),
                                  "AT$APN=x\x7F", "AT$APN=\tx", "AT$APN=x\x1B"};
  for (const std::string& command : commands) {
    // Preset to a non-empty value so the check below proves a refused command clears the answer
    // rather than leaving it untouched.
    std::string answer = "before";
    EXPECT_FALSE(shell.Link().ExchangeCommand(command, 1, answer, 1000)) << command;
    EXPECT_EQ(shell.Link().LastPortError().code, EINVAL) << command;
    EXPECT_EQ(answer, "") << command;
  }
  // Nothing reached the device; the link works on as before.
  std::string answer;
  EXPECT_TRUE(shell.Link().ExchangeCommand("AT$APN=x", 1, answer, 1000));
  // Only the final command is in the device's record, so none of the six refused ones reached it.
  EXPECT_EQ(device->Commands(), std::vector<std::string>{"AT$APN=x"});
}

// An answer line past the bound fails its command and is not handed on; one
// just within it is taken.
TEST_P(SerialLinkTest, AnAnswerLineLongerThanTheBoundFailsTheExchange) {
  const size_t bound = SerialLink::kMaxAnswerLineBytes;
  const struct {
    size_t valueLength;
    bool ok;
  } cases[] = {{bound - 6, true}, {bound, false}, {14000, false}};
  for (const auto& c : cases) {
    device->SetValue("NAME", std::string(c.valueLength, '7'));
    std::string answer;
    EXPECT_EQ(shell.Link().ExchangeCommand("AT$NAME?", 1, answer, 2000), c.ok) << c.valueLength;
    // On success the answer is the whole line (value plus its six-byte prefix); on EMSGSIZE
    // nothing is handed back.
    EXPECT_EQ(answer.size(), c.ok ? c.valueLength + 6 : 0u) << c.valueLength;
    EXPECT_EQ(shell.Link().LastPortError().code, c.ok ? 0 : EMSGSIZE) << c.valueLength;
  }
}

TEST_P(SerialLinkTest, ErrorAnswerFailsAndKeepsTheCollectedText) {
  sim::Faults faults;
  // errorOn makes the simulated device reply ERROR to this command, so the failure comes from the
  // device and not from a time-out.
  faults.errorOn = {"AT$NAME?"};
  device->SetFaults(faults);
  std::string answer;
  EXPECT_FALSE(shell.Link().ExchangeCommand("AT$NAME?", 1, answer, 1000));
  EXPECT_NE(answer.find("ERROR"), std::string::npos);
}

TEST_P(SerialLinkTest, EnforaStartUpTextCountsAsSuccess) {
  sim::Faults faults;
  // silentOn stops the normal reply; the announcer thread then sends the Enfora start-up text only
  // after the device has heard the command.
  faults.silentOn = {"AT+CSQ"};
  device->SetFaults(faults);
  std::thread announcer = StartCountedThread([this] {
    device->WaitForCommand([](const std::string& c) { return c == "AT+CSQ"; }, 2000);
    device->Send("\r\n+CSQ: 1\r\nAT-Command Interpreter ready\r\n");
  });
  std::string answer;
  EXPECT_TRUE(shell.Link().ExchangeCommand("AT+CSQ", 1, answer, 500));
  // Of the lines "", "+CSQ: 1" and the ready text, the ready text is what comes back, not the
  // "+CSQ: 1" at index 1.
  EXPECT_EQ(answer, "AT-Command Interpreter ready");
  JoinOnClock(announcer);
}

TEST_P(SerialLinkTest, SilentDeviceFailsWithinTheTimeOutAndReleasesTheLock) {
  sim::Faults faults;
  faults.silent = true;
  device->SetFaults(faults);
  const auto start = TheClock().Now();
  std::string answer;
  // The 300 ms time-out against a 1500 ms limit leaves room for scheduling without letting a hang
  // pass.
  EXPECT_FALSE(shell.Link().ExchangeCommand("AT$NAME?", 1, answer, 300));
  EXPECT_LT(TheClock().Now() - start, std::chrono::milliseconds(1500));
  // The lock is free again: another operation runs at once.
  std::thread other = StartCountedThread([this] { shell.Link().ClosePort(); });
  JoinOnClock(other);
  EXPECT_FALSE(shell.Link().PortConnected());
}

TEST_P(SerialLinkTest, HangUpInMidExchangeEndsItWithAFailure) {
  sim::Faults faults;
  faults.silentOn = {"AT$NAME?"};
  device->SetFaults(faults);
  std::thread unplug = StartCountedThread([this] {
    device->WaitForCommand([](const std::string& c) { return c == "AT$NAME?"; }, 2000);
    device->HangUp();
  });
  const auto start = TheClock().Now();
  std::string answer;
  // The 2500 ms limit only allows the 2000 ms time-out plus margin; the checks that follow require
  // a reason to be recorded and the link to stay failed.
  EXPECT_FALSE(shell.Link().ExchangeCommand("AT$NAME?", 1, answer, 2000));
  EXPECT_LT(TheClock().Now() - start, std::chrono::milliseconds(2500));
  JoinOnClock(unplug);
  // The reason is kept, not dropped.
  EXPECT_NE(shell.Link().LastPortError().code, 0);
  EXPECT_FALSE(shell.Link().LastPortError().text.empty());
  // Later exchanges fail at once, without hanging.
  EXPECT_FALSE(shell.Link().ExchangeCommand("AT", 1, answer, 2000));
  // After the hang-up, detection finds nothing instead of waiting on a dead line.
  EXPECT_EQ(shell.Link().DetectModel(), banner::kNone);
}

TEST_P(SerialLinkTest, FinalResultCodeFailsTheExchangeAndKeepsTheLine) {
  device->Script("AT+CPIN?", "\r\n+CME ERROR: 10\r\n");
  const auto start = TheClock().Now();
  std::string answer;
  // The time-out is 5000 ms but the limit is 2500 ms, so the +CME ERROR final result code itself
  // must end the wait. The whole raw text is returned, and code 0 shows a device refusal is not a
  // port error.
  EXPECT_FALSE(shell.Link().ExchangeCommand("AT+CPIN?", 1, answer, 5000));
  EXPECT_LT(TheClock().Now() - start, std::chrono::milliseconds(2500));
  EXPECT_EQ(answer, "\r\n+CME ERROR: 10\r\n");
  EXPECT_EQ(shell.Link().LastPortError().code, 0);
}

TEST_P(SerialLinkTest, OverallDeadlineEndsAnAnswerThatNeverEnds) {
  // A line every 50 ms: the silence time-out alone would never end it.
  device->StreamAfter("AT$LOG?", "LOG 0123456\r\n");
  constexpr int kTimeoutMs = 200;
  const auto start = TheClock().Now();
  std::string answer;
  // Index -1 asks for the raw text, so the partial log can be searched even though the exchange
  // fails.
  EXPECT_FALSE(shell.Link().ExchangeCommand("AT$LOG?", -1, answer, kTimeoutMs));
  const auto took = TheClock().Now() - start;
  // The overall answer deadline is derived from the time-out and the bit rate by
  // BlockSerial::AnswerDeadlineMs; the exchange must last at least that long, and under 5 s.
  EXPECT_GE(took, std::chrono::milliseconds(BlockSerial::AnswerDeadlineMs(kTimeoutMs, 115200)));
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_NE(answer.find("LOG 0123456"), std::string::npos);
  EXPECT_EQ(shell.Link().LastPortError().code, ETIMEDOUT);

  // A frame receive likewise, though it never reaches its maximum.
  uint8_t buffer[4096];
  const auto frameStart = TheClock().Now();
  // The stream is still running, so the receive gets some bytes but fewer than the 4096-byte
  // buffer before the deadline ends it.
  const int received = shell.Link().ReceiveFrame(buffer, sizeof(buffer), kTimeoutMs);
  EXPECT_GT(received, 0);
  EXPECT_LT(received, static_cast<int>(sizeof(buffer)));
  EXPECT_LT(TheClock().Now() - frameStart, std::chrono::seconds(5));
  EXPECT_EQ(shell.Link().LastPortError().code, ETIMEDOUT);
  // Stops the stream so it cannot leak into the next test's exchanges.
  device->StopStream();
}

TEST_P(SerialLinkTest, RefusedLineFormatFailsWithAReasonAndKeepsTheLastOne) {
  // Lower-case 'e' for even parity; the virtual side records it as 'E'.
  const bool ok = shell.Link().ConfigurePort(9600, 7, 1, 'e');
  if (GetParam() == Transport::Virtual) {
    // The cable carries every format to the device.
    EXPECT_TRUE(ok) << shell.Link().LastPortError().text;
    // LineFormat lists bit rate, data bits, parity, stop bits, an order unlike ConfigurePort's
    // arguments (rate, data, stop, parity).
    EXPECT_EQ(device->PcFormat(), (LineFormat{9600, 7, 'E', 1}));
    return;
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(shell.Link().LastPortError().code, EINVAL);
  EXPECT_NE(shell.Link().LastPortError().text.find("7 data bits"), std::string::npos)
      << shell.Link().LastPortError().text;
  EXPECT_FALSE(shell.Link().ConfigurePortByIndex(0, 0, 0, 2));  // 300 bit/s, 7 data bits, even parity
  // The port still talks at the format it kept.
  std::string answer;
  // After both refusals the port still exchanges at the 115200 8N1 set in SetUp.
  EXPECT_TRUE(shell.Link().ExchangeCommand("AT", 1, answer, 1000));
  EXPECT_EQ(shell.Link().LastPortError().code, 0);
}

// Interrupting: what a stop request (Escape, closing, another port) relies on.
class SerialLinkInterruptTest : public SerialLinkTest {
 protected:
  // Runs step on this thread and interrupts it from another once the device
  // has heard command; returns how long step took after the interrupt.
  std::chrono::milliseconds InterruptDuring(const std::string& command, const std::function<void()>& step) {
    // Written by the stopper thread and read only after JoinOnClock, so the join orders the write
    // before the subtraction.
    ClockTime interruptedAt;
    std::thread stopper = StartCountedThread([&] {
      EXPECT_TRUE(device->WaitForCommand([&](const std::string& c) { return c == command; }, 5000));
      interruptedAt = TheClock().Now();
      shell.Link().InterruptExchanges();
    });
    step();
    const auto ended = TheClock().Now();
    JoinOnClock(stopper);
    return std::chrono::duration_cast<std::chrono::milliseconds>(ended - interruptedAt);
  }
  void TearDown() override {
    // Clears any interrupt left by a test so the fixture's own tear-down runs with exchanges
    // allowed.
    shell.Link().ResumeExchanges();
    SerialLinkTest::TearDown();
  }
};

INSTANTIATE_TEST_SUITE_P(Transports, SerialLinkInterruptTest, ::testing::Values(Transport::Pty, Transport::Virtual),
                         [](const ::testing::TestParamInfo<Transport>& info) {
                           return info.param == Transport::Pty ? std::string("Pty") : std::string("Virtual");
                         });

TEST_P(SerialLinkInterruptTest, EndsABlockedExchangeAndAStreamingOneAtOnce) {
  struct Case {
    const char* what;
    std::string command;
    bool stream;
  };
  const Case cases[] = {{"a device that stays silent", "AT$QUIET?", false},
                        {"a device streaming at 2400 bit/s without end", "AT$STREAM?", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Configuring is itself refused while interrupted, which is why each iteration ends with
    // ResumeExchanges before the next one gets here.
    ASSERT_TRUE(shell.Link().ConfigurePort(2400, 8, 1, 'N'));
    sim::Faults faults;
    if (!c.stream) faults.silentOn = {c.command};
    device->SetFaults(faults);
    if (c.stream) device->StreamAfter(c.command, "DATA 012345\r\n");
    // Starts the device's command record afresh for each case, so WaitForCommand matches only this
    // case's command.
    device->ClearCommands();
    bool ok = true;
    std::string answer;
    // Left alone, either would hold the exchange for ten seconds and more.
    const auto afterInterrupt =
        InterruptDuring(c.command, [&] { ok = shell.Link().ExchangeCommand(c.command, 1, answer, 10000); });
    EXPECT_FALSE(ok);
    EXPECT_LT(afterInterrupt, std::chrono::seconds(1));
    EXPECT_EQ(shell.Link().LastPortError().code, ECANCELED);
    device->StopStream();
    shell.Link().ResumeExchanges();
  }
}

TEST_P(SerialLinkInterruptTest, EndsABlockedReceive) {
  // The trailing CR ends the command, so the device hears "AT$FRAME", which silentOn then leaves
  // unanswered.
  const uint8_t request[] = {'A', 'T', '$', 'F', 'R', 'A', 'M', 'E', '\r'};
  sim::Faults faults;
  faults.silentOn = {"AT$FRAME"};
  device->SetFaults(faults);
  uint8_t buffer[64];
  int received = -1;
  const auto afterInterrupt = InterruptDuring("AT$FRAME", [&] {
    received = shell.Link().ExchangeFrame(const_cast<uint8_t*>(request), sizeof(request), buffer, sizeof(buffer),
                                          10000);
  });
  EXPECT_LT(afterInterrupt, std::chrono::seconds(1));
  // Whatever was received before (the echo) is still counted; the wait ended.
  EXPECT_GE(received, 0);
  EXPECT_EQ(shell.Link().LastPortError().code, ECANCELED);
}

// The 5000 ms time-outs against the 500 ms limit show each call fails because of the interrupt and
// does not wait.
TEST_P(SerialLinkInterruptTest, EveryLaterCallFailsAtOnceUntilResumedAcrossReopening) {
  shell.Link().InterruptExchanges();
  EXPECT_TRUE(shell.Link().ExchangesInterrupted());
  std::string answer;
  uint8_t buffer[8] = {'A', 'T', '\r'};
  const std::function<bool()> calls[] = {
      [&] { return shell.Link().ExchangeCommand("AT", 1, answer, 5000); },
      [&] { return shell.Link().ExchangeFrame(buffer, 3, buffer, sizeof(buffer), 5000) > 0; },
      [&] { return shell.Link().ReceiveFrame(buffer, sizeof(buffer), 5000) > 0; },
      [&] { return shell.Link().DetectModel() != banner::kNone; },
      [&] { return shell.Link().ConfigurePort(115200, 8, 1, 'N'); },
  };
  const auto allFailAtOnce = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const auto& call : calls) {
      const auto start = TheClock().Now();
      EXPECT_FALSE(call());
      EXPECT_LT(TheClock().Now() - start, std::chrono::milliseconds(500));
      EXPECT_EQ(shell.Link().LastPortError().code, ECANCELED);
    }
  };
  allFailAtOnce("port open");
  // Neither interrupting nor its failures close the port; it holds across closing and reopening.
  EXPECT_TRUE(shell.Link().PortConnected());
  shell.Link().ClosePort();
  // The interrupt is a state of the link, not of the open port, so it survives closing and
  // reopening.
  EXPECT_TRUE(shell.Link().OpenPort());
  allFailAtOnce("port reopened");

  shell.Link().ResumeExchanges();
  EXPECT_FALSE(shell.Link().ExchangesInterrupted());
  EXPECT_TRUE(shell.Link().ExchangeCommand("AT", 1, answer, 5000));
  EXPECT_EQ(answer, "OK");
  EXPECT_EQ(shell.Link().LastPortError().code, 0);
}

TEST(SerialLinkInterrupt, HoldsWhileNoPortIsOpen) {
  SerialLink link;
  link.InterruptExchanges();
  std::string answer;
  // The interrupt is reported as ECANCELED before the missing port is; only after resuming does
  // the missing port show as EBADF.
  EXPECT_FALSE(link.ExchangeCommand("AT", 1, answer, 5000));
  EXPECT_EQ(link.LastPortError().code, ECANCELED);
  link.ResumeExchanges();
  EXPECT_FALSE(link.ExchangeCommand("AT", 1, answer, 5000));
  EXPECT_EQ(link.LastPortError().code, EBADF);
}

TEST(BannerCode, RecognisesEveryBannerAndTheGenericReadyText) {
  struct Case {
    std::string text;
    int code;
  };
  // Leading 0xFF bytes are ignored. G27N is told apart from G27NANO. T75B and T75 share one code.
  // "##READY" counts even within CR LF. A near miss, lower case or empty text gives kNone.
  const Case cases[] = {
      {"TOLVA-G27 READY", banner::kG27},
      {std::string("\xFF\xFF", 2) + "TOLVA-G27 READY", banner::kG27},
      {"TOLVA-G27NANO READY", banner::kG27Nano},
      {"TOLVA-G27N READY", banner::kG27NanoShort},
      {"TOLVA-G27X READY", banner::kG27X},
      {"AT-Command Interpreter ready", banner::kEnfora},
      {"TOLVA-H48 READY", banner::kH48},
      {"TOLVA-VZLET_ASSV030 READY", banner::kAssv030},
      {"TOLVA-T75B READY", banner::kT75},
      {"TOLVA-T75 READY", banner::kT75},
      {"TOLVA-D246 READY", banner::kD246},
      {"##READY", banner::kOtherReady},
      {"\r\n##READY\r\n", banner::kOtherReady},
      {"xREADY", banner::kNone},
      {"# READY", banner::kNone},
      {"ready", banner::kNone},
      {"", banner::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(BannerCodeOf(c.text), c.code) << c.text;
}

TEST_P(SerialLinkTest, DetectModelSeesBannersThroughZeroBytes) {
  struct Case {
    std::string bytes;
    int code;
  };
  const Case cases[] = {
      {std::string("\0\0\0", 3) + "TOLVA-G27 READY\r\n", banner::kG27},
      {"\r\nTOLVA-G27NANO READY\r\n", banner::kG27Nano},
      {"\r\nTOLVA-G27N READY\r\n", banner::kG27NanoShort},
      {"##READY", banner::kOtherReady},
      {"some noise", banner::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // DetectModel purges first, and nothing tells the device when that has
    // happened: it repeats its text until detection is over, as a restarting
    // device would be seen by the polling worker. A purge may cut one copy, but
    // 65 bytes always hold a whole one.
    std::atomic<bool> detected{false};
    // Capturing c by reference is sound only because the sender is joined before the loop moves to
    // the next case.
    std::thread sender = StartCountedThread([this, &c, &detected] {
      while (!detected) {
        device->Send(c.bytes);
        ClockSleepFor(20);
      }
    });
    const int code = shell.Link().DetectModel();
    detected = true;
    JoinOnClock(sender);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(shell.Link().DetectedModel(), c.code);
  }
}

// With no bytes at all, detection is expected to give up between 200 and 800 ms, neither at once
// nor after a long wait.
TEST_P(SerialLinkTest, DetectModelOfSilenceIsZeroAfterAboutTwoHundredMs) {
  const auto start = TheClock().Now();
  EXPECT_EQ(shell.Link().DetectModel(), banner::kNone);
  const auto took = TheClock().Now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(200));
  EXPECT_LT(took, std::chrono::milliseconds(800));
}

TEST_F(SerialLinkOnCable, APortLeftOpenIsClosedWhenAnotherPortIsChosen) {
  ASSERT_TRUE(cable->PcOpen());
  // Setting the name it already has does not close the port.
  shell.Link().SetPortName(portName);  // the same name keeps it open
  EXPECT_TRUE(cable->PcOpen());
  shell.Link().SetPortName("virtual:another-port");
  EXPECT_FALSE(cable->PcOpen());
  // The virtual name has no device behind it, so opening fails once the old port has been closed.
  EXPECT_FALSE(shell.Link().OpenPort());  // nothing answers under the new name
}

TEST(SerialLinkOpen, FailsWithoutPortAndForAMissingDevice) {
  SerialLink link;
  // A default link has no port name, so opening fails before any device is tried.
  EXPECT_FALSE(link.OpenPort());
  link.SetPortName("/dev/tolva-no-such-port");
  EXPECT_FALSE(link.OpenPort());
  EXPECT_NE(link.LastPortError().code, 0);
  EXPECT_FALSE(link.LastPortError().text.empty());
  EXPECT_FALSE(link.PortConnected());
}

TEST(SplitLines, EndsLinesAtCrLfOrCrLf) {
  // CR, LF and CR LF each end one line, and a CR LF pair ends only one.
  EXPECT_EQ(SplitLines("a\rb\nc\r\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // A trailing terminator adds no empty last line, but the blank line between two CR LF pairs is
  // kept as "".
  EXPECT_EQ(SplitLines("\r\nX\r\n\r\nOK\r\n"), (std::vector<std::string>{"", "X", "", "OK"}));
  EXPECT_TRUE(SplitLines("").empty());
}

}  // namespace
}  // namespace tolva
