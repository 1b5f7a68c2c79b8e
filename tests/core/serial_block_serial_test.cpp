// The serial port object against a simulated device, over a pseudo-terminal
// (the termios back end) and over the in-process virtual cable.
#include <gtest/gtest.h>
#include <grp.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "core/serial/serial_port.h"
#include "core/serial/virtual_port.h"
#include "tests/core/serial_scripted_device.h"
#include "tests/support/device_line.h"

namespace tolva {
namespace {

using testing::MakeTestLine;
using testing::ScriptedDevice;
using testing::Stopwatch;
using testing::Transport;

constexpr int kAtTimeoutMs = 200;

std::string Bytes(const char* data, size_t length) { return std::string(data, length); }

std::string TestTag() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string tag = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : tag) {
    if (c == '/') c = '_';
  }
  return tag;
}

class BlockSerialTest : public ::testing::TestWithParam<Transport> {
 protected:
  void SetUp() override {
    auto line = MakeTestLine(GetParam(), TestTag(), portName);
    ASSERT_TRUE(line);
    device = std::make_unique<ScriptedDevice>(std::move(line));
    device->Start();
    port.Connect(portName);
    ASSERT_EQ(port.LastError(), 0) << port.LastErrorText();
    port.SetAtTimeout(kAtTimeoutMs);
  }
  void TearDown() override {
    port.Close();
    device.reset();
    if (GetParam() == Transport::Virtual) VirtualPortRegistry::Remove(portName);
  }

  // What RecvBuffer gathers after the device was asked (by "GO") to send raw.
  std::string ReceiveAfterGo(const std::string& raw, int max, int timeoutMs) {
    device->Script("GO", raw);
    const uint8_t go[] = {'G', 'O', '\r'};
    EXPECT_EQ(port.SendBuffer(go, 3), 3);
    std::vector<uint8_t> buffer(static_cast<size_t>(max));
    const int n = port.RecvBuffer(buffer.data(), max, timeoutMs);
    return std::string(buffer.begin(), buffer.begin() + std::max(n, 0));
  }

  std::string portName;
  std::unique_ptr<ScriptedDevice> device;
  BlockSerial port;
};

