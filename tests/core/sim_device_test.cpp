// The simulated-device framework as the program sees it through its port.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "core/serial/manual_clock.h"
#include "core/serial/serial_port.h"
#include "core/serial/virtual_port.h"
#include "sim/generic_device.h"
#include "sim/sim_device.h"
#include "tests/support/device_line.h"

namespace tolva {
namespace {

using testing::Stopwatch;

using sim::PlainSimDevice;

// Hears the program only at 9600 bit/s, as a meter-side device would.
class SlowBehaviour : public sim::SimDevice {
 public:
  using sim::SimDevice::SimDevice;

 protected:
  // When PcFormat gives nothing, as before the program's end sets any format, the device hears
  // nothing at all.
  bool Hears() const override {
    const auto format = PcFormat();
    return format && format->baud == 9600;
  }
};
using SlowDevice = sim::Simulated<SlowBehaviour>;

// Keeps its echo for everything but the upload command, as the console does.
class QuietUploadBehaviour : public sim::SimDevice {
 public:
  using sim::SimDevice::SimDevice;

 protected:
  // Only lines starting with the upload command lose their echo; every other line is echoed as
  // usual.
  bool Echoes(const std::string& line) const override { return !line.starts_with("AT$UPLOAD="); }
};
using QuietUploadDevice = sim::Simulated<QuietUploadBehaviour>;

// Counts the device thread's ticks under a mutex and wakes any waiter on each one, so a test can
// block until the thread is known to be running.
class TickingBehaviour : public sim::SimDevice {
 public:
  using sim::SimDevice::SimDevice;
  // Waits until the device has ticked count times.
  bool WaitForTicks(int count, int timeoutMs) {
    std::unique_lock lock(tickLock_);
    // The predicate form rechecks ticks_ after every wakeup and once more at the time-out, so it
    // returns false only if count was never reached.
    return ticked_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return ticks_ >= count; });
  }

 protected:
  void OnTick() override {
    {
      std::lock_guard lock(tickLock_);
      ++ticks_;
    }
    // Notifying after the lock is released lets the woken waiter take the lock at once.
    ticked_.notify_all();
  }

 private:
  std::mutex tickLock_;
  std::condition_variable ticked_;
  int ticks_ = 0;
};
using TickingDevice = sim::Simulated<TickingBehaviour>;

// Wires a device of type Device to one end of a named virtual cable and a BlockSerial to the
// other; the device is started before the port connects.
template <class Device>
class OnVirtualCable {
 public:
  explicit OnVirtualCable(const std::string& name) : name_("virtual:" + name) {
    device = std::make_unique<Device>(sim::MakeVirtualLine(VirtualPortRegistry::Create(name_)));
    device->Start();
    port.Connect(name_);
    // Long enough for a loaded machine; only the cases that expect silence wait it out.
    port.SetAtTimeout(2000);
  }
  // Teardown runs port, then device, then the cable's registry entry, so the cable outlives both
  // ends that use it.
  ~OnVirtualCable() {
    port.Close();
    device.reset();
    VirtualPortRegistry::Remove(name_);
  }
  std::string Exchange(const std::string& command, bool& ok) {
    // Purge drops anything still buffered, such as a banner or an earlier answer, so the returned
    // text belongs to this command alone.
    port.Purge();
    return port.ATCommand(command, ok);
  }
  // Returns once count bytes have come, or after timeoutMs without a byte.
  std::string Receive(size_t count, int timeoutMs) {
    std::vector<uint8_t> buffer(count);
    const int n = port.RecvBuffer(buffer.data(), static_cast<int>(count), timeoutMs);
    // A negative count from RecvBuffer is clamped to 0 and so reads as nothing received.
    return std::string(buffer.begin(), buffer.begin() + std::max(n, 0));
  }

  std::unique_ptr<Device> device;
  BlockSerial port;

 private:
  std::string name_;
};

