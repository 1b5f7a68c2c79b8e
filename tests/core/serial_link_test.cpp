// The link's AT exchange, banner recognition and frame exchange against a
// simulated device.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/link/model_codes.h"
#include "core/link/serial_link.h"
#include "tests/core/link_fixture.h"

namespace tolva {
namespace {

using testing::LinkFixture;

enum class Transport { Pty, Virtual };

// Each exchange case runs over a real pseudo-terminal and over the virtual cable.
class SerialLinkTest : public LinkFixture, public ::testing::WithParamInterface<Transport> {
 protected:
  bool UsePty() const override { return GetParam() == Transport::Pty; }
  void SetUp() override {
    LinkFixture::SetUp();
    ASSERT_TRUE(shell.Link().OpenPort());
    shell.Link().ConfigurePort(115200, 8, 1, 'N');
  }
};

INSTANTIATE_TEST_SUITE_P(Transports, SerialLinkTest, ::testing::Values(Transport::Pty, Transport::Virtual),
                         [](const ::testing::TestParamInfo<Transport>& info) {
                           return info.param == Transport::Pty ? std::string("Pty") : std::string("Virtual");
                         });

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
  EXPECT_EQ(shell.Link().AnswerLines().size(), 4u);
}

TEST_P(SerialLinkTest, SettingCommandGivesOkAtLineOne) {
  std::string answer;
  EXPECT_TRUE(shell.Link().ExchangeCommand("AT$APN=internet", 1, answer, 1000));
  EXPECT_EQ(answer, "OK");
  EXPECT_EQ(device->Value("APN"), "internet");
}

TEST_P(SerialLinkTest, ErrorAnswerFailsAndKeepsTheCollectedText) {
  sim::Faults faults;
  faults.errorOn = {"AT$NAME?"};
  device->SetFaults(faults);
  std::string answer;
  EXPECT_FALSE(shell.Link().ExchangeCommand("AT$NAME?", 1, answer, 1000));
  EXPECT_NE(answer.find("ERROR"), std::string::npos);
}

TEST_P(SerialLinkTest, EnforaStartUpTextCountsAsSuccess) {
  sim::Faults faults;
  faults.silentOn = {"AT+CSQ"};
  device->SetFaults(faults);
  std::thread announcer([this] {
    device->WaitForCommand([](const std::string& c) { return c == "AT+CSQ"; }, 2000);
    device->Send("\r\n+CSQ: 1\r\nAT-Command Interpreter ready\r\n");
  });
  std::string answer;
  EXPECT_TRUE(shell.Link().ExchangeCommand("AT+CSQ", 1, answer, 500));
  EXPECT_EQ(answer, "AT-Command Interpreter ready");
  announcer.join();
}

TEST_P(SerialLinkTest, SilentDeviceFailsWithinTheTimeOutAndReleasesTheLock) {
  sim::Faults faults;
  faults.silent = true;
  device->SetFaults(faults);
  const auto start = std::chrono::steady_clock::now();
  std::string answer;
  EXPECT_FALSE(shell.Link().ExchangeCommand("AT$NAME?", 1, answer, 300));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  // The lock is free again: another operation runs at once.
  std::thread other([this] { shell.Link().ClosePort(); });
  other.join();
  EXPECT_FALSE(shell.Link().PortConnected());
}

TEST_P(SerialLinkTest, HangUpInMidExchangeEndsItWithAFailure) {
  sim::Faults faults;
  faults.silentOn = {"AT$NAME?"};
  device->SetFaults(faults);
  std::thread unplug([this] {
    device->WaitForCommand([](const std::string& c) { return c == "AT$NAME?"; }, 2000);
    device->HangUp();
  });
  const auto start = std::chrono::steady_clock::now();
  std::string answer;
  EXPECT_FALSE(shell.Link().ExchangeCommand("AT$NAME?", 1, answer, 2000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
  unplug.join();
  // Later exchanges fail at once, without hanging.
  EXPECT_FALSE(shell.Link().ExchangeCommand("AT", 1, answer, 2000));
  EXPECT_EQ(shell.Link().DetectModel(), banner::kNone);
}

TEST(BannerCode, RecognisesEveryBannerAndTheGenericReadyText) {
  struct Case {
    std::string text;
    int code;
  };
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
    std::thread sender([this, &c] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      device->Send(c.bytes);
    });
    EXPECT_EQ(shell.Link().DetectModel(), c.code);
    EXPECT_EQ(shell.Link().DetectedModel(), c.code);
    sender.join();
  }
}

TEST_P(SerialLinkTest, DetectModelOfSilenceIsZeroAfterAboutTwoHundredMs) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(shell.Link().DetectModel(), banner::kNone);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(200));
  EXPECT_LT(took, std::chrono::milliseconds(800));
}

TEST_F(SerialLinkOnCable, APortLeftOpenIsClosedWhenAnotherPortIsChosen) {
  ASSERT_TRUE(cable->PcOpen());
  shell.Link().SetPortName(portName);  // the same name keeps it open
  EXPECT_TRUE(cable->PcOpen());
  shell.Link().SetPortName("virtual:another-port");
  EXPECT_FALSE(cable->PcOpen());
  EXPECT_FALSE(shell.Link().OpenPort());  // nothing answers under the new name
}

TEST(SerialLinkOpen, FailsWithoutPortAndForAMissingDevice) {
  SerialLink link;
  EXPECT_FALSE(link.OpenPort());
  link.SetPortName("/dev/tolva-no-such-port");
  EXPECT_FALSE(link.OpenPort());
  EXPECT_NE(link.LastPortError().code, 0);
  EXPECT_FALSE(link.LastPortError().text.empty());
  EXPECT_FALSE(link.PortConnected());
}

TEST(SplitAnswerLines, EndsLinesAtCrLfOrCrLf) {
  EXPECT_EQ(SplitAnswerLines("a\rb\nc\r\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitAnswerLines("\r\nX\r\n\r\nOK\r\n"), (std::vector<std::string>{"", "X", "", "OK"}));
  EXPECT_TRUE(SplitAnswerLines("").empty());
}

}  // namespace
}  // namespace tolva
