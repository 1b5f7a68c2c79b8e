// The device of a saved exchange log, as the program sees it through its port.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/serial/exchange_log_reader.h"
#include "core/serial/secret_rules.h"
#include "core/serial/serial_port.h"
#include "core/serial/virtual_port.h"
#include "sim/replay/replay_device.h"
#include "tests/support/device_line.h"

namespace tolva {
namespace {

using testing::Stopwatch;

// Registers RPASSW as a secret name, so that "AT$RPASSW=" with any value matches the masked line
// of the log.
const SecretRegistration kTestSecret{{"RPASSW"}};

// A program's log: a banner, a password read and set, a command asked twice
// with different answers, one answered in two pieces 300 ms apart, a frame.
const char* const kLog =
    "     0.000 ms  --  opened /dev/ttyUSB0 115200 8N1\n"
    "   100.000 ms  <-  <CR><LF>TOLVA-G27 READY<CR><LF>\n"
    "   200.000 ms  ->  AT$RPASSW=****<CR>\n"
    "   200.100 ms  <-  AT$RPASSW=****<CR><CR><LF>OK<CR><LF>\n"
    "   300.000 ms  ->  AT$STATE?<CR>\n"
    "   300.100 ms  <-  AT$STATE?<CR><CR><LF>STATE: 1<CR><LF><CR><LF>OK<CR><LF>\n"
    "   400.000 ms  ->  AT$STATE?<CR>\n"
    "   400.100 ms  <-  AT$STATE?<CR><CR><LF>STATE: 2<CR><LF><CR><LF>OK<CR><LF>\n"
    "   500.000 ms  ->  AT$SLOW?<CR>\n"
    "   500.000 ms  <-  AT$SLOW?<CR><CR><LF>SLOW: \n"
    "   800.000 ms  <-  done<CR><LF><CR><LF>OK<CR><LF>\n"
    "   900.000 ms  ->  [4] 02 10 01 13\n"
    "   900.100 ms  <-  [3] 02 06 08\n";

// A replay device on a named virtual cable, with a BlockSerial connected to its other end;
// commands missing from the log are gathered under mutex_ and handed out as a copy.
class ReplayRig {
 public:
  // name_ is the registry key of the cable, removed again in the destructor.
  ReplayRig(const std::string& tag, bool timing) : name_("virtual:" + tag) {
    sim::ReplayOptions options;
    // With timing on, the device keeps the gaps recorded between pieces of an answer.
    options.timing = timing;
    // Each command missing from the log arrives with a flag telling a binary frame from text.
    options.unseen = [this](const std::string& command, bool binary) {
      std::lock_guard lock(mutex_);
      unseen_.emplace_back(command, binary);
    };
    device = std::make_unique<sim::ReplayDevice>(sim::MakeVirtualLine(VirtualPortRegistry::Create(name_)),
                                                 ReadExchangeLog(kLog), std::move(options));
    device->Start();
    port.Connect(name_);
    // Each AT wait on the rig's port lasts 2000 ms.
    port.SetAtTimeout(2000);
  }
  // The port is closed before the device stops, and the cable leaves the registry last.
  ~ReplayRig() {
    port.Close();
    device.reset();
    VirtualPortRegistry::Remove(name_);
  }
  // Everything the device sends in answer to bytes, until expected has come
  // (or a quiet spell of timeoutMs).
  std::string Ask(const std::string& bytes, size_t expected, int timeoutMs = 5000) {
    port.SendBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    return Receive(expected, timeoutMs);
  }
  // Loops because one RecvBuffer may return only part of the answer. Each call asks for no more
  // than is still expected, so no later bytes are consumed. A return of 0 or less (silence or an
  // error) ends the loop early.
  std::string Receive(size_t expected, int timeoutMs) {
    std::string got;
    while (got.size() < expected) {
      uint8_t buffer[256];
      const int n = port.RecvBuffer(buffer, static_cast<int>(std::min<size_t>(sizeof buffer, expected - got.size())),
                                    timeoutMs);
      if (n <= 0) break;
      got.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
    }
    return got;
  }
  std::vector<std::pair<std::string, bool>> Unseen() {
    std::lock_guard lock(mutex_);
    return unseen_;
  }