TEST(SimDevice, AnswersInTheMakersLayoutAndStoresSettings) {
  OnVirtualCable<PlainSimDevice> rig("sim-layout");
  rig.device->SetValue("APN", "internet");
  struct Case {
    std::string command;
    std::string answer;
    bool ok;
  };
  const Case cases[] = {
      {"AT", "\r\nOK\r\n", true},
      {"AT$APN?", "\r\nAPN: internet\r\n\r\nOK\r\n", true},
      {"AT$NOSUCH?", "\r\nERROR\r\n", false},
      {"AT$APN=m2m.example", "\r\nOK\r\n", true},
      {"AT$APN?", "\r\nAPN: m2m.example\r\n\r\nOK\r\n", true},
      {"AT$=1", "\r\nERROR\r\n", false},
      {"HELLO", "\r\nERROR\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // ok starts out opposite to the expected value, so a call that never sets it fails the check.
    bool ok = !c.ok;
    EXPECT_EQ(rig.Exchange(c.command, ok), c.answer);
    EXPECT_EQ(ok, c.ok);
  }
  EXPECT_EQ(rig.device->Value("APN"), "m2m.example");
  // Every command is recorded, the refused ones included: seven cases, seven commands.
  EXPECT_EQ(rig.device->Commands().size(), std::size(cases));
}

TEST(SimDevice, ErrorSilenceAndAnswerRulesReplaceTheAnswer) {
  struct Case {
    std::set<std::string> errorOn;
    std::set<std::string> silentOn;
    std::map<std::string, std::string> answerWith;
    std::string command;
    std::string answer;
  };
  // A rule matches a command exactly, or by prefix when it ends in *, and "*" matches everything;
  // AT$APN without a star is only a prefix and matches nothing, and answerWith replaces the whole
  // answer.
  const Case cases[] = {
      {{"AT$APN?"}, {}, {}, "AT$APN?", "\r\nERROR\r\n"},
      {{"AT$APN?"}, {}, {}, "AT$APN=x", "\r\nOK\r\n"},
      {{"AT$APN*"}, {}, {}, "AT$APN=x", "\r\nERROR\r\n"},
      {{}, {"AT$APN*"}, {}, "AT$APN?", ""},
      {{}, {"AT$APN"}, {}, "AT$APN?", "\r\nAPN: a\r\n\r\nOK\r\n"},
      {{"*"}, {}, {}, "AT", "\r\nERROR\r\n"},
      {{}, {}, {{"AT$APN?", "\r\nOK\r\n"}}, "AT$APN?", "\r\nOK\r\n"},
      {{}, {}, {{"AT$APN", "\r\nOK\r\n"}}, "AT$APN?", "\r\nAPN: a\r\n\r\nOK\r\n"},
  };
  ManualClockScope manualClock;  // the silent case waits out the port's time-out in virtual time
  OnVirtualCable<PlainSimDevice> rig("sim-rules");
  rig.device->SetValue("APN", "a");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    sim::Faults faults;
    faults.errorOn = c.errorOn;
    faults.silentOn = c.silentOn;
    faults.answerWith = c.answerWith;
    rig.device->SetFaults(faults);
    // APN is reset for each case because the AT$APN=x case stores x, and later cases expect "APN:
    // a".
    rig.device->SetValue("APN", "a");
    bool ok = false;
    EXPECT_EQ(rig.Exchange(c.command, ok), c.answer);
  }
}

TEST(SimDevice, BannerComesOnPowerOnOrAfterTheDelayWithGarbageBefore) {
  OnVirtualCable<PlainSimDevice> rig("sim-banner");
  rig.device->SetBanner("TOLVA-G27 READY");
  const std::string banner = "\r\nTOLVA-G27 READY\r\n";
  // Until PowerOn, 200 ms pass with no byte at all.
  EXPECT_EQ(rig.Receive(banner.size(), 200), "");  // not before it is switched on

  Stopwatch watch;
  rig.device->PowerOnAfter(250);
  EXPECT_EQ(rig.Receive(banner.size(), 5000), banner);
  EXPECT_GE(watch.ElapsedMs(), 249);  // both clocks count whole milliseconds

  sim::Faults faults;
  faults.garbageBefore = std::string("\0\0", 2);
  rig.device->SetFaults(faults);
  rig.device->PowerOn();
  // The two zero bytes come ahead of the banner, so two more bytes are asked for.
  EXPECT_EQ(rig.Receive(banner.size() + 2, 5000), std::string("\0\0", 2) + banner);

  faults.silent = true;
  rig.device->SetFaults(faults);
  rig.device->PowerOn();
  // The silent fault suppresses the banner too.
  EXPECT_EQ(rig.Receive(banner.size(), 300), "");
}