TEST_P(BlockSerialTest, AtCommandCollectsLinesUntilOkErrorOrSilence) {
  struct Case {
    const char* what;
    std::string command;
    std::string raw;  // the device's answer after its echo; empty: its own answer
    bool noEcho;
    std::string garbage;
    std::string expected;
    bool ok;
  };
  device->SetValue("APN", "internet");
  const Case cases[] = {
      {"maker's layout, echo dropped", "AT$APN?", "", false, "", "\r\nAPN: internet\r\n\r\nOK\r\n", true},
      // Follows an answer that ended in CR LF: its LF must not eat this one's first LF.
      {"LF endings without echo", "AT$LF?", "\nDATA: 1\n\nOK\n", true, "", "\r\nDATA: 1\r\n\r\nOK\r\n", true},
      {"CR endings", "AT$CR?", "\rDATA: 1\r\rOK\r", false, "", "\r\nDATA: 1\r\n\r\nOK\r\n", true},
      {"CR, LF and CR LF mixed", "AT$MIX?", "\r\nA\nB\rC\r\nOK\r\n", false, "", "\r\nA\r\nB\r\nC\r\nOK\r\n", true},
      {"LF then CR is two endings", "AT$LFCR?", "\r\nA\n\rOK\r\n", false, "", "\r\nA\r\n\r\nOK\r\n", true},
      {"empty lines are kept", "AT$EMPTY?", "\r\n\r\n\r\nOK\r\n", false, "", "\r\n\r\n\r\nOK\r\n", true},
      {"a repeated echo is dropped too", "AT$TWICE?", "\r\nAT$TWICE?\r\nOK\r\n", false, "", "\r\nOK\r\n", true},
      {"only a whole OK line ends it", "AT$OKGO?", "\r\nOK GO\r\nOK\r\n", false, "", "\r\nOK GO\r\nOK\r\n", true},
      {"ERROR fails and keeps the lines", "AT$PART?", "\r\nPART: 1\r\nERROR\r\n", false, "",
       "\r\nPART: 1\r\nERROR\r\n", false},
      {"unknown command", "HELLO", "", false, "", "\r\nERROR\r\n", false},
      {"zero bytes and garbage are kept", "AT$APN?", "", false, Bytes("\0\x01\xff", 3),
       Bytes("\0\x01\xff", 3) + "\r\nAPN: internet\r\n\r\nOK\r\n", true},
      {"silence after data", "AT$CUT?", "\r\nDATA: 1\r\n", false, "", "\r\nDATA: 1\r\n", false},
      {"a line cut short by silence", "AT$HALF?", "\r\nDATA", false, "", "\r\nDATA\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.raw.empty()) device->Script(c.command, c.raw);
    sim::Faults faults;
    faults.noEcho = c.noEcho;
    faults.garbageBefore = c.garbage;
    device->SetFaults(faults);
    port.Purge();
    bool ok = !c.ok;
    EXPECT_EQ(port.ATCommand(c.command, ok), c.expected);
    EXPECT_EQ(ok, c.ok);
  }
}

TEST_P(BlockSerialTest, FinalResultCodesEndTheAnswerAtOnceAsAFailure) {
  // Nothing follows the final line, so only recognising it ends the wait.
  port.SetAtTimeout(5000);
  const char* finals[] = {"+CME ERROR: 10", "+CMS ERROR: 500", "NO CARRIER", "BUSY", "NO ANSWER", "NO DIALTONE"};
  for (const char* final : finals) {
    SCOPED_TRACE(final);
    device->Script("ATD123", std::string("\r\n") + final + "\r\n");
    port.Purge();
    Stopwatch watch;
    bool ok = true;
    EXPECT_EQ(port.ATCommand("ATD123", ok), std::string("\r\n") + final + "\r\n");
    EXPECT_FALSE(ok);
    EXPECT_LT(watch.ElapsedMs(), 2500);
    EXPECT_EQ(port.LastError(), 0);
  }
  // Only the whole line is a final result: text that merely starts like one is data.
  device->Script("AT$BUSY?", "\r\nBUSY: 0\r\nNO CARRIER DETECT\r\n\r\nOK\r\n");
  bool ok = false;
  EXPECT_EQ(port.ATCommand("AT$BUSY?", ok), "\r\nBUSY: 0\r\nNO CARRIER DETECT\r\n\r\nOK\r\n");
  EXPECT_TRUE(ok);
}

TEST_P(BlockSerialTest, EachWaitRestartsWhenDataArrives) {
  struct Case {
    int dripMs;
    bool ok;
  };
  // "AT\r" echoed plus "\r\nOK\r\n": nine bytes, so 40 ms apart they take far
  // longer than one AT time-out, yet no single wait does.
  for (const Case c : {Case{40, true}, Case{kAtTimeoutMs + 100, false}}) {
    SCOPED_TRACE(c.dripMs);
    sim::Faults faults;
    faults.dripMs = c.dripMs;
    device->SetFaults(faults);
    port.Purge();
    Stopwatch watch;
    bool ok = !c.ok;
    const std::string answer = port.ATCommand("AT", ok);
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(answer, "\r\nOK\r\n");
      EXPECT_GT(watch.ElapsedMs(), kAtTimeoutMs);
    } else {
      EXPECT_LT(watch.ElapsedMs(), 2 * kAtTimeoutMs + 200);
    }
  }
}

TEST_P(BlockSerialTest, SilentDeviceFailsWithinTheTimeOut) {
  sim::Faults faults;
  faults.silent = true;
  device->SetFaults(faults);
  device->PowerOn();  // a silent device does not announce itself either
  Stopwatch watch;
  bool ok = true;
  EXPECT_EQ(port.ATCommand("AT", ok), "");
  EXPECT_FALSE(ok);
  EXPECT_GE(watch.ElapsedMs(), kAtTimeoutMs);
  EXPECT_LT(watch.ElapsedMs(), kAtTimeoutMs + 400);
  EXPECT_EQ(port.LastError(), 0);
  // It heard the command all the same, so a test can tell silence from a lost command.
  EXPECT_TRUE(device->WaitForCommand([](const std::string& c) { return c == "AT"; }, 1000));
}