  std::unique_ptr<sim::ReplayDevice> device;
  BlockSerial port;

 private:
  std::string name_;
  std::mutex mutex_;
  std::vector<std::pair<std::string, bool>> unseen_;
};

TEST(ReplayDevice, AnnouncesTheRecordedBannerAndAnswersAsRecorded) {
  ReplayRig rig("replay-answers", false);
  const std::string banner = "\r\nTOLVA-G27 READY\r\n";
  // PowerOn makes the device send the banner recorded at the top of the log.
  rig.device->PowerOn();
  EXPECT_EQ(rig.Receive(banner.size(), 5000), banner);

  const struct {
    const char* what;
    std::string sent;
    std::string answer;
  } cases[] = {
      {"a secret is matched masked, echoed as sent", "AT$RPASSW=topsecret\r", "AT$RPASSW=topsecret\r\r\nOK\r\n"},
      {"first answer first", "AT$STATE?\r", "AT$STATE?\r\r\nSTATE: 1\r\n\r\nOK\r\n"},
      {"then the second", "AT$STATE?\r", "AT$STATE?\r\r\nSTATE: 2\r\n\r\nOK\r\n"},
      {"then the last again", "AT$STATE?\r", "AT$STATE?\r\r\nSTATE: 2\r\n\r\nOK\r\n"},
      {"pieces joined", "AT$SLOW?\r", "AT$SLOW?\r\r\nSLOW: done\r\n\r\nOK\r\n"},
      {"a frame in two writes", std::string("\x02\x10", 2), ""},
      {"its second half", std::string("\x01\x13", 2), std::string("\x02\x06\x08", 3)},
      {"never recorded", "AT$NEW=1\r", "AT$NEW=1\r\r\nERROR\r\n"},
      {"a frame never recorded", std::string("\x02\x11\x01\x14", 4), ""},
      {"recorded still answers after", "AT$RPASSW=other\r", "AT$RPASSW=other\r\r\nOK\r\n"},
  };
  // A repeated command gets its recorded answers in order, then the last one again. A frame split
  // over two writes is answered once it is whole. An unrecorded text command gets its echo and
  // ERROR, while an unrecorded frame gets nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Where no answer is due, a short look shows that none comes.
    EXPECT_EQ(rig.Ask(c.sent, c.answer.empty() ? 1 : c.answer.size(), c.answer.empty() ? 300 : 5000), c.answer);
  }
  // Each unrecorded exchange is reported once: text without its CR, and a frame in the log's hex
  // form with the binary flag true.
  const std::vector<std::pair<std::string, bool>> unseen = {{"AT$NEW=1", false}, {"[4] 02 11 01 14", true}};
  EXPECT_EQ(rig.Unseen(), unseen);

  // Switched off and on: the same banner again.
  rig.device->PowerOn();
  // After a second PowerOn, the same banner comes again.
  EXPECT_EQ(rig.Receive(banner.size(), 5000), banner);
}

TEST(ReplayDevice, WithTimingAnswersNoSoonerThanRecorded) {
  ReplayRig rig("replay-timing", true);
  Stopwatch watch;
  const std::string answer = "AT$SLOW?\r\r\nSLOW: done\r\n\r\nOK\r\n";
  // The log's second piece of the SLOW answer is 300 ms after the first, so with timing on the
  // whole answer takes at least that long.
  EXPECT_EQ(rig.Ask("AT$SLOW?\r", answer.size()), answer);
  EXPECT_GE(watch.ElapsedMs(), 300) << "the second piece came 300 ms after the first";
}

}  // namespace
}  // namespace tolva
