// Two G27X reads at once, each on its own cable and shell, one modem on
// firmware that shows a set password in clear and one on firmware that shows
// asterisks: each read masks its passwords by its own modem's firmware, even
// when both have taken their versions before either reads a password.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "core/ops/event_loop.h"
#include "core/ops/shell.h"
#include "core/serial/manual_clock.h"
#include "core/serial/virtual_port.h"
#include "core/settings/presets.h"
#include "g27x_fixture.h"
#include "tests/support/device_line.h"

namespace tolva::g27x::test {
namespace {

using sim::G27XFirmware;
using tolva::testing::RecordingView;

constexpr const char* kMeetingPoint = "AT$SIM1PIN?";

// A G27X that answers its first SIM query only once its partner has heard
// that query too: both reads have then taken their versions, and neither has
// read a password yet.
class MeetingBehaviour : public sim::G27XBehaviour {
 public:
  MeetingBehaviour(Passkey key, std::unique_ptr<sim::DeviceLine> line, const std::string& version)
      : G27XBehaviour(key, std::move(line), 2, version) {}

  // Before Start.
  void MeetWith(const sim::SimDevice& partner) { partner_ = &partner; }
  bool Met() const { return met_; }

 protected:
  void OnCommand(const std::string& command) override {
    if (command == kMeetingPoint && partner_ != nullptr) {
      met_ = partner_->WaitForCommand([](const std::string& heard) { return heard == kMeetingPoint; }, 4000);
    }
    G27XBehaviour::OnCommand(command);
  }

 private:
  const sim::SimDevice* partner_ = nullptr;
  std::atomic<bool> met_{false};
};
using MeetingG27X = sim::Simulated<MeetingBehaviour>;

std::string Answer(const std::string& name, const std::string& value) {
  return "\r\n" + name + ": " + value + "\r\n\r\nOK\r\n";
}

// One port of the bench: its cable, modem, shell and panel stand-in.
struct Bench {
  Bench(EventLoop& loop, const std::string& port, const std::string& firmware)
      : name(port), cable(VirtualPortRegistry::Create(port)), shell(loop, view) {
    shell.Link().SetPortName(port);
    device = std::make_unique<MeetingG27X>(sim::MakeVirtualLine(cable), firmware);
    sim::Faults faults;
    faults.answerWith["AT$SIM1PASSW?"] = Answer("SIM1PASSW", "****");
    faults.answerWith["AT$SIM2PASSW?"] = Answer("SIM2PASSW", "DISABLED");
    device->SetFaults(faults);
  }
  ~Bench() {
    device->Stop();
    VirtualPortRegistry::Remove(name);
  }

  void StartRead() {
    ReadOptions options;
    options.keepLink = false;
    read = new TReadConfG27XThread(shell, panel, options);
    read->onDone = [this] { done = true; };
    read->Start();
  }
  bool Heard() const { return !device->Commands().empty(); }

  const std::string name;
  std::shared_ptr<VirtualCable> cable;
  RecordingView view;
  Shell shell;
  RecordingPanel panel;
  std::unique_ptr<MeetingG27X> device;
  TReadConfG27XThread* read = nullptr;
  bool done = false;
};

class G27XReadsAtOnce : public ::testing::Test {
 protected:
  void SetUp() override { FillPresetTable(); }
  void TearDown() override {
    for (Bench* bench : {&older, &newer}) {
      if (bench->read != nullptr && !bench->done) bench->read->Terminate();
    }
    loop_.RunUntil([this] { return Ended(older) && Ended(newer); }, 15000);
  }
  static bool Ended(const Bench& bench) { return bench.read == nullptr || bench.done; }

  // Both modems are switched on until each has heard its read (again every
  // few seconds, as a technician does when a banner was missed).
  bool SwitchBothOn() {
    for (int time = 0; time < 10; ++time) {
      for (Bench* bench : {&older, &newer}) {
        if (!bench->Heard()) bench->device->PowerOnAfter(time == 0 ? 300 : 0);
      }
      if (loop_.RunUntil([this] { return older.Heard() && newer.Heard(); }, 3000)) return true;
    }
    return false;
  }

  ManualClockScope manualClock_;  // first: it outlives every thread below
  EventLoop loop_;
  Bench older{loop_, "virtual:g27x-at-once-older", G27XFirmware::kOlder};
  Bench newer{loop_, "virtual:g27x-at-once-newer", G27XFirmware::kNewer};
};

TEST_F(G27XReadsAtOnce, EachMasksItsPasswordsByItsOwnFirmware) {
  older.device->MeetWith(*newer.device);
  newer.device->MeetWith(*older.device);
  older.device->Start();
  newer.device->Start();
  older.StartRead();
  newer.StartRead();
  ASSERT_TRUE(SwitchBothOn());
  ASSERT_TRUE(loop_.RunUntil([this] { return older.done && newer.done; }, 30000));
  ASSERT_TRUE(older.device->Met() && newer.device->Met()) << "the reads did not overlap as the test needs";

  struct Seen {
    const Bench& bench;
    VersionNumbers firmware;
    std::array<const char*, 2> passwords;  // SIM 1 answers "****", SIM 2 "DISABLED"
  };
  for (const Seen& seen : {Seen{older, {7, 2, 6, 6434}, {"****", ""}}, Seen{newer, {7, 2, 7, 7001}, {"", "DISABLED"}}}) {
    SCOPED_TRACE(seen.bench.name);
    ASSERT_TRUE(seen.bench.panel.filled) << seen.bench.view.LastStatus();
    EXPECT_EQ(seen.bench.panel.firmware, seen.firmware);
    EXPECT_EQ(seen.bench.panel.current.Sims[0].Password, seen.passwords[0]);
    EXPECT_EQ(seen.bench.panel.current.Sims[1].Password, seen.passwords[1]);
  }
}

}  // namespace
}  // namespace tolva::g27x::test