TEST_P(BlockSerialTest, RecvBufferEndsAtMaximumOrAtSilenceBetweenBytes) {
  struct Case {
    const char* what;
    int dripMs;
    std::string raw;
    int max;
    int timeoutMs;
    std::string expected;
  };
  const Case cases[] = {
      // A loaded machine may stretch the device's 40 ms pauses: the time-out is well clear of them.
      {"bytes dripping within the inter-byte time-out", 40, "ABCDEF", 64, 500, "ABCDEF"},
      {"the maximum ends it", 0, "0123456789", 4, 1000, "0123"},
      {"zero bytes pass", 0, Bytes("\0A\0", 3), 64, 150, Bytes("\0A\0", 3)},
      {"bytes slower than the time-out", 300, "XYZ", 64, 100, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Faults faults;
    faults.noEcho = true;
    faults.dripMs = c.dripMs;
    device->SetFaults(faults);
    port.Purge();
    Stopwatch watch;
    EXPECT_EQ(ReceiveAfterGo(c.raw, c.max, c.timeoutMs), c.expected);
    // Ending at the maximum does not wait for the time-out.
    if (static_cast<int>(c.expected.size()) == c.max) {
      EXPECT_LT(watch.ElapsedMs(), c.timeoutMs);
    }
    EXPECT_EQ(port.LastError(), 0);
  }
}

TEST_P(BlockSerialTest, BytesBeyondTheMaximumWaitForTheNextReceive) {
  sim::Faults faults;
  faults.noEcho = true;
  device->SetFaults(faults);
  EXPECT_EQ(ReceiveAfterGo("0123456789", 4, 1000), "0123");
  uint8_t rest[16] = {};
  EXPECT_EQ(port.RecvBuffer(rest, sizeof(rest), 150), 6);
  EXPECT_EQ(std::string(rest, rest + 6), "456789");
}

TEST_P(BlockSerialTest, UnpluggedInMidExchangeFailsAtOnceAndStaysFailed) {
  device->Script("AT$UNPLUG?", "\r\nPART");
  device->HangUpAfter("AT$UNPLUG?");
  port.SetAtTimeout(3000);
  Stopwatch watch;
  bool ok = true;
  port.ATCommand("AT$UNPLUG?", ok);
  EXPECT_FALSE(ok);
  EXPECT_LT(watch.ElapsedMs(), 1500);

  // Everything after fails quickly with an error instead of hanging or crashing.
  const uint8_t bytes[] = {'A', 'T', '\r'};
  EXPECT_EQ(port.SendBuffer(bytes, 3), 0);
  EXPECT_NE(port.LastError(), 0);
  uint8_t buffer[8];
  Stopwatch again;
  EXPECT_EQ(port.RecvBuffer(buffer, sizeof(buffer), 2000), 0);
  EXPECT_NE(port.LastError(), 0);
  EXPECT_FALSE(port.LastErrorText().empty());
  EXPECT_LT(again.ElapsedMs(), 1000);
  port.ATCommand("AT", ok);
  EXPECT_FALSE(ok);
}

TEST_P(BlockSerialTest, ASecondProgramCannotOpenAPortInUse) {
  BlockSerial second;
  second.Connect(portName);
  EXPECT_EQ(second.LastError(), EBUSY);
  EXPECT_FALSE(second.IsOpen());
  if (GetParam() == Transport::Pty) {
    // The holder is named: here it is this very program.
    std::ifstream comm("/proc/self/comm");
    std::string self;
    std::getline(comm, self);
    if (!self.empty()) {
      EXPECT_NE(second.LastErrorText().find(self + " (pid " + std::to_string(getpid()) + ")"), std::string::npos)
          << second.LastErrorText();
    }
  }
  // Free again once the first has closed it.
  port.Close();
  second.Connect(portName);
  EXPECT_EQ(second.LastError(), 0) << second.LastErrorText();
}

INSTANTIATE_TEST_SUITE_P(Transports, BlockSerialTest, ::testing::Values(Transport::Pty, Transport::Virtual),
                         [](const auto& info) { return testing::TransportName(info.param); });

TEST(BlockSerialOpen, FailureSetsAnErrorAndReportsNoConnection) {
  const char* names[] = {"", "virtual:tolva-none-such", "/dev/tolva-no-such-port", "/dev/null"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    BlockSerial port;
    int reports = 0;
    port.onStatus = [&](PortStatus) { ++reports; };
    port.Connect(name);
    EXPECT_NE(port.LastError(), 0);
    EXPECT_FALSE(port.LastErrorText().empty());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(reports, 0);
    bool ok = true;
    EXPECT_EQ(port.ATCommand("AT", ok), "");
    EXPECT_FALSE(ok);
  }
}

TEST(BlockSerialOpen, SuccessReportsConnectedBeforeReturning) {
  std::string path, error;
  auto line = sim::MakePtyLine(path, error);
  ASSERT_TRUE(line) << error;
  BlockSerial port;
  std::vector<PortStatus> reports;
  port.onStatus = [&](PortStatus status) { reports.push_back(status); };
  port.Connect(path);
  EXPECT_EQ(port.LastError(), 0) << port.LastErrorText();
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(reports, std::vector<PortStatus>{PortStatus::Connected});
  // Connecting again closes the open port first instead of failing on it.
  port.Connect(path);
  EXPECT_EQ(port.LastError(), 0) << port.LastErrorText();
  EXPECT_EQ(reports.size(), 2u);
}

TEST(BlockSerialConfigure, RefusesWhatThePortCannotCarryAndKeepsTheLastGoodFormat) {
  std::string path, error;
  auto line = sim::MakePtyLine(path, error);
  ASSERT_TRUE(line) << error;
  BlockSerial port;
  port.Connect(path);
  ASSERT_EQ(port.LastError(), 0) << port.LastErrorText();
  struct Case {
    LineFormat format;
    bool ok;
    std::string reason;  // part of the error text of a refusal
  };
  // A pseudo-terminal carries 8 data bits without parity only; its driver
  // says yes to the rest and quietly keeps its own frame.
  const Case cases[] = {
      {{300, 8, 'N', 2}, true, ""},
      {{230400, 8, 'N', 1}, true, ""},
      {{9600, 7, 'N', 1}, false, "7 data bits"},
      {{9600, 8, 'E', 1}, false, "even parity"},
      {{12345, 8, 'N', 1}, false, "12345"},
      {{115200, 8, 'N', 1}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.baud);
    EXPECT_EQ(port.Configure(c.format.baud, c.format.dataBits, c.format.parity, c.format.stopBits), c.ok);
    if (c.ok) {
      EXPECT_EQ(port.LastError(), 0) << port.LastErrorText();
      EXPECT_EQ(port.Format(), c.format);
    } else {
      EXPECT_NE(port.LastError(), 0);
      EXPECT_NE(port.LastErrorText().find(c.reason), std::string::npos) << port.LastErrorText();
    }
  }
  port.Configure(9600, 7, 'E', 2);
  // A refused format leaves the last good one in force, also for the next connect.
  EXPECT_EQ(port.Format(), (LineFormat{115200, 8, 'N', 1}));
  port.Connect(path);
  EXPECT_EQ(port.LastError(), 0) << port.LastErrorText();
  EXPECT_EQ(port.Format(), (LineFormat{115200, 8, 'N', 1}));
}

// Waits are never shorter than asked: the short G14 probe and the banner receive
// used to poll about 2 ms short.
TEST(BlockSerialTimeOut, ASilentWaitLastsAtLeastItsTimeOut) {
  std::string path, error;
  auto line = sim::MakePtyLine(path, error);
  ASSERT_TRUE(line) << error;
  BlockSerial port;
  port.Connect(path);
  ASSERT_EQ(port.LastError(), 0) << port.LastErrorText();
  using std::chrono::microseconds;
  for (const int timeoutMs : {12, 13, 200}) {
    SCOPED_TRACE(timeoutMs);
    for (int round = 0; round < 3; ++round) {
      uint8_t buffer[65];
      auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(port.RecvBuffer(buffer, sizeof(buffer), timeoutMs), 0);
      EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(timeoutMs));
      port.SetAtTimeout(timeoutMs);
      bool ok = true;
      start = std::chrono::steady_clock::now();
      port.ATCommand("AT", ok);
      EXPECT_FALSE(ok);
      EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(timeoutMs));
    }
  }
}