TEST(SimDevice, EchoesWhatItsBehaviourEchoesUnlessTheEchoIsOff) {
  struct Case {
    bool noEcho;
    std::string command;
    std::string bytes;  // everything the device sends back
  };
  // The echo is the command with its CR, followed by an answer that begins with CR LF, hence
  // AT\r\r\nOK\r\n; the upload command and the noEcho fault both leave only the answer.
  const Case cases[] = {
      {false, "AT", "AT\r\r\nOK\r\n"},
      {false, "AT$UPLOAD=A.BIN", "\r\nOK\r\n"},
      {true, "AT", "\r\nOK\r\n"},
  };
  OnVirtualCable<QuietUploadDevice> rig("sim-echo");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    sim::Faults faults;
    faults.noEcho = c.noEcho;
    rig.device->SetFaults(faults);
    const std::string line = c.command + "\r";
    rig.port.SendBuffer(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int>(line.size()));
    EXPECT_EQ(rig.Receive(c.bytes.size(), 5000), c.bytes);
    // One further byte is waited for, for 100 ms, to show the answer ends there.
    EXPECT_EQ(rig.Receive(1, 100), "");  // and nothing more
  }
}

TEST(SimDevice, WaitForCommandSeesRecordedCommandsAndTimesOut) {
  OnVirtualCable<PlainSimDevice> rig("sim-wait");
  const auto isStore = [](const std::string& c) { return c.rfind("AT$STORE=", 0) == 0; };
  Stopwatch watch;
  // With no command yet, the wait fails after about its 100 ms; the 90 ms lower bound leaves room
  // for clock rounding.
  EXPECT_FALSE(rig.device->WaitForCommand(isStore, 100));
  EXPECT_GE(watch.ElapsedMs(), 90);
  EXPECT_LT(watch.ElapsedMs(), 5000);
  bool ok = false;
  rig.Exchange("AT$STORE=1", ok);
  EXPECT_TRUE(rig.device->WaitForCommand(isStore, 1000));
  // After ClearCommands the earlier AT$STORE=1 is gone, so the last wait fails.
  rig.device->ClearCommands();
  EXPECT_TRUE(rig.device->Commands().empty());
  EXPECT_FALSE(rig.device->WaitForCommand(isStore, 50));
}

TEST(SimDevice, DeviceHearsOnlyTheFormatItListensTo) {
  ManualClockScope manualClock;  // the unheard command waits out the port's time-out in virtual time
  OnVirtualCable<SlowDevice> rig("sim-format");
  bool ok = true;
  // At the port's default format the device hears nothing, so ATCommand times out with empty text,
  // ok is false and no command is recorded.
  EXPECT_EQ(rig.Exchange("AT", ok), "");
  EXPECT_FALSE(ok);
  EXPECT_TRUE(rig.device->Commands().empty());
  // 9600 bit/s is the one rate SlowBehaviour hears.
  rig.port.Configure(9600, 8, 'N', 1);
  EXPECT_EQ(rig.Exchange("AT", ok), "\r\nOK\r\n");
  EXPECT_TRUE(ok);
}

