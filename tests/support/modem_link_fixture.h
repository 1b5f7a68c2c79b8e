#pragma once
// For the modem families' operation tests: a shell on an event loop, a
// simulated modem on a virtual cable, and the family's panel stand-in that
// records the steps the operations run. The family's fixture makes its
// device and starts its own operations through the helpers here.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ops/event_loop.h"
#include "core/ops/shell.h"
#include "core/ops/time_seam.h"
#include "core/serial/manual_clock.h"
#include "core/serial/virtual_port.h"
#include "core/settings/presets.h"
#include "sim/sim_device.h"
#include "tests/support/device_line.h"

namespace tolva::testing {

class RecordingView : public ShellView {
 public:
  void ShowStatusLine(const std::string& text) override { statuses.push_back(text); }
  void ShowProgressBar(int maximum, int position) override { progress.emplace_back(maximum, position); }
  void StepProgressBar() override {}
  void QueueModelSwitch(int bannerCode) override { switchedTo = bannerCode; }

  std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }
  bool Showed(const std::string& text) const {
    return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
  }
  std::vector<std::string> statuses;
  std::vector<std::pair<int, int>> progress;
  int switchedTo = -1;
};

template <class Device, class Panel>
class ModemLinkFixture : public ::testing::Test {
 protected:
  // Virtual time for everything on the cable; first, so it outlives every thread below.
  ManualClockScope manualClock_;

  explicit ModemLinkFixture(const char* port) : port_(port) {}

  void SetUp() override {
    FillPresetTable();
    cable_ = VirtualPortRegistry::Create(port_);
    shell_.Link().SetPortName(port_);
  }
  void TearDown() override {
    if (running && !done) EndRunning();
    if (device) device->Stop();
    VirtualPortRegistry::Remove(port_);
  }

  template <class... Args>
  Device& StartDevice(Args&&... args) {
    device = std::make_unique<Device>(sim::MakeVirtualLine(cable_), std::forward<Args>(args)...);
    device->Start();
    return *device;
  }

  // Starts a read that waits for the banner: the device is switched on until
  // it hears the read's first command (or the read has ended, e.g. for another
  // model), then the loop runs until the read has reported success or ended.
  void StartRead(Worker* read, int timeoutMs = 20000) {
    read->onDone = [this] { done = true; };
    running = read;
    done = false;
    read->Start();
    SwitchOnUntil(*device, loop_, [this] { return done || !device->Commands().empty(); }, 300);
    loop_.RunUntil([this] { return done || view.LastStatus() == "Чтение конфигурации завершено успешно"; }, timeoutMs);
  }

  // Runs an operation that needs no banner to its end.
  void RunToEnd(Worker* operation, int timeoutMs = 20000) {
    operation->onDone = [this] { done = true; };
    done = false;
    operation->Start();
    ASSERT_TRUE(loop_.RunUntil([this] { return done; }, timeoutMs));
  }

  // Waits for the end of the running operation.
  void WaitForEnd(int timeoutMs = 15000) {
    ASSERT_TRUE(loop_.RunUntil([this] { return done; }, timeoutMs));
    running = nullptr;
  }

  // Asks the running operation to end and waits for its end notification.
  void EndRunning() {
    if (!done && running) running->Terminate();
    WaitForEnd();
  }

  // What the read sent: the kept link's "AT" starts as soon as the read has
  // ended, so it may already follow by the time a test looks.
  std::vector<std::string> ReadCommands() const {
    auto all = device->Commands();
    while (!all.empty() && all.back() == "AT") all.pop_back();
    return all;
  }

  bool Sent(const std::string& command) const {
    auto all = device->Commands();
    return std::find(all.begin(), all.end(), command) != all.end();
  }

  EventLoop loop_;
  RecordingView view;
  Shell shell_{loop_, view};
  std::shared_ptr<VirtualCable> cable_;
  std::unique_ptr<Device> device;
  Panel panel;
  Worker* running = nullptr;
  bool done = false;

 private:
  const char* port_;
};

}  // namespace tolva::testing