// Joining the device's group is advised only where that group is dialout (a
// pseudo-terminal's is tty); otherwise the text says whose the device is.
TEST(BlockSerialOpen, NoPermissionSaysWhoOwnsThePort) {
  if (geteuid() == 0) GTEST_SKIP() << "root opens any device";
  std::string path, error;
  auto line = sim::MakePtyLine(path, error);
  ASSERT_TRUE(line) << error;
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  const struct group* owner = getgrgid(info.st_gid);
  const std::string group = owner ? owner->gr_name : std::to_string(info.st_gid);
  BlockSerial port;
  port.Connect(path);
  EXPECT_EQ(port.LastError(), EACCES);
  const std::string& text = port.LastErrorText();
  EXPECT_EQ(text.find("usermod -aG") != std::string::npos, group == "dialout") << text;
  if (group != "dialout") {
    EXPECT_NE(text.find("group '" + group + "' (mode 0000)"), std::string::npos) << text;
  }
}

TEST(VirtualCable, CarriesTheProgramsLineFormatAndOpenState) {
  auto cable = VirtualPortRegistry::Create("virtual:format-test");
  BlockSerial port;
  EXPECT_FALSE(cable->PcOpen());
  port.Connect("virtual:format-test");
  ASSERT_EQ(port.LastError(), 0) << port.LastErrorText();
  EXPECT_TRUE(cable->PcOpen());
  EXPECT_EQ(cable->PcFormat(), (LineFormat{115200, 8, 'N', 1}));
  for (const LineFormat format : {LineFormat{9600, 7, 'E', 2}, LineFormat{300, 8, 'O', 1}}) {
    port.Configure(format.baud, format.dataBits, format.parity, format.stopBits);
    EXPECT_EQ(cable->PcFormat(), format);
  }
  // A device waiting for the program to change its format is woken by it.
  EXPECT_FALSE(cable->WaitPcChange(30));
  std::thread program([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    port.Configure(19200, 8, 'N', 1);
  });
  EXPECT_TRUE(cable->WaitPcChange(2000));
  program.join();
  EXPECT_EQ(cable->PcFormat().baud, 19200);
  port.Close();
  EXPECT_FALSE(cable->PcOpen());
  VirtualPortRegistry::Remove("virtual:format-test");
}

TEST(VirtualCable, AfterHangUpTheProgramSideFailsAndTheDeviceSideReadsEnd) {
  auto cable = VirtualPortRegistry::Create("virtual:hangup-test");
  BlockSerial port;
  port.Connect("virtual:hangup-test");
  ASSERT_EQ(port.LastError(), 0);
  cable->HangUp();
  EXPECT_TRUE(cable->HungUp());
  uint8_t byte = 0;
  EXPECT_EQ(cable->DeviceRead(&byte, 1, 1000), -1);
  PortError error;
  CancelSignal notCancelled;
  EXPECT_EQ(cable->PcWrite(&byte, 1, notCancelled, error), -1);
  EXPECT_FALSE(error.text.empty());
  port.Close();
  port.Connect("virtual:hangup-test");
  EXPECT_NE(port.LastError(), 0);
  VirtualPortRegistry::Remove("virtual:hangup-test");
}

}  // namespace
}  // namespace tolva