TEST(SimDevice, TicksWhileRunningAndStopsPromptly) {
  OnVirtualCable<TickingDevice> rig("sim-tick");
  // Three ticks show that the device thread is running.
  EXPECT_TRUE(rig.device->WaitForTicks(3, 5000));
  // A slow answer under way does not hold the device's end back: the echo and
  // "OK" alone would take 9 bytes x 200 ms.
  sim::Faults faults;
  faults.dripMs = 200;
  rig.device->SetFaults(faults);
  const uint8_t command[] = {'A', 'T', '\r'};
  rig.port.SendBuffer(command, 3);
  // Waiting until AT is recorded makes sure the dripping answer is under way when Stop is called.
  ASSERT_TRUE(rig.device->WaitForCommand([](const std::string& c) { return c == "AT"; }, 5000));
  Stopwatch watch;
  rig.device->Stop();
  // The echo and OK, 9 bytes at 200 ms each, would take 1800 ms, so Stop must not wait for them to
  // finish.
  EXPECT_LT(watch.ElapsedMs(), 1200);
}

// The device thread has ended before anything of the behaviour is destroyed.
TEST(SimDevice, TheThreadStopsBeforeTheBehaviourIsDestroyed) {
  // Held through a shared_ptr, the record outlives the device and can be read after the device's
  // scope ends.
  struct Record {
    std::atomic<int> ticks{0};
    std::atomic<bool> tickedWhileDestroyed{false};
  };
  class Watched : public sim::SimDevice {
   public:
    Watched(Passkey key, std::unique_ptr<sim::DeviceLine> line, std::shared_ptr<Record> record)
        : SimDevice(key, std::move(line)), record_(std::move(record)) {}
    ~Watched() override {
      const int before = record_->ticks;
      // Three tick periods: a thread still running would tick meanwhile.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      record_->tickedWhileDestroyed = record_->ticks != before;
    }

   protected:
    void OnTick() override { ++record_->ticks; }

   private:
    std::shared_ptr<Record> record_;
  };
  auto record = std::make_shared<Record>();
  auto cable = VirtualPortRegistry::Create("virtual:sim-watched");
  {
    // Simulated takes the line and the record, and Watched's constructor receives them after the
    // Passkey.
    sim::Simulated<Watched> device(sim::MakeVirtualLine(cable), record);
    device.Start();
    // Polls for the first tick for up to 100 × 50 ms, that is 5 s.
    for (int i = 0; i < 100 && record->ticks == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GT(record->ticks.load(), 0);
  }
  // Read once the scope has ended, when the device and its behaviour are gone.
  EXPECT_FALSE(record->tickedWhileDestroyed.load());
  VirtualPortRegistry::Remove("virtual:sim-watched");
}

TEST(Devsim, GenericModelIsRegisteredOnceAndAnswers) {
  // Registering twice must still leave exactly one model named generic.
  sim::RegisterGenericDevsimModel();
  sim::RegisterGenericDevsimModel();
  int generic = 0;
  const sim::DevsimModel* model = nullptr;
  for (const auto& m : sim::DevsimModels()) {
    if (m.name == "generic") {
      ++generic;
      model = &m;
    }
  }
  ASSERT_EQ(generic, 1);

  auto cable = VirtualPortRegistry::Create("virtual:devsim-generic-test");
  // model is set whenever the count above is 1, which the ASSERT has already checked.
  auto device = model->make(sim::MakeVirtualLine(cable));
  device->Start();
  BlockSerial port;
  port.Connect("virtual:devsim-generic-test");
  device->PowerOn();
  const std::string expected = std::string("\r\n") + sim::kGenericBanner + "\r\n";
  std::string banner(expected.size(), '\0');
  // The buffer is sized to the expected banner and cut back to what actually arrived; a negative
  // result leaves it empty.
  const int n = port.RecvBuffer(reinterpret_cast<uint8_t*>(banner.data()), static_cast<int>(banner.size()), 5000);
  banner.resize(static_cast<size_t>(std::max(n, 0)));
  EXPECT_EQ(banner, expected);
  bool ok = false;
  port.Purge();
  EXPECT_EQ(port.ATCommand("AT$VERSION?", ok), "\r\nVERSION: 1.0.0.0\r\n\r\nOK\r\n");
  EXPECT_TRUE(ok);
  port.Close();
  // Same teardown order as OnVirtualCable: port, then device, then the registry entry.
  device.reset();
  VirtualPortRegistry::Remove("virtual:devsim-generic-test");
}

}  // namespace
}  // namespace tolva
